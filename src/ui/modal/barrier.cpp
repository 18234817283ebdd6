/*
 * Blurs the backdrop once, when it is handed over, so that each repaint only draws the stored
 * image and the tint.
 */
#include "ui/modal/barrier.h"

#include "state/modal_notifier.h"
#include "ui/modal/blur.h"

#include <QMouseEvent>
#include <QPainter>

Barrier::Barrier(Store& store, QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this) {}

void Barrier::setBackdrop(const QImage& content) {
    // Sigma counts image pixels, so it grows with the pixel ratio: 2 becomes 4 at ratio 2.
    m_blurred = Blur::gaussian(content, sigma * content.devicePixelRatio());
    update();
}

void Barrier::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_blurred.isNull()) {
        painter.drawImage(QPointF(0, 0), m_blurred);
    }
    QColor tint = toQColor(m_theme->primary);
    tint.setAlpha(tintAlpha);
    painter.fillRect(rect(), tint);
}

void Barrier::mousePressEvent(QMouseEvent* event) {
    event->accept();
    ModalNotifier& date = m_theme.store().notifier(modalProv(ModalKind::date));
    if (date.state().isActive()) {
        date.close();
    }
}
