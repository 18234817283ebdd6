#pragma once

#include "state/app_theme.h"
#include "state/store.h"

#include <QObject>
#include <QPalette>

/*
 * Turns the current theme into the toolkit's: the application palette and fonts, and the look of the
 * application's style (MorvaneStyle) for the native controls the views use as they are (text fields, scroll
 * bars, tooltips, the copy menu of selectable text). Our own widgets paint from the theme directly.
 * Made once by the application (and by tools and tests that show views); it follows themeProv for as long as
 * it lives.
 */
class ThemeApplier final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThemeApplier)

public:
    explicit ThemeApplier(Store& store, QObject* parent = nullptr);

    static QPalette palette(const AppTheme& theme);
    // The copy menu's: its ground, text and the hovered item.
    static QPalette menuPalette(const AppTheme& theme);

private:
    void apply(const AppTheme& theme);

    Watch<AppThemeNoti> m_theme;
};
