#pragma once

#include "state/modal_notifier.h"

#include <QWidget>
#include <memory>

class BtnBase;
class WaitingBar;

/*
 * The body of a confirmation in the alert slot: the question (selectable), then right-aligned "Cancel", which
 * closes the alert, and the confirm button, in the error style when destructive. While the confirmed action
 * runs the alert waits: a busy bar shows and the confirm button is disabled, so the action runs once; Cancel
 * still closes the alert without stopping the action.
 */
class ConfirmationAlert final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfirmationAlert)

public:
    static constexpr char16_t cancelIcon = 0xF060;

    ConfirmationAlert(Store& store, std::shared_ptr<const ConfirmBody> body, QWidget* parent = nullptr);

    BtnBase* cancelButton() const { return m_cancel; }
    BtnBase* confirmButton() const { return m_confirm; }

private:
    void follow();

    std::shared_ptr<const ConfirmBody> m_body;
    Watch<ModalNotifier> m_alert;
    BtnBase* m_cancel;
    BtnBase* m_confirm;
    WaitingBar* m_waiting;
};
