#pragma once

#include "state/menu_notifier.h"
#include "ui/theme_ref.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

/*
 * The open context menu: a box 120 wide and at most 400 high in the theme's cont2 decoration, listing its
 * items as menu-style buttons top to bottom; it scrolls when taller.
 */
class Menu final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Menu)

public:
    static constexpr int maxHeight = 400;

    Menu(Store& store, const QList<MenuItem>& items, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Up and Down move between the entries, round from either end; Escape closes the menu.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Store& m_store;
    ThemeRef m_theme;
    int m_rows;
    QList<QWidget*> m_entries;
};

/*
 * The context-menu layer: a child of the main window above everything else, as large as the window, shown
 * while menuProv is. It is a transparent surface on which the Menu sits with its top left at the anchor,
 * moved left or up where it would leave the window; a press anywhere on the surface closes the menu. An open
 * menu has the keyboard focus; once it closes, the focus goes back where it was.
 */
class MenuOverlayPortal final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuOverlayPortal)

public:
    MenuOverlayPortal(Store& store, QWidget* window);

    Menu* menu() const { return m_menu; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void follow();
    void place();

    Store* m_store;
    Watch<MenuNotifier> m_state;
    Menu* m_menu = nullptr;
    // Where the keyboard focus was when the menu opened; it goes back there when the menu closes.
    QPointer<QWidget> m_focusBefore;
};
