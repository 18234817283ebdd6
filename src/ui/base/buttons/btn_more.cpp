/*
 * Draws a round button holding either an ellipsis or a waiting circle, depending on m_loading. The
 * circle is a child widget whose visibility is kept in step with that flag, while paintEvent
 * leaves the icon out during loading. Presses, hover tracking and colours for the disabled state
 * come from BtnBase.
 */
#include "ui/base/buttons/btn_more.h"

#include "ui/base/icon_view.h"
#include "ui/base/waiting_circle.h"

#include <QPainter>

namespace {

constexpr char16_t ellipsisIcon = 0xF141;

} // namespace

BtnMore::BtnMore(Store& store, bool loading, Action action, QWidget* parent)
    : BtnBase(store, BtnSpec{.submit = std::move(action), .icon = QChar(ellipsisIcon)}, parent)
    , m_loading(loading)
    , m_circle(new WaitingCircle(
          store, [](const AppTheme& t) { return t.bg; }, this)) {
    setColors([](const AppTheme& t) { return t.primary; }, [](const AppTheme& t) { return t.bg; });
    // There is neither text nor tooltip to take an accessible name from.
    setAccessibleLabel(QStringLiteral("Load more"));
    m_circle->setVisible(m_loading);
}

void BtnMore::setLoading(bool loading) {
    m_loading = loading;
    m_circle->setVisible(loading);
    update();
}

QSize BtnMore::sizeHint() const {
    return {side, side};
}

void BtnMore::resizeEvent(QResizeEvent* event) {
    // The circle is in no layout, so it has to be placed by hand at every resize.
    m_circle->setGeometry(rect().adjusted(8, 8, -8, -8));
    BtnBase::resizeEvent(event);
}

void BtnMore::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The shorter side keeps the shape round, and centred, when the widget is not square.
    const qreal d = qMin(width(), height());
    QRectF circle(0, 0, d, d);
    circle.moveCenter(QRectF(rect()).center());
    painter.setPen(QPen(toQColor(theme().bg), 2));
    painter.setBrush(background());
    painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    if (underMouse() && isEnabled()) {
        QColor wash = foreground();
        wash.setAlpha(isPressed() ? 24 : 12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        // The outline of 2 covers the outermost 2 of the circle, so the wash starts just inside
        // it.
        painter.drawEllipse(circle.adjusted(2, 2, -2, -2));
    }
    if (!m_loading) {
        paintIcon(painter, circle, QChar(ellipsisIcon), 18, foreground());
    }
}
