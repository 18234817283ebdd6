#include "ui/dashboard/canvas_viewer.h"

#include "ui/base/accessible.h"
#include "ui/base/dis_action.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QGestureEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsSceneWheelEvent>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPinchGesture>
#include <QPointer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace AutoPan {

QRectF edgeRect(const QSizeF& window) {
    return QRectF(QPointF(0, 0), window).adjusted(inset, inset, -inset, -inset);
}

namespace {

qreal axis(qreal at, qreal low, qreal high) {
    qreal d = 0;
    if (at < low) {
        d = (low - at) * factor;
    } else if (at > high) {
        d = -(at - high) * factor;
    }
    return std::clamp(d, -maxStep, maxStep);
}

} // namespace

QPointF step(QPointF pos, const QRectF& edge) {
    return {axis(pos.x(), edge.left(), edge.right()), axis(pos.y(), edge.top(), edge.bottom())};
}

} // namespace AutoPan

namespace {

// A wheel notch (120) zooms by this factor.
constexpr qreal notchZoom = 1.15;
// How far inside the view's edge a control that takes the focus is brought.
constexpr qreal focusRoom = 20;

// The canvas to assistive technology: its one child is the embedded content, not the view's own viewport.
class CanvasInterface final : public A11y::Widget {
public:
    explicit CanvasInterface(CanvasViewer* canvas)
        : A11y::Widget(canvas, QAccessible::Pane) {}

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(canvas()->frame()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == canvas()->frame() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* content = child(0);
        return content && content->rect().contains(x, y) ? content : nullptr;
    }

private:
    CanvasViewer* canvas() const { return static_cast<CanvasViewer*>(widget()); }
};

// The embedded content: a window of its own to Qt, in the tree under the canvas that shows it.
class ContentInterface final : public A11y::Widget {
public:
    explicit ContentInterface(QWidget* content)
        : A11y::Widget(content, QAccessible::Grouping) {}

    QAccessibleInterface* parent() const override {
        const QGraphicsProxyWidget* proxy = widget()->graphicsProxyWidget();
        if (proxy && proxy->scene()) {
            for (QGraphicsView* view : proxy->scene()->views()) {
                if (auto* canvas = qobject_cast<CanvasViewer*>(view)) {
                    return QAccessible::queryAccessibleInterface(canvas);
                }
            }
        }
        return A11y::Widget::parent();
    }
};

// Brings a control of the content that the keyboard moves the focus to into view. The window sees only the
// canvas as focused, so the focus events of the content's widgets are the only sign of it. A field taking the
// focus from a press moves nothing: the release must land where the press went down.
class FocusFollower final : public QObject {
public:
    explicit FocusFollower(CanvasViewer* canvas)
        : QObject(canvas)
        , m_canvas(canvas) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType() &&
            followed(static_cast<QFocusEvent*>(event)->reason()) &&
            m_canvas->frame()->isAncestorOf(static_cast<QWidget*>(watched))) {
            m_canvas->bringIntoView(static_cast<QWidget*>(watched));
        }
        return false;
    }

private:
    static bool followed(Qt::FocusReason reason) {
        switch (reason) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            return true;
        default:
            return false;
        }
    }

    CanvasViewer* m_canvas;
};

QAccessibleInterface* canvasFactory(const QString&, QObject* object) {
    if (auto* canvas = qobject_cast<CanvasViewer*>(object)) {
        return new CanvasInterface(canvas);
    }
    if (object && object->isWidgetType() && static_cast<QWidget*>(object)->graphicsProxyWidget()) {
        return new ContentInterface(static_cast<QWidget*>(object));
    }
    return nullptr;
}

} // namespace

CanvasViewer::CanvasViewer(Store& store, QWidget* content, QWidget* parent)
    : QGraphicsView(parent)
    , m_theme(store, this, [this] { setBackgroundBrush(toQColor(m_theme->canvas)); })
    , m_scene(new QGraphicsScene(this))
    , m_frame(new QWidget) {
    static const bool accessible = [] {
        QAccessible::installFactory(canvasFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    setAccessibleName(QStringLiteral("Canvas"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setBackgroundBrush(toQColor(m_theme->canvas));
    setScene(m_scene);
    viewport()->grabGesture(Qt::PinchGesture);

    // The frame draws nothing of its own: the canvas colour around and between the modules is the view's.
    m_frame->setAttribute(Qt::WA_TranslucentBackground);
    m_frame->setAttribute(Qt::WA_NoSystemBackground);
    auto* layout = new QVBoxLayout(m_frame);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content);
    m_frame->adjustSize();
    m_frame->installEventFilter(this);
    new FocusFollower(this);
    m_proxy = m_scene->addWidget(m_frame);
    // Embedding may have asked for the content's interface before it had a proxy: it is made anew.
    QAccessible::deleteAccessibleInterface(
        QAccessible::uniqueId(QAccessible::queryAccessibleInterface(m_frame)));
    m_proxy->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    apply();

    m_ticker.setTimerType(Qt::PreciseTimer);
    m_ticker.setInterval(AutoPan::tickMs);
    connect(&m_ticker, &QTimer::timeout, this, [this] { tick(); });
    m_drag = store.watch(dragProv, [this] { followDrag(); });
    m_pointerState = store.watch(pointerProv, [this] { followDrag(); });
    m_menu = store.watch(menuProv, [this] { followMenu(); });
}

qreal CanvasViewer::minScale() const {
    const QSize side = window()->size();
    return minScaleShare * qMin(side.width(), side.height());
}

void CanvasViewer::zoomTo(qreal scale, QPointF anchor) {
    m_fit = Fit::none;
    const qreal next = std::clamp(scale, qMin(minScale(), maxScale), maxScale);
    const QPointF contentPoint = (anchor - m_offset) / m_scale;
    m_scale = next;
    m_offset = anchor - contentPoint * m_scale;
    keepContentInView();
    apply();
}

void CanvasViewer::zoomBy(qreal factor, QPointF anchor) {
    zoomTo(m_scale * factor, anchor);
}

void CanvasViewer::panBy(QPointF delta) {
    m_fit = Fit::none;
    m_offset += delta;
    keepContentInView();
    apply();
}

void CanvasViewer::fitToWindow() {
    fit(Fit::whole);
}

void CanvasViewer::fitToWidth() {
    fit(Fit::width);
}

void CanvasViewer::fit(Fit how) {
    m_fit = how;
    const QSizeF content = QSizeF(m_frame->size()) - QSizeF(2 * margin, 2 * margin);
    const QSizeF room = QSizeF(viewport()->size()) - QSizeF(2 * fitEdge, 2 * fitEdge);
    qreal scale = 1;
    if (content.width() > 0 && room.width() > 0) {
        scale = qMin(scale, room.width() / content.width());
    }
    if (how == Fit::whole && content.height() > 0 && room.height() > 0) {
        scale = qMin(scale, room.height() / content.height());
    }
    m_scale = std::clamp(scale, qMin(minScale(), maxScale), maxScale);
    // Where the height decides, the content stands in the middle of the width it leaves.
    const qreal spare = how == Fit::whole ? qMax(qreal(0), room.width() - content.width() * m_scale) / 2 : 0;
    m_offset = QPointF(fitEdge + spare, fitEdge) - QPointF(margin, margin) * m_scale;
    keepContentInView();
    apply();
}

void CanvasViewer::keepContentInView() {
    const QSizeF content = QSizeF(m_frame->size()) - QSizeF(2 * margin, 2 * margin);
    const QSizeF view = viewport()->size();
    const auto axis = [this](qreal offset, qreal contentSide, qreal viewSide) {
        const qreal shown = contentSide * m_scale;
        const qreal keep = qMin(keepInView, shown);
        const qreal start = offset + margin * m_scale;
        // The content's far end at least `keep` into the view, its near end at most `keep` before the end.
        const qreal lowest = keep - shown;
        const qreal highest = viewSide - keep;
        return offset + (std::clamp(start, qMin(lowest, highest), qMax(lowest, highest)) - start);
    };
    m_offset = QPointF(axis(m_offset.x(), content.width(), view.width()),
                       axis(m_offset.y(), content.height(), view.height()));
}

bool CanvasViewer::eventFilter(QObject* watched, QEvent* event) {
    // A fitted view follows the content's size: the whole of it, or a new width when only the width is fitted
    // (lists filling their modules make the content taller, not wider).
    if (watched == m_frame && event->type() == QEvent::Resize && m_fit != Fit::none) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (m_fit == Fit::whole || resize->size().width() != resize->oldSize().width()) {
            fit(m_fit);
        }
    }
    return QGraphicsView::eventFilter(watched, event);
}

void CanvasViewer::bringIntoView(QWidget* widget) {
    A11y::reveal(widget);
    const QRectF inFrame(QPointF(widget->mapTo(m_frame, QPoint(0, 0))), QSizeF(widget->size()));
    const QRectF shown(m_offset + inFrame.topLeft() * m_scale, inFrame.size() * m_scale);
    const QRectF room = QRectF(viewport()->rect()).adjusted(focusRoom, focusRoom, -focusRoom, -focusRoom);
    // Its far edge into the room, then its near edge, which wins for a control larger than the view.
    const auto axis = [](qreal low, qreal high, qreal roomLow, qreal roomHigh) {
        qreal d = 0;
        if (high > roomHigh) {
            d = roomHigh - high;
        }
        if (low + d < roomLow) {
            d = roomLow - low;
        }
        return d;
    };
    const QPointF delta(axis(shown.left(), shown.right(), room.left(), room.right()),
                        axis(shown.top(), shown.bottom(), room.top(), room.bottom()));
    if (!delta.isNull()) {
        panBy(delta);
    }
}

void CanvasViewer::apply() {
    m_proxy->setScale(m_scale);
    // Whole pixels: a picture moved by a fraction of a pixel cannot come from the cache and is drawn anew.
    m_proxy->setPos(QPointF(std::round(m_offset.x()), std::round(m_offset.y())));
}

QPointF CanvasViewer::frameToWindow(QPointF framePoint) const {
    const QPointF inViewport = mapFromScene(m_proxy->mapToScene(framePoint));
    return viewport()->mapTo(window(), inViewport.toPoint());
}

QWidget* CanvasViewer::contentAt(QPoint globalPos) const {
    const QPoint at = viewport()->mapFromGlobal(globalPos);
    return viewport()->rect().contains(at) ? frameChildAt(at) : nullptr;
}

QWidget* CanvasViewer::frameChildAt(QPoint viewportPos) const {
    return m_frame->childAt(m_proxy->mapFromScene(mapToScene(viewportPos)).toPoint());
}

void CanvasViewer::zoomStep(int notches) {
    zoomBy(std::pow(notchZoom, notches), QRectF(viewport()->rect()).center());
}

bool CanvasViewer::overScroller(QPointF viewportPos) const {
    for (QWidget* w = frameChildAt(viewportPos.toPoint()); w && w != m_frame; w = w->parentWidget()) {
        if (qobject_cast<QAbstractScrollArea*>(w)) {
            return true;
        }
    }
    return false;
}

void CanvasViewer::wheelEvent(QWheelEvent* event) {
    const QPointF at = event->position();
    if (event->modifiers() & Qt::ControlModifier) {
        zoomBy(std::pow(notchZoom, event->angleDelta().y() / 120.0), at);
        event->accept();
        return;
    }
    // The content first, as the view would deliver it: a list under the pointer scrolls.
    QGraphicsSceneWheelEvent wheel(QEvent::GraphicsSceneWheel);
    wheel.setWidget(viewport());
    wheel.setScenePos(mapToScene(at.toPoint()));
    wheel.setScreenPos(event->globalPosition().toPoint());
    wheel.setButtons(event->buttons());
    wheel.setModifiers(event->modifiers());
    const bool horizontal = qAbs(event->angleDelta().x()) > qAbs(event->angleDelta().y());
    wheel.setDelta(horizontal ? event->angleDelta().x() : event->angleDelta().y());
    wheel.setPixelDelta(event->pixelDelta());
    wheel.setPhase(event->phase());
    wheel.setInverted(event->isInverted());
    wheel.setOrientation(horizontal ? Qt::Horizontal : Qt::Vertical);
    wheel.setAccepted(false);
    QCoreApplication::sendEvent(m_scene, &wheel);
    event->accept();
    // A list at its end passes the wheel on; the canvas must not jump into a zoom under it.
    if (wheel.isAccepted() || overScroller(at)) {
        return;
    }
    if (!event->pixelDelta().isNull()) {
        panBy(QPointF(event->pixelDelta()));
    } else {
        zoomBy(std::pow(notchZoom, event->angleDelta().y() / 120.0), at);
    }
}

void CanvasViewer::keyPressEvent(QKeyEvent* event) {
    // The window sees only this view as focused, never the field inside it; the field's Escape is kept here.
    QWidget* inner = m_frame->focusWidget();
    if (event->key() == Qt::Key_Escape && inner && inner->hasFocus() && DisAction::isField(inner)) {
        inner->clearFocus();
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void CanvasViewer::mousePressEvent(QMouseEvent* event) {
    QGraphicsView::mousePressEvent(event);
    if (!event->isAccepted() && event->button() == Qt::LeftButton) {
        // Nothing in the content took the press: the background is grabbed.
        m_panning = true;
        m_panFrom = event->position();
        viewport()->setCursor(Qt::ClosedHandCursor);
        event->accept();
    }
}

void CanvasViewer::mouseMoveEvent(QMouseEvent* event) {
    if (m_panning) {
        panBy(event->position() - m_panFrom);
        m_panFrom = event->position();
        event->accept();
        return;
    }
    QGraphicsView::mouseMoveEvent(event);
}

void CanvasViewer::mouseReleaseEvent(QMouseEvent* event) {
    if (m_panning && event->button() == Qt::LeftButton) {
        m_panning = false;
        viewport()->unsetCursor();
        event->accept();
        return;
    }
    QGraphicsView::mouseReleaseEvent(event);
}

bool CanvasViewer::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::NativeGesture: {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            zoomBy(1 + gesture->value(), gesture->position());
            return true;
        }
        break;
    }
    case QEvent::Gesture: {
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
            zoomBy(pinch->scaleFactor(), viewport()->mapFromGlobal(pinch->centerPoint()));
            gestures->accept(pinch);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu: {
        // What the press starts may close the page this canvas is on.
        const QPointer<CanvasViewer> self(this);
        m_delivering = true;
        const bool handled = QGraphicsView::viewportEvent(event);
        if (self) {
            m_delivering = false;
        }
        return handled;
    }
    default:
        break;
    }
    return QGraphicsView::viewportEvent(event);
}

void CanvasViewer::followMenu() {
    const MenuState& menu = m_menu.value();
    if (!m_delivering || m_movingMenu || !menu.shown) {
        return;
    }
    // Opened by a press inside the content, which placed it in its own top level's coordinates.
    m_movingMenu = true;
    m_theme.store().notifier(menuProv).show(menu.items, frameToWindow(menu.pos));
    m_movingMenu = false;
}

void CanvasViewer::followDrag() {
    const std::optional<EntityKind>& kind = m_drag.value();
    const PointerState& pointer = m_pointerState.value();
    // The pointer is held by the widget the drag started from, so the window's own events do not say where it
    // is: its position does, over this canvas or over a panel of the layer above it.
    const bool over = window()->childAt(pointer.pos.toPoint()) == viewport();
    if (kind && pointer.moving && over) {
        m_pointer = pointer.pos;
        if (!m_ticker.isActive()) {
            m_edge = AutoPan::edgeRect(window()->size());
            m_ticker.start();
        }
        return;
    }
    m_ticker.stop();
}

void CanvasViewer::tick() {
    const QPointF delta = AutoPan::step(m_pointer, m_edge);
    if (!delta.isNull()) {
        panBy(delta);
    }
}

void CanvasViewer::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    setSceneRect(QRectF(QPointF(0, 0), viewport()->size()));
    if (m_fit != Fit::none) {
        fit(m_fit);
    } else if (m_scale < minScale()) {
        zoomTo(minScale(), QPointF(0, 0));
    } else {
        keepContentInView();
        apply();
    }
}
