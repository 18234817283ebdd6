/*
 * Creates icon-only buttons that differ in colours, tooltip and size, with the behaviour left to
 * BtnBase. The variants go through make, which fills in one spec; they choose the two colour
 * functions and, in some cases, a fixed icon and tooltip. The colours are functions of the theme
 * rather than values, so they are worked out from whichever theme is current when the button
 * paints.
 */
#include "ui/base/buttons/btn_icon.h"

using namespace Qt::StringLiterals;

namespace {

// The action becomes submit, so it runs on press-down, after onDownD, and not on release. With no
// text in the spec the button is a square, 26 a side or 22 when compact, and the tooltip also
// serves as its accessible name.
BtnBase* make(Store& store, Icon icon, Action action, const QString& tooltip, ColorFn bg, ColorFn fg,
              QWidget* parent, bool compact = false, TapDownFn onDownD = {}) {
    return new BtnBase(store,
                       BtnSpec{.compact = compact,
                               .submit = std::move(action),
                               .onDownD = std::move(onDownD),
                               .icon = icon,
                               .bg = std::move(bg),
                               .fg = std::move(fg),
                               .tooltip = tooltip},
                       parent);
}

} // namespace

namespace BtnIcon {

// The caller chooses the size here, and onDownD tells it where the press went down before the
// action runs.
BtnBase* prim(Store& store, Icon icon, Action action, const QString& tooltip, bool compact, TapDownFn onDownD,
              QWidget* parent) {
    return make(
        store, icon, std::move(action), tooltip, [](const AppTheme& t) { return t.hover; },
        [](const AppTheme& t) { return t.primary; }, parent, compact, std::move(onDownD));
}

BtnBase* text(Store& store, Icon icon, Action action, const QString& tooltip, QWidget* parent) {
    return make(
        store, icon, std::move(action), tooltip, [](const AppTheme& t) { return t.textHover; },
        [](const AppTheme& t) { return t.text; }, parent);
}

// The size is fixed to compact, so this is 22 a side whatever the caller passes.
BtnBase* textFilled(Store& store, Icon icon, Action action, const QString& tooltip, TapDownFn onDownD,
                    QWidget* parent) {
    return make(
        store, icon, std::move(action), tooltip, [](const AppTheme& t) { return t.text; },
        // On its text-coloured fill, an icon in the text colour would vanish in the dark theme: both themes
        // draw it in the background colour.
        [](const AppTheme& t) { return t.bg; }, parent, true, std::move(onDownD));
}

BtnBase* bg(Store& store, Icon icon, Action action, const QString& tooltip, QWidget* parent) {
    return make(
        store, icon, std::move(action), tooltip, [](const AppTheme& t) { return t.bg; },
        [](const AppTheme& t) { return t.text; }, parent);
}

BtnBase* success(Store& store, Icon icon, Action action, const QString& tooltip, QWidget* parent) {
    return make(
        store, icon, std::move(action), tooltip, [](const AppTheme& t) { return t.successHover; },
        [](const AppTheme& t) { return t.success; }, parent);
}

// Both colour functions are left empty, so the icon takes the theme's text colour and the fill is
// BtnBase's default.
BtnBase* add(Store& store, Action action, QWidget* parent) {
    return make(store, QChar(u'+'), std::move(action), u"Create new"_s, {}, {}, parent);
}

// Only the fill is given; the empty foreground function falls back to the theme's text colour.
BtnBase* refresh(Store& store, Action action, QWidget* parent) {
    return make(
        store, QChar(0xF2F1), std::move(action), u"Reset results"_s,
        [](const AppTheme& t) { return t.textHover; }, {}, parent);
}

BtnBase* err(Store& store, Action action, QWidget* parent) {
    return make(
        store, QChar(0xF00D), std::move(action), u"Clear date"_s,
        [](const AppTheme& t) { return t.errorHover; }, [](const AppTheme& t) { return t.error; }, parent);
}

// The empty action is skipped on a press. The button stays enabled all the same, because a
// disabled one would show no tooltip, and the tooltip carries the message.
BtnBase* textLight(Store& store, QWidget* parent) {
    return make(
        store, QChar(0xF06A), {}, u"Couldn't check for the latest version"_s,
        [](const AppTheme& t) { return t.textHover; }, [](const AppTheme& t) { return t.textLightest; },
        parent);
}

} // namespace BtnIcon
