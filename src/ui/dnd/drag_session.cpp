/*
 * Carries one drag from start() to end(). The constructor puts up the card and filters the whole
 * application's events, which then drive move() for positions, finish() on a release and cancel()
 * on Escape. move() places the card and publishes the position, and hover() keeps the zone's
 * highlight and the canvas's panning in step with it. finish() and cancel() both lead to end(),
 * which undoes what the drag set up and, guarded by m_ended, acts only once.
 */
#include "ui/dnd/drag_session.h"

#include "state/drag_noti.h"
#include "ui/dnd/module_drag_feedback.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// A view's mouse events land on its viewport, so childAt() finds that child and not the view; a
// view's scroll bars give null here.
QGraphicsView* viewOfViewport(QWidget* widget) {
    auto* view = qobject_cast<QGraphicsView*>(widget->parentWidget());
    return view && view->viewport() == widget ? view : nullptr;
}

} // namespace

DragSession* DragSession::start(Store& store, QWidget* source, AnyRecord record, std::optional<Icon> icon,
                                QPoint global) {
    // The old drag ends before the new one is built: its end() sets dragProv to none, which would
    // otherwise wipe out the new record's kind.
    if (s_current) {
        s_current->cancel();
    }
    auto* session = new DragSession(store, source, std::move(record), icon);
    session->move(global);
    return session;
}

DragSession::DragSession(Store& store, QWidget* source, AnyRecord record, std::optional<Icon> icon)
    : m_store(store)
    , m_record(std::move(record))
    , m_host(hostOf(source)) {
    s_current = this;
    if (m_host) {
        auto* card = new ModuleDragFeedback(store, m_record, icon, {}, m_host);
        // The card's top left sits right at the pointer, so childAt() would find the card instead
        // of the zone beneath it; it skips widgets with this attribute.
        card->setAttribute(Qt::WA_TransparentForMouseEvents);
        card->setObjectName(QStringLiteral("dragCard"));
        card->resize(card->sizeHint());
        card->raise();
        card->show();
        m_card = card;
    }
    qApp->installEventFilter(this);
    m_store.notifier(dragProv).set(m_record.kind());
}

DragSession::~DragSession() {
    if (s_current == this) {
        s_current = nullptr;
    }
    delete m_card;
}

bool DragSession::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
        move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        break;
    case QEvent::MouseButtonRelease:
        finish(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            cancel();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

// For a widget embedded in a canvas, window() stops at the embedded root, so the proxy's scene
// leads on to its first view and that view's window.
QWidget* DragSession::hostOf(QWidget* widget) {
    QWidget* top = widget->window();
    if (const QGraphicsProxyWidget* proxy = top->graphicsProxyWidget();
        proxy && proxy->scene() && !proxy->scene()->views().isEmpty()) {
        return proxy->scene()->views().constFirst()->window();
    }
    return top;
}

void DragSession::move(QPoint global) {
    // A move reaches the canvas and then, forwarded, the widget inside it: one is enough.
    if (m_ended || !m_host || m_last == global) {
        return;
    }
    m_last = global;
    const QPoint pos = m_host->mapFromGlobal(global);
    if (m_card) {
        m_card->move(pos);
        m_card->raise();
    }
    m_store.notifier(pointerProv).setPos(QPointF(pos));
    hover(global);
}

void DragSession::holdStill(QPoint global) {
    m_still = global;
    if (m_store.read(pointerProv).moving) {
        m_store.notifier(pointerProv).setMoving(false);
    }
}

// The distance is the sum of both axes and must stay below the limit: with a limit of 10, an
// offset of (4, 5) is still, (5, 5) is not.
bool DragSession::still(QPoint global) const {
    return m_still && (global - *m_still).manhattanLength() < QApplication::startDragDistance();
}

void DragSession::hover(QPoint global) {
    QWidget* widget = nullptr;
    DropZone* zone = zoneAt(m_host, m_host->mapFromGlobal(global), &widget);
    if (!still(global)) {
        m_still.reset();
    }
    // Worked out before a refusing zone is discarded: DropModal takes no drag itself yet still
    // holds the canvas.
    const bool held = (zone && zone->holdsPan()) || m_still.has_value();
    if (zone && !zone->takesDrag()) {
        zone = nullptr;
        widget = nullptr;
    }
    // m_over empties itself when its widget is destroyed but m_overZone does not, so the second
    // test clears the leftover zone even when nothing new is under the pointer.
    if (widget != m_over.data() || (!m_over && m_overZone)) {
        if (m_over && m_overZone) {
            m_overZone->setDragOver(false);
        }
        m_over = widget;
        m_overZone = zone;
        if (zone) {
            zone->setDragOver(true);
        }
    }
    if (m_store.read(pointerProv).moving == held) {
        m_store.notifier(pointerProv).setMoving(!held);
    }
}

void DragSession::finish(QPoint global) {
    if (m_ended) {
        return;
    }
    if (still(global)) {
        end();
        return;
    }
    if (m_host) {
        m_last.reset();
        hover(global);
    }
    const QPointer<QWidget> over = m_over;
    DropZone* zone = m_overZone;
    end();
    // Bound to the zone's widget, the queued call is discarded if that widget is destroyed first,
    // so the plain zone pointer is not used after it. The record is copied because the session may
    // be gone by then.
    if (over && zone) {
        // Once the release has been delivered: what the drop changes may replace the widget that was dragged.
        QMetaObject::invokeMethod(
            over.data(), [zone, record = m_record] { zone->takeDrop(record); }, Qt::QueuedConnection);
    }
}

void DragSession::cancel() {
    end();
}

void DragSession::end() {
    if (m_ended) {
        return;
    }
    m_ended = true;
    qApp->removeEventFilter(this);
    if (s_current == this) {
        s_current = nullptr;
    }
    if (m_over && m_overZone) {
        m_overZone->setDragOver(false);
    }
    m_over = nullptr;
    m_overZone = nullptr;
    if (m_card) {
        m_card->hide();
    }
    if (!m_store.read(pointerProv).moving) {
        m_store.notifier(pointerProv).setMoving(true);
    }
    m_store.notifier(dragProv).set(std::nullopt);
    // Deferred, since end() may be running inside this object's own eventFilter().
    deleteLater();
}

// At a canvas's viewport the search goes on in the topmost embedded widget at that point; over
// bare canvas it yields null.
QWidget* DragSession::widgetAt(QWidget* window, QPoint pos) {
    QWidget* widget = window->childAt(pos);
    while (widget) {
        QGraphicsView* view = viewOfViewport(widget);
        if (!view) {
            return widget;
        }
        const QPointF scenePos = view->mapToScene(widget->mapFrom(window, pos));
        QWidget* inner = nullptr;
        for (QGraphicsItem* item : view->scene()->items(scenePos)) {
            if (auto* proxy = qgraphicsitem_cast<QGraphicsProxyWidget*>(item); proxy && proxy->widget()) {
                const QPoint at = proxy->mapFromScene(scenePos).toPoint();
                inner = proxy->widget()->childAt(at);
                if (!inner) {
                    inner = proxy->widget();
                }
                break;
            }
        }
        widget = inner;
    }
    return nullptr;
}

// The innermost zone wins, even one that refuses the drag. zoneWidget is left untouched when none
// is found, so the caller sets it to null beforehand.
DropZone* DragSession::zoneAt(QWidget* window, QPoint pos, QWidget** zoneWidget) {
    for (QWidget* widget = widgetAt(window, pos); widget; widget = widget->parentWidget()) {
        if (auto* zone = dynamic_cast<DropZone*>(widget)) {
            if (zoneWidget) {
                *zoneWidget = widget;
            }
            return zone;
        }
    }
    return nullptr;
}
