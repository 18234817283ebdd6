/*
 * Draws a dashed frame around one centred child and fades both together. setZoneVisible() runs or
 * skips the animation, and either way the value goes through setOpacity(), which keeps the child's
 * effect, the widget's visibility and the opacity used by paintEvent() in step. Hovering changes
 * only the painting. No layout manages the child, so placeChild() runs on a resize and when the
 * child's hint changes.
 */
#include "ui/dnd/drop_cont.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>

DropCont::DropCont(Store& store, QWidget* child, bool tinted, QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this)
    , m_tinted(tinted) {
    m_fade.setDuration(fadeMs);
    connect(&m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setOpacity(value.toReal()); });
    if (child) {
        m_child = child;
        m_child->setParent(this);
        m_effect = new QGraphicsOpacityEffect(m_child);
        m_child->setGraphicsEffect(m_effect);
        m_child->show();
    }
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Opacity 0 also hides the widget, matching the initial m_visible.
    setOpacity(0);
}

void DropCont::setZoneVisible(bool visible, bool animate) {
    // Asking again for the state already reached or being faded to changes nothing, so repeated
    // calls do not restart the fade.
    if (visible == m_visible &&
        (m_fade.state() == QAbstractAnimation::Running || m_opacity == (visible ? 1 : 0))) {
        return;
    }
    m_visible = visible;
    // Fading out, the zone already leaves the pointer to what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
    m_fade.stop();
    if (!animate) {
        setOpacity(visible ? 1 : 0);
        return;
    }
    // Starts from the opacity reached so far: hiding at 0.4 on the way in runs from 0.4 to 0,
    // without a jump.
    m_fade.setStartValue(m_opacity);
    m_fade.setEndValue(visible ? 1.0 : 0.0);
    m_fade.start();
}

void DropCont::setHovering(bool hovering) {
    if (hovering != m_hovering) {
        m_hovering = hovering;
        update();
    }
}

void DropCont::setOpacity(qreal opacity) {
    m_opacity = opacity;
    if (m_effect) {
        // Fully shown, the child draws straight: the effect's picture is only needed while fading.
        m_effect->setEnabled(opacity < 1);
        m_effect->setOpacity(opacity);
    }
    setVisible(opacity > 0);
    update();
}

QSize DropCont::sizeHint() const {
    const QSize inner = m_child ? m_child->sizeHint() : QSize(0, 0);
    return inner + QSize(2 * margin, 2 * margin);
}

QSize DropCont::minimumSizeHint() const {
    const QSize inner = m_child ? m_child->minimumSizeHint() : QSize(0, 0);
    return inner + QSize(2 * margin, 2 * margin);
}

bool DropCont::event(QEvent* event) {
    // The child's size changed (a new hint): it is centred again.
    if (event->type() == QEvent::LayoutRequest) {
        placeChild();
    }
    return QWidget::event(event);
}

void DropCont::resizeEvent(QResizeEvent*) {
    placeChild();
}

void DropCont::placeChild() {
    if (!m_child) {
        return;
    }
    // In a zone of 200 by 60 the area is 180 by 40; a child hinting 24 by 24 lands at 10 + 156 / 2
    // = 88 across and 10 + 16 / 2 = 18 down.
    const QRect area = rect().adjusted(margin, margin, -margin, -margin);
    QSize size = m_child->sizeHint().boundedTo(m_child->maximumSize()).boundedTo(area.size());
    if (m_child->hasHeightForWidth()) {
        size.setHeight(qMin(m_child->heightForWidth(size.width()), area.height()));
    }
    m_child->setGeometry(QRect(area.left() + (area.width() - size.width()) / 2,
                               area.top() + (area.height() - size.height()) / 2, size.width(),
                               size.height()));
}

void DropCont::paintEvent(QPaintEvent*) {
    const AppTheme& t = m_theme.get();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const qreal stroke = m_hovering ? 4 : 2;
    // The pen is centred on the path, so half its width is added to the inset: the outer edge
    // stays 2 in, whether the stroke covers 2 to 4 or, hovering, 2 to 6.
    const QRectF box = QRectF(rect()).adjusted(inset + stroke / 2, inset + stroke / 2, -inset - stroke / 2,
                                               -inset - stroke / 2);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    QColor fill = Qt::transparent;
    if (m_hovering) {
        fill = toQColor(hoverColor);
        fill.setAlpha(hoverFillAlpha);
    } else if (m_tinted) {
        fill = toQColor(t.primary);
        fill.setAlpha(tintAlpha);
    }
    painter.fillPath(path, fill);
    QPen pen(toQColor(m_hovering ? hoverColor : t.secondary), stroke);
    // Round caps lengthen a dash by half a stroke at both ends: at stroke 4, 6 on 6 off shows as
    // 10 on 2 off.
    pen.setCapStyle(Qt::RoundCap);
    // Dash lengths count in stroke widths: 6 on 6 off at 4, 4 on 4 off at 2, in pixels.
    const qreal dash = m_hovering ? 6 : 4;
    pen.setDashPattern({dash / stroke, dash / stroke});
    painter.setPen(pen);
    painter.drawPath(path);
}
