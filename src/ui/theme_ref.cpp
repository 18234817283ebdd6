/*
 * Resolves optional theme colours, using the fallback both for an empty function and for one that
 * gives no colour, and repaints a widget on theme changes, after its restyle has run.
 */
#include "ui/theme_ref.h"

#include <QWidget>

Argb pick(const ColorFn& fn, const AppTheme& theme, Argb fallback) {
    if (!fn) {
        return fallback;
    }
    return fn(theme).value_or(fallback);
}

ThemeRef::ThemeRef(Store& store, QWidget* owner, std::function<void()> restyle)
    : m_store(&store)
    , m_watch(store.watch(themeProv, [owner, restyle = std::move(restyle)] {
        if (restyle) {
            restyle();
        }
        owner->update();
    })) {}
