/*
 * Drives single form fields with simulated keys and presses, and checks at each step both what the
 * field shows and what it hands to onChanged. Each field is built over the fixture's store and
 * shown, and its callback writes into a local declared before it, which the expectations read. Two
 * tests go beyond the field itself: the money test changes the store's format before making a
 * second box, and the date test takes the dialog's body out of the store's modal slot and answers
 * it directly.
 */
#include "state/modal_notifier.h"
#include "state/money_format_notifier.h"
#include "ui/forms/fld_date.h"
#include "ui/forms/fld_enum.h"
#include "ui/forms/fld_num.h"
#include "ui/forms/fld_str.h"
#include "ui/window_fixture.h"

#include <QLineEdit>
#include <QPalette>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class NumFieldTest : public UiTest {
protected:
    // A field of its own, shown; the box it types into.
    template <typename T>
    QLineEdit* box(const std::unique_ptr<Fld<T>>& field) {
        field->show();
        // The template keyword is needed because the type of field depends on T. A field without a
        // line edit gives null here.
        return field->template findChild<QLineEdit*>();
    }
    // Keys go in at the cursor and replace a selection, so a test that wants a fresh number calls
    // selectAll first. Otherwise the text adds to what the box already holds.
    static void type(QLineEdit* line, const QString& text) {
        line->setFocus();
        QTest::keyClicks(line, text);
    }
};

TEST_F(NumFieldTest, ADecimalBoxGroupsThousandsRefusesWhatBreaksANumberAndEmptiesToItsRule) {
    // Both boxes below write here, so each expectation reads the report of whichever box spoke
    // last.
    std::optional<double> reported;
    std::unique_ptr<Fld<double>> optional(FldDbl::make(
        store, nullptr, FldOpts<double>{.onChanged = [&](const std::optional<double>& v) { reported = v; }}));
    QLineEdit* line = box(optional);
    type(line, u"1234.5"_s);
    EXPECT_EQ(line->text(), u"1,234.5"_s);
    EXPECT_EQ(reported, 1234.5);
    // The box holds 1,234.5, so 6 becomes the second decimal, while 7 would be the third and
    // leaves the text alone.
    type(line, u"6"_s);
    type(line, u"7"_s);
    EXPECT_EQ(line->text(), u"1,234.56"_s) << "a third decimal is refused";
    type(line, u"x"_s);
    EXPECT_EQ(line->text(), u"1,234.56"_s);
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    EXPECT_EQ(reported, std::nullopt) << "an emptied optional box is no value";

    // Being required changes what a missing number means: the emptied optional box reported
    // nullopt, while this one reports 0.0 as long as its text is not yet a number.
    std::unique_ptr<Fld<double>> required(FldDbl::make(
        store, nullptr,
        FldOpts<double>{.required = true, .onChanged = [&](const std::optional<double>& v) { reported = v; }},
        true));
    QLineEdit* signedLine = box(required);
    type(signedLine, u"-"_s);
    EXPECT_EQ(reported, 0.0) << "a lone minus is 0 in a required box";
    // The colour follows the sign typed, not the value: 0.0 is reported, yet the text is already
    // in the negative colour.
    EXPECT_EQ(signedLine->palette().color(QPalette::Text), toQColor(NumColors::negative));
    // The minus is still in the box, so 5 makes -5. Selecting all before typing 7 replaces the
    // sign as well, which is why the colour changes too.
    type(signedLine, u"5"_s);
    EXPECT_EQ(reported, -5.0);
    signedLine->selectAll();
    type(signedLine, u"7"_s);
    EXPECT_EQ(reported, 7.0);
    EXPECT_EQ(signedLine->palette().color(QPalette::Text), toQColor(NumColors::positive));
}

TEST_F(NumFieldTest, AMoneyBoxTakesTheCompanysMinorUnitsAndReprintsOnEnter) {
    std::optional<qint64> reported;
    std::unique_ptr<Fld<qint64>> field(FldMny::make(
        store, nullptr, FldOpts<qint64>{.required = true, .onChanged = [&](const std::optional<qint64>& v) {
                                            reported = v;
                                        }}));
    QLineEdit* line = box(field);
    type(line, u"1234.5"_s);
    EXPECT_EQ(line->text(), u"1,234.5"_s);
    type(line, u"67"_s);
    EXPECT_EQ(line->text(), u"1,234.56"_s) << "two minor digits, no third";
    // The value is a whole count of minor units: 1,234.56 is 1234 * 100 + 56 = 123456.
    EXPECT_EQ(reported, 123456);
    line->selectAll();
    type(line, u"1234.5"_s);
    // Typing only groups the digits. Enter pads the minor digits, so 1,234.5 becomes 1,234.50 for
    // the same value, 123450.
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(line->text(), u"1,234.50"_s);
    EXPECT_EQ(reported, 123450);
    line->selectAll();
    type(line, u"0"_s);
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(line->text(), QString()) << "a zero empties the box";
    EXPECT_EQ(reported, 0);
    type(line, u"-"_s);
    EXPECT_EQ(line->text(), QString()) << "an unsigned box takes no minus";

    // The format is changed before the second box is made. With 0 minor digits the point of 12.5
    // is still taken, but the 5 after it is not.
    store.notifier(moneyProv).setFormat(0, std::nullopt);
    std::unique_ptr<Fld<qint64>> whole(FldMny::make(store, nullptr, FldOpts<qint64>{}));
    QLineEdit* wholeLine = box(whole);
    type(wholeLine, u"12.5"_s);
    EXPECT_EQ(wholeLine->text(), u"12."_s) << "no minor digits at all";
}

TEST_F(NumFieldTest, AnEmptiedWholeNumberBoxIsZeroWhenRequiredAndNoValueOtherwise) {
    // Starts at 1 so that the nullopt expected below can only come from a report. The other starts
    // empty because 0 is expected of it.
    std::optional<qint64> optionalValue = 1;
    std::optional<qint64> requiredValue;
    std::unique_ptr<Fld<qint64>> optional(FldInt::make(
        store, nullptr,
        FldOpts<qint64>{.onChanged = [&](const std::optional<qint64>& v) { optionalValue = v; }}));
    std::unique_ptr<Fld<qint64>> required(FldInt::make(
        store, nullptr, FldOpts<qint64>{.required = true, .onChanged = [&](const std::optional<qint64>& v) {
                                            requiredValue = v;
                                        }}));
    for (QLineEdit* line : {box(optional), box(required)}) {
        type(line, u"7"_s);
        QTest::keyClick(line, Qt::Key_Backspace);
    }
    EXPECT_EQ(optionalValue, std::nullopt);
    EXPECT_EQ(requiredValue, 0);
}

TEST_F(NumFieldTest, AnEnumerationClearsOnASecondPressOnlyWhenItIsNotRequired) {
    // The order of values is the order of the buttons, so index 0 below is own and index 1 is
    // other. toDesc must also answer for no choice, where it gives no description.
    const FldEnumSpec<RelationKind> spec{
        .values = {RelationKind::own, RelationKind::other},
        .label = RelationKindExt::toLabel,
        .icon =
            [](RelationKind k) { return Icon(k == RelationKind::own ? Icons::briefcase : Icons::personTie); },
        .toDesc =
            [](const std::optional<RelationKind>& k) {
                return k ? std::optional<QString>(k == RelationKind::own ? u"Yours"_s : u"Theirs"_s)
                         : std::nullopt;
            }};
    for (const bool required : {false, true}) {
        std::optional<RelationKind> reported = RelationKind::own;
        std::unique_ptr<Fld<RelationKind>> field(FldEnum::make(
            store, nullptr,
            FldOpts<RelationKind>{.required = required,
                                  .initial = RelationKind::own,
                                  .onChanged = [&](const std::optional<RelationKind>& v) { reported = v; }},
            spec));
        field->show();
        const QList<BtnEnum*> buttons = field->findChildren<BtnEnum*>();
        // Asserted, because the indexes below would run past a shorter list.
        ASSERT_EQ(buttons.size(), 2);
        EXPECT_TRUE(buttons.at(0)->isSelected());
        EXPECT_EQ(field->det()->descText(), u"Yours"_s);
        buttons.at(1)->press();
        EXPECT_EQ(reported, RelationKind::other);
        EXPECT_FALSE(buttons.at(0)->isSelected());
        EXPECT_EQ(field->det()->descText(), u"Theirs"_s);
        // Here the two rounds part: the optional field reports nullopt and unselects the button,
        // the required one keeps other selected.
        buttons.at(1)->press();
        EXPECT_EQ(reported, required ? std::optional<RelationKind>(RelationKind::other) : std::nullopt)
            << required;
        EXPECT_EQ(buttons.at(1)->isSelected(), required);
    }
}

TEST_F(NumFieldTest, ADateAtTheEpochStartShowsUnsetAndAClearedPickIsStoredAsTheEpochStart) {
    std::optional<QDateTime> reported;
    std::unique_ptr<Fld<QDateTime>> field(FldDate::make(
        store, nullptr,
        FldOpts<QDateTime>{.initial = QDateTime::fromMSecsSinceEpoch(0),
                           .onChanged = [&](const std::optional<QDateTime>& v) { reported = v; }},
        false));
    field->show();
    // Both buttons exist from the start: the first carries the date text and is hidden while
    // unset, the second opens the dialog.
    QList<BtnBase*> buttons = field->findChildren<BtnBase*>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_FALSE(buttons.at(0)->isVisible()) << "no date text while unset";
    EXPECT_EQ(buttons.at(1)->accessibleName(), u"Set date"_s);

    buttons.at(1)->press();
    const ModalState slot = store.read(modalProv(ModalKind::date));
    ASSERT_EQ(slot.status, ModalStatus::shown);
    EXPECT_EQ(slot.title, u"Pick a Date"_s);
    // The cast shows that the slot holds the date dialog's body and gives access to initial and
    // onDone, which the test calls in place of a user's choice.
    auto body = std::dynamic_pointer_cast<const DateBody>(slot.body);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->initial, std::nullopt) << "the epoch start opens as no date";
    const QDateTime picked(QDate(2025, 2, 3), QTime(14, 5));
    body->onDone(picked);
    EXPECT_EQ(reported, picked);
    EXPECT_TRUE(buttons.at(0)->isVisible());
    // 3 February 2025 is a Monday. The text puts the day before the month and leaves out the time,
    // though the reported value keeps 14:05.
    EXPECT_EQ(buttons.at(0)->spec().text, u"Monday 3/2/2025"_s);
    body->onDone(std::nullopt);
    EXPECT_EQ(reported, QDateTime::fromMSecsSinceEpoch(0)) << "cleared is the epoch start, not nothing";
    EXPECT_FALSE(buttons.at(0)->isVisible());
    closeAllModals(store);
}

} // namespace
