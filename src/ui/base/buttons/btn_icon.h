#pragma once

#include "ui/base/buttons/btn_base.h"

/*
 * The icon-only buttons: a square of the button's height, one function per variant, each a BtnBase with its
 * colours and tooltip.
 */
namespace BtnIcon {

BtnBase* prim(Store& store, Icon icon, Action action, const QString& tooltip = {}, bool compact = false,
              TapDownFn onDownD = {}, QWidget* parent = nullptr);
// The standard Close and minimise buttons of panels.
BtnBase* text(Store& store, Icon icon, Action action, const QString& tooltip = {}, QWidget* parent = nullptr);
// Compact, filled in the text colour.
BtnBase* textFilled(Store& store, Icon icon, Action action, const QString& tooltip = {},
                    TapDownFn onDownD = {}, QWidget* parent = nullptr);
BtnBase* bg(Store& store, Icon icon, Action action, const QString& tooltip = {}, QWidget* parent = nullptr);
BtnBase* success(Store& store, Icon icon, Action action, const QString& tooltip = {},
                 QWidget* parent = nullptr);
// "Create new".
BtnBase* add(Store& store, Action action, QWidget* parent = nullptr);
// "Reset results".
BtnBase* refresh(Store& store, Action action, QWidget* parent = nullptr);
// "Clear date".
BtnBase* err(Store& store, Action action, QWidget* parent = nullptr);
// The quiet sign that the latest version could not be checked; it does nothing.
BtnBase* textLight(Store& store, QWidget* parent = nullptr);

} // namespace BtnIcon
