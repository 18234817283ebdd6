/*
 * Makes the standard buttons by putting an icon, a label, an action and theme colours into one
 * BtnSpec. The BtnStd functions differ in colours and flags and all end in make, directly or
 * through menu. Colours are passed as functions of the theme rather than as fixed values, so one
 * button can serve light and dark themes. MenuItems builds the delete, edit and info entries as
 * plain data instead of widgets, from the same icon constants.
 */
#include "ui/base/buttons/btn_std.h"

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t trashIcon = 0xF1F8;
constexpr char16_t penIcon = 0xF304;
constexpr char16_t infoIcon = 0xF05A;

// The trailing flags are positional: sec passes `true, lg` to reach lg, and menu passes `true,
// false, true` to reach hidesMenu. A bool inserted among them would shift those calls without a
// compile error.
BtnBase* make(Store& store, Icon icon, const QString& label, Action action, ColorFn bg, ColorFn fg,
              QWidget* parent, bool enabled = true, bool lg = false, bool hidesMenu = false) {
    // The parent, when given, owns the button; with a null one the caller has to place it in a
    // layout or own it otherwise.
    return new BtnBase(store,
                       BtnSpec{.enabled = enabled,
                               .submit = std::move(action),
                               .hidesMenu = hidesMenu,
                               .icon = icon,
                               .text = label,
                               .bg = std::move(bg),
                               .fg = std::move(fg),
                               .lg = lg},
                       parent);
}

} // namespace

namespace BtnStd {

BtnBase* prim(Store& store, Icon icon, const QString& label, Action action, bool enabled, bool filled,
              QWidget* parent) {
    // Filled draws the label in the background colour on solid primary, otherwise in primary on
    // the hover tint. This is the only variant that lets the caller start it disabled.
    if (filled) {
        return make(
            store, icon, label, std::move(action), [](const AppTheme& t) { return t.primary; },
            [](const AppTheme& t) { return t.bg; }, parent, enabled);
    }
    return make(
        store, icon, label, std::move(action), [](const AppTheme& t) { return t.hover; },
        [](const AppTheme& t) { return t.primary; }, parent, enabled);
}

BtnBase* sec(Store& store, Icon icon, const QString& label, Action action, bool filled, bool lg,
             QWidget* parent) {
    // The literal `true` in both calls is the enabled flag, needed to get to lg behind it.
    if (filled) {
        return make(
            store, icon, label, std::move(action), [](const AppTheme& t) { return t.secondary; },
            [](const AppTheme& t) { return t.bg; }, parent, true, lg);
    }
    return make(
        store, icon, label, std::move(action), [](const AppTheme& t) { return t.secondaryHover; },
        [](const AppTheme& t) { return t.secondary; }, parent, true, lg);
}

BtnBase* success(Store& store, Icon icon, const QString& label, Action action, bool filled, QWidget* parent) {
    if (filled) {
        return make(
            store, icon, label, std::move(action), [](const AppTheme& t) { return t.success; },
            [](const AppTheme& t) { return t.bg; }, parent);
    }
    return make(
        store, icon, label, std::move(action), [](const AppTheme& t) { return t.successHover; },
        [](const AppTheme& t) { return t.success; }, parent);
}

BtnBase* error(Store& store, Icon icon, const QString& label, Action action, QWidget* parent) {
    // There is no unfilled form: these are the solid colours that the other variants use when
    // filled.
    return make(
        store, icon, label, std::move(action), [](const AppTheme& t) { return t.error; },
        [](const AppTheme& t) { return t.bg; }, parent);
}

BtnBase* text(Store& store, Icon icon, const QString& label, Action action, QWidget* parent) {
    return make(
        store, icon, label, std::move(action), [](const AppTheme& t) { return t.textHover; },
        [](const AppTheme& t) { return t.text; }, parent);
}

BtnBase* menu(Store& store, Icon icon, const QString& label, Action action, QWidget* parent) {
    // The only call that sets hidesMenu, the last argument. No background function is given, and
    // the foreground depends on whether the theme is dark.
    BtnBase* entry = make(
        store, icon, label, std::move(action), {},
        [](const AppTheme& t) { return t.isDark ? t.moduleBg : t.bg; }, parent, true, false, true);
    // Lets assistive technology announce the entry as a menu item; the delete, edit and info
    // buttons get the role from here too.
    entry->setAccessibleRole(QAccessible::MenuItem);
    return entry;
}

BtnBase* menuDel(Store& store, Action action, QWidget* parent) {
    return menu(store, trashIcon, u"Delete"_s, std::move(action), parent);
}

BtnBase* menuUpdate(Store& store, Action action, QWidget* parent) {
    return menu(store, penIcon, u"Edit"_s, std::move(action), parent);
}

BtnBase* menuInfo(Store& store, Action action, QWidget* parent) {
    return menu(store, infoIcon, u"Info"_s, std::move(action), parent);
}

} // namespace BtnStd

namespace MenuItems {

MenuItem del(Action action) {
    // Icon and label match BtnStd::menuDel, as those of update and info match menuUpdate and
    // menuInfo. The labels are written out in both places, so change them in pairs.
    return MenuItem{trashIcon, u"Delete"_s, std::move(action)};
}

MenuItem update(Action action) {
    return MenuItem{penIcon, u"Edit"_s, std::move(action)};
}

MenuItem info(Action action) {
    return MenuItem{infoIcon, u"Info"_s, std::move(action)};
}

} // namespace MenuItems
