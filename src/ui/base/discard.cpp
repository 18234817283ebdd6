#include "ui/base/discard.h"

#include <QApplication>

namespace {

// The controls in `root` (itself included) that Tab reaches while it shows, in the order they were made.
QList<QWidget*> tabStops(QWidget* root) {
    QList<QWidget*> stops;
    QList<QWidget*> all{root};
    all += root->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && (w == root || w->isVisibleTo(root))) {
            stops << w;
        }
    }
    return stops;
}

} // namespace

void discard(QWidget* view) {
    view->hide();
    view->setParent(nullptr);
    view->deleteLater();
}

void discardFor(QWidget* view, QWidget* next) {
    QWidget* focused = QApplication::focusWidget();
    if (focused && (focused == view || view->isAncestorOf(focused))) {
        // Laid out in this same turn, it would show only with the next one.
        next->show();
        const qsizetype at = tabStops(view).indexOf(focused);
        const QList<QWidget*> stops = tabStops(next);
        if (stops.isEmpty()) {
            focused->clearFocus();
        } else {
            stops.at(at >= 0 && at < stops.size() ? at : 0)->setFocus(Qt::OtherFocusReason);
        }
    }
    discard(view);
}
