#pragma once

#include "state/modal_notifier.h"
#include "ui/modal/modal_base.h"

#include <functional>

class BodyViews;

/*
 * The panel of one modal slot: follows the slot's state (title, icon, body, error, status) in a ModalBase.
 * The view of a body comes from BodyViews and is kept for as long as the slot shows that body. The modal
 * layer places the panel and shows or hides it (wantsVisible); `changed` tells the layer to do so again.
 */
class Modal : public ModalBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Modal)

public:
    Modal(Store& store, ModalKind kind, const BodyViews& views, std::function<void()> changed,
          QWidget* parent = nullptr);

    ModalKind kind() const { return m_kind; }
    const ModalState& slotState() const { return m_slot.value(); }
    // Whether the layer should show the panel now.
    bool wantsVisible() const;
    // While the drop dialog is shown, the data, form and date panels step aside, keeping everything.
    void setDropShown(bool shown);

protected:
    // The panels over the blurred window (the alert and the date picker) keep Tab inside themselves, round
    // from either end: what lies behind them cannot be used until they close.
    bool focusNextPrevChild(bool next) override;

private:
    void follow();

    ModalKind m_kind;
    const BodyViews& m_views;
    std::function<void()> m_changed;
    Watch<ModalNotifier> m_slot;
    BodyPtr m_shownBody;
    bool m_dropShown = false;
};

/*
 * The panel of the help slot: visible while shown or minimised, the body only while shown.
 */
class ModalFixed final : public Modal {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModalFixed)

public:
    ModalFixed(Store& store, const BodyViews& views, std::function<void()> changed,
               QWidget* parent = nullptr);
};
