/*
 * Works out where the context menu goes and replaces its whole state to open or close it.
 */
#include "state/menu_notifier.h"

QPointF MenuState::topLeft(const QSizeF& window) const {
    const qreal height = rowHeight * static_cast<qreal>(items.size());
    // In a window 800 wide, an anchor at 700 would end at 820, so left becomes 580; at 680 the
    // menu just fits and stays.
    const qreal left = pos.x() + width > window.width() ? pos.x() - width : pos.x();
    const qreal top = pos.y() + height > window.height() ? pos.y() - height : pos.y();
    return {left, top};
}

void MenuNotifier::show(QList<MenuItem> items, QPointF pos) {
    setState(MenuState{std::move(items), pos, true});
}

void MenuNotifier::hide() {
    setState(MenuState{});
}

MenuState MenuNotifier::build(Ref&) {
    return MenuState{};
}
