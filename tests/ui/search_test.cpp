/*
 * Covers searching on the dashboard in three layers: plain functions for ranges and limits, then
 * single widgets on a store, then a window with a company and products. The search bar and the
 * link strip edit a request in the store, one for the module and a separate one for the data view
 * of the same kind. Running a search carries the request over to the list, which has a request of
 * its own and fetches by it. The date picker keeps its value to itself and reports it through a
 * callback on Done or Clear.
 */
#include "io/fake_platform.h"
#include "state/api_noti.h"
#include "state/ent_list_notifier.h"
#include "state/load_comp_noti.h"
#include "state/menu_notifier.h"
#include "state/modal_notifier.h"
#include "state/req_noti.h"
#include "ui/base/buttons/btn_base.h"
#include "ui/base/buttons/btn_search_date.h"
#include "ui/base/buttons/btn_toggle.h"
#include "ui/base/error_text.h"
#include "ui/dashboard/search/fld_search.h"
#include "ui/dashboard/search/module_links.h"
#include "ui/forms/date/cal_date_picker.h"
#include "ui/modal/modal.h"
#include "ui/window_fixture.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Local time. Leaving out the hour and minute gives midnight, which is the form the limits of a
// range take.
QDateTime at(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

void settle() {
    // Lets the event loop run briefly, so that widgets rebuilt or opened through posted events are
    // in place before the next check.
    QTest::qWait(1);
}

void press(QWidget* widget, QPoint pos = {-1, -1}) {
    ASSERT_NE(widget, nullptr);
    // A negative x stands for "no position given" and means the centre. A disabled widget ignores
    // the click, which some tests rely on.
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos.x() < 0 ? widget->rect().center() : pos);
}

LinkItem link(EntityKind kind, qint64 id, const QString& name) {
    // Built by hand with no record behind it; the strip needs just these fields to show and remove
    // a link.
    return LinkItem{.id = id, .kind = kind, .name = name, .icon = EntityKindExt::toIcon(kind)};
}

// A picker outside the date slot, with what it finished with.
struct Picked {
    // Needed besides the value, because finishing with nothing and not finishing at all both leave
    // the value empty.
    bool finished = false;
    std::optional<QDateTime> value;
};

std::shared_ptr<DateBody> dateBody(std::optional<QDateTime> start, DateValidator check, Picked* out,
                                   bool withTime = false) {
    // The callback writes through the raw pointer, so the Picked has to outlive the body. The
    // tests declare it before the picker, which destroys it after.
    return std::make_shared<DateBody>(
        std::move(start), std::move(check),
        [out](const std::optional<QDateTime>& v) {
            out->finished = true;
            out->value = v;
        },
        withTime);
}

} // namespace

TEST(CommonRangesTest, RangesAreCountedFromMidnightAndRollOverMonthsAndYears) {
    struct Case {
        QDateTime now;
        CommonRange range;
        std::optional<QDateTime> from;
        std::optional<QDateTime> to;
    };
    // The end of a range is the first instant outside it: February ends at 1 March. Ranges that
    // run up to now have no end. Last week starts seven days before today's midnight, so 5 March
    // 2025 gives 26 February and 3 January gives 27 December of the year before.
    const std::vector<Case> cases = {
        {at(2025, 3, 5, 15, 42), CommonRange::today, at(2025, 3, 5), std::nullopt},
        {at(2025, 3, 5, 15, 42), CommonRange::lastWeek, at(2025, 2, 26), std::nullopt},
        {at(2025, 1, 3, 9), CommonRange::lastWeek, at(2024, 12, 27), std::nullopt},
        {at(2025, 3, 5, 15, 42), CommonRange::thisMonth, at(2025, 3, 1), std::nullopt},
        {at(2025, 3, 5, 15, 42), CommonRange::lastMonth, at(2025, 2, 1), at(2025, 3, 1)},
        {at(2025, 1, 20, 8), CommonRange::lastMonth, at(2024, 12, 1), at(2025, 1, 1)},
        {at(2025, 3, 5, 15, 42), CommonRange::thisYear, at(2025, 1, 1), std::nullopt},
        {at(2025, 1, 1, 0, 1), CommonRange::lastYear, at(2024, 1, 1), at(2025, 1, 1)},
    };
    for (const Case& c : cases) {
        // The present is passed in, so the results do not depend on the day the test runs.
        const CommonRanges::Range got = CommonRanges::of(c.range, c.now);
        EXPECT_EQ(got.from, c.from) << CommonRanges::label(c.range).toStdString();
        EXPECT_EQ(got.to, c.to) << CommonRanges::label(c.range).toStdString();
    }
}

TEST(SearchValidatorsTest, EachEndRefusesTheOtherSideOnlyWhileBothAreSet) {
    const QDateTime feb = at(2025, 2, 1);
    const QDateTime mar = at(2025, 3, 1);
    // The outer argument is the other end of the range and the inner one the date being tried. A
    // text is the refusal, an empty result means accepted. FROM in March with TO in February is
    // refused, and dates are written day first.
    EXPECT_EQ(FldSearch::fromValidator(feb)(mar), u"Must be before 01/02/25."_s);
    EXPECT_EQ(FldSearch::toValidator(mar)(feb), u"Must be after 01/03/25."_s);
    EXPECT_EQ(FldSearch::fromValidator(mar)(feb), std::nullopt);
    EXPECT_EQ(FldSearch::toValidator(feb)(mar), std::nullopt);
    // Equal ends are accepted, although such a range holds nothing because TO is not inclusive.
    EXPECT_EQ(FldSearch::fromValidator(feb)(feb), std::nullopt);
    EXPECT_EQ(FldSearch::fromValidator(std::nullopt)(mar), std::nullopt);
    EXPECT_EQ(FldSearch::toValidator(std::nullopt)(feb), std::nullopt);
    // Clearing an end has to be possible whatever the other one holds.
    EXPECT_EQ(FldSearch::fromValidator(feb)(std::nullopt), std::nullopt);
}

class SearchBarTest : public UiTest {};

TEST_F(SearchBarTest, TheDataBarAlwaysShowsAndTheModuleBarFollowsItsToggle) {
    // The layout hands the widgets to the page, which destroys them at the end of the test while
    // the store still exists.
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    auto* toggle = new SearchToggle(store, EntityKind::vendor);
    // The last argument picks the mode: false for the bar in a module, which obeys the toggle,
    // true for the one in the data view, which does not.
    auto* bar = new FldSearch(store, EntityKind::vendor, false);
    auto* dataBar = new FldSearch(store, EntityKind::vendor, true);
    column->addWidget(toggle);
    column->addWidget(bar);
    column->addWidget(dataBar);
    page.show();

    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(dataBar->isVisible());
    EXPECT_FALSE(toggle->button()->value());
    EXPECT_EQ(toggle->button()->spec().tooltip, u"Toggle search bar"_s);

    press(toggle->button());
    EXPECT_TRUE(store.read(reqProv(EntityKind::vendor)).showSearch);
    EXPECT_TRUE(toggle->button()->value());
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->contentsMargins(), QMargins());
    // The module bar carries its spacing inside its layout, at the sides and below. It therefore
    // vanishes with the bar and leaves no gap when hidden.
    EXPECT_EQ(bar->layout()->contentsMargins(), QMargins(10, 0, 10, 10));
    EXPECT_EQ(dataBar->layout()->contentsMargins(), QMargins());

    // Typing goes into the request; a hidden bar keeps it.
    bar->textBox()->setFocus();
    QTest::keyClicks(bar->textBox(), u"bolts"_s);
    // Each key reaches the request at once, without Search being pressed.
    EXPECT_EQ(store.read(reqProv(EntityKind::vendor)).text, u"bolts"_s);
    press(toggle->button());
    EXPECT_FALSE(bar->isVisible());
    press(toggle->button());
    EXPECT_EQ(bar->textBox()->text(), u"bolts"_s);

    // Clearing the request clears the box; the data bar has a request of its own.
    store.notifier(reqProv(EntityKind::vendor)).resetSearch();
    EXPECT_EQ(bar->textBox()->text(), QString());
    EXPECT_TRUE(dataBar->textBox()->text().isEmpty());
}

TEST_F(SearchBarTest, DateButtonsAndRangesFollowTheRequest) {
    // The bar is never shown: its buttons follow the request through the store, visible or not.
    FldSearch bar(store, EntityKind::invoice, true);
    EXPECT_EQ(bar.fromButton()->spec().tooltip, u"Set FROM date (inclusive)"_s);
    EXPECT_EQ(bar.toButton()->spec().tooltip, u"Set TO date (not inclusive)"_s);
    EXPECT_EQ(bar.rangesButton()->spec().tooltip, u"Common date ranges"_s);
    EXPECT_EQ(bar.searchButton()->spec().tooltip, u"Search"_s);

    // FROM goes first: the watchers never see the new FROM with a stale TO that it lies after.
    ReqNoti& req = store.notifier(reqDataProv(EntityKind::invoice));
    // A starting range that lies wholly after the one applied below, so the order of the two
    // writes makes a visible difference.
    req.setFrom(at(2025, 6, 1));
    req.setTo(at(2025, 7, 1));
    std::vector<std::pair<std::optional<QDateTime>, std::optional<QDateTime>>> seen;
    // Registered after the two setup writes, so those are not recorded. The callback runs for as
    // long as the returned watch is held.
    auto watch = store.watch(reqDataProv(EntityKind::invoice), [&] {
        const ReqState s = store.read(reqDataProv(EntityKind::invoice));
        seen.emplace_back(s.from, s.to);
    });
    bar.applyRange(CommonRange::lastMonth, at(2025, 1, 15, 12));
    // One notification for each end. In between, the range is December 2024 to July 2025, which is
    // valid. Writing TO first would have given June 2025 to January 2025.
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen[0].first, at(2024, 12, 1));
    EXPECT_EQ(seen[0].second, at(2025, 7, 1));
    EXPECT_EQ(seen[1].second, at(2025, 1, 1));
    EXPECT_EQ(bar.fromButton()->date(), at(2024, 12, 1));
    EXPECT_EQ(bar.toButton()->date(), at(2025, 1, 1));

    bar.applyRange(CommonRange::today, at(2025, 1, 15, 12));
    EXPECT_EQ(bar.fromButton()->date(), at(2025, 1, 15));
    // A range without an end has to clear TO. Left at 1 January it would lie before the new FROM
    // of 15 January.
    EXPECT_EQ(bar.toButton()->date(), std::nullopt);
}

TEST_F(SearchBarTest, TheLinkStripShowsOneButtonPerLinkAndAPressRemovesIt) {
    // The same steps run against both requests of one kind, which shows that each strip reads and
    // changes only the request of its own mode.
    for (const bool dataMode : {false, true}) {
        QWidget page;
        auto* column = new QVBoxLayout(&page);
        auto* strip = new ModuleLinks(store, EntityKind::product, dataMode);
        column->addWidget(strip);
        page.show();
        // The two notifiers have different types, so the cast gives both branches of the
        // conditional the common base as a reference.
        ReqNoti& req = dataMode ? static_cast<ReqNoti&>(store.notifier(reqDataProv(EntityKind::product)))
                                : store.notifier(reqProv(EntityKind::product));
        EXPECT_FALSE(strip->isVisible());

        req.addLink(link(EntityKind::vendor, 4, u"Acme"_s));
        req.addLink(link(EntityKind::invoice, 9, u"INV-9"_s));
        settle();
        ASSERT_TRUE(strip->isVisible());
        ASSERT_EQ(strip->buttons().size(), 2);
        // The link added last comes first, so Acme, added first, has index 1.
        EXPECT_EQ(strip->buttons()[0]->spec().text, u"INV-9"_s);
        EXPECT_EQ(strip->buttons()[1]->spec().text, u"Acme"_s);
        EXPECT_EQ(strip->buttons()[1]->spec().icon, EntityKindExt::toIcon(EntityKind::vendor));
        EXPECT_EQ(strip->strip()->height(), ModuleLinks::stripHeight);
        const int side = dataMode ? 0 : 10;
        // The sides are inset by 10 in a module and not at all in the data view, while the gap
        // below is there in both.
        EXPECT_EQ(strip->layout()->contentsMargins(), QMargins(side, 0, side, 10));

        press(strip->buttons()[1]);
        settle();
        const ReqState state = req.state();
        ASSERT_EQ(state.links.size(), 1U);
        EXPECT_EQ(state.links[0].kind, EntityKind::invoice);
        // The buttons are asked for again after settling, because the strip's contents change with
        // the links and an older pointer may be gone.
        ASSERT_EQ(strip->buttons().size(), 1);
        EXPECT_EQ(strip->buttons()[0]->spec().text, u"INV-9"_s);

        press(strip->buttons()[0]);
        settle();
        EXPECT_TRUE(req.state().links.empty());
        EXPECT_FALSE(strip->isVisible());
    }
}

TEST_F(SearchBarTest, ADragAlongTheStripScrollsItWithoutRemovingALink) {
    QWidget page;
    // Narrow enough that three links do not fit side by side; without overflow there would be
    // nothing to scroll.
    page.resize(300, 60);
    auto* column = new QVBoxLayout(&page);
    auto* strip = new ModuleLinks(store, EntityKind::box, false);
    column->addWidget(strip);
    ReqNoti& req = store.notifier(reqProv(EntityKind::box));
    for (const EntityKind kind : {EntityKind::product, EntityKind::address, EntityKind::vendor}) {
        // The ids are equal but the kinds differ, which keeps the three links distinct.
        req.addLink(link(kind, 1, u"Linked %1"_s.arg(int(kind))));
    }
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    settle();
    QScrollBar* bar = strip->strip()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);

    BtnBase* first = strip->buttons()[0];
    const QPoint start = first->rect().center();
    // The pointer's screen position is what counts: the button slides away under it as the strip scrolls.
    const QPointF origin = first->mapToGlobal(QPointF(start));
    QTest::mousePress(first, Qt::LeftButton, {}, start);
    for (int dx = 10; dx <= 80; dx += 10) {
        // The global position is counted from the fixed origin and not from the button, which
        // moves during the drag. No button changes state in a move, but the left one is reported
        // as held.
        QMouseEvent move(QEvent::MouseMove, QPointF(start - QPoint(dx, 0)), origin - QPointF(dx, 0),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(first, &move);
    }
    QTest::mouseRelease(first, Qt::LeftButton, {}, start - QPoint(80, 0));
    settle();
    // How far the strip overflows depends on the width of the text in the current font, so a drag
    // of 80 may stop early at the end of the bar.
    EXPECT_EQ(bar->value(), qMin(80, bar->maximum()));
    // The press and release both land on a link button, yet a drag must not count as the press
    // that removes it.
    EXPECT_EQ(req.state().links.size(), 3U);
}

TEST_F(SearchBarTest, TheAmPmToggleFollowsTheTwelveAndTwentyThreeRules) {
    // Hours count from 0 to 23. Below 12 the toggle adds 12 and from 12 on it subtracts 12, so
    // noon and midnight change places and the hour stays in range.
    const std::vector<std::pair<int, int>> hours = {{12, 0}, {13, 1}, {0, 12}, {11, 23}, {23, 11}, {1, 13}};
    for (const auto& [hour, toggled] : hours) {
        EXPECT_EQ(CalDatePicker2::toggledHour(hour), toggled) << hour;
    }
    Picked out;
    CalDatePicker2 half(store, dateBody(at(2025, 5, 9, 12, 30), {}, &out, true));
    half.show();
    press(half.amPmButton());
    // Only the hour moves: half past noon becomes half past midnight of the same day, not of the
    // next.
    EXPECT_EQ(half.value(), at(2025, 5, 9, 0, 30));
    EXPECT_EQ(half.amPmButton()->spec().text, u"am"_s);
    CalDatePicker2 one(store, dateBody(at(2025, 5, 9, 13, 0), {}, &out, true));
    one.show();
    EXPECT_EQ(one.amPmButton()->spec().text, u"pm"_s);
    // The box shows the twelve-hour form, so 13 reads as 1 with "pm" beside it.
    EXPECT_EQ(one.hourBox()->text(), u"1"_s);
    press(one.amPmButton());
    EXPECT_EQ(one.value(), at(2025, 5, 9, 1, 0));
    // Changing the time edits the picker's own value; nothing is reported before Done or Clear.
    EXPECT_FALSE(out.finished);
}

TEST_F(SearchBarTest, TypedTimesSetTheValueWithCarryOverAndShowTheirMessage) {
    Picked out;
    CalDatePicker2 picker(store, dateBody(at(2025, 5, 9, 8, 15), {}, &out, true));
    picker.show();
    QTest::keyClicks(picker.hourBox(), u"5"_s);
    // The box held "8": typing makes it "85", an hour past the twelve-hour range that still carries over.
    EXPECT_EQ(picker.hourBox()->text(), u"85"_s);
    // 85 hours are 3 days and 13 hours. Counted from midnight of 9 May, with the 15 minutes kept,
    // that gives 12 May 13:15.
    EXPECT_EQ(picker.value(), at(2025, 5, 12, 13, 15));
    auto* hourError = picker.findChildren<ErrorText*>().value(0);
    ASSERT_NE(hourError, nullptr);
    EXPECT_TRUE(hourError->isVisible());
    // Emptied first, because typed keys are added to what the box already holds.
    picker.hourBox()->clear();
    QTest::keyClicks(picker.hourBox(), u"9"_s);
    EXPECT_FALSE(hourError->isVisible());
    picker.minuteBox()->clear();
    QTest::keyClicks(picker.minuteBox(), u"5x0"_s);
    // The letter is dropped, so "5x0" counts as 50 minutes. The day carried over earlier is not
    // undone by typing a valid hour: the date stays at 12 May.
    EXPECT_EQ(picker.value(), at(2025, 5, 12, 9, 50));
    EXPECT_TRUE(picker.doneButton()->isEnabled());
}

TEST_F(SearchBarTest, DoneStaysDisabledWhileTheValidatorRefusesAndClearingFinishesWithNothing) {
    Picked out;
    const QDateTime to = QDateTime(QDate::currentDate(), QTime(0, 0));
    // The starting value itself breaks the limit, so the validator has to run on opening and not
    // just after a pick.
    CalDatePicker2 picker(store, dateBody(to.addDays(5), FldSearch::fromValidator(to), &out));
    picker.show();
    EXPECT_EQ(picker.error(), u"Must be before %1."_s.arg(to.toString(u"dd/MM/yy"_s)));
    EXPECT_FALSE(picker.doneButton()->isEnabled());
    EXPECT_FALSE(picker.isSelectable(to.date().addDays(1)));
    // The limit day itself can be chosen, because the validator accepts equal ends.
    EXPECT_TRUE(picker.isSelectable(to.date()));
    // The validator has nothing against a day this far back, so the calendar must have a lower
    // bound of its own.
    EXPECT_FALSE(picker.isSelectable(QDate::currentDate().addDays(-3651)));
    // The click on the disabled button must have no effect, as the next check shows.
    press(picker.doneButton());
    EXPECT_FALSE(out.finished);

    picker.pick(to.date().addDays(-2));
    EXPECT_EQ(picker.error(), std::nullopt);
    EXPECT_TRUE(picker.doneButton()->isEnabled());
    EXPECT_TRUE(picker.clearButton()->isVisibleTo(&picker));

    // Clear finishes at once, without Done, and reports an empty value.
    press(picker.clearButton());
    EXPECT_TRUE(out.finished);
    EXPECT_EQ(out.value, std::nullopt);
}

TEST_F(SearchBarTest, PickingADayKeepsTheTimeAndTodayKeepsItToo) {
    Picked out;
    CalDatePicker2 picker(store, dateBody(at(2025, 5, 9, 14, 20), {}, &out, true));
    // Sized before it is shown, so the calendar has its final width when the day cells are looked
    // up and clicked.
    picker.resize(344, picker.sizeHint().height());
    picker.show();
    CalMonthView* cal = picker.calendar();
    EXPECT_EQ(cal->headerText(), u"Fri, 9 May 2025"_s);
    press(cal, cal->dayRect(QDate(2025, 5, 21)).center());
    EXPECT_EQ(picker.value(), at(2025, 5, 21, 14, 20));
    press(cal, cal->nextRect().center());
    // Paging changes which month is shown but not the value.
    EXPECT_EQ(cal->shownMonth(), QDate(2025, 6, 1));
    press(picker.todayButton());
    // Today replaces the date and keeps 14:20, although another month was on view when it was
    // pressed.
    EXPECT_EQ(picker.value(), QDateTime(QDate::currentDate(), QTime(14, 20)));
    press(picker.doneButton());
    EXPECT_TRUE(out.finished);
    EXPECT_EQ(out.value, QDateTime(QDate::currentDate(), QTime(14, 20)));

    // Without a value, paging the months picks nothing and Done stays disabled until a day is picked.
    Picked none;
    CalDatePicker2 dateOnly(store, dateBody(std::nullopt, {}, &none));
    dateOnly.resize(344, dateOnly.sizeHint().height());
    dateOnly.show();
    EXPECT_FALSE(dateOnly.clearButton()->isVisibleTo(&dateOnly));
    CalMonthView* pages = dateOnly.calendar();
    press(pages, pages->nextRect().center());
    press(pages, pages->nextRect().center());
    const QDate now = QDate::currentDate();
    // Counting from the first of the month avoids adding months to a day such as the 31st, which
    // the target month may lack.
    EXPECT_EQ(pages->shownMonth(), QDate(now.year(), now.month(), 1).addMonths(2));
    EXPECT_EQ(dateOnly.value(), std::nullopt);
    EXPECT_FALSE(dateOnly.doneButton()->isEnabled());
    press(dateOnly.doneButton());
    EXPECT_FALSE(none.finished);
    // The fourth day exists in every month, so this works whenever the test runs.
    const QDate shown = pages->shownMonth().addDays(3);
    press(pages, pages->dayRect(shown).center());
    EXPECT_TRUE(dateOnly.doneButton()->isEnabled());
    press(dateOnly.doneButton());
    EXPECT_TRUE(none.finished);
    // With no time to pick, the day is reported as its midnight.
    EXPECT_EQ(none.value, QDateTime(shown, QTime(0, 0)));

    // Without a value or a time to show, today is the whole day.
    Picked today;
    CalDatePicker2 todayOnly(store, dateBody(std::nullopt, {}, &today));
    todayOnly.show();
    press(todayOnly.todayButton());
    EXPECT_EQ(todayOnly.value(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_TRUE(todayOnly.clearButton()->isVisibleTo(&todayOnly));
    EXPECT_TRUE(todayOnly.doneButton()->isEnabled());
}

/*
 * A window over a new company: the search bar of the product module with its list, and the date slot with
 * the picker.
 */
class SearchCompanyTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Tells the overlay how to build the picker for a date body. Without it the date slot
        // could not show the calendar.
        CalDatePicker2::registerView(overlay->bodyViews());
        store.notifier(platformProv).set(&platform);
        CompanyModel company;
        company.name = u"Search Company"_s;
        ASSERT_TRUE(apiOf(store).addCompany(company).isOk());
        ASSERT_TRUE(enterCompany(store, company).hasValue());
        // The order matters: lists run newest first, so a search for "Alpha" has to give the nails
        // before the bolts.
        for (const QString& name : {u"Alpha bolts"_s, u"Beta nuts"_s, u"Alpha nails"_s}) {
            ProductModel product;
            product.name = name;
            product.inventory = InventoryModel();
            ASSERT_TRUE(apiOf(store).add<ProductModel>(product).hasValue());
        }
    }
    void TearDown() override {
        // Everything that looks at the store goes first: open modals, then the watch on the list.
        // Only then is the company left and deleted, so the list is not watched while its company
        // disappears.
        closeAllModals(store);
        list.reset();
        exitCompany(store);
        CompanyModel company;
        company.name = u"Search Company"_s;
        apiOf(store).deleteCompany(company);
        WindowTest::TearDown();
    }

    std::vector<QString> names() {
        std::vector<QString> out;
        // Reads what the list has loaded, in its order. The data has to be there, since the
        // pointer is followed unchecked.
        for (const ProductModel& p : list.value().dataPtr()->items) {
            out.push_back(p.name.value_or(QString()));
        }
        return out;
    }

    test::FakePlatform platform;
    // Empty until a test starts watching; from then on it keeps the list in use, so the request
    // and the results can be read between steps.
    Watch<EntListNotifier<ProductModel>> list;
};

TEST_F(SearchCompanyTest, SearchAndEnterRunTheListsSearchWithTheTypedText) {
    list = store.watch(listProv<ProductModel>);
    auto* bar = new FldSearch(store, EntityKind::product, false, page);
    // A module bar is hidden until its request says otherwise, so it is switched on before keys
    // and clicks are sent to it.
    store.notifier(reqProv(EntityKind::product)).toggleSearch();
    bar->setGeometry(0, 0, 900, 60);
    EXPECT_EQ(names().size(), 3U);

    QTest::keyClicks(bar->textBox(), u"Alpha"_s);
    press(bar->searchButton());
    // The text has moved from the bar's request into the list's own, which is the one it fetches
    // by.
    EXPECT_EQ(list->req().text, u"Alpha"_s);
    EXPECT_EQ(names(), (std::vector<QString>{u"Alpha nails"_s, u"Alpha bolts"_s}));

    bar->textBox()->clear();
    QTest::keyClicks(bar->textBox(), u"nuts"_s);
    // Return has to do the same as the Search button, and the new text replaces "Alpha" in the
    // list's request.
    QTest::keyClick(bar->textBox(), Qt::Key_Return);
    EXPECT_EQ(names(), (std::vector<QString>{u"Beta nuts"_s}));
}

TEST_F(SearchCompanyTest, FromOpensTheCalendarAndItsPickRefetchesTheList) {
    list = store.watch(listProv<ProductModel>);
    auto* bar = new FldSearch(store, EntityKind::product, false, page);
    store.notifier(reqProv(EntityKind::product)).toggleSearch();
    bar->setGeometry(0, 0, 900, 60);
    const QDateTime tomorrow(QDate::currentDate().addDays(1), QTime(0, 0));
    // Sets the limit for FROM before the picker opens: tomorrow is still allowed, the day after is
    // not.
    store.notifier(reqProv(EntityKind::product)).setTo(tomorrow);

    press(bar->fromButton());
    settle();
    EXPECT_EQ(store.read(modalProv(ModalKind::date)).title, u"Pick a lower range date"_s);
    auto* picker = qobject_cast<CalDatePicker2*>(overlay->modal(ModalKind::date)->body());
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->isSelectable(tomorrow.date().addDays(1)));

    // A refused day shows its message on the panel until an accepted one is picked.
    picker->pick(tomorrow.date().addDays(3));
    settle();
    EXPECT_EQ(store.read(modalProv(ModalKind::date)).errMsg,
              u"Must be before %1."_s.arg(tomorrow.toString(u"dd/MM/yy"_s)));
    const QDate day = QDate::currentDate().addDays(-1);
    // Yesterday may belong to the month before, and the cell to click has to be in the month on
    // view.
    picker->calendar()->showMonth(day);
    press(picker->calendar(), picker->calendar()->dayRect(day).center());
    settle();
    EXPECT_EQ(store.read(modalProv(ModalKind::date)).errMsg, std::nullopt);

    press(picker->doneButton());
    settle();
    EXPECT_EQ(store.read(modalProv(ModalKind::date)).status, ModalStatus::closed);
    EXPECT_EQ(store.read(reqProv(EntityKind::product)).from, QDateTime(day, QTime(0, 0)));
    // Finishing the picker updates both the bar's request and the list's, so a new date takes
    // effect without pressing Search.
    EXPECT_EQ(list->req().from, QDateTime(day, QTime(0, 0)));
    // The products were made during this test, so they fall between yesterday and tomorrow and all
    // three remain.
    EXPECT_EQ(names().size(), 3U);
    EXPECT_EQ(bar->fromButton()->date(), QDateTime(day, QTime(0, 0)));
}

TEST_F(SearchCompanyTest, TheRangesMenuListsTheCommonRanges) {
    // In data mode the bar needs no toggle, and it edits the request behind reqDataProv, which is
    // why that one is read below.
    auto* bar = new FldSearch(store, EntityKind::product, true, page);
    bar->setGeometry(0, 0, 900, 60);
    bar->show();
    press(bar->rangesButton());
    const MenuState menu = store.read(menuProv);
    ASSERT_TRUE(menu.shown);
    QStringList labels;
    for (const MenuItem& item : menu.items) {
        labels << item.text;
    }
    EXPECT_EQ(labels, (QStringList{u"Today"_s, u"Last Week"_s, u"This Month"_s, u"Last Month"_s,
                                   u"This Year"_s, u"Last Year"_s}));
    // Index 2 is "This Month" by the order checked above. Its start is midnight on the first and
    // it has no end.
    menu.items[2].action();
    const ReqState state = store.read(reqDataProv(EntityKind::product));
    EXPECT_EQ(state.from,
              QDateTime(QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1), QTime(0, 0)));
    EXPECT_EQ(state.to, std::nullopt);
}
