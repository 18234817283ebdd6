#pragma once

#include "ui/theme_ref.h"

#include <QVariantAnimation>
#include <QWidget>

class QGraphicsOpacityEffect;

/*
 * A drop zone: a rounded, dashed frame 2 inside the widget with its child centred in a margin of 10. It fades
 * in and out over 150 ms as it is shown and hidden. Hovering (a dragged record over it) draws a bold teal
 * frame on a light teal fill; otherwise the frame is thin and in the secondary colour, on a light wash of the
 * primary colour when tinted and on nothing else. A hidden zone, and one fading out, leaves presses to what
 * lies beneath it.
 */
class DropCont final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DropCont)

public:
    static constexpr Argb hoverColor = 0xFF00BFB9;
    static constexpr int fadeMs = 150;
    static constexpr qreal inset = 2;
    static constexpr qreal radius = 6;
    static constexpr int margin = 10;
    static constexpr int hoverFillAlpha = 51;
    static constexpr int tintAlpha = 38;

    // The child is optional; it is owned from now on.
    DropCont(Store& store, QWidget* child, bool tinted, QWidget* parent = nullptr);

    // Fades the zone in or out; `animate` false jumps.
    void setZoneVisible(bool visible, bool animate = true);
    void setHovering(bool hovering);
    bool zoneVisible() const { return m_visible; }
    bool hovering() const { return m_hovering; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setOpacity(qreal opacity);
    void placeChild();

    ThemeRef m_theme;
    QWidget* m_child = nullptr;
    QGraphicsOpacityEffect* m_effect = nullptr;
    bool m_tinted;
    bool m_visible = false;
    bool m_hovering = false;
    qreal m_opacity = 0;
    QVariantAnimation m_fade;
};
