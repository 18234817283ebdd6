/*
 * Tests the data view modal from the user's side: filters, row striping, the aggregate line,
 * search and reset, the row menu, export and paging. A test usually adds records through the
 * fixture, opens the view for one kind with openData, presses its widgets, and then compares the
 * widgets with the request and the list held in the store. Two requests per kind matter
 * throughout, the module's (reqProv) and the data view's (reqDataProv), and several tests check
 * that a change to one leaves the other alone. Records go in before the view opens, so its first
 * fetch already finds them.
 */
#include "docs/docs_prov.h"
#include "io/fake_platform.h"
#include "io/paths.h"
#include "state/api_noti.h"
#include "state/ent_list_notifier.h"
#include "state/kind_dispatch.h"
#include "state/load_comp_noti.h"
#include "state/money_format_notifier.h"
#include "storage/database.h"
#include "support/entered_company.h"
#include "ui/base/buttons/btn_more.h"
#include "ui/base/txt.h"
#include "ui/dashboard/data/data_col.h"
#include "ui/dashboard/data/data_item.h"
#include "ui/dashboard/data/data_item_list.h"
#include "ui/dashboard/data/data_items.h"
#include "ui/dashboard/data/module_aggregate.h"
#include "ui/dashboard/data/module_filters.h"
#include "ui/dashboard/search/fld_search.h"
#include "ui/modal/confirmation_alert.h"
#include "ui/modal/menu_overlay_portal.h"
#include "ui/modal/modal.h"
#include "ui/window_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

/*
 * The modal layer over a new company entered through the state layer (left and deleted after each test), with
 * the data view registered and the desktop faked.
 */
class DataViewTest : public CompanyWindowTest {
protected:
    // DataItems has to be registered among the overlay's body views before a test opens the data
    // modal, since openData casts that modal's body to DataItems.
    void SetUp() override {
        WindowTest::SetUp();
        DataItems::registerView(overlay->bodyViews());
        enter(u"Data View Company"_s);
    }

    // Hands back the record that add returns, not the local one, so a test can use its id, as the
    // delete test does with Acme.
    VendorModel vendor(const QString& name) {
        VendorModel record;
        record.name = name;
        return add(record);
    }
    // The amount also makes the name, so payments of different amounts can be told apart: 500
    // becomes "Payment 500". The sign carries the direction, with positive amounts incoming.
    PaymentModel payment(qint64 amt) {
        PaymentModel record;
        record.name = u"Payment %1"_s.arg(amt);
        record.amt = amt;
        return add(record);
    }

    // Settles before reading the modal's body, because the view is built in answer to the open
    // call. The result is null if the body is of another type, so callers assert on it first.
    DataItems* openData(EntityKind kind) {
        DataItems::open(store, kind);
        settle();
        return dynamic_cast<DataItems*>(overlay->modal(ModalKind::data)->body());
    }
    // The ASSERT leaves only this helper when the button is null; the calling test is marked
    // failed but runs on. Callers that go on to use the same widget therefore check it themselves
    // first.
    static void click(QWidget* button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
    }
    // Null stands for two cases: no menu is open, or the open menu has no entry with that label. A
    // test that expects an entry to be absent should also find one that is present, as the delete
    // test does by pressing "Delete" after its null checks.
    QWidget* menuEntry(const QString& label) {
        Menu* menu = menus->menu();
        if (!menu) {
            return nullptr;
        }
        for (BtnBase* button : menu->findChildren<BtnBase*>()) {
            if (button->spec().text == label) {
                return button;
            }
        }
        return nullptr;
    }
};

} // namespace

TEST_F(DataViewTest, AFilterPressedThreeTimesReturnsToNoFilteringAndShowsEachState) {
    payment(500);
    payment(-200);
    // The forms and the library refuse an amount of 0; a database written before they did may hold one.
    const qint64 zero = *payment(1).id;
    // Writes the 0 straight into the company's database file, past the state layer. This happens
    // before the view opens, so the view's first fetch reads the changed row and needs no refresh.
    const auto db = Database::open(*Paths::companyDb(company->name()).value());
    ASSERT_TRUE(db.isOk()) << db.errorText().toStdString();
    ASSERT_TRUE((*db.value())->execute(u"UPDATE payments SET amt = 0 WHERE id = ?;"_s, {zero}).isOk());
    DataItems* view = openData(EntityKind::payment);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->filters().size(), 1);
    auto* filter = dynamic_cast<ModuleFilterBtn*>(view->filters().front());
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->status(), std::nullopt);
    EXPECT_EQ(filter->button()->spec().tooltip, u"Filter by payment flow"_s);
    EXPECT_EQ(view->list()->count(), 3);

    // One press of the filter and what must hold after it: the filter's status, its button's icon
    // and background, and the number of rows left.
    struct Step {
        std::optional<bool> status;
        char16_t icon;
        Argb background;
        int rows;
    };
    // Incoming is more than zero; a payment of 0 counts as outgoing.
    const Step steps[] = {{true, 0xF062, theme().success, 1},
                          {false, 0xF063, theme().error, 2},
                          {std::nullopt, 0xF07D, theme().bg, 3}};
    // The steps depend on their order, as each press moves on from the state the last one left:
    // none, true, false, none. With amounts 500, -200 and 0 the rows go 3, 1, 2 and back to 3.
    for (const Step& step : steps) {
        click(filter->button());
        EXPECT_EQ(filter->status(), step.status);
        // The button's status and the store's request are checked separately, so a button that
        // changes its look without changing the query is caught. Slot 0 is the payment kind's
        // single filter.
        EXPECT_EQ(FilterExt::status(store.read(reqDataProv(EntityKind::payment)).filters, 0), step.status);
        EXPECT_EQ(filter->button()->spec().icon, Icon(step.icon));
        EXPECT_EQ(filter->button()->background().rgba(), step.background);
        ASSERT_NE(view->list(), nullptr);
        EXPECT_EQ(view->list()->count(), step.rows);
    }
    EXPECT_TRUE(store.read(reqDataProv(EntityKind::payment)).filters.empty());

    // The module's buttons act on the module's request, not on the data view's.
    Watch<ReqNoti> module = store.watch(reqProv(EntityKind::invoice));
    // Both requests for invoices are watched, so the same presses can be shown to change the first
    // and leave the second empty.
    Watch<ReqDataNoti> dataReq = store.watch(reqDataProv(EntityKind::invoice));
    QWidget holder;
    const QList<QWidget*> invoiceFilters = ModuleFilters::buttons(store, EntityKind::invoice, false, &holder);
    ASSERT_EQ(invoiceFilters.size(), 2);
    auto* issuer = dynamic_cast<ModuleFilterBtn*>(invoiceFilters.at(1));
    // The holder is never shown, so the button's action is called directly instead of through a
    // mouse click. The filter at position 1 is read back from slot 1 of the request.
    issuer->button()->spec().submit();
    EXPECT_EQ(FilterExt::status(module.value().filters, 1), true);
    // The colours belong to the filter and not to the state alone: here the true state uses the
    // text colour, where the payment filter uses the success colour.
    EXPECT_EQ(issuer->button()->background().rgba(), theme().text);
    issuer->button()->spec().submit();
    EXPECT_EQ(issuer->button()->background().rgba(), theme().error);
    EXPECT_TRUE(dataReq.value().filters.empty());
}

TEST_F(DataViewTest, EveryFilterOfEveryKindSelectsThroughTheListQuery) {
    for (const EntityKind kind : EnumInfo<EntityKind>::values) {
        for (const FilterReq& def : ModuleFilters::defs(kind)) {
            // visitKind turns the runtime kind into the record type T, which the typed list
            // provider needs as a template argument.
            visitKind(kind, [&]<typename T>(std::type_identity<T>) {
                Watch<DataListNotifier<T>> list = store.watch(dataListProv<T>);
                Watch<AggNoti> agg = store.watch(aggProv(kind));
                ReqNoti& req = store.notifier(reqDataProv(kind));
                // Three presses run the query with the filter true, false and off. Ending on off
                // matters, because the request is shared by the kind's filters and a filter left
                // on would narrow the queries of the next one.
                for (int press = 0; press < 3; ++press) {
                    req.toggleFilter(def);
                    // Having data means that the query succeeded, not that it found rows, so kinds
                    // without records in this company are tested as well. The kind and slot in the
                    // message tell which filter broke.
                    EXPECT_TRUE(list.value().hasData()) << enumText(kind).toStdString() << " " << def.slot;
                    EXPECT_TRUE(agg.value().hasData()) << enumText(kind).toStdString() << " " << def.slot;
                }
                // The two states need different labels, or a user could not tell which way the
                // filter points.
                EXPECT_TRUE(def.label(true) != def.label(false));
            });
        }
    }
}

TEST_F(DataViewTest, RowsAreStripedOnTheSecondFourthAndSixth) {
    for (int i = 0; i < 7; ++i) {
        vendor(u"Vendor %1"_s.arg(i));
    }
    DataItems* view = openData(EntityKind::vendor);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->list(), nullptr);
    const QList<DataItem*> rows = view->list()->shownRows();
    ASSERT_EQ(rows.size(), 7);
    const QRgb hover = toQColor(theme().hover).rgb();
    for (DataItem* row : rows) {
        // The index counts from 0, so the second, fourth and sixth rows are 1, 3 and 5, while the
        // number shown on a row is its index plus 1.
        const bool striped = row->index() == 1 || row->index() == 3 || row->index() == 5;
        EXPECT_EQ(row->striped(), striped) << row->index();
        EXPECT_EQ(row->number()->text(), QString::number(row->index() + 1));
        // The row is rendered and one pixel sampled near its left edge at half height. This checks
        // the painted background and not just the striped() flag, in both directions: striped rows
        // have the hover colour and the others must not.
        const QImage image = row->grab().toImage();
        EXPECT_EQ(image.pixelColor(2, image.height() / 2).rgb() == hover, striped) << row->index();
    }
    // Newest first.
    EXPECT_EQ(rows.front()->row()->findChildren<Txt*>().value(1)->text(), u"Vendor 6"_s);
    // Seven rows fit on the first page, so there is nothing more to load.
    EXPECT_EQ(view->list()->moreButton(), nullptr);
}

TEST_F(DataViewTest, TheAggregateLineShowsTheCountAndThePaymentSum) {
    vendor(u"Acme"_s);
    vendor(u"Birch"_s);
    payment(100);
    payment(-500);
    // The expected text comes from the store's own formatter, so the test does not depend on the
    // default money format. The sum is 100 - 500 = -400.
    const QString sum = store.read(moneyProv).fmt(-400);
    struct Case {
        EntityKind kind;
        QList<QStringList> rows;
    };
    const Case cases[] = {
        {EntityKind::vendor, {{u"Results found:"_s, u"2"_s}}},
        {EntityKind::payment, {{u"Results found:"_s, u"2"_s}, {u"Sum total of payments:"_s, sum}}}};
    for (const Case& c : cases) {
        DataItems* view = openData(c.kind);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->aggregate()->rows(), c.rows) << enumText(c.kind).toStdString();
    }
    // A negative sum shows as outgoing money.
    DataItems* view = openData(EntityKind::payment);
    const QList<Txt*> texts = view->aggregate()->view()->findChildren<Txt*>();
    // Two lines of a label and a value make four texts, which puts the sum last.
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts.back()->textStyle().color, theme().error);
    EXPECT_EQ(texts.back()->textStyle().weight, 700);

    // A new money format shows at once, in the sum and in the rows.
    store.notifier(moneyProv).setFormat(std::nullopt, u"$"_s);
    const QString withSymbol = store.read(moneyProv).fmt(-400);
    // Makes sure that the new format really adds the symbol; otherwise the next comparison could
    // pass with the old text.
    ASSERT_TRUE(withSymbol.contains(u'$'));
    EXPECT_EQ(view->aggregate()->rows().value(1).value(1), withSymbol);
    const QList<Txt*> cells = view->list()->shownRows().front()->row()->findChildren<Txt*>();
    EXPECT_TRUE(cells.back()->text().contains(u'$')) << cells.back()->text().toStdString();
}

TEST_F(DataViewTest, ResetClearsTheSearchAndTheDatesOfTheDataRequest) {
    vendor(u"Acme"_s);
    vendor(u"Birch"_s);
    DataItems* view = openData(EntityKind::vendor);
    ASSERT_NE(view, nullptr);
    // The request is filled in by hand and the list is then searched for the same text, so the
    // view starts narrowed to one of the two vendors. The dates run from three days ago to
    // tomorrow and so include the records just added.
    ReqNoti& req = store.notifier(reqDataProv(EntityKind::vendor));
    req.setText(u"Acme"_s);
    req.setFrom(QDateTime::currentDateTime().addDays(-3));
    req.setTo(QDateTime::currentDateTime().addDays(1));
    ASSERT_TRUE(toDataListProv(store, EntityKind::vendor).isOk());
    (*toDataListProv(store, EntityKind::vendor).value())->search(u"Acme"_s);
    settle();
    ASSERT_EQ(view->list()->count(), 1);

    click(view->resetButton());
    // Reset has to reach two places: the request in the store and the request the list last
    // fetched with. Checking only the first would miss rows that still come from the old search.
    const ReqState after = store.read(reqDataProv(EntityKind::vendor));
    EXPECT_TRUE(after.text.isEmpty());
    EXPECT_FALSE(after.from);
    EXPECT_FALSE(after.to);
    const ListOps* list = *toDataListProv(store, EntityKind::vendor).value();
    EXPECT_FALSE(list->req().text);
    EXPECT_FALSE(list->req().from);
    EXPECT_EQ(view->list()->count(), 2);
    EXPECT_EQ(view->aggregate()->rows().value(0).value(1), u"2"_s);
}

// What the data view says it shows: the search bar's text, the request its rows were fetched with, the rows
// and the count of the aggregate line.
struct Shown {
    QString text;
    QString fetched;
    int rows = 0;
    QString count;

    // Comparing the four fields at once makes a view whose parts disagree fail, for example new
    // text in the search bar above rows from the old search.
    friend bool operator==(const Shown&, const Shown&) = default;
    // Lets a failed comparison print the four values in readable form.
    friend std::ostream& operator<<(std::ostream& out, const Shown& s) {
        return out << '"' << s.text.toStdString() << "\" fetched \"" << s.fetched.toStdString() << "\" rows "
                   << s.rows << " count " << s.count.toStdString();
    }
};

TEST_F(DataViewTest, RowsSearchTextAndAggregateDescribeOneRequestThroughSearchAndReset) {
    AddressModel depot;
    depot.name = u"Depot"_s;
    add(depot);
    AddressModel shop;
    shop.name = u"Shop"_s;
    add(shop);
    // Collects the four values from their separate sources. A view without a list counts as 0
    // rows, and a fetch without search text reads as an empty string, so both compare like
    // ordinary values.
    const auto shown = [this](DataItems* view) {
        const ListOps* list = *toDataListProv(store, EntityKind::address).value();
        return Shown{view->search()->textBox()->text(), list->req().text.value_or(QString()),
                     view->list() ? view->list()->count() : 0, view->aggregate()->rows().value(0).value(1)};
    };
    // Selecting the old text first makes the typed text replace it; without that, "Shop" would be
    // added to "zzz". Return sends the search.
    const auto searchFor = [](DataItems* view, const QString& text) {
        view->search()->textBox()->selectAll();
        QTest::keyClicks(view->search()->textBox(), text);
        QTest::keyClick(view->search()->textBox(), Qt::Key_Return);
        settle();
    };

    // The data view starts from the module's request, whose search for "zzz" found nothing.
    Watch<EntListNotifier<AddressModel>> module = store.watch(listProv<AddressModel>);
    store.notifier(reqProv(EntityKind::address)).setText(u"zzz"_s);
    module->search(u"zzz"_s);
    DataItems* view = openData(EntityKind::address);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(shown(view), (Shown{u"zzz"_s, u"zzz"_s, 0, u"0"_s}));

    searchFor(view, u"Shop"_s);
    EXPECT_EQ(shown(view), (Shown{u"Shop"_s, u"Shop"_s, 1, u"1"_s}));
    searchFor(view, u"zzz"_s);
    // Going from no rows to one and back to none covers the list both appearing and emptying while
    // the view stays open. The reset below then expects 3 rows although two addresses were added
    // here, so the entered company already has one.
    EXPECT_EQ(shown(view), (Shown{u"zzz"_s, u"zzz"_s, 0, u"0"_s}));

    // Reset clears the text and the dates of the data view's own request; the module's request stays.
    click(view->resetButton());
    EXPECT_EQ(shown(view), (Shown{QString(), QString(), 3, u"3"_s}));
    EXPECT_EQ(store.read(reqProv(EntityKind::address)).text, u"zzz"_s);

    // Closed and opened again, the view shows the request it was left with.
    closeAllModals(store);
    // Lets the closing finish, so that the next open starts from a closed modal.
    settle();
    view = openData(EntityKind::address);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(shown(view), (Shown{QString(), QString(), 3, u"3"_s}));
}

TEST_F(DataViewTest, DeleteFromTheRowMenuRemovesTheRowAndTheModuleRecord) {
    const VendorModel acme = vendor(u"Acme"_s);
    vendor(u"Birch"_s);
    // The module's list is watched from before the deletion, so the test can see that it drops the
    // record too, without being fetched again by hand.
    Watch<EntListNotifier<VendorModel>> module = store.watch(listProv<VendorModel>);
    ASSERT_EQ(module->list()->items.size(), 2u);
    DataItems* view = openData(EntityKind::vendor);
    ASSERT_NE(view, nullptr);
    // Newest first: Acme is the second row.
    DataItem* row = view->list()->shownRows().value(1);
    ASSERT_NE(row, nullptr);
    click(row->menuButton());
    // The menu of a data row offers neither of these entries. Pressing "Delete" next proves that a
    // menu was open, as menuEntry also returns null without one.
    EXPECT_EQ(menuEntry(u"Info"_s), nullptr);
    EXPECT_EQ(menuEntry(u"Edit"_s), nullptr);
    click(menuEntry(u"Delete"_s));
    auto* confirmation = dynamic_cast<ConfirmationAlert*>(overlay->modal(ModalKind::alert)->body());
    ASSERT_NE(confirmation, nullptr);
    click(confirmation->confirmButton());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store.read(modalProv(ModalKind::alert)).status == ModalStatus::closed; }, 2000));

    ASSERT_EQ(view->list()->count(), 1);
    EXPECT_EQ(view->list()->shownRows().front()->row()->findChildren<Txt*>().value(1)->text(), u"Birch"_s);
    ASSERT_EQ(module->list()->items.size(), 1u);
    EXPECT_NE(module->list()->items.front().id, acme.id);
}

TEST_F(DataViewTest, ExportWritesTheDataViewsRecordsThroughTheExportService) {
    vendor(u"Acme"_s);
    vendor(u"Birch"_s);
    DataItems* view = openData(EntityKind::vendor);
    ASSERT_NE(view, nullptr);
    const QString csv = QDir::homePath() + u"/data view vendors.csv"_s;
    // The fake platform answers the export's question for a save path with this one, so no file
    // dialog opens.
    platform.m_save = csv;
    // The click is sent without the click helper, because that one settles afterwards and the
    // button's disabled state during the export could be over before it is checked.
    QTest::mouseClick(view->exportButton(), Qt::LeftButton, {}, view->exportButton()->rect().center());
    EXPECT_FALSE(view->exportButton()->isEnabled());
    // The finished file is handed to the platform to be opened, so an entry in m_opened marks the
    // end of the export. Reading the file sooner could find it incomplete.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !platform.m_opened.isEmpty(); }, 10000));
    settle();
    EXPECT_EQ(platform.m_opened, QList<QUrl>{QUrl::fromLocalFile(csv)});
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    // Only the last two lines are compared, counted from the end, so lines above the records do
    // not matter.
    ASSERT_GE(lines.size(), 2);
    // Newest first, numbered from 1.
    EXPECT_TRUE(lines.at(lines.size() - 2).startsWith(u"1,"_s) &&
                lines.at(lines.size() - 2).endsWith(u",Birch"_s))
        << lines.at(lines.size() - 2).toStdString();
    EXPECT_TRUE(lines.back().startsWith(u"2,"_s) && lines.back().endsWith(u",Acme"_s))
        << lines.back().toStdString();
    EXPECT_TRUE(view->exportButton()->isEnabled());
}

TEST_F(DataViewTest, OnlyTheRowsInSightExistAndLoadMoreAppendsTheNextPage) {
    for (int i = 0; i < 30; ++i) {
        vendor(u"Vendor %1"_s.arg(i));
    }
    DataItems* view = openData(EntityKind::vendor);
    ASSERT_NE(view, nullptr);
    DataItemList* list = view->list();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 28);
    // The rows that fit, plus one for a row cut off at the edge: a viewport 300 high with rows of
    // 40 gives 7 + 1 = 8.
    const int inSight = list->viewport()->height() / DataItem::rowHeight + 1;
    // Without this the test would prove nothing, since a viewport tall enough for the whole page
    // could rightly hold 28 row widgets.
    ASSERT_LT(inSight, 28);
    EXPECT_LE(list->shownRows().size(), inSight);
    ASSERT_NE(list->moreButton(), nullptr);

    // At the end of the list the last rows exist, numbered as the list counts them, and the first are gone.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    EXPECT_EQ(list->shownRows().back()->number()->text(), u"28"_s);
    EXPECT_GT(list->shownRows().front()->index(), 0);
    EXPECT_TRUE(list->moreButton()->isVisible());

    // The second page brings the remaining two of the 30 vendors, after which the button goes
    // away. The rows run newest first, so "Vendor 0" ends up last, as number 30.
    click(list->moreButton());
    EXPECT_EQ(list->count(), 30);
    EXPECT_EQ(list->moreButton(), nullptr);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    EXPECT_EQ(list->shownRows().back()->number()->text(), u"30"_s);
    EXPECT_EQ(list->shownRows().back()->row()->findChildren<Txt*>().value(1)->text(), u"Vendor 0"_s);
}
