#include "ui/dnd/btn_draggable.h"

#include "ui/base/buttons/btn_base.h"
#include "ui/dnd/drag_session.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>

namespace {

constexpr char areaProperty[] = "morvaneDragArea";

} // namespace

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
    m_hold.setSingleShot(true);
    // Never before the long press's time, which a release in place is measured against.
    m_hold.setTimerType(Qt::PreciseTimer);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        if (m_armed == Armed::anyMove) {
            begin(m_lastGlobal);
            if (m_session) {
                m_session->holdStill(m_pressGlobal);
            }
        }
    });
}

BtnDraggable::~BtnDraggable() = default;

void BtnDraggable::setDragArea(QWidget* area) {
    area->setProperty(areaProperty, true);
}

bool BtnDraggable::dragging() const {
    return m_session && m_session == DragSession::current();
}

QWidget* BtnDraggable::area() const {
    for (QWidget* w = m_source->parentWidget(); w; w = w->parentWidget()) {
        if (w->property(areaProperty).toBool()) {
            return w;
        }
    }
    return nullptr;
}

bool BtnDraggable::outside(QWidget* area, QPoint global) const {
    // What shows at the pointer, through the canvas's zoom: a panel over the area is outside it too.
    QWidget* host = DragSession::hostOf(m_source);
    QWidget* shown = host ? DragSession::widgetAt(host, host->mapFromGlobal(global)) : nullptr;
    return shown != area && !area->isAncestorOf(shown);
}

void BtnDraggable::begin(QPoint global) {
    m_armed = Armed::no;
    m_hold.stop();
    // A press that became a drag is no click.
    if (auto* button = qobject_cast<BtnBase*>(m_source)) {
        button->cancelTap();
    }
    if (m_start) {
        m_start();
    }
    m_session = DragSession::start(m_store, m_source, m_record, m_icon, global);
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
        m_armed = mouse->button() == Qt::LeftButton ? Armed::anyMove : Armed::no;
        m_pressGlobal = mouse->globalPosition().toPoint();
        m_lastGlobal = m_pressGlobal;
        m_area = area();
        if (m_armed == Armed::anyMove) {
            m_hold.start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint global = mouse->globalPosition().toPoint();
        if (dragging()) {
            // The drag follows the pointer on its own; the list does not scroll under it.
            return true;
        }
        if (m_armed == Armed::no || !(mouse->buttons() & Qt::LeftButton)) {
            return false;
        }
        m_lastGlobal = global;
        if (m_armed == Armed::leaving) {
            if (m_area && outside(m_area, global)) {
                begin(global);
            }
            return false;
        }
        const QPoint delta = global - m_pressGlobal;
        if (delta.manhattanLength() < QApplication::startDragDistance()) {
            return false;
        }
        m_hold.stop();
        if (qAbs(delta.x()) <= qAbs(delta.y())) {
            // The list scrolls; the drag waits for the pointer to leave the area.
            m_armed = m_area ? Armed::leaving : Armed::no;
            return false;
        }
        begin(global);
        // The widget still sees this move: it has been dragged, so it completes no tap.
        return false;
    }
    case QEvent::MouseButtonRelease:
        m_armed = Armed::no;
        m_hold.stop();
        return false;
    default:
        return false;
    }
}
