#pragma once

#include "state/menu_notifier.h"
#include "ui/base/buttons/btn_base.h"

#include <QList>
#include <functional>

/*
 * The triggers of context menus. Both open menuProv with the items at the press's position in window
 * coordinates; the items are asked for when the menu opens, so they act on what the row shows then.
 */
namespace MenuPortal {

using Items = std::function<QList<MenuItem>()>;
// Opens the menu where the press went down.
using Show = std::function<void(const TapDown&)>;

// The builder receives the show callback, puts it on its own button as the press-down handler (onDownD) and
// returns that button, which is the trigger.
QWidget* btn(Store& store, const std::function<QWidget*(Show show)>& builder, Items items);

// Makes the child a trigger: a secondary press (right click) or the end of a long press on it opens the menu
// at the pointer. Returns the child.
QWidget* secondary(Store& store, QWidget* child, Items items);

} // namespace MenuPortal
