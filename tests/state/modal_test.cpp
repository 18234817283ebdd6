/*
 * Exercises the state behind the modal panels, the settings panel, the dock and the context menu,
 * with plain bodies in place of widgets. The fixture gives each test its own store; a test drives
 * one slot through its notifier, then reads a snapshot of the state back from the same store and
 * compares it. Confirmations are asynchronous: pressing confirm puts the alert into waiting and
 * starts the action, and its result reaches the slot once the event loop has been drained. A test
 * therefore presses, finishes the action where it holds a pending one, drains, and then asserts.
 * The dock shares and the menu placement are checked as plain calculations.
 */
#include "core/future_wait.h"
#include "state/menu_notifier.h"
#include "state/modal_notifier.h"
#include "state/settings_noti.h"
#include "support/test_support.h"

#include <QPromise>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;
using test::drainEvents;

namespace {

// A body the widget layer would make (a form, an info panel).
struct ViewBody final : ModalBody {};

// GoogleTest builds a new fixture for each test, so the store starts fresh and no slot, overlay or
// settings state carries over from one test to the next.
class ModalTest : public testing::Test {
protected:
    ModalNotifier& slot(ModalKind kind) { return store.notifier(modalProv(kind)); }
    // Returns a snapshot by value. A ModalState kept in a local does not follow later transitions,
    // which is why the tests assign it again after each step they want to inspect.
    ModalState state(ModalKind kind) { return store.read(modalProv(kind)); }
    ModalStatus status(ModalKind kind) { return state(kind).status; }
    // Makes a new body on each call, so two shows never share one. Tests that compare body
    // identity create their own body and call show() or toggle() directly.
    void showView(ModalKind kind) {
        slot(kind).show(std::make_shared<ViewBody>(), ModalIcons::circleInfo, u"View"_s);
    }
    // The returned reference is borrowed: the snapshot it was read from is gone when this returns,
    // so it lasts only while the slot, or some BodyPtr copy, still holds the body. A test that
    // needs the question after the alert has moved on must keep the BodyPtr itself. An empty body
    // or one of another type throws, which fails the test instead of dereferencing null.
    const ConfirmBody& confirmBody() {
        const auto* body = dynamic_cast<const ConfirmBody*>(state(ModalKind::alert).body.get());
        if (!body) {
            throw std::runtime_error("the alert holds no confirmation");
        }
        return *body;
    }
    // Looks the body up anew on each press, so it throws if the alert has closed or been replaced
    // in the meantime.
    void pressConfirm() { confirmBody().onConfirm(); }

    Store store;
};

// An action whose completion the test decides.
struct PendingAction {
    int calls = 0;
    // Null until the action has run, and replaced on each run because a finished promise cannot
    // deliver a second result. finish() therefore completes the latest run.
    std::shared_ptr<QPromise<ResV>> promise;

    // The returned callable captures this, so the PendingAction must outlive every confirmation
    // that may still call it. The future it hands back stays unfinished until finish() is called.
    ModalNotifier::Action action() {
        return [this] {
            ++calls;
            promise = std::make_shared<QPromise<ResV>>();
            promise->start();
            return promise->future();
        };
    }
    // Needs a press first, since the promise is made when the action runs. Draining at the end
    // lets the queued continuations run, so callers can assert on the slot straight away.
    void finish(ResV result) {
        promise->addResult(std::move(result));
        promise->finish();
        drainEvents();
    }
};

} // namespace

TEST_F(ModalTest, SlotsStartClosedAndOnlyTheAlertCannotMinimise) {
    for (const ModalKind kind : EnumInfo<ModalKind>::values) {
        const ModalState s = state(kind);
        EXPECT_EQ(s.canMinimize, kind != ModalKind::alert) << enumText(kind).toStdString();
        EXPECT_EQ(s.status, ModalStatus::closed);
        EXPECT_EQ(s.icon, QChar(0xF0C8));
        EXPECT_TRUE(s.title.isEmpty());
        EXPECT_EQ(s.body, nullptr);
        EXPECT_EQ(s.errMsg, std::nullopt);
    }
}

TEST_F(ModalTest, EveryOperationOnOneSlot) {
    // Opens the settings panel first, so that the later check sees it being hidden by the form and
    // not merely hidden from the start.
    store.notifier(settingsModalProv).toggle();
    const auto body = std::make_shared<ViewBody>();
    ModalNotifier& form = slot(ModalKind::form);
    form.show(body, u'\uF044', u"Add Product"_s);
    ModalState s = state(ModalKind::form);
    EXPECT_EQ(s.status, ModalStatus::shown);
    EXPECT_EQ(s.body, body);
    EXPECT_EQ(s.title, u"Add Product"_s);
    EXPECT_EQ(s.icon, QChar(0xF044));
    // Showing a panel shows the layer and hides the settings panel.
    EXPECT_TRUE(store.read(overlayProv));
    EXPECT_FALSE(store.read(settingsModalProv).shown);

    form.error(u"Name is required"_s);
    EXPECT_EQ(state(ModalKind::form).errMsg, u"Name is required"_s);
    EXPECT_EQ(status(ModalKind::form), ModalStatus::shown);
    // Every other transition clears the error and keeps the body.
    form.minimize();
    s = state(ModalKind::form);
    EXPECT_EQ(s.status, ModalStatus::minimized);
    EXPECT_EQ(s.body, body);
    EXPECT_EQ(s.errMsg, std::nullopt);
    form.minimize(); // only a shown panel minimises
    EXPECT_EQ(status(ModalKind::form), ModalStatus::minimized);
    form.maximize();
    EXPECT_EQ(status(ModalKind::form), ModalStatus::shown);
    // Sets an error again so that the check after wait() proves it was cleared; the earlier one
    // was already removed by minimize().
    form.error(u"x"_s);
    form.wait();
    s = state(ModalKind::form);
    EXPECT_EQ(s.status, ModalStatus::waiting);
    EXPECT_EQ(s.body, body);
    EXPECT_EQ(s.errMsg, std::nullopt);
    // A waiting panel cannot be minimised either, so the call changes nothing, while close() below
    // works from waiting too.
    form.minimize();
    EXPECT_EQ(status(ModalKind::form), ModalStatus::waiting);

    form.close();
    s = state(ModalKind::form);
    EXPECT_EQ(s.status, ModalStatus::closed);
    EXPECT_EQ(s.body, nullptr);
    EXPECT_TRUE(s.title.isEmpty());
    // Closed and unwatched, the slot lets go of itself; until its first use it holds itself.
    store.sweep();
    EXPECT_TRUE(store.contains(modalProv(ModalKind::form)));
    // The read after the first close built the slot again, and a newly built slot holds itself, so
    // it survived the sweep above. Closing it once more releases that hold, and the next sweep can
    // drop it.
    slot(ModalKind::form).close();
    store.sweep();
    EXPECT_FALSE(store.contains(modalProv(ModalKind::form)));
    EXPECT_FALSE(store.contains(modalProv(ModalKind::info)));
}

TEST_F(ModalTest, ClosingAWatchedSlotResetsIt) {
    int calls = 0;
    auto info = store.watch(modalProv(ModalKind::info), [&] { ++calls; });
    showView(ModalKind::info);
    info->close();
    // One call for the show and one for the close: the reset reaches the watcher as a single
    // change.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(info.value().status, ModalStatus::closed);
    // Reset and held again by its rebuild.
    info.reset();
    store.sweep();
    EXPECT_TRUE(store.contains(modalProv(ModalKind::info)));
}

TEST_F(ModalTest, HelpToggles) {
    const auto help = std::make_shared<ViewBody>();
    slot(ModalKind::help).toggle(help);
    ModalState s = state(ModalKind::help);
    EXPECT_EQ(s.status, ModalStatus::shown);
    EXPECT_EQ(s.title, u"Help"_s);
    EXPECT_EQ(s.icon, QChar(0xF059));
    EXPECT_EQ(s.body, help);
    slot(ModalKind::help).minimize();
    slot(ModalKind::help).toggle(help);
    EXPECT_EQ(status(ModalKind::help), ModalStatus::closed);
}

TEST_F(ModalTest, AlertAndDateOperationsActOnTheirOwnSlotOnly) {
    // The alert operations must be ignored by these slots. Each call would otherwise open the
    // panel, so one status check after the four calls covers them together.
    for (const ModalKind kind : {ModalKind::info, ModalKind::form, ModalKind::data, ModalKind::date}) {
        slot(kind).showMsg(u"m"_s, u"t"_s);
        slot(kind).showErr(u"e"_s);
        slot(kind).showConfirmDelete(u"n"_s, [] { return FResExt::ready(resOk()); }, {});
        slot(kind).showConfirmGeneral(
            u"m"_s, u"t"_s, [] { return FResExt::ready(resOk()); }, u"Yes"_s);
        EXPECT_EQ(status(kind), ModalStatus::closed) << enumText(kind).toStdString();
    }
    // The reverse case: the date picker request is ignored by the alert and must not raise the
    // overlay either.
    slot(ModalKind::alert).showDate(std::nullopt, {}, {}, false);
    EXPECT_EQ(status(ModalKind::alert), ModalStatus::closed);
    EXPECT_FALSE(store.read(overlayProv));

    slot(ModalKind::alert).showMsg(u"Saved."_s, u"Done"_s);
    ModalState s = state(ModalKind::alert);
    EXPECT_EQ(s.status, ModalStatus::shown);
    EXPECT_EQ(s.title, u"Done"_s);
    EXPECT_EQ(s.icon, QChar(0xF05A));
    EXPECT_EQ(dynamic_cast<const MsgBody&>(*s.body).message, u"Saved."_s);
    EXPECT_TRUE(store.read(overlayProv));

    slot(ModalKind::alert).showErr(u"Databse transaction error."_s);
    // An error alert has no body: the text goes into errMsg, and the body of the message shown
    // before it is dropped.
    s = state(ModalKind::alert);
    EXPECT_EQ(s.body, nullptr);
    EXPECT_EQ(s.errMsg, u"Databse transaction error."_s);
    EXPECT_EQ(s.title, u"Error"_s);
    EXPECT_EQ(s.icon, QChar(0xF071));

    int done = 0;
    slot(ModalKind::date)
        .showDate(
            QDateTime::fromMSecsSinceEpoch(86'400'000), {}, [&](const std::optional<QDateTime>&) { ++done; },
            true);
    s = state(ModalKind::date);
    EXPECT_EQ(s.title, u"Pick a Date"_s);
    EXPECT_EQ(s.icon, QChar(0xF783));
    // The reference points into the body held by s, so s must not be reassigned while picker is in
    // use. The cast throws if the slot holds another kind of body.
    const auto& picker = dynamic_cast<const DateBody&>(*s.body);
    EXPECT_EQ(picker.initial, QDateTime::fromMSecsSinceEpoch(86'400'000));
    EXPECT_TRUE(picker.withTime);
    // Finishing without a date still calls the callback, with nullopt, so the caller hears of a
    // cleared choice as well.
    picker.onDone(std::nullopt);
    EXPECT_EQ(done, 1);
    slot(ModalKind::date).showDate(std::nullopt, {}, {}, false, u"Pick a lower range date"_s);
    EXPECT_EQ(state(ModalKind::date).title, u"Pick a lower range date"_s);
}

TEST_F(ModalTest, CloseAllAndCloseTrivial) {
    for (const ModalKind kind : EnumInfo<ModalKind>::values) {
        showView(kind);
    }
    closeTrivialModals(store);
    for (const ModalKind kind : EnumInfo<ModalKind>::values) {
        // The form is the exception because it is minimised with its body kept, and the overlay
        // stays up for it. The other kinds are closed.
        EXPECT_EQ(status(kind), kind == ModalKind::form ? ModalStatus::minimized : ModalStatus::closed)
            << enumText(kind).toStdString();
    }
    EXPECT_NE(state(ModalKind::form).body, nullptr);
    EXPECT_TRUE(store.read(overlayProv));
    // A minimised or waiting form is left as it is.
    closeTrivialModals(store);
    EXPECT_EQ(status(ModalKind::form), ModalStatus::minimized);
    slot(ModalKind::form).maximize();
    slot(ModalKind::form).wait();
    closeTrivialModals(store);
    EXPECT_EQ(status(ModalKind::form), ModalStatus::waiting);

    for (const ModalKind kind : EnumInfo<ModalKind>::values) {
        showView(kind);
    }
    closeAllModals(store);
    for (const ModalKind kind : EnumInfo<ModalKind>::values) {
        EXPECT_EQ(status(kind), ModalStatus::closed) << enumText(kind).toStdString();
    }
    EXPECT_FALSE(store.read(overlayProv));
}

TEST_F(ModalTest, OpeningTheSettingsPanelTidiesThePanelsAway) {
    showView(ModalKind::form);
    showView(ModalKind::info);
    slot(ModalKind::alert).showMsg(u"m"_s, u"t"_s);
    auto& panel = store.notifier(settingsModalProv);
    panel.toggle();
    EXPECT_TRUE(store.read(settingsModalProv).shown);
    EXPECT_EQ(status(ModalKind::form), ModalStatus::minimized);
    EXPECT_EQ(status(ModalKind::info), ModalStatus::closed);
    EXPECT_EQ(status(ModalKind::alert), ModalStatus::closed);

    panel.error(u"Couldn't save"_s);
    // The error is added without hiding the panel. The toggle below then compares equal to a
    // default state, which shows that closing clears the error along with the shown flag.
    EXPECT_EQ(store.read(settingsModalProv), (SettingsModalState{true, u"Couldn't save"_s}));
    panel.toggle();
    EXPECT_EQ(store.read(settingsModalProv), SettingsModalState{});
    panel.hide();
    EXPECT_EQ(store.read(settingsModalProv), SettingsModalState{});
}

TEST_F(ModalTest, ShownFollowsTheDockedSlots) {
    int calls = 0;
    auto shown = store.watch(shownProv, [&] { ++calls; });
    // The first member counts the docked panels that are shown and the second tells whether the
    // data panel is among them. Minimised panels do not count: with form, data and info shown it
    // is 3, and minimising info gives 2.
    EXPECT_EQ(shown.value(), (ShownState{0, false}));
    showView(ModalKind::form);
    EXPECT_EQ(shown.value(), (ShownState{1, false}));
    showView(ModalKind::data);
    EXPECT_EQ(shown.value(), (ShownState{2, true}));
    showView(ModalKind::info);
    EXPECT_EQ(shown.value(), (ShownState{3, true}));
    slot(ModalKind::info).minimize();
    EXPECT_EQ(shown.value(), (ShownState{2, true}));
    showView(ModalKind::alert); // not docked
    slot(ModalKind::data).close();
    EXPECT_EQ(shown.value(), (ShownState{1, false}));
    // Form, data and info being shown, info minimised and data closed make five changes. Showing
    // the alert leaves the value as it was and adds no call.
    EXPECT_EQ(calls, 5);
}

TEST(DockFlex, ShareOfTheColumn) {
    struct Case {
        ModalKind kind;
        ShownState shown;
        DockFlex flex;
    };
    // The data panel gets {1, true} whenever it is shown. Beside it, a lone form or info gets {0,
    // false}, but with all three shown each gets {1, true}. Without the data panel the form takes
    // the share and info gets none.
    const Case cases[] = {
        {ModalKind::data, {1, true}, {1, true}},   {ModalKind::data, {3, true}, {1, true}},
        {ModalKind::form, {2, true}, {0, false}},  {ModalKind::info, {2, true}, {0, false}},
        {ModalKind::form, {3, true}, {1, true}},   {ModalKind::info, {3, true}, {1, true}},
        {ModalKind::form, {2, false}, {1, false}}, {ModalKind::info, {2, false}, {0, false}},
        {ModalKind::data, {0, false}, {0, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dockFlex(c.kind, c.shown), c.flex)
            << enumText(c.kind).toStdString() << " " << c.shown.count << " " << c.shown.dataShown;
    }
}

TEST_F(ModalTest, ConfirmDeleteRunsTheActionOnceThenTheFollowUp) {
    PendingAction deletion;
    int followUps = 0;
    slot(ModalKind::alert).showConfirmDelete(u"Chair"_s, deletion.action(), [&] { ++followUps; });
    ModalState s = state(ModalKind::alert);
    EXPECT_EQ(s.title, u"Delete"_s);
    EXPECT_EQ(s.icon, QChar(0xF071));
    EXPECT_EQ(s.status, ModalStatus::shown);
    EXPECT_TRUE(store.read(overlayProv));
    EXPECT_EQ(confirmBody().message, u"Are you sure you want to delete \"Chair\" ?"_s);
    EXPECT_EQ(confirmBody().confirmLabel, u"Delete"_s);
    EXPECT_EQ(confirmBody().confirmIcon, QChar(0xF1F8));
    EXPECT_TRUE(confirmBody().destructive);

    pressConfirm();
    EXPECT_EQ(status(ModalKind::alert), ModalStatus::waiting);
    pressConfirm(); // while waiting the confirm button is disabled: a second press runs nothing
    // Drains before counting, so that a second run queued by the extra press would show up here.
    drainEvents();
    EXPECT_EQ(deletion.calls, 1);
    EXPECT_EQ(followUps, 0);

    deletion.finish(resOk());
    EXPECT_EQ(followUps, 1);
    EXPECT_EQ(status(ModalKind::alert), ModalStatus::closed);
}

TEST_F(ModalTest, AFailedConfirmationKeepsTheAlertWithTheMessage) {
    PendingAction deletion;
    int followUps = 0;
    slot(ModalKind::alert).showConfirmDelete(u"Chair"_s, deletion.action(), [&] { ++followUps; });
    // Keeps the pointer to prove later that a failure leaves the very same question in place, not
    // a rebuilt copy.
    const BodyPtr question = state(ModalKind::alert).body;
    pressConfirm();
    {
        test::LogCapture log;
        deletion.finish(resErr(u"Couldn't delete item from database."_s));
    }
    ModalState s = state(ModalKind::alert);
    EXPECT_EQ(s.status, ModalStatus::shown); // confirm is enabled again
    EXPECT_EQ(s.errMsg, u"Couldn't delete item from database."_s);
    EXPECT_EQ(s.body, question);
    EXPECT_EQ(followUps, 0);

    // Confirming again waits and clears the error.
    pressConfirm();
    EXPECT_EQ(state(ModalKind::alert).errMsg, std::nullopt);
    EXPECT_EQ(status(ModalKind::alert), ModalStatus::waiting);
    EXPECT_EQ(deletion.calls, 2);
    deletion.finish(resOk());
    EXPECT_EQ(status(ModalKind::alert), ModalStatus::closed);

    // A follow-up that throws becomes the error shown under the question.
    slot(ModalKind::alert)
        .showConfirmDelete(
            u"Table"_s, [] { return FResExt::ready(resOk()); },
            [] { throw std::runtime_error("list gone"); });
    // The action succeeds here and only the follow-up throws. The alert still stays open, with the
    // exception's what() text as its error.
    pressConfirm();
    {
        test::LogCapture log;
        drainEvents();
    }
    EXPECT_EQ(state(ModalKind::alert).errMsg, u"list gone"_s);
    EXPECT_EQ(status(ModalKind::alert), ModalStatus::shown);
}

TEST_F(ModalTest, ConfirmGeneralCallsOkThenCloses) {
    int oks = 0;
    int runs = 0;
    slot(ModalKind::alert)
        .showConfirmGeneral(
            u"Procure Items?"_s, u"Procure"_s,
            [&] {
                ++runs;
                return FResExt::ready(resOk());
            },
            u"Yes"_s, [&] { ++oks; });
    ModalState s = state(ModalKind::alert);
    EXPECT_EQ(s.title, u"Procure"_s);
    EXPECT_EQ(s.icon, QChar(0xF06A));
    EXPECT_EQ(confirmBody().message, u"Procure Items?"_s);
    EXPECT_EQ(confirmBody().confirmLabel, u"Yes"_s);
    EXPECT_EQ(confirmBody().confirmIcon, QChar(0xF00C));
    EXPECT_FALSE(confirmBody().destructive);
    pressConfirm();
    // The action's future is already finished, yet the alert must still hold its question here or
    // confirmBody() would throw. Completion therefore arrives through the event loop and not
    // inside the first press, and the second press finds the slot waiting.
    pressConfirm();
    drainEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(status(ModalKind::alert), ModalStatus::closed);
}

TEST_F(ModalTest, ACancelledConfirmationStillFollowsUpButLeavesTheNextAlertAlone) {
    PendingAction deletion;
    int followUps = 0;
    slot(ModalKind::alert).showConfirmDelete(u"Chair"_s, deletion.action(), [&] { ++followUps; });
    // Holding the body keeps the old question and its onConfirm alive after the slot has dropped
    // it; the reference below depends on this.
    const BodyPtr staleBody = state(ModalKind::alert).body;
    const auto& stale = dynamic_cast<const ConfirmBody&>(*staleBody);
    pressConfirm();
    slot(ModalKind::alert).close(); // "Cancel" does not interrupt the running action
    slot(ModalKind::alert).showMsg(u"Something else"_s, u"Note"_s);

    deletion.finish(resOk());
    // The deletion did take place, so its follow-up must run even though the alert was closed. The
    // completion must not close the slot, though, because it now shows a different alert.
    EXPECT_EQ(followUps, 1);
    ModalState s = state(ModalKind::alert);
    EXPECT_EQ(s.status, ModalStatus::shown);
    EXPECT_EQ(s.title, u"Note"_s);
    // A press on the old question's button does nothing now.
    stale.onConfirm();
    EXPECT_EQ(deletion.calls, 1);
}

TEST(Menu, ShowHideAndPlacement) {
    Store store;
    auto& menu = store.notifier(menuProv);
    int edits = 0;
    menu.show(
        {MenuItem{u'\uF044', u"Edit"_s, [&] { ++edits; }}, MenuItem{ModalIcons::trash, u"Delete"_s, {}}},
        {50, 60});
    MenuState s = store.read(menuProv);
    EXPECT_TRUE(s.shown);
    ASSERT_EQ(s.items.size(), 2);
    s.items.at(0).action();
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(s.pos, QPointF(50, 60));

    // Near the right or bottom edge it opens to the left or above by exactly its width or its rows.
    const QSizeF window(400, 300);
    // The menu with these two rows measures 120 by 52. At 280 and 248 it ends exactly at 400 and
    // 300 and still fits. One pixel further it flips on both axes: 281 - 120 = 161 and 249 - 52 =
    // 197.
    s.pos = {280, 248};
    EXPECT_EQ(s.topLeft(window), QPointF(280, 248));
    s.pos = {281, 249};
    EXPECT_EQ(s.topLeft(window), QPointF(161, 197));

    // Hiding also resets the items and the position, so no action of the old menu stays in the
    // store.
    menu.hide();
    s = store.read(menuProv);
    EXPECT_FALSE(s.shown);
    EXPECT_TRUE(s.items.isEmpty());
    EXPECT_EQ(s.pos, QPointF(0, 0));
}
