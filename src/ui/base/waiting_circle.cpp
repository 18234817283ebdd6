/*
 * Paints a faint ring with a turning arc whose length swells and shrinks. A looping animation,
 * running only between show and hide, gives the phase from which each repaint computes the arc's
 * start and sweep.
 */
#include "ui/base/waiting_circle.h"

#include <QPainter>
#include <cmath>
#include <numbers>

WaitingCircle::WaitingCircle(Store& store, ColorFn arc, QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this)
    , m_arc(std::move(arc)) {
    setMaximumHeight(maxSide);
    setAttribute(Qt::WA_TranslucentBackground);
    // Mouse events pass through to whatever lies beneath the circle.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(1.0);
    m_turn.setDuration(1400);
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

QSize WaitingCircle::sizeHint() const {
    return {36, 36};
}

void WaitingCircle::paintEvent(QPaintEvent*) {
    const AppTheme& t = m_theme.get();
    const qreal side = qMin<qreal>(qMin(width(), height()), maxSide);
    // With no more room than the stroke, the box below would have no size left.
    if (side <= stroke) {
        return;
    }
    // The pen is centred on the outline, so the box is smaller by one stroke width to keep the
    // ring inside the widget.
    QRectF box(0, 0, side - stroke, side - stroke);
    box.moveCenter(QRectF(rect()).center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor track = toQColor(t.bg);
    track.setAlphaF(0.2F);
    painter.setPen(QPen(track, stroke));
    painter.drawEllipse(box);
    const qreal phase = m_turn.currentValue().toReal();
    // The arc turns once per cycle and breathes between a short and a long sweep.
    const int start = qRound(-phase * 360 * 16 * 2);
    // drawArc() counts in sixteenths of a degree: phase 0 sweeps 60 degrees (960), phase 0.5
    // sweeps 260 (4160), and phase 1 is back at 60, so the loop closes without a jump.
    const int span = qRound((60 + 200 * (0.5 - 0.5 * std::cos(phase * 2 * std::numbers::pi))) * 16);
    painter.setPen(QPen(toQColor(pick(m_arc, t, t.primary)), stroke, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(box, start, span);
}

void WaitingCircle::showEvent(QShowEvent* event) {
    m_turn.start();
    QWidget::showEvent(event);
}

void WaitingCircle::hideEvent(QHideEvent* event) {
    m_turn.stop();
    QWidget::hideEvent(event);
}
