/*
 * Paints a rounded track with either a sliding segment or a filled part. One looping animation
 * supplies the phase, and each of its steps only asks for a repaint; paintEvent() turns the phase
 * into a position. The optional fraction chooses the mode: while it is set the animation rests,
 * and without it the animation runs between show and hide.
 */
#include "ui/base/waiting_bar.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

WaitingBar::WaitingBar(Store& store, QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The gap is a contents margin, so contentsRect() is the bare track and both size hints add
    // the margin back.
    setContentsMargins(0, gapAbove, 0, 0);
    setAttribute(Qt::WA_TranslucentBackground);
    m_slide.setStartValue(0.0);
    m_slide.setEndValue(1.0);
    m_slide.setDuration(1600);
    m_slide.setLoopCount(-1);
    m_slide.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

QSize WaitingBar::sizeHint() const {
    return {120, barHeight + contentsMargins().top()};
}

QSize WaitingBar::minimumSizeHint() const {
    return {28, barHeight + contentsMargins().top()};
}

void WaitingBar::paintEvent(QPaintEvent*) {
    const AppTheme& t = m_theme.get();
    const QRectF track = QRectF(contentsRect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(track, AppTheme::borderRadius, AppTheme::borderRadius);
    // The segment starts and ends outside the track; the clip hides that part and keeps the round
    // corners.
    painter.setClipPath(clip);
    painter.fillRect(track, toQColor(t.splash));
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(t.primary));
    if (m_fraction) {
        painter.drawRoundedRect(
            QRectF(track.left(), track.top(), track.width() * *m_fraction, track.height()),
            AppTheme::borderRadius, AppTheme::borderRadius);
        return;
    }
    // A segment of 40% of the track that enters on the left and leaves on the right.
    const qreal segment = track.width() * 0.4;
    const qreal phase = m_slide.currentValue().toReal();
    // On a track of 100 the segment is 40 wide: its left edge is at -40 for phase 0, at 30 for 0.5
    // and at 100 for 1, so the loop restarts out of sight.
    const qreal left = track.left() - segment + phase * (track.width() + segment);
    painter.drawRoundedRect(QRectF(left, track.top(), segment, track.height()), AppTheme::borderRadius,
                            AppTheme::borderRadius);
}

void WaitingBar::setFraction(std::optional<qreal> fraction) {
    // Values out of range are clamped: 1.5 fills the track, -0.2 leaves it empty.
    m_fraction = fraction ? std::optional(std::clamp<qreal>(*fraction, 0, 1)) : std::nullopt;
    if (m_fraction) {
        m_slide.stop();
    } else if (isVisible()) {
        // A hidden bar is not started here; showEvent() does that when it appears.
        m_slide.start();
    }
    update();
}

void WaitingBar::showEvent(QShowEvent* event) {
    if (!m_fraction) {
        m_slide.start();
    }
    QWidget::showEvent(event);
}

void WaitingBar::hideEvent(QHideEvent* event) {
    m_slide.stop();
    QWidget::hideEvent(event);
}
