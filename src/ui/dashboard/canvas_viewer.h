#pragma once

#include "state/drag_noti.h"
#include "state/menu_notifier.h"
#include "ui/theme_ref.h"

#include <QGraphicsView>
#include <QPointF>
#include <QRectF>
#include <QTimer>

class QGraphicsProxyWidget;
class QGraphicsScene;

// Edge panning while a record is dragged: the window inset by `inset` is the calm area; a pointer beyond it
// moves the canvas towards that edge by `factor` of its depth into the margin, at most `maxStep` per tick.
namespace AutoPan {

inline constexpr qreal inset = 160;
inline constexpr qreal factor = 0.333;
inline constexpr qreal maxStep = 7.77;
inline constexpr int tickMs = 16;

// The calm area of a window of that size.
QRectF edgeRect(const QSizeF& window);
// The pan of one tick for a pointer at `pos` (window coordinates); a positive x moves the content right.
QPointF step(QPointF pos, const QRectF& edge);

} // namespace AutoPan

/*
 * The dashboard's canvas: the content, with a margin of 222 on every side, shown in a freely pannable and
 * zoomable view. The content is a real widget tree embedded in a graphics scene through one proxy item, so
 * every module stays clickable, scrollable and typable at any zoom, and the item keeps a device-pixel cache
 * of what it drew: panning moves that picture and zooming redraws it, neither rebuilds a widget.
 *
 * Zoom runs from 0.0004 times the window's shorter side to 2.5, around the pointer: the wheel with Ctrl
 * anywhere, a plain mouse wheel over what does not scroll (over a module's list the list scrolls and the
 * canvas stays), a pinch. A touchpad's two-finger scroll over what does not scroll pans, as does a drag of
 * the empty background. While a record is dragged (dragProv) and the pointer (pointerProv) may move the
 * canvas and lies over it (not over a panel above it), a 16 ms ticker pans towards the window edge it nears.
 * However it is panned or zoomed, at least `keepInView` of the content (all of it when it is smaller) stays
 * in view on both axes, so it cannot be lost. fitToWindow() shows the whole content, fitToWidth() its whole
 * width, never above zoom 1.
 *
 * Panels, menus and tooltips live in the window's overlay, outside the zoom. A context menu opened from
 * inside the canvas is told its anchor in content coordinates (the embedded tree's own top level); the
 * canvas moves it to the window point it stands for. For the window only this view has the focus, so
 * Escape in a text field on the canvas is handled here: it leaves the field, as it does in a panel.
 * Assistive technology finds the content under the canvas, its boxes where they show at the current zoom.
 */
class CanvasViewer final : public QGraphicsView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CanvasViewer)

public:
    static constexpr int margin = 222;
    static constexpr qreal maxScale = 2.5;
    static constexpr qreal minScaleShare = 0.0004;
    // How much of the content (without its margin), in viewport pixels, always stays in view on each axis.
    static constexpr qreal keepInView = 96;
    // Room left around the fitted content: clear of the buttons floating over the page's top corners.
    static constexpr qreal fitEdge = 46;

    // Takes the content over.
    CanvasViewer(Store& store, QWidget* content, QWidget* parent = nullptr);

    qreal zoom() const { return m_scale; }
    // Where the content's frame (the content with its margin) has its top left, in viewport coordinates.
    QPointF offset() const { return m_offset; }
    qreal minScale() const;
    // Zooms to the scale, clamped to the limits, keeping the content point under `anchor` (viewport
    // coordinates) where it is.
    void zoomTo(qreal scale, QPointF anchor);
    void panBy(QPointF delta);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The whole content in view, its width and its height, at zoom 1 at most, `fitEdge` from the top edge and
    // in the middle of the width (`fitEdge` from the left edge where the width decides). The view stays
    // fitted, fitting again when the content's or the view's size changes, until it is zoomed or panned.
    void fitToWindow();
    // The content's whole width in view, at zoom 1 at most, from the top; it stays so as the view's width or
    // the content's width changes, until it is zoomed or panned.
    void fitToWidth();

    // Pans just far enough for a widget of the content to show whole (its near edge for one larger than the
    // view), after the scroll areas around it scrolled it into theirs; the focus moving to one does this.
    void bringIntoView(QWidget* widget);

    // The content with its margin, as embedded in the scene.
    QWidget* frame() const { return m_frame; }
    // A point of the embedded tree's top level (the frame) in the coordinates of this view's window.
    QPointF frameToWindow(QPointF framePoint) const;
    // The widget of the content shown at a point of the screen; null off the content.
    QWidget* contentAt(QPoint globalPos) const;
    // One wheel notch in (or out, negative) about the middle of the view: Ctrl+plus and Ctrl+minus.
    void zoomStep(int notches);

    bool isAutoPanning() const { return m_ticker.isActive(); }

protected:
    bool viewportEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply();
    // Moves the offset just as far as needed for `keepInView` of the content to stay in view.
    void keepContentInView();
    // Step 1 of edge panning, run on every change of the drag, the pointer or the mouse's presence.
    void followDrag();
    void tick();
    void followMenu();
    // The widget of the content under a viewport point.
    QWidget* frameChildAt(QPoint viewportPos) const;
    // Whether the pointer at this viewport point is over something that scrolls by itself.
    bool overScroller(QPointF viewportPos) const;
    void zoomBy(qreal factor, QPointF anchor);

    ThemeRef m_theme;
    QGraphicsScene* m_scene;
    QWidget* m_frame;
    QGraphicsProxyWidget* m_proxy;
    qreal m_scale = 1;
    // How the view follows the sizes of the content and the view: not at all once zoomed or panned.
    enum class Fit { none, width, whole };
    void fit(Fit how);
    Fit m_fit = Fit::none;
    QPointF m_offset;

    bool m_panning = false;
    QPointF m_panFrom;

    QPointF m_pointer;
    QRectF m_edge;
    QTimer m_ticker;

    // Set while a pointer event is being delivered into the content.
    bool m_delivering = false;
    bool m_movingMenu = false;

    Watch<DragKindNoti> m_drag;
    Watch<PointerNoti> m_pointerState;
    Watch<MenuNotifier> m_menu;
};
