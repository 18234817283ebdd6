/*
 * Lays out the whole modal layer over the window and decides what Escape closes and where the
 * focus goes. State changes, resizes and layout requests lead to relayout, which places the docked
 * column, settings and help, then the barrier with a picture of what lies beneath, then the date
 * and alert panels. Along the way it collects the region the panels cover, which becomes the
 * layer's mask. The window's events come in through an event filter. Nothing is laid out until the
 * constructor has made all the panels.
 */
#include "ui/modal/modal_overlay.h"

#include "state/drop_modal.h"
#include "state/menu_notifier.h"
#include "ui/base/dis_action.h"
#include "ui/modal/barrier.h"
#include "ui/modal/modal.h"
#include "ui/modal/modal_manager.h"
#include "ui/theme_ref.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

namespace {

// Minimised does not count as open here, which is why closeTop passes over such panels.
bool isOpen(const ModalState& s) {
    return s.status == ModalStatus::shown || s.status == ModalStatus::waiting;
}

// The control of the window that a widget shows in: the graphics view for one embedded in a scene, whose
// focus the window sees.
QWidget* shownIn(QWidget* widget) {
    if (const QGraphicsProxyWidget* proxy = widget->window()->graphicsProxyWidget();
        proxy && proxy->scene() && !proxy->scene()->views().isEmpty()) {
        return proxy->scene()->views().constFirst();
    }
    return widget;
}

} // namespace

ModalOverlay::ModalOverlay(Store& store, QWidget* window)
    : QWidget(window)
    , m_store(&store)
    , m_shown(store.watch(overlayProv, [this] { relayout(); }))
    , m_settingsShown(store.watch(settingsModalProv, [this] { relayout(); }))
    , m_theme(store.watch(themeProv, [this] {
        // The content beneath restyles in this same change; picture it once it has.
        QMetaObject::invokeMethod(
            this, [this] { refreshBackdrop(); }, Qt::QueuedConnection);
    })) {
    const auto changed = [this] { relayout(); };
    // Creation order is stacking order, bottom to top.
    m_manager = new ModalManager(store, m_views, changed, this);
    // Made before the barrier and so beneath it; the date and alert panels come after and stay
    // above it.
    m_help = new ModalFixed(store, m_views, changed, this);
    m_barrier = new Barrier(store, this);
    m_barrier->hide();
    m_date = new Modal(store, ModalKind::date, m_views, changed, this);
    m_alert = new Modal(store, ModalKind::alert, m_views, changed, this);
    for (Modal* panel : {m_date, m_alert}) {
        // It takes the focus when it opens (Escape closes it); Tab goes through its controls, not to it.
        panel->setFocusPolicy(Qt::ClickFocus);
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Remembers the last control outside the layer as the focus moves into it, for
        // focusNextPrevChild. Moves within the layer leave it unchanged.
        if (old && now && isAncestorOf(now) && !isAncestorOf(old)) {
            if (QWidget* control = shownIn(old); control->window() == this->window()) {
                m_pageFocus = control;
            }
        }
    });
    // The window gives the resizes. Escape is looked for on the top-level window, which needs a
    // filter of its own when it is another widget.
    window->installEventFilter(this);
    if (QWidget* top = window->window(); top != window) {
        top->installEventFilter(this);
    }
    setGeometry(window->rect());
    // The panels call back from their constructors, when some of the pointers used by relayout are
    // not set yet; until now it returned at once.
    m_ready = true;
    raise();
    relayout();
}

void ModalOverlay::setSettingsPanel(QWidget* panel) {
    if (m_settings) {
        m_settings->deleteLater();
    }
    m_settings = panel;
    if (panel) {
        panel->setParent(this);
        // Between the docked column and the help panel.
        panel->stackUnder(m_help);
        panel->hide();
    }
    relayout();
}

void ModalOverlay::setDropDialog(QWidget* dialog) {
    m_manager->setDropDialog(dialog);
    if (dialog) {
        // The dialog may be shown or hidden by others, and the filter turns that into a new
        // layout.
        dialog->installEventFilter(this);
    }
    relayout();
}

Modal* ModalOverlay::modal(ModalKind kind) const {
    switch (kind) {
    case ModalKind::alert:
        return m_alert;
    case ModalKind::date:
        return m_date;
    case ModalKind::help:
        return m_help;
    case ModalKind::info:
    case ModalKind::form:
    case ModalKind::data:
        return m_manager->panel(kind);
    }
    return nullptr;
}

// Closes one thing per call, from the front to the back: menu, alert, date, help, settings, drop
// dialog, docked panels. Returns false when nothing was there to close, so the caller can let the
// key through.
bool ModalOverlay::closeTop() {
    Store& store = *m_store;
    if (store.read(menuProv).shown) {
        store.notifier(menuProv).hide();
        return true;
    }
    for (const ModalKind kind : {ModalKind::alert, ModalKind::date}) {
        if (isOpen(store.read(modalProv(kind)))) {
            store.notifier(modalProv(kind)).close();
            return true;
        }
    }
    if (store.read(modalProv(ModalKind::help)).status == ModalStatus::shown) {
        store.notifier(modalProv(ModalKind::help)).close();
        return true;
    }
    if (m_settings && store.read(settingsModalProv).shown) {
        store.notifier(settingsModalProv).hide();
        return true;
    }
    // The drop dialog goes before the form that showed it, which stays as it was.
    if (store.read(dropModalProv).shown) {
        store.notifier(dropModalProv).close();
        return true;
    }
    // A minimised panel is out of the way already; Escape leaves it be.
    for (auto it = m_docked.crbegin(); it != m_docked.crend(); ++it) {
        // The list is in order of opening and read from its end. With data, form and info opened
        // in that order, info closes first; if info is minimised, form does.
        if (isOpen(store.read(modalProv(*it)))) {
            store.notifier(modalProv(*it)).close();
            // Closing can lead to trackDocked, which edits the list being walked, so the loop must
            // end here.
            return true;
        }
    }
    return false;
}

// Keeps the docked kinds in order of opening. A minimised panel keeps its place, while one closed
// and opened again moves to the end: info, data becomes data, info once info has been reopened.
// Kinds first seen in the same pass are added as data, info, form.
void ModalOverlay::trackDocked() {
    for (const ModalKind kind : {ModalKind::data, ModalKind::info, ModalKind::form}) {
        const bool open = modal(kind)->slotState().status != ModalStatus::closed;
        if (!open) {
            m_docked.removeAll(kind);
        } else if (!m_docked.contains(kind)) {
            m_docked.append(kind);
        }
    }
}

void ModalOverlay::placeCentred(QWidget* panel, int maxWidth, int cap) {
    // The width comes first, since the height of a wrapped title depends on it.
    const int w = qMin(maxWidth, width() - 2 * edge);
    const int h = qMin(ModalManager::naturalHeight(panel, w), cap);
    panel->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void ModalOverlay::showCentred(Modal* panel, bool visible, int maxWidth, int cap) {
    if (!visible) {
        QWidget* focused = QApplication::focusWidget();
        // Asked before hiding, because hiding moves the focus away.
        const bool hadFocus = focused && (focused == panel || panel->isAncestorOf(focused));
        if (hadFocus) {
            // Hidden with the focus, the panel would hand it to the next field of the window, which would
            // then take the next Escape: it goes back to where it was, or nowhere.
            focused->clearFocus();
        }
        panel->hide();
        if (hadFocus && m_focusBefore && m_focusBefore->isVisible()) {
            m_focusBefore->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    // Placed before it is shown, so it does not appear at an old position first.
    placeCentred(panel, maxWidth, cap);
    // A panel already open is just moved; the focus stays on the control the user is in.
    if (!panel->isHidden()) {
        return;
    }
    panel->show();
    QWidget* focus = QApplication::focusWidget();
    // When the alert opens over the date picker, the focus comes from a panel of this layer and is
    // not recorded. What is remembered stays the control behind both.
    if (focus != m_date && focus != m_alert && !m_date->isAncestorOf(focus) &&
        !m_alert->isAncestorOf(focus)) {
        m_focusBefore = focus;
    }
    panel->setFocus(Qt::OtherFocusReason);
}

// Brings the whole layer in line with the present state and size. The steps build on each other:
// the barrier's picture needs the lower panels in place, and the mask needs every region. A call
// that arrives while one is running returns at once.
void ModalOverlay::relayout() {
    if (!m_ready || m_laying) {
        return;
    }
    // Showing and placing panels asks for another layout; this one covers it.
    m_laying = true;
    trackDocked();
    const int w = width();
    const int h = height();
    const int cap = qFloor(h * ModalManager::maxHeightShare);

    // No margin is taken off at the bottom, because the column leaves its own gap below the lowest
    // panel.
    const QRect area(edge, headerRow + edge, w - 2 * edge, h - headerRow - edge);
    const int cw = qMax(0, qMin(columnWidth, area.width()));
    // Centred and at most columnWidth wide; the limits at 0 keep the size from going negative in a
    // very small window.
    const QRect column(area.left() + (area.width() - cw) / 2, area.top(), cw, qMax(0, area.height()));
    m_manager->setGeometry(column);
    // arrange works in the column's coordinates, and the mask needs the layer's.
    QRegion covered = m_manager->arrange(h).translated(column.topLeft());

    if (m_settings && m_store->read(settingsModalProv).shown) {
        const int sw = qMax(0, qMin(settingsWidth, w - 2 * edge));
        const int sh = qMin(ModalManager::naturalHeight(m_settings, sw), cap);
        // Set against the right side, with its right edge `edge` away from the window's.
        m_settings->setGeometry(w - edge - sw, fixedTop, sw, sh);
        m_settings->show();
        covered += m_settings->geometry();
    } else if (m_settings) {
        m_settings->hide();
    }

    if (m_help->wantsVisible()) {
        const QRect helpArea(edge, fixedTop, w - 2 * edge, h - fixedTop);
        const int hw = qMax(0, qMin(columnWidth, helpArea.width()));
        // The smallest of three limits: what the content asks for, the share of the window a panel
        // may take, and the room between fixedTop and the bottom margin.
        const int hh =
            qMax(0, std::min({ModalManager::naturalHeight(m_help, hw), cap, helpArea.height() - edge}));
        m_help->setGeometry(helpArea.left() + (helpArea.width() - hw) / 2, h - edge - hh, hw, hh);
        m_help->show();
        covered += m_help->geometry();
    } else {
        m_help->hide();
    }

    // The calendar steps aside, like the data and form panels, while the drop dialog shows.
    m_date->setDropShown(m_manager->dropShown());
    // The date panel is asked after it has been told about the drop dialog, so the barrier does
    // not stay up for a calendar that has stepped aside.
    const bool barrierUp = m_store->read(modalProv(ModalKind::alert)).isActive() || m_date->wantsVisible();
    if (barrierUp) {
        // Compared before setGeometry makes the sizes equal. A new picture is taken when the
        // barrier appears or the size changes, not on each layout, since rendering the window is
        // costly.
        const bool fresh = m_barrier->isHidden() || m_barrier->size() != size();
        m_barrier->setGeometry(rect());
        if (fresh) {
            // Column, settings and help are already in place at this point and appear in the
            // picture as they now stand.
            m_barrier->setBackdrop(contentBeneath());
        }
        m_barrier->show();
        // With the barrier up the mask takes in the whole layer, so clicks beside the panel no
        // longer reach the page.
        covered = QRegion(rect());
    } else {
        m_barrier->hide();
    }
    for (auto [panel, maxWidth] :
         {std::pair<Modal*, int>{m_date, dateWidth}, std::pair<Modal*, int>{m_alert, qFloor(alertWidth)}}) {
        const bool visible = panel->wantsVisible();
        // The alert comes second, so if both open in the same pass it ends up with the focus.
        showCentred(panel, visible, maxWidth, cap);
        if (visible) {
            covered += panel->geometry();
        }
    }

    const bool visible = m_shown.value() && !covered.isEmpty();
    if (visible) {
        // The mask limits input as well as painting: a click between two panels goes to the page
        // beneath.
        setMask(covered);
    }
    setVisible(visible);
    m_laying = false;
}

void ModalOverlay::refreshBackdrop() {
    // A hidden barrier needs no update, as relayout takes a new picture when it next appears.
    if (!m_barrier->isHidden()) {
        m_barrier->setBackdrop(contentBeneath());
    }
}

QImage ModalOverlay::contentBeneath() {
    const qreal dpr = devicePixelRatioF();
    // The image is sized in device pixels and painted in logical ones: a layer of 800 by 600 at a
    // ratio of 2 gives 1600 by 1200, and the positions below stay unscaled.
    QImage image(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // A new QImage holds undefined pixels, so places that no widget paints get the canvas colour.
    image.fill(toQColor(m_theme.value().canvas));
    QWidget* host = parentWidget();
    QPainter painter(&image);
    // Only what paints itself: a plain container would otherwise cover what lies under it.
    const auto draw = [&painter](QWidget* widget, QPoint at) {
        QWidget::RenderFlags flags = QWidget::DrawChildren;
        if (widget->autoFillBackground()) {
            flags |= QWidget::DrawWindowBackground;
        }
        widget->render(&painter, at, QRegion(), flags);
    };
    // The pages and whatever else lies below this layer in the window, then this layer's lower panels.
    for (QObject* object : host->children()) {
        // Qt keeps child widgets in stacking order, so everything after this layer lies above it
        // and is left out.
        if (object == this) {
            break;
        }
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget && !widget->isWindow() && !widget->isHidden()) {
            // Positions are relative to the host; taking off the layer's own makes them fit the
            // image.
            draw(widget, widget->pos() - pos());
        }
    }
    for (QWidget* layer :
         {static_cast<QWidget*>(m_manager), m_settings.data(), static_cast<QWidget*>(m_help)}) {
        // The settings panel is optional and may be null. The barrier, date and alert panels are
        // not in the list because they belong in front of the picture.
        if (layer && !layer->isHidden()) {
            draw(layer, layer->pos());
        }
    }
    // The painter has to be finished with the image before it is handed out.
    painter.end();
    return image;
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    } else if (watched == m_manager->dropDialog() &&
               (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        // Queued, so the layout runs after the dialog has finished showing or hiding. The ToParent
        // events are used because they come even while the layer itself is hidden.
        QMetaObject::invokeMethod(
            this, [this] { relayout(); }, Qt::QueuedConnection);
    } else if (watched == window() && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        QWidget* focus = QApplication::focusWidget();
        // The first Escape leaves the field and the next one closes a panel, so a key meant for
        // the text does not close the form around it.
        if (DisAction::isField(focus) && focus->window() == window()) {
            focus->clearFocus();
            return true;
        }
        return closeTop();
    }
    return QWidget::eventFilter(watched, event);
}

bool ModalOverlay::focusNextPrevChild(bool next) {
    QWidget* focused = QApplication::focusWidget();
    // A visible focus widget means an ordinary Tab, which Qt handles as usual.
    if (!focused || !isAncestorOf(focused) || focused->isVisible()) {
        return QWidget::focusNextPrevChild(next);
    }
    // Hidden with the focus: Qt asks for the next control, which may be anywhere in the window.
    if (m_pageFocus && m_pageFocus->isVisible() && !isAncestorOf(m_pageFocus)) {
        m_pageFocus->setFocus(Qt::OtherFocusReason);
    } else {
        focused->clearFocus();
    }
    // Reports the move as done even when the focus was just cleared, so Qt does not go on to pick
    // a control itself.
    return true;
}

bool ModalOverlay::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        // Qt sends this when a direct child's size hint changes, such as a help text that got
        // longer.
        relayout();
    }
    return QWidget::event(event);
}

void ModalOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Places, mask and backdrop all depend on the size; the event filter just sets the geometry
    // and leaves the rest to this.
    relayout();
}
