/*
 * Draws icons as single characters of an icon font. paintIcon does the drawing on whatever painter
 * it is given, and IconView wraps it in a widget that keeps the icon, size and colour and repaints
 * when icon or colour change.
 */
#include "ui/base/icon_view.h"

#include <QPainter>

void paintIcon(QPainter& painter, const QRectF& box, Icon icon, qreal size, const QColor& color,
               IconSet set) {
    // Brings the caller's font and pen back afterwards, so it can go on drawing text with its own.
    painter.save();
    painter.setFont(Fonts::icon(set, size));
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, QString(icon));
    painter.restore();
}

IconView::IconView(Store& store, Icon icon, qreal size, ColorFn color, IconSet set, QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this)
    , m_icon(icon)
    , m_size(size)
    , m_color(std::move(color))
    , m_set(set) {
    // Keeps layouts from stretching or squeezing the widget away from its square sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

void IconView::setIcon(Icon icon, IconSet set) {
    m_icon = icon;
    // Replaced along with the icon: a call that leaves the set out goes back to solid.
    m_set = set;
    update();
}

void IconView::setColor(ColorFn color) {
    m_color = std::move(color);
    update();
}

QColor IconView::color() const {
    return toQColor(pick(m_color, m_theme.get(), m_theme->matTheme.iconColor));
}

QSize IconView::sizeHint() const {
    // Rounded up so that a fractional size still fits: 13.5 gives a side of 14.
    const int side = qCeil(m_size);
    return {side, side};
}

void IconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintIcon(painter, rect(), m_icon, m_size, color(), m_set);
}
