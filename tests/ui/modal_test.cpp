/*
 * Checks the modal layer from both sides: tests change a slot through its ModalNotifier, or press
 * and type on the widgets, then compare the slot's status with what the overlay shows. The status
 * changes first and the widgets follow, so a settle() stands between a change and most checks on
 * visibility, geometry or bodies. A small form with one field serves as the body of docked panels,
 * and Pending holds an action open so that the waiting state can be looked at. The menu tests use
 * the separate menus layer and its own provider in the same store.
 */
#include "state/menu_notifier.h"
#include "state/modal_notifier.h"
#include "ui/base/buttons/btn_base.h"
#include "ui/base/buttons/btn_std.h"
#include "ui/base/dis_action.h"
#include "ui/base/error_text.h"
#include "ui/base/txt.h"
#include "ui/modal/barrier.h"
#include "ui/modal/confirmation_alert.h"
#include "ui/modal/menu_portal.h"
#include "ui/modal/modal.h"
#include "ui/modal/modal_manager.h"
#include "ui/window_fixture.h"

#include <QLineEdit>
#include <QPromise>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A panel body of the kind later views register: a form with one field.
struct FieldBody final : ModalBody {
    explicit FieldBody(int fieldHeight = 30)
        : height(fieldHeight) {}
    int height;
};

// The margins are zero so that the body is exactly as high as its field, and the object name is
// how field() finds it again. The view is returned without a parent, so the layer that asked for
// it has to take it over.
QWidget* fieldView(const FieldBody& body) {
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* field = new QLineEdit;
    field->setObjectName(u"field"_s);
    field->setFixedHeight(body.height);
    layout->addWidget(field);
    return view;
}

class ModalLayerTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Runs after the base set-up, which provides the overlay. The body's type picks the view,
        // so a kind of body that a test shows needs its own registration first.
        overlay->bodyViews().add<FieldBody>(
            [](Store&, const std::shared_ptr<const FieldBody>& body) { return fieldView(*body); });
    }
    ModalNotifier& slot(ModalKind kind) { return store.notifier(modalProv(kind)); }
    ModalStatus status(ModalKind kind) { return store.read(modalProv(kind)).status; }
    // Opens a slot as a view would. The settle() lets the overlay build the body, without which
    // field() would find nothing.
    void showField(ModalKind kind, int height = 30) {
        slot(kind).show(std::make_shared<FieldBody>(height), Icons::cube, u"Panel"_s);
        settle();
    }
    QLineEdit* field(ModalKind kind) { return overlay->modal(kind)->findChild<QLineEdit*>(u"field"_s); }
    // Gives null when the alert shows something other than a confirmation, or when its body isn't
    // built yet.
    ConfirmationAlert* confirmation() {
        return dynamic_cast<ConfirmationAlert*>(overlay->modal(ModalKind::alert)->body());
    }
};

// An action whose end the test decides.
struct Pending {
    int calls = 0;
    std::shared_ptr<QPromise<ResV>> promise;

    // The returned action refers to this object, so a Pending must outlive the alert that may call
    // it. Each call starts a fresh promise, which lets a confirmation be repeated after a failure
    // and ended separately.
    ModalNotifier::Action action() {
        return [this] {
            ++calls;
            promise = std::make_shared<QPromise<ResV>>();
            promise->start();
            return promise->future();
        };
    }
    // Works only after the action has been called, as the promise doesn't exist before. The short
    // wait runs the event loop, so that whatever follows on the future is done before the test
    // goes on.
    void finish(ResV result) {
        promise->addResult(std::move(result));
        promise->finish();
        QTest::qWait(1);
    }
};

} // namespace

TEST_F(ModalLayerTest, ConfirmIsDisabledWhileWaitingAndTheActionRunsOnce) {
    Pending pending;
    int followUps = 0;
    slot(ModalKind::alert).showConfirmDelete(u"Harbour Goods"_s, pending.action(), [&] { ++followUps; });
    settle();
    ConfirmationAlert* alert = confirmation();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(alert->isVisible());
    BtnBase* confirm = alert->confirmButton();
    EXPECT_TRUE(confirm->isEnabled());

    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_EQ(pending.calls, 1);
    EXPECT_EQ(status(ModalKind::alert), ModalStatus::waiting);
    EXPECT_FALSE(confirm->isEnabled());
    // The second click lands on a disabled button and is dropped, so the count stays at 1 and a
    // double click can't run the action twice.
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_EQ(pending.calls, 1);

    // A failure leaves the question up with the error under it, ready to confirm again.
    pending.finish(resErr(u"Databse transaction error."_s));
    EXPECT_EQ(status(ModalKind::alert), ModalStatus::shown);
    EXPECT_TRUE(confirm->isEnabled());
    ASSERT_NE(overlay->modal(ModalKind::alert)->errorText(), nullptr);
    EXPECT_EQ(overlay->modal(ModalKind::alert)->errorText()->txt()->text(), u"Databse transaction error."_s);

    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_EQ(pending.calls, 2);
    pending.finish(resOk());
    // The follow-up belongs to success: after one failed and one successful run it has been called
    // once.
    EXPECT_EQ(followUps, 1);
    EXPECT_EQ(status(ModalKind::alert), ModalStatus::closed);
    // The status is closed at once, while the widget is hidden only after the events have run.
    settle();
    EXPECT_FALSE(overlay->modal(ModalKind::alert)->isVisible());
}

TEST_F(ModalLayerTest, AConfirmationShowsALongNameAndALongTitleWholeOnAsManyLinesAsTheyNeed) {
    // Every character shows, on lines inside the text's width, and the text is as tall as its lines.
    const auto whole = [](Txt* text, const QString& expected) {
        ASSERT_NE(text, nullptr);
        const QStringList lines = text->linesFor(text->contentsRect().width());
        QString shown = lines.join(QString());
        QString all = expected;
        // Breaking a line may drop the space at the break, so spaces are left out of the
        // comparison on both sides. A character lost anywhere else still shows as a difference.
        shown.remove(u' ');
        all.remove(u' ');
        EXPECT_EQ(shown, all);
        for (const QString& line : lines) {
            // One pixel is allowed for the difference between fractional text widths and the
            // whole-pixel width of the widget.
            EXPECT_LE(QFontMetricsF(text->font()).horizontalAdvance(line), text->contentsRect().width() + 1);
        }
        EXPECT_GE(text->height(), qFloor(lines.size() * QFontMetricsF(text->font()).lineSpacing()));
        EXPECT_FALSE(text->isCut());
    };
    // 140 letters without a space: there is no word boundary to break at, so the text must break
    // inside the word.
    const QString unbroken = QString(u"Harbour"_s).repeated(20);
    slot(ModalKind::alert).showConfirmDelete(unbroken, [] { return FResExt::ready(ResV(resOk())); }, {});
    settle();
    ASSERT_NE(confirmation(), nullptr);
    Txt* message = confirmation()->findChild<Txt*>();
    whole(message, u"Are you sure you want to delete \""_s + unbroken + u"\" ?"_s);
    EXPECT_GT(message->linesFor(message->contentsRect().width()).size(), 1);

    // The same check for a title, this time with spaces. The new confirmation replaces the open
    // one, so the layer must also measure the text anew.
    const QString title = u"Archive Invoice "_s + QString(u"Harbour Goods "_s).repeated(12) + u"?"_s;
    slot(ModalKind::alert)
        .showConfirmGeneral(
            u"Archive?"_s, title, [] { return FResExt::ready(ResV(resOk())); }, u"Yes"_s);
    settle();
    Txt* heading = overlay->modal(ModalKind::alert)->titleTxt();
    whole(heading, title);
    EXPECT_GT(heading->linesFor(heading->contentsRect().width()).size(), 1);
}

TEST_F(ModalLayerTest, CancelClosesTheAlertFromInsideItsOwnBody) {
    slot(ModalKind::alert)
        .showConfirmGeneral(
            u"Procure Items?"_s, u"Procure"_s, [] { return FResExt::ready(ResV(resOk())); }, u"Yes"_s);
    settle();
    ASSERT_NE(confirmation(), nullptr);
    // The button sits in the body that its own click closes, so the body has to survive until the
    // click has been handled. The barrier goes away with the alert after settle().
    QTest::mouseClick(confirmation()->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(status(ModalKind::alert), ModalStatus::closed);
    settle();
    EXPECT_FALSE(overlay->barrier()->isVisible());
}

TEST_F(ModalLayerTest, ThemeSwitchRestylesAnOpenAlert) {
    slot(ModalKind::alert).showMsg(u"Saved."_s, u"Company saved"_s);
    settle();
    Modal* alert = overlay->modal(ModalKind::alert);
    ASSERT_TRUE(alert->isVisible());
    // A point close to the right edge at half height, where only the background is painted. Text
    // or an icon there would spoil the colour comparison.
    const QPoint inside(alert->width() - 3, alert->height() / 2);
    EXPECT_EQ(alert->grab().toImage().pixelColor(inside), toQColor(AppTheme::light().bg));

    setDark(true);
    settle();
    const AppTheme dark = AppTheme::dark();
    // The switch must restyle the alert in place: it stays open with its message, and background,
    // title and body text all take the dark colours.
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(status(ModalKind::alert), ModalStatus::shown);
    EXPECT_EQ(alert->grab().toImage().pixelColor(inside), toQColor(dark.bg));
    EXPECT_EQ(alert->titleTxt()->palette().color(QPalette::WindowText), toQColor(dark.text));
    const auto* message = alert->body()->findChild<Txt*>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->textStyle().color, dark.text);
    EXPECT_EQ(message->text(), u"Saved."_s);
}

TEST_F(ModalLayerTest, EscapeInAFieldDropsItsFocusAndElsewhereClosesTheTopPanel) {
    window.activateWindow();
    // A widget gets the keyboard focus only in an active window; without this wait the focus
    // checks below could fail for no fault of the layer.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    showField(ModalKind::form);
    // Opened after the form, which makes the info panel the top one for the Escape presses at the
    // end.
    showField(ModalKind::info);
    QLineEdit* formField = field(ModalKind::form);
    ASSERT_NE(formField, nullptr);

    formField->setFocus();
    ASSERT_TRUE(formField->hasFocus());
    // The first Escape only takes the focus from the field. If the key travelled on, a user
    // leaving a field would lose the whole panel.
    QTest::keyClick(formField, Qt::Key_Escape);
    EXPECT_FALSE(formField->hasFocus());
    EXPECT_EQ(status(ModalKind::form), ModalStatus::shown);
    EXPECT_EQ(status(ModalKind::info), ModalStatus::shown);

    // A field bound with DisAction keeps the key to itself as well.
    QLineEdit* infoField = field(ModalKind::info);
    DisAction::bind(infoField);
    infoField->setFocus();
    QTest::keyClick(infoField, Qt::Key_Escape);
    EXPECT_FALSE(infoField->hasFocus());
    EXPECT_EQ(status(ModalKind::info), ModalStatus::shown);

    // Outside a field: the alert first, then the docked panel opened last, then the other.
    slot(ModalKind::alert).showMsg(u"Saved."_s, u"Saved"_s);
    settle();
    // No field has the focus now, so the key is sent to the window. Each press closes exactly one
    // modal, which is why the statuses are checked after each.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(status(ModalKind::alert), ModalStatus::closed);
    EXPECT_EQ(status(ModalKind::info), ModalStatus::shown);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(status(ModalKind::info), ModalStatus::closed);
    EXPECT_EQ(status(ModalKind::form), ModalStatus::shown);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(status(ModalKind::form), ModalStatus::closed);
}

TEST_F(ModalLayerTest, DockedPanelsShareTheColumnByTheFlexRules) {
    showField(ModalKind::data);
    showField(ModalKind::form);
    Modal* data = overlay->modal(ModalKind::data);
    Modal* info = overlay->modal(ModalKind::info);
    Modal* form = overlay->modal(ModalKind::form);
    // The form takes its natural height and the data list the rest, 10 below each.
    EXPECT_EQ(form->height(), form->sizeHint().height());
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge before
    // the gap of 10.
    EXPECT_EQ(form->geometry().bottom() + 1 + 10, overlay->manager()->height());
    EXPECT_EQ(data->geometry().bottom() + 1 + 10, form->geometry().top());
    EXPECT_GT(data->height(), form->height());
    EXPECT_EQ(data->width(), 732);

    showField(ModalKind::info);
    // With three panels open the column is too short for the earlier split, and all three get the
    // same height.
    EXPECT_EQ(data->height(), info->height());
    EXPECT_EQ(info->height(), form->height());

    // Minimising the form keeps its body and the text typed into it.
    field(ModalKind::form)->setText(u"half-filled"_s);
    // The body is only hidden, not rebuilt; a rebuilt view would come back with an empty field.
    slot(ModalKind::form).minimize();
    settle();
    EXPECT_FALSE(form->body()->isVisible());
    slot(ModalKind::form).maximize();
    settle();
    EXPECT_TRUE(form->body()->isVisible());
    EXPECT_EQ(field(ModalKind::form)->text(), u"half-filled"_s);
}

TEST_F(ModalLayerTest, BarrierPressClosesTheCalendarButNotAnAlert) {
    // The calendar's view isn't registered by this fixture, so an empty widget stands in for it.
    // The test needs just the slot and the barrier.
    overlay->bodyViews().add<DateBody>(
        [](Store&, const std::shared_ptr<const DateBody>&) { return new QWidget; });
    slot(ModalKind::alert).showMsg(u"Saved."_s, u"Saved"_s);
    settle();
    ASSERT_TRUE(overlay->barrier()->isVisible());
    EXPECT_FALSE(overlay->barrier()->backdrop().isNull());
    // A point near the corner, outside the alert, so the press reaches the barrier. An alert has
    // to be answered and stays open.
    QTest::mouseClick(overlay->barrier(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(status(ModalKind::alert), ModalStatus::shown);
    // Closed from the state so that the barrier checked next is there for the calendar alone.
    slot(ModalKind::alert).close();

    slot(ModalKind::date).showDate(std::nullopt, {}, {}, false);
    settle();
    ASSERT_TRUE(overlay->barrier()->isVisible());
    QTest::mouseClick(overlay->barrier(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(status(ModalKind::date), ModalStatus::closed);
    settle();
    EXPECT_FALSE(overlay->barrier()->isVisible());
}

TEST_F(ModalLayerTest, MenuOpensAtThePressAndStaysInsideTheWindow) {
    int edits = 0;
    QWidget* trigger = MenuPortal::btn(
        store,
        [&](const MenuPortal::Show& show) {
            // The menu is tied to the button going down, not to a full click, so a bare press has
            // to be enough to open it.
            return new BtnBase(store, BtnSpec{.onDownD = show, .icon = QChar(0xF141)}, page);
        },
        [&] {
            return QList<MenuItem>{MenuItems::update([&] { ++edits; }), MenuItems::del({})};
        });
    trigger->setGeometry(100, 200, 26, 26);
    trigger->show();
    QTest::mousePress(trigger, Qt::LeftButton, {}, QPoint(5, 6));
    settle();
    ASSERT_TRUE(menus->isVisible());
    ASSERT_NE(menus->menu(), nullptr);
    // The trigger's corner (100, 200) plus the press at (5, 6) gives (105, 206). Two items of 26
    // each make a height of 52.
    EXPECT_EQ(menus->menu()->geometry(), QRect(105, 206, 120, 52));
    QTest::mouseRelease(trigger, Qt::LeftButton, {}, QPoint(5, 6));

    // Near the bottom right corner it opens left of and above the pointer, by its width and its rows.
    QWidget* row = MenuPortal::secondary(store, new QWidget(page), [] {
        return QList<MenuItem>{MenuItems::update({}), MenuItems::info({}), MenuItems::del({})};
    });
    row->setGeometry(900, 650, 100, 50);
    row->show();
    QTest::mouseClick(row, Qt::RightButton, {}, QPoint(50, 40));
    settle();
    ASSERT_NE(menus->menu(), nullptr);
    const QRect menu = menus->menu()->geometry();
    // The pointer is at (900 + 50, 650 + 40) = (950, 690), too close to the corner for a menu of
    // 120 × 78. The menu is moved by its full size, so its bottom right corner meets the pointer.
    EXPECT_EQ(menu, QRect(950 - 120, 690 - 78, 120, 78));
    EXPECT_TRUE(window.rect().contains(menu));

    // A press beside the menu closes it; a menu item runs its action and closes it.
    QTest::mouseClick(menus, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(store.read(menuProv).shown);
    settle();
    EXPECT_FALSE(menus->isVisible());
    QTest::mousePress(trigger, Qt::LeftButton, {}, QPoint(5, 6));
    QTest::mouseRelease(trigger, Qt::LeftButton, {}, QPoint(5, 6));
    settle();
    // The first button found is the update item, as it comes first in the trigger's list.
    auto* edit = menus->menu()->findChild<BtnBase*>();
    ASSERT_NE(edit, nullptr);
    // An item also acts on the press alone: the edit is counted and the menu closed before any
    // release.
    QTest::mousePress(edit, Qt::LeftButton);
    EXPECT_EQ(edits, 1);
    EXPECT_FALSE(store.read(menuProv).shown);
}

TEST_F(ModalLayerTest, PressesPassThroughWhereTheLayerShowsNothing) {
    showField(ModalKind::form);
    ASSERT_TRUE(overlay->isVisible());
    // Above the docked column nothing of the layer is shown: the page gets the press.
    EXPECT_EQ(window.childAt(QPoint(20, 20)), page);
    // A panel's geometry is relative to the manager, so the manager's position is added to get
    // window coordinates. The widget found must belong to this same window, not to a separate one.
    EXPECT_EQ(
        window.childAt(overlay->modal(ModalKind::form)->geometry().center() + overlay->manager()->pos())
            ->window(),
        &window);
    // Over the panel the layer does take the press, so the page must not be found there.
    EXPECT_NE(
        window.childAt(overlay->manager()->pos() + overlay->modal(ModalKind::form)->geometry().center()),
        page);
}
