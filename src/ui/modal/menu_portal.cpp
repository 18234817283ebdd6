/*
 * Opens a context menu from presses on a widget. One way in gives a builder a callback to put on
 * its own button. The other installs an event filter on an existing widget, which recognises a
 * right press, a long left press and the keyboard. Both ask for the items at that moment and pass
 * them to menuProv with a position in window coordinates.
 */
#include "ui/modal/menu_portal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>

namespace {

// Watches the trigger's presses; owned by the trigger.
class SecondaryPress final : public QObject {
public:
    SecondaryPress(Store& store, QWidget* child, MenuPortal::Items items)
        : QObject(child)
        , m_store(&store)
        , m_child(child)
        , m_items(std::move(items)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_child) {
            return false;
        }
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() == Qt::RightButton) {
                open(press->position());
                return true;
            }
            if (press->button() == Qt::LeftButton) {
                // The press is noted but passed on, so the child still reacts to an ordinary left
                // click.
                m_held.start();
                m_pressAt = press->position();
            }
            return false;
        }
        case QEvent::MouseButtonRelease: {
            auto* release = static_cast<QMouseEvent*>(event);
            // The hold is judged at release, not by a timer. With an interval of 800 ms and a drag
            // distance of 10, letting go after 900 ms at 3 right and 4 down counts, since 3 + 4 is
            // under 10; a longer move is a drag.
            const bool longPress =
                release->button() == Qt::LeftButton && m_held.isValid() &&
                m_held.elapsed() >= QGuiApplication::styleHints()->mousePressAndHoldInterval() &&
                (release->position() - m_pressAt).manhattanLength() < QApplication::startDragDistance();
            // Cleared on any release, so a later release without its own left press cannot pass
            // for a long one.
            m_held.invalidate();
            if (longPress) {
                open(release->position());
                return true;
            }
            return false;
        }
        case QEvent::KeyPress: {
            // The menu key, and Shift+F10 as on most desktops.
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Menu ||
                (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
                // A key has no pointer position, so the menu opens at the middle of the child.
                open(QPointF(m_child->rect().center()));
                return true;
            }
            return false;
        }
        case QEvent::ContextMenu:
            // Right clicks open the menu on press already; the keyboard's menu key lands here.
            if (static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
                open(QPointF(m_child->rect().center()));
            }
            return true;
        default:
            return false;
        }
    }

private:
    void open(QPointF local) {
        const QPointF inWindow = m_child->mapTo(m_child->window(), local.toPoint());
        // An empty items function gives an empty list, since calling it would throw.
        m_store->notifier(menuProv).show(m_items ? m_items() : QList<MenuItem>{}, inWindow);
    }

    Store* m_store;
    QWidget* m_child;
    MenuPortal::Items m_items;
    QElapsedTimer m_held;
    QPointF m_pressAt;
};

} // namespace

namespace MenuPortal {

QWidget* btn(Store& store, const std::function<QWidget*(Show show)>& builder, Items items) {
    // The callback keeps a pointer to the store, so the store must outlive the button that holds
    // it.
    Store* const s = &store;
    return builder([s, items = std::move(items)](const TapDown& down) {
        s->notifier(menuProv).show(items ? items() : QList<MenuItem>{}, down.windowPos);
    });
}

QWidget* secondary(Store& store, QWidget* child, Items items) {
    // The filter is a child of the widget it watches and is deleted with it.
    child->installEventFilter(new SecondaryPress(store, child, std::move(items)));
    return child;
}

} // namespace MenuPortal
