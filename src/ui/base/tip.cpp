/*
 * Finds where a widget is seen on the screen, also when its window is embedded in a graphics view,
 * and places the toolkit's own tooltip label there. showAbove() lets QToolTip show the label,
 * finds it again through shown(), and then replaces the position the toolkit chose. The text is
 * escaped on the way, so callers pass it raw.
 */
#include "ui/base/tip.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The view showing the widget's embedded tree, or null for a widget of an ordinary window.
QGraphicsView* embeddingView(const QWidget* widget) {
    // The proxy belongs to the top widget of an embedded tree, so it is asked of the window.
    const QGraphicsProxyWidget* proxy = widget->window()->graphicsProxyWidget();
    if (!proxy || !proxy->scene() || proxy->scene()->views().isEmpty()) {
        return nullptr;
    }
    return proxy->scene()->views().constFirst();
}

// The window the widget is seen in.
QWidget* hostWindow(QWidget* widget) {
    QGraphicsView* view = embeddingView(widget);
    return view ? view->window() : widget->window();
}

} // namespace

namespace Tip {

QString plain(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    return u"<p style='white-space:pre'>"_s + text.toHtmlEscaped() + u"</p>"_s;
}

QRect screenRect(const QWidget* widget) {
    if (const QGraphicsView* view = embeddingView(widget)) {
        const QWidget* top = widget->window();
        const QRectF inTop(QPointF(widget->mapTo(top, QPoint(0, 0))), QSizeF(widget->size()));
        // The view's transform enters here: at zoom 2 a widget 100 wide covers about 200 pixels.
        const QRect inViewport =
            view->mapFromScene(top->graphicsProxyWidget()->mapToScene(inTop)).boundingRect();
        return {view->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size()};
    }
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

void showAbove(QWidget* widget, const QString& text, int offset) {
    if (text.isEmpty()) {
        return;
    }
    const QRect on = screenRect(widget);
    QToolTip::showText(on.center(), plain(text), widget);
    QWidget* label = shown();
    if (!label) {
        return;
    }
    label->ensurePolished();
    label->adjustSize();
    const QSize size = label->size();
    QWidget* host = hostWindow(widget);
    const QRect window(host->mapToGlobal(QPoint(0, 0)), host->size());
    // The offset counts from the widget's centre, the gap from its top edge: offset 30 at height
    // 40 gives 10, offset 15 gives -5 and so 2.
    const int gap = qMax(offset - on.height() / 2, 2);
    int top = on.top() - gap - size.height();
    if (top < window.top()) {
        top = on.bottom() + 1 + gap;
    }
    // In the clamps below, qMax keeps the upper bound from falling under the lower one when the
    // tooltip is larger than the window; it then starts at the window's edge.
    const int left = on.center().x() - size.width() / 2;
    // The geometry, not move(): a window's position counts its frame, which the window rect does not.
    const QPoint at(std::clamp(left, window.left(), qMax(window.left(), window.right() + 1 - size.width())),
                    std::clamp(top, window.top(), qMax(window.top(), window.bottom() + 1 - size.height())));
    label->setGeometry(QRect(at, size));
}

void hide() {
    QToolTip::hideText();
    if (QWidget* label = shown()) {
        label->hide();
    }
}

QWidget* shown() {
    const QWidgetList tops = QApplication::topLevelWidgets();
    const auto it = std::find_if(tops.cbegin(), tops.cend(), [](const QWidget* w) {
        // Qt gives no public access to its tooltip label, so it is recognised by its object name.
        return w->objectName() == "qtooltip_label"_L1 && w->isVisible();
    });
    return it == tops.cend() ? nullptr : *it;
}

} // namespace Tip
