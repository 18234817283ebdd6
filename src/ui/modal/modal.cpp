/*
 * Ties one modal slot to one panel. Each change of the slot runs follow, which copies title, icon,
 * body, error and minimise state into the frame and then calls the layer back. The layer asks
 * wantsVisible and does the showing, hiding and placing itself. The buttons change the slot
 * through its notifier, not the panel, so their effect comes back through follow.
 */
#include "ui/modal/modal.h"

#include "ui/base/accessible.h"
#include "ui/modal/body_views.h"

#include <QApplication>

Modal::Modal(Store& store, ModalKind kind, const BodyViews& views, std::function<void()> changed,
             QWidget* parent)
    : ModalBase(store, parent, kind == ModalKind::alert)
    , m_kind(kind)
    , m_views(views)
    , m_changed(std::move(changed))
    , m_slot(store.watch(modalProv(kind), [this] { follow(); })) {
    Store* const s = &store;
    // The action captures the store and the kind, not the panel.
    setCloseAction([s, kind] { s->notifier(modalProv(kind)).close(); });
    hide();
    // This already calls `changed`, so the layer has to cope with a call while it is still
    // creating its panels.
    follow();
}

bool Modal::wantsVisible() const {
    const ModalState& s = slotState();
    switch (m_kind) {
    case ModalKind::alert:
        return s.isActive();
    case ModalKind::date:
        return s.isActive() && !m_dropShown;
    case ModalKind::help:
        return s.status == ModalStatus::shown || s.status == ModalStatus::minimized;
    case ModalKind::data:
    case ModalKind::form:
        // A waiting slot counts as visible here, and so does a minimised one, which keeps its
        // header on screen.
        return s.status != ModalStatus::closed && !m_dropShown;
    case ModalKind::info:
        return s.status != ModalStatus::closed;
    }
    return false;
}

void Modal::setDropShown(bool shown) {
    m_dropShown = shown;
}

void Modal::follow() {
    // A copy, so that the whole pass works from one state even if a call below changes the slot.
    const ModalState s = slotState();
    // The view is built again only for a different body; a new title, error or status leaves it
    // and what it holds alone.
    if (s.body != m_shownBody) {
        m_shownBody = s.body;
        setBody(m_views.make(store(), s.body));
    }
    setHeader(s.icon, s.title);
    const bool bodyShown = s.body && s.status != ModalStatus::minimized && s.status != ModalStatus::closed &&
                           (m_kind != ModalKind::help || s.status == ModalStatus::shown);
    setBodyShown(bodyShown);
    // Stays empty, meaning no button, when the slot cannot be minimised or is neither shown nor
    // minimised.
    std::optional<bool> minimized;
    if (s.canMinimize && s.status == ModalStatus::shown) {
        minimized = false;
    } else if (s.canMinimize && s.status == ModalStatus::minimized) {
        minimized = true;
    }
    Store* const st = &store();
    const ModalKind kind = m_kind;
    setMinimizeButton(
        minimized, [st, kind] { st->notifier(modalProv(kind)).minimize(); },
        [st, kind] { st->notifier(modalProv(kind)).maximize(); });
    setError(s.errMsg);
    if (m_changed) {
        m_changed();
    }
}

ModalFixed::ModalFixed(Store& store, const BodyViews& views, std::function<void()> changed, QWidget* parent)
    : Modal(store, ModalKind::help, views, std::move(changed), parent) {}

bool Modal::focusNextPrevChild(bool next) {
    if (m_kind != ModalKind::alert && m_kind != ModalKind::date) {
        return ModalBase::focusNextPrevChild(next);
    }
    QList<QWidget*> stops;
    // The focus chain is a ring through the whole window, so the walk ends on coming back to the
    // panel and skips widgets outside it.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled()) {
            stops << w;
        }
    }
    A11y::focusRound(stops, QApplication::focusWidget(), next);
    // True even when there are no stops, so that Tab does not fall through to the controls behind.
    return true;
}
