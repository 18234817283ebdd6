#pragma once

#include "state/menu_notifier.h"
#include "ui/base/buttons/btn_base.h"

/*
 * The icon-and-text buttons (120 wide, 144 when large): one function per variant, each a BtnBase with its
 * colours. The menu variants are the items of context menus: they run their action on press-down and then
 * close the menu.
 */
namespace BtnStd {

BtnBase* prim(Store& store, Icon icon, const QString& label, Action action, bool enabled = true,
              bool filled = false, QWidget* parent = nullptr);
BtnBase* sec(Store& store, Icon icon, const QString& label, Action action, bool filled = false,
             bool lg = false, QWidget* parent = nullptr);
BtnBase* success(Store& store, Icon icon, const QString& label, Action action, bool filled = false,
                 QWidget* parent = nullptr);
// Destructive actions.
BtnBase* error(Store& store, Icon icon, const QString& label, Action action, QWidget* parent = nullptr);
BtnBase* text(Store& store, Icon icon, const QString& label, Action action, QWidget* parent = nullptr);
BtnBase* menu(Store& store, Icon icon, const QString& label, Action action, QWidget* parent = nullptr);
BtnBase* menuDel(Store& store, Action action, QWidget* parent = nullptr);
BtnBase* menuUpdate(Store& store, Action action, QWidget* parent = nullptr);
BtnBase* menuInfo(Store& store, Action action, QWidget* parent = nullptr);

} // namespace BtnStd

// The context-menu entries the menu variants stand for, for MenuPortal and menuProv.
namespace MenuItems {

MenuItem del(Action action);
MenuItem update(Action action);
MenuItem info(Action action);

} // namespace MenuItems
