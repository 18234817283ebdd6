/*
 * Turns dragging on the watched widgets into movement of a scroll bar. A left press records the
 * pointer and the bar's value, moves beyond the platform's drag distance set the bar relative to
 * that record, and a release ends it. dragStrip wires such a filter to a content widget in a bare
 * scroll area.
 */
#include "ui/base/drag_scroll.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

DragScroll::DragScroll(QScrollBar* bar, Qt::Orientation orientation, QObject* parent)
    : QObject(parent)
    , m_bar(bar)
    , m_orientation(orientation) {}

qreal DragScroll::along(const QPointF& pos) const {
    return m_orientation == Qt::Horizontal ? pos.x() : pos.y();
}

bool DragScroll::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            // Global coordinates, because the content moves under the pointer while it scrolls and
            // local ones would shift with it.
            m_anchor = along(press->globalPosition());
            m_start = m_bar->value();
            m_held = true;
            m_dragging = false;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* move = static_cast<QMouseEvent*>(event);
        // The button state is checked as well, so a press whose release never came through here
        // does not go on scrolling.
        if (!m_held || !(move->buttons() & Qt::LeftButton)) {
            break;
        }
        const qreal delta = along(move->globalPosition()) - m_anchor;
        // Once past the threshold the drag stays on until the release, even if the pointer returns
        // close to where it started.
        if (!m_dragging && qAbs(delta) >= QApplication::startDragDistance()) {
            m_dragging = true;
        }
        if (m_dragging) {
            // Counted from the press, not from the last move, so rounding does not add up. Pressed
            // at 300 with the bar at 40, a move to 270 gives a delta of -30 and a value of 70;
            // QScrollBar clamps it to its range.
            m_bar->setValue(m_start - qRound(delta));
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_held = false;
        m_dragging = false;
        break;
    default:
        break;
    }
    return false;
}

QScrollArea* dragStrip(QWidget* content, DragScroll** scroller, QScrollArea* area) {
    QScrollArea* scroll = area ? area : new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    // Takes ownership of the content and turns its autoFillBackground on, so the reset below has
    // to come after it.
    scroll->setWidget(content);
    // The strip lies on the ground of what holds it.
    content->setAutoFillBackground(false);
    auto* drag = new DragScroll(scroll->horizontalScrollBar(), Qt::Horizontal, content);
    content->installEventFilter(drag);
    if (scroller) {
        *scroller = drag;
    }
    return scroll;
}
