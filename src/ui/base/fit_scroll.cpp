#include "ui/base/fit_scroll.h"

#include <QEvent>
#include <QScrollBar>

FitScroll::FitScroll(QWidget* content, QWidget* parent)
    : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // Tab goes through what it holds, not to the area itself.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setWidget(content);
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int FitScroll::heightForWidth(int width) const {
    const QWidget* content = widget();
    if (!content) {
        return 0;
    }
    return content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
}

QSize FitScroll::sizeHint() const {
    const QWidget* content = widget();
    if (!content) {
        return {};
    }
    const QSize hint = content->sizeHint();
    const int w = width() > 0 ? width() : hint.width();
    return {hint.width(), heightForWidth(w)};
}

QSize FitScroll::minimumSizeHint() const {
    const QWidget* content = widget();
    if (!content) {
        return {};
    }
    // As small as one short line, so that a long text scrolls instead of pushing the panel over its limit.
    return {content->minimumSizeHint().width(), qMin(heightForWidth(qMax(width(), 1)), 24)};
}

bool FitScroll::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}
