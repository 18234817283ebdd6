/*
 * Drives the modal slots and the layer they are shown in. Except for close(), which resets a slot,
 * changes go through copyWith and are set as a whole state. The show functions make or take a
 * body, set it, and end in overlayShow(), which brings up the layer. A pressed confirmation runs
 * confirm(): it sets waiting, starts the action and, by the result, closes the alert or puts an
 * error under the question. holds() compares body objects, so a late result cannot alter a slot
 * that has moved on.
 */
#include "state/modal_notifier.h"

#include "core/logger.h"
#include "state/settings_noti.h"

#include <QPointer>

using namespace Qt::StringLiterals;

// Must follow the order of EnumInfo<ModalKind>::values: a name in the wrong place still compiles.
const std::array<const char*, 6> EnumInfo<ModalKind>::names = {"info",  "form", "data",
                                                               "alert", "date", "help"};

ModalState ModalState::initial(ModalKind kind) {
    ModalState out;
    out.canMinimize = kind != ModalKind::alert;
    return out;
}

// Body and error are overwritten even by null or nothing, while a missing title, icon or status
// keeps the old value. A caller that wants to keep the panel's content must therefore pass
// state().body again, and state().errMsg to keep the error.
ModalState ModalState::copyWith(BodyPtr newBody, std::optional<QString> newErrMsg,
                                std::optional<QString> newTitle, std::optional<Icon> newIcon,
                                std::optional<ModalStatus> newStatus) const {
    ModalState out = *this;
    out.body = std::move(newBody);
    out.errMsg = std::move(newErrMsg);
    if (newTitle) {
        out.title = std::move(*newTitle);
    }
    if (newIcon) {
        out.icon = *newIcon;
    }
    if (newStatus) {
        out.status = *newStatus;
    }
    return out;
}

ModalState ModalNotifier::build(Ref& ref) {
    // modalProv is auto-disposed, so without this hold a slot that nobody watches could lose its
    // body and status.
    m_hold = ref.keepAlive();
    return ModalState::initial(kind());
}

void ModalNotifier::show(BodyPtr body, Icon icon, const QString& title) {
    // No error is passed, so one left by the previous panel is cleared. The state is set before
    // the layer appears, so the panel is already in place.
    setState(state().copyWith(std::move(body), std::nullopt, title, icon, ModalStatus::shown));
    overlayShow();
}

void ModalNotifier::overlayShow() {
    ref().notifier(settingsModalProv).hide();
    ref().notifier(overlayProv).show();
}

void ModalNotifier::showMsg(const QString& message, const QString& title, Icon icon) {
    if (kind() != ModalKind::alert) {
        return;
    }
    logger().info(u"showing modal: "_s + enumText(kind()));
    show(std::make_shared<MsgBody>(message), icon, title);
}

void ModalNotifier::showPath(const QString& message, const QString& path,
                             const std::optional<QString>& detail, const QString& title, Icon icon) {
    if (kind() != ModalKind::alert) {
        return;
    }
    logger().info(u"showing modal: "_s + enumText(kind()));
    show(std::make_shared<MsgBody>(message, path, detail), icon, title);
}

void ModalNotifier::showErr(const QString& message) {
    if (kind() != ModalKind::alert) {
        return;
    }
    // Sets the state directly because show() would clear the error: here the body is null and the
    // message stands alone in errMsg.
    setState(
        state().copyWith(nullptr, message, u"Error"_s, ModalIcons::triangleExclamation, ModalStatus::shown));
    overlayShow();
}

void ModalNotifier::showConfirmDelete(const QString& name, Action deleteAction,
                                      std::function<void()> followUp) {
    if (kind() != ModalKind::alert) {
        return;
    }
    // The final true makes the confirm button destructive; showConfirmGeneral passes false.
    auto body = std::make_shared<ConfirmBody>(u"Are you sure you want to delete \""_s + name + u"\" ?"_s,
                                              u"Delete"_s, ModalIcons::trash, true);
    showConfirm(u"Delete"_s, ModalIcons::triangleExclamation, std::move(body), std::move(deleteAction),
                [followUp = std::move(followUp)]() -> ResV {
                    // No follow-up counts as success, so confirm() can close the alert.
                    if (!followUp) {
                        return resOk();
                    }
                    return resFromFunc(followUp);
                });
}

void ModalNotifier::showConfirmGeneral(const QString& message, const QString& title, Action action,
                                       const QString& confirmLabel, std::function<void()> okFn) {
    if (kind() != ModalKind::alert) {
        return;
    }
    auto body = std::make_shared<ConfirmBody>(message, confirmLabel, ModalIcons::check, false);
    showConfirm(title, ModalIcons::circleExclamation, std::move(body), std::move(action),
                [okFn = std::move(okFn)]() -> ResV {
                    if (okFn) {
                        okFn();
                    }
                    return resOk();
                });
}

// The press handler is stored inside the body it is about, so it refers to that body by weak_ptr:
// with a shared_ptr the body would own itself and never be freed. The handler is set before
// show(), which keeps the body only as const.
void ModalNotifier::showConfirm(const QString& title, Icon icon, std::shared_ptr<ConfirmBody> body,
                                Action action, std::function<ResV()> onSuccess) {
    // The context goes with this cell: a press reaching a body whose slot is gone does nothing.
    body->onConfirm = [this, context = QPointer<QObject>(ref().context()),
                       shown = std::weak_ptr<const ModalBody>(body), action = std::move(action),
                       onSuccess = std::move(onSuccess)] {
        if (context) {
            confirm(shown, action, onSuccess);
        }
    };
    show(std::move(body), icon, title);
}

void ModalNotifier::confirm(const std::weak_ptr<const ModalBody>& body, const Action& action,
                            const std::function<ResV()>& onSuccess) {
    // One run at a time: the confirm button is disabled while waiting, and a press that still gets here
    // (or one on a question no longer shown) is ignored.
    if (state().status == ModalStatus::waiting || !holds(body)) {
        return;
    }
    // Waiting is set before the action starts, so a press arriving in the meantime is turned away
    // by the check above. This also clears the error of an earlier try.
    wait();
    // An action that throws instead of returning a future becomes an error here, then a finished
    // future holding that error, so both kinds of failure reach the same handler below.
    Res<FResV> started = resFromFunc([&action] { return action(); });
    FResV running =
        started.isOk() ? *std::move(started).value() : FResExt::ready(ResV(resErr(started.errorText())));
    // The handlers may run after this cell's context is gone. The pointer is then null, and
    // stillShown stops at it without touching the cell.
    const QPointer<QObject> context = ref().context();
    // The application object is the handlers' context, not this cell's: a cancelled or replaced alert must
    // not keep the follow-up from running once the action has succeeded. Only the alert itself is left alone
    // when it has moved on.
    const auto stillShown = [this, context, body] { return context && holds(body); };
    FResExt::when(
        running, nullptr,
        [this, stillShown](const QString& message) {
            if (stillShown()) {
                // Back to shown, so that the user may confirm again.
                setState(
                    state().copyWith(state().body, message, std::nullopt, std::nullopt, ModalStatus::shown));
            }
        },
        [this, stillShown, onSuccess](const std::optional<Unit>&) {
            // Runs before the check because the follow-up is due whatever the alert shows by now.
            // The check comes after it, as the follow-up may itself have changed the alert.
            const ResV done = onSuccess();
            if (!stillShown()) {
                return;
            }
            if (done.isErr()) {
                setState(state().copyWith(state().body, done.errorText(), std::nullopt, std::nullopt,
                                          ModalStatus::shown));
            } else {
                close();
            }
        });
}

// Compares the objects, not their content: two questions with the same text are different bodies.
// A body already freed, or none at all, gives false.
bool ModalNotifier::holds(const std::weak_ptr<const ModalBody>& body) const {
    const BodyPtr shown = body.lock();
    return shown && state().body == shown;
}

void ModalNotifier::showDate(std::optional<QDateTime> initial, DateValidator validator, DateDone onDone,
                             bool withTime, std::optional<QString> title) {
    if (kind() != ModalKind::date) {
        return;
    }
    show(std::make_shared<DateBody>(std::move(initial), std::move(validator), std::move(onDone), withTime),
         ModalIcons::calendarDay, title.value_or(u"Pick a Date"_s));
}

void ModalNotifier::wait() {
    setState(state().copyWith(state().body, std::nullopt, std::nullopt, std::nullopt, ModalStatus::waiting));
}

void ModalNotifier::error(const QString& message) {
    // The status is kept, so an error set on a waiting panel does not end the waiting.
    setState(state().copyWith(state().body, message));
}

void ModalNotifier::retitle(const std::weak_ptr<const ModalBody>& body, const QString& title) {
    // An unchanged title sets nothing. The current error is passed along, since copyWith would
    // otherwise drop it.
    if (holds(body) && state().title != title) {
        setState(state().copyWith(state().body, state().errMsg, title));
    }
}

void ModalNotifier::minimize() {
    // A waiting panel is left alone, because confirm() relies on that status to refuse a second
    // press; a closed one stays closed.
    if (state().status == ModalStatus::shown) {
        setState(
            state().copyWith(state().body, std::nullopt, std::nullopt, std::nullopt, ModalStatus::minimized));
    }
}

void ModalNotifier::maximize() {
    setState(state().copyWith(state().body, std::nullopt, std::nullopt, std::nullopt, ModalStatus::shown));
}

// A minimised or waiting panel counts as open and is closed; the given body is then unused.
void ModalNotifier::toggle(BodyPtr helpBody) {
    if (state().status == ModalStatus::closed) {
        show(std::move(helpBody), ModalIcons::circleQuestion, u"Help"_s);
    } else {
        close();
    }
}

void ModalNotifier::close() {
    // The old hold is released before the slot is invalidated, since the next build stores a new
    // one in the same field.
    m_hold.release();
    ref().invalidateSelf();
}

void OverlayNotifier::show() {
    setState(true);
}

void OverlayNotifier::hide() {
    setState(false);
}

bool OverlayNotifier::build(Ref&) {
    return false;
}

ShownState buildShown(Ref& ref) {
    ShownState out;
    for (const ModalKind kind : {ModalKind::info, ModalKind::form, ModalKind::data}) {
        // Watching the three slots makes the result follow each of them. Minimised and waiting
        // panels do not count: with info and data shown and the form minimised, count is 2 and
        // dataShown is true.
        if (ref.watch(modalProv(kind)).status == ModalStatus::shown) {
            ++out.count;
            out.dataShown = out.dataShown || kind == ModalKind::data;
        }
    }
    return out;
}

// With data and info shown, data gets {1, true} and info {0, false}. Once the form is shown too,
// count is 3 and each of them gets {1, true}. Without data, only the form gets flex, and it is not
// tight.
DockFlex dockFlex(ModalKind kind, const ShownState& shown) {
    if (shown.dataShown) {
        if (kind == ModalKind::data || shown.count == 3) {
            return DockFlex{1, true};
        }
        return DockFlex{0, false};
    }
    return kind == ModalKind::form ? DockFlex{1, false} : DockFlex{0, false};
}

void closeAllModals(Scope& scope) {
    // Closing a slot leaves the layer as it is, so the layer has to be hidden separately.
    scope.notifier(overlayProv).hide();
    for (const ModalKind kind : EnumInfo<ModalKind>::values) {
        scope.notifier(modalProv(kind)).close();
    }
}

void closeTrivialModals(Scope& scope) {
    for (const ModalKind kind : EnumInfo<ModalKind>::values) {
        ModalNotifier& slot = scope.notifier(modalProv(kind));
        // A form that is waiting or already minimised is left as it is, and so is the modal layer.
        if (kind != ModalKind::form) {
            slot.close();
        } else if (slot.state().status == ModalStatus::shown) {
            slot.minimize();
        }
    }
}
