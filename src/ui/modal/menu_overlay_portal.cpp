#include "ui/modal/menu_overlay_portal.h"

#include "ui/base/accessible.h"
#include "ui/base/buttons/btn_std.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

Menu::Menu(Store& store, const QList<MenuItem>& items, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_theme(store, this)
    , m_rows(static_cast<int>(items.size())) {
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const MenuItem& item : items) {
        BtnBase* entry = BtnStd::menu(store, item.icon, item.text, item.action);
        m_entries << entry;
        // The scroll area would take the arrow keys for scrolling.
        entry->installEventFilter(this);
        column->addWidget(entry);
    }
    A11y::setRole(this, QAccessible::PopupMenu);
    setAccessibleName(QStringLiteral("Menu"));
    // It takes the focus when it opens, so that the keyboard reaches its entries.
    setFocusPolicy(Qt::ClickFocus);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(list);
    // The scroll area fills what it holds; the menu's own box shows through instead.
    list->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

QSize Menu::sizeHint() const {
    return {static_cast<int>(MenuState::width), qMin(maxHeight, qCeil(MenuState::rowHeight * m_rows))};
}

bool Menu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && m_entries.contains(watched)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Escape) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Menu::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        A11y::focusRound(m_entries, focusWidget(), event->key() == Qt::Key_Down);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        m_store.notifier(menuProv).hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Menu::paintEvent(QPaintEvent*) {
    const BoxDeco& deco = m_theme->cont2;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(toQColor(deco.fill));
    if (deco.border) {
        painter.setPen(QPen(toQColor(*deco.border), deco.borderWidth));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), deco.radius, deco.radius);
    } else {
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(rect()), deco.radius, deco.radius);
    }
}

MenuOverlayPortal::MenuOverlayPortal(Store& store, QWidget* window)
    : QWidget(window)
    , m_store(&store)
    , m_state(store.watch(menuProv, [this] { follow(); })) {
    window->installEventFilter(this);
    setGeometry(window->rect());
    hide();
    follow();
}

void MenuOverlayPortal::follow() {
    const MenuState& state = m_state.value();
    const QWidget* focus = QApplication::focusWidget();
    const bool focusInMenu = m_menu && focus && (focus == m_menu || m_menu->isAncestorOf(focus));
    if (m_menu) {
        // Hidden with the focus, the menu would hand it to the next control of the window, which may lie
        // anywhere on the canvas (and the canvas would pan there): the focus goes where it is sent below.
        if (focusInMenu) {
            QApplication::focusWidget()->clearFocus();
        }
        // The press that changed the menu may still be running inside one of its buttons.
        m_menu->hide();
        m_menu->deleteLater();
        m_menu = nullptr;
    }
    if (!state.shown) {
        hide();
        // The focus goes back where it was, unless what the menu did took it elsewhere.
        if (m_focusBefore && focusInMenu) {
            m_focusBefore->setFocus(Qt::PopupFocusReason);
        }
        m_focusBefore = nullptr;
        return;
    }
    if (QWidget* before = QApplication::focusWidget(); before && !isAncestorOf(before)) {
        m_focusBefore = before;
    }
    m_menu = new Menu(*m_store, state.items, this);
    place();
    show();
    raise();
    m_menu->setFocus(Qt::PopupFocusReason);
}

void MenuOverlayPortal::place() {
    if (!m_menu) {
        return;
    }
    setGeometry(parentWidget()->rect());
    const MenuState& state = m_state.value();
    // The anchor is in window coordinates; this layer may sit inside the window.
    QWidget* top = window();
    const QPointF anchor = mapFrom(top, state.pos.toPoint());
    MenuState local = state;
    local.pos = anchor;
    const QPointF corner = local.topLeft(QSizeF(size()));
    const QSize menuSize = m_menu->sizeHint();
    m_menu->setGeometry(qMax(0, qRound(corner.x())), qMax(0, qRound(corner.y())), menuSize.width(),
                        menuSize.height());
    m_menu->show();
}

bool MenuOverlayPortal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void MenuOverlayPortal::mousePressEvent(QMouseEvent* event) {
    event->accept();
    m_store->notifier(menuProv).hide();
}
