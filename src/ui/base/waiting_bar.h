#pragma once

#include "ui/theme_ref.h"

#include <QVariantAnimation>
#include <QWidget>

/*
 * A linear busy indicator: a bar 14 high with the layout's corner radius, a segment in the primary colour
 * sliding over a track in the splash colour, 10 below what stands above it. Slides only while shown.
 */
class WaitingBar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WaitingBar)

public:
    static constexpr int barHeight = 14;
    static constexpr int gapAbove = 10;

    explicit WaitingBar(Store& store, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ThemeRef m_theme;
    QVariantAnimation m_slide;
};
