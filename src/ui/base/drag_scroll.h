#pragma once

#include <QObject>
#include <QPointF>

class QScrollArea;
class QScrollBar;
class QWidget;

/*
 * Scrolls along one axis while the pointer, pressed on a watched widget, is dragged: installed as the event
 * filter of a scrolled content and of whichever of its children should scroll it too. It only watches, so the
 * widgets still see every event and tell a drag from a tap themselves.
 */
class DragScroll final : public QObject {
public:
    DragScroll(QScrollBar* bar, Qt::Orientation orientation, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qreal along(const QPointF& pos) const;

    QScrollBar* m_bar;
    Qt::Orientation m_orientation;
    qreal m_anchor = 0;
    int m_start = 0;
    bool m_held = false;
    bool m_dragging = false;
};

/*
 * A strip along the horizontal axis showing `content`: no frame, bars, focus or ground of its own, scrolled
 * by dragging the content. The DragScroll doing that is the content's child; the content's children that
 * should scroll it install it too (`scroller`). Made in `area` when given (a subclass), else in a new one.
 */
QScrollArea* dragStrip(QWidget* content, DragScroll** scroller = nullptr, QScrollArea* area = nullptr);
