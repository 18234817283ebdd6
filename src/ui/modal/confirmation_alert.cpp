/*
 * Lays out the confirmation and ties its controls to the status of the alert slot. The confirm
 * button runs the body's callback; follow() then reacts to status changes, showing the bar and
 * disabling the button while the alert waits.
 */
#include "ui/modal/confirmation_alert.h"

#include "ui/base/buttons/btn_std.h"
#include "ui/base/txt.h"
#include "ui/base/waiting_bar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ConfirmationAlert::ConfirmationAlert(Store& store, std::shared_ptr<const ConfirmBody> body, QWidget* parent)
    : QWidget(parent)
    , m_body(std::move(body))
    , m_alert(store.watch(modalProv(ModalKind::alert), [this] { follow(); })) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Drawn by the text itself, which breaks a word longer than the line (a long name) instead of clipping
    // it.
    auto* message = Txt::std(store, m_body->message);
    column->addWidget(message);
    m_waiting = new WaitingBar(store);
    // The bar brings its own gap above; the column's spacing already separates it.
    m_waiting->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_waiting);

    Store* const s = &store;
    m_cancel = BtnStd::prim(store, cancelIcon, u"Cancel"_s,
                            [s] { s->notifier(modalProv(ModalKind::alert)).close(); });
    // The button's callback does not keep the body alive. Locking it does so for the length of the
    // call, even if onConfirm closes the alert and this widget lets go of its own reference.
    const std::weak_ptr<const ConfirmBody> weak = m_body;
    const auto confirm = [weak] {
        if (const auto shown = weak.lock(); shown && shown->onConfirm) {
            shown->onConfirm();
        }
    };
    m_confirm = m_body->destructive
                    ? BtnStd::error(store, m_body->confirmIcon, m_body->confirmLabel, confirm)
                    : BtnStd::prim(store, m_body->confirmIcon, m_body->confirmLabel, confirm, true, true);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch(1);
    row->addWidget(m_cancel);
    row->addWidget(m_confirm);
    column->addLayout(row);
    // Applies the status the alert already has. It comes last because follow() uses m_confirm and
    // m_waiting, which must both be assigned by then.
    follow();
}

void ConfirmationAlert::follow() {
    const bool waiting = m_alert.value().status == ModalStatus::waiting;
    m_confirm->setEnabled(!waiting);
    m_waiting->setVisible(waiting);
}
