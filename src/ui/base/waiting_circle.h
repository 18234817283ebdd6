#pragma once

#include "ui/theme_ref.h"

#include <QVariantAnimation>
#include <QWidget>

/*
 * A circular busy indicator: a turning arc of stroke 6 over a track in the theme background at 20% opacity,
 * centred in its bounds and at most 100 high. The arc is the primary colour unless the holder picks another
 * (on a primary surface it would not show). Turns only while shown.
 */
class WaitingCircle final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WaitingCircle)

public:
    static constexpr qreal stroke = 6;
    static constexpr int maxSide = 100;

    explicit WaitingCircle(Store& store, ColorFn arc = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ThemeRef m_theme;
    ColorFn m_arc;
    QVariantAnimation m_turn;
};
