#include "ui/dnd/btn_draggable.h"

#include "ui/dnd/drag_session.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

BtnDraggable* BtnDraggable::attach(Store& store, QWidget* source, AnyRecord record, std::optional<Icon> icon,
                                   std::function<void()> start) {
    return new BtnDraggable(store, source, std::move(record), icon, std::move(start));
}

BtnDraggable::BtnDraggable(Store& store, QWidget* source, AnyRecord record, std::optional<Icon> icon,
                           std::function<void()> start)
    : QObject(source)
    , m_store(store)
    , m_source(source)
    , m_record(std::move(record))
    , m_icon(icon)
    , m_start(std::move(start)) {
    source->installEventFilter(this);
}

BtnDraggable::~BtnDraggable() = default;

bool BtnDraggable::dragging() const {
    return m_session && m_session == DragSession::current();
}

bool BtnDraggable::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_source) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A drag whose release never came (the window lost the pointer) ends here, dropping nothing.
        if (dragging()) {
            m_session->cancel();
        }
        m_armed = mouse->button() == Qt::LeftButton;
        m_pressGlobal = mouse->globalPosition().toPoint();
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint global = mouse->globalPosition().toPoint();
        if (dragging()) {
            // The drag follows the pointer on its own; the list does not scroll under it.
            return true;
        }
        if (!m_armed || !(mouse->buttons() & Qt::LeftButton)) {
            return false;
        }
        const QPoint delta = global - m_pressGlobal;
        if (delta.manhattanLength() < QApplication::startDragDistance()) {
            return false;
        }
        m_armed = false;
        if (qAbs(delta.x()) <= qAbs(delta.y())) {
            return false;
        }
        if (m_start) {
            m_start();
        }
        m_session = DragSession::start(m_store, m_source, m_record, m_icon, global);
        // The widget still sees this move: it has been dragged, so it completes no tap.
        return false;
    }
    case QEvent::MouseButtonRelease:
        m_armed = false;
        return false;
    default:
        return false;
    }
}
