#pragma once

#include "model/enums.h"
#include "state/store.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <functional>

// One entry of a context menu: drawn as a menu-style button, which runs the action on press-down and then
// hides the menu.
struct MenuItem final {
    Icon icon;
    QString text;
    std::function<void()> action;
};

// The open context menu: its items, its anchor in window coordinates, and whether the menu layer is shown.
struct MenuState final {
    static constexpr qreal width = 120;
    static constexpr qreal rowHeight = 26;

    QList<MenuItem> items;
    QPointF pos;
    bool shown = false;

    // Where the menu's top left goes: at the anchor, or moved left by its width and up by its rows where it
    // would otherwise leave the window.
    QPointF topLeft(const QSizeF& window) const;
};

/*
 * menuProv's notifier: the one context menu. show() replaces whatever is open; hide() closes it and forgets
 * the items. Lives as long as the store.
 */
class MenuNotifier final : public Notifier<MenuState> {
public:
    void show(QList<MenuItem> items, QPointF pos);
    void hide();

protected:
    MenuState build(Ref& ref) override;
};

inline constexpr Prov<MenuNotifier> menuProv{Life::keepAlive};
