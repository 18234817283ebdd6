#pragma once

#include "state/app_theme.h"
#include "state/store.h"

#include <QColor>
#include <functional>
#include <optional>

class QWidget;

// A colour a view picks from the theme (a role, a blend, a fixed colour); nothing means the view's default.
using ColorFn = std::function<std::optional<Argb>(const AppTheme&)>;

// A text style a view picks from the theme.
using StyleFn = std::function<TextStyle(const AppTheme&)>;

inline QColor toQColor(Argb color) {
    return QColor::fromRgba(color);
}

// The colour the function picks, or the fallback when there is no function or it picks nothing.
Argb pick(const ColorFn& fn, const AppTheme& theme, Argb fallback);

/*
 * A view's hold on the current theme (themeProv): the theme to draw with, and after every change the view's
 * restyle step (fonts, child palettes) followed by a repaint. A member of the view it serves, so the hold
 * ends with the view; the view stays open across the change.
 */
class ThemeRef final {
public:
    ThemeRef(Store& store, QWidget* owner, std::function<void()> restyle = {});

    const AppTheme& get() const { return m_watch.value(); }
    const AppTheme* operator->() const { return &get(); }
    Store& store() const { return *m_store; }

private:
    Store* m_store;
    Watch<AppThemeNoti> m_watch;
};
