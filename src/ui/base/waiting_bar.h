#pragma once

#include "ui/theme_ref.h"

#include <QVariantAnimation>
#include <QWidget>
#include <optional>

/*
 * A linear busy indicator: a bar 14 high with the layout's corner radius, a segment in the primary colour
 * sliding over a track in the splash colour, 10 below what stands above it. Slides only while shown; a bar
 * that knows how far its work has come shows that instead.
 */
class WaitingBar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WaitingBar)

public:
    static constexpr int barHeight = 14;
    static constexpr int gapAbove = 10;

    explicit WaitingBar(Store& store, QWidget* parent = nullptr);

    // With a fraction (0 to 1) of work done, the bar fills that much of the track from the left and stands
    // still; nothing returns it to sliding.
    void setFraction(std::optional<qreal> fraction);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ThemeRef m_theme;
    QVariantAnimation m_slide;
    std::optional<qreal> m_fraction;
};
