#pragma once

#include <QWidget>

// Takes a view out of sight and out of its parent at once; it is deleted once the event that may have come
// from inside it has finished.
inline void discard(QWidget* view) {
    view->hide();
    view->setParent(nullptr);
    view->deleteLater();
}
