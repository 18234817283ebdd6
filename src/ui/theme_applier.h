#pragma once

#include "state/app_theme.h"
#include "state/store.h"

#include <QObject>
#include <QPalette>
#include <QString>

/*
 * Turns the current theme into the toolkit's: the application palette, the Fusion style (with tooltips that
 * come and go at once) and a style sheet for the native controls the views use as they are (text fields,
 * scroll bars, tooltips, the copy menu of selectable text). Our own widgets paint from the theme directly.
 * Made once by the application (and by tools and tests that show views); it follows themeProv for as long as
 * it lives.
 */
class ThemeApplier final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThemeApplier)

public:
    // The width of the ring around the text box with the keyboard focus.
    static constexpr qreal focusRing = 2;

    explicit ThemeApplier(Store& store, QObject* parent = nullptr);

    static QPalette palette(const AppTheme& theme);
    static QString styleSheet(const AppTheme& theme);

private:
    void apply(const AppTheme& theme);

    Watch<AppThemeNoti> m_theme;
};
