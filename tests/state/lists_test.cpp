/*
 * Tests the lists and the cells around them through the Store, over companies that are really
 * created and entered. A module request holds links, filters, dates and typed text; its list
 * fetches pages by it, and a data list, with an aggregate beside it, starts from a copy of that
 * request. Other cells hold single records, the settings, the theme and the money format, and
 * follow the company that is open. Each test runs inside a company made by the fixture, and
 * entering another one discards what was read from the first. Most checks compare names in list
 * order, where the newest record comes first.
 */
#include "core/future_wait.h"
#include "io/fake_platform.h"
#include "state/agg_noti.h"
#include "state/api_noti.h"
#include "state/app_version.h"
#include "state/company_noti.h"
#include "state/ent_list_notifier.h"
#include "state/file_list_noti.h"
#include "state/info_noti.h"
#include "state/kind_dispatch.h"
#include "state/load_comp_noti.h"
#include "state/modal_notifier.h"
#include "state/money_format_notifier.h"
#include "state/req_noti.h"
#include "state/settings_noti.h"
#include "support/entered_company.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <set>

using namespace Qt::StringLiterals;
using test::drainEvents;

namespace {

using test::named;

// Builds a record without storing it. The database knows nothing of its id, which lets a test tell
// an inserted row from a fetched one.
template <typename T>
T record(qint64 id, const QString& name) {
    T out;
    out.id = id;
    out.name = name;
    return out;
}

// Keeps the order of the list, so a comparison checks the sorting as well. A record without a name
// shows up as an empty string instead of being skipped.
template <typename T>
std::vector<QString> names(const ListState<T>& list) {
    std::vector<QString> out;
    for (const T& item : list.items) {
        out.push_back(item.name.value_or(QString()));
    }
    return out;
}

// The two instants lie 31 days apart. Both are in the past, so no record saved during a test falls
// between them.
const QDateTime jan1 = QDateTime::fromMSecsSinceEpoch(1704067200000);
const QDateTime feb1 = QDateTime::fromMSecsSinceEpoch(1706745600000);

// Built anew for each call. The requests recognise a filter by its slot, so two of these count as
// the same filter.
FilterReq ownership() {
    return FilterReq{.slot = 0, .column = u"vendor_id"_s};
}

/*
 * A store over a new company, created and entered through the state layer, left and deleted after each test.
 * The store goes before the platform it was given.
 */
class ListsTest : public testing::Test {
protected:
    // The platform has to be in place before the first company is created. A failed ASSERT here
    // skips the test body, but TearDown still runs and deletes what was made.
    void SetUp() override {
        store.notifier(platformProv).set(&platform);
        m_name = newCompany();
        const Res<CompanyModel> entered = enterCompany(store, named(m_name));
        ASSERT_TRUE(entered.hasValue()) << entered.errorText().toStdString();
    }

    // The company is left first, so that none of those deleted below is still open.
    void TearDown() override {
        exitCompany(store);
        for (const QString& name : m_made) {
            api().deleteCompany(named(name));
        }
    }

    Api& api() { return apiOf(store); }

    // The static counter gives each company of the run a name of its own, even if an earlier one
    // could not be deleted. EXPECT is used because ASSERT cannot return from a function that has a
    // result; the name is noted for deletion either way.
    QString newCompany() {
        static int next = 0;
        const QString name = u"Lists Company %1"_s.arg(++next);
        const Res<CompanyModel> added = api().addCompany(named(name));
        EXPECT_TRUE(added.isOk()) << added.errorText().toStdString();
        m_made.push_back(name);
        return name;
    }

    // Stores the record and returns the saved one with its id. When saving fails, the test is
    // marked as failed and gets an empty record, so dereferencing its id would be wrong.
    template <EntityRecord T>
    T add(T rec) {
        const Res<T> added = api().add<T>(std::move(rec));
        EXPECT_TRUE(added.hasValue()) << added.errorText().toStdString();
        return added.value().value_or(T());
    }

    ProductModel product(const QString& name) {
        ProductModel rec;
        rec.name = name;
        rec.inventory = InventoryModel();
        return add(rec);
    }

    VendorModel vendor(const QString& name) {
        VendorModel rec;
        rec.name = name;
        return add(rec);
    }

    // A person without a vendor belongs to the user, and one with a vendor to someone else. The
    // ownership filter splits the records by exactly this.
    PersonModel person(const QString& name, const std::optional<VendorModel>& owner = std::nullopt) {
        PersonModel rec;
        rec.name = name;
        rec.relation = RelationModel();
        rec.relation->kind = owner ? RelationKind::other : RelationKind::own;
        rec.relation->vendor = owner;
        return add(rec);
    }

    // The records added one after the other, named "{prefix}1", "{prefix}2", ...
    void products(const QString& prefix, int count) {
        // Saved in rising order, so that a list with the newest first shows the highest number at
        // the top.
        for (int i = 1; i <= count; ++i) {
            product(prefix + QString::number(i));
        }
    }

    test::FakePlatform platform;
    Store store;
    QString m_name;
    // Every company created by the fixture or by a test, for TearDown to delete.
    std::vector<QString> m_made;
};

TEST_F(ListsTest, AModuleListShowsAFirstPageOfSixAndLoadsTheRestWithoutRepeats) {
    products(u"P"_s, 8);
    std::vector<bool> loadingSeen;
    // Declared before it is assigned, because the callback below reads the list through this
    // variable.
    Watch<EntListNotifier<ProductModel>> list;
    list = store.watch(listProv<ProductModel>, [&] {
        // The pointer is null unless the list holds records, so loading and error states are left
        // out of the recording.
        if (const auto* shown = list.value().dataPtr()) {
            loadingSeen.push_back(shown->loadingMore);
        }
    });
    const ListState<ProductModel>* shown = list.value().dataPtr();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(names(*shown), (std::vector<QString>{u"P8"_s, u"P7"_s, u"P6"_s, u"P5"_s, u"P4"_s, u"P3"_s}));
    EXPECT_TRUE(shown->hasMore);

    list->load();
    // Read again, as load() has published a new state and the earlier pointer must not be relied
    // on.
    shown = list.value().dataPtr();
    EXPECT_EQ(shown->items.size(), 8u);
    std::set<qint64> ids;
    for (const ProductModel& item : shown->items) {
        // The set drops repeated ids, so eight distinct ids in eight rows rule out both a repeated
        // and a missing record.
        ids.insert(*item.id);
    }
    // Rows saved within one millisecond are neither skipped nor repeated.
    EXPECT_EQ(ids.size(), 8u);
    EXPECT_FALSE(shown->hasMore);
    // A page load is announced twice: once when it starts, with the old rows still shown, and once
    // when the rows have arrived.
    EXPECT_EQ(loadingSeen, (std::vector<bool>{true, false}));

    // Four per page for invoices, payments and movements; thirty for companies.
    EXPECT_EQ(store.notifier(listProv<PaymentModel>).req().limit, 4);
    EXPECT_EQ(store.notifier(listProv<CompanyModel>).req().limit, 30);
}

TEST_F(ListsTest, AddRemoveAndRemoveByIdChangeTheListWithoutFetching) {
    products(u"P"_s, 3);
    int calls = 0;
    auto list = store.watch(listProv<ProductModel>, [&] { ++calls; });
    // Not stored: only an insertion without a fetch can show it.
    list->add(record<ProductModel>(999, u"Ghost"_s));
    // The record goes to the front, and one notification covers the change.
    EXPECT_EQ(names(*list->list()), (std::vector<QString>{u"Ghost"_s, u"P3"_s, u"P2"_s, u"P1"_s}));
    EXPECT_EQ(calls, 1);

    const auto before = names(*list->list());
    // Neither an unknown id nor a missing one matches a row. The four rows have the positions 0 to
    // 3, so -1 and 4 below are just outside on either side. None of these calls may notify the
    // watchers, or views would redraw for nothing.
    for (const std::optional<qint64>& absent : {std::optional<qint64>(12345), std::optional<qint64>()}) {
        list->removeById(absent);
    }
    list->remove(-1);
    list->remove(4);
    EXPECT_EQ(names(*list->list()), before);
    EXPECT_EQ(calls, 1);

    // Traced: {Ghost, P3, P2, P1} loses Ghost by its id, and then position 1 of {P3, P2, P1},
    // which is P2.
    list->removeById(999);
    list->remove(1);
    EXPECT_EQ(names(*list->list()), (std::vector<QString>{u"P3"_s, u"P1"_s}));
}

// A record saved while its module is narrowed goes first in the list only when the list holds it: an address
// of another vendor stays out of a list filtered by a vendor, and so does a name the search does not find.
TEST_F(ListsTest, ANewRecordJoinsANarrowedListOnlyWhenItMatches) {
    const VendorModel acme = vendor(u"Acme"_s);
    const VendorModel birch = vendor(u"Birch"_s);
    // Saves the address in the database and returns it with its id, as the list is given a record
    // only after it was saved.
    const auto address = [&](const QString& name, const std::optional<VendorModel>& owner) {
        AddressModel rec;
        rec.name = name;
        rec.relation = RelationModel();
        rec.relation->kind = owner ? RelationKind::other : RelationKind::own;
        rec.relation->vendor = owner;
        return add(rec);
    };
    address(u"Acme Yard"_s, acme);
    auto list = store.watch(listProv<AddressModel>);
    store.notifier(reqProv(EntityKind::address)).addLink(*LinkItem::ent(EntityKind::address, acme));
    drainEvents();
    ASSERT_EQ(names(*list->list()), (std::vector<QString>{u"Acme Yard"_s}));

    // Both addresses are stored but belong to another vendor or to none, so they must not appear.
    // Acme Pier, added next, matches the link and goes to the front.
    list->add(address(u"Birch Dock"_s, birch));
    list->add(address(u"Own Shop"_s, std::nullopt));
    EXPECT_EQ(names(*list->list()), (std::vector<QString>{u"Acme Yard"_s}));
    list->add(address(u"Acme Pier"_s, acme));
    EXPECT_EQ(names(*list->list()), (std::vector<QString>{u"Acme Pier"_s, u"Acme Yard"_s}));

    store.notifier(reqProv(EntityKind::address)).setText(u"Pier"_s);
    // Setting the text on the request is only typing; this call submits it and fetches.
    list->search(u"Pier"_s);
    // Matches the vendor link but not the text "Pier". A record has to meet both conditions to
    // join the list.
    list->add(address(u"Acme Gate"_s, acme));
    EXPECT_EQ(names(*list->list()), (std::vector<QString>{u"Acme Pier"_s}));
}

TEST_F(ListsTest, AddingACompanyFetchesTheCompanyListInTheFacadesOrder) {
    auto list = store.watch(listProv<CompanyModel>);
    ASSERT_NE(list->list(), nullptr);
    const size_t before = list->list()->items.size();
    const QString name = newCompany();
    CompanyModel added = named(name);
    // Any id will do: the list fetches again instead of inserting this record, and the fetched
    // rows are numbered by their position.
    added.id = 1;
    list->add(added);

    const auto companies = api().getCompanies();
    ASSERT_TRUE(companies.hasValue());
    const ListState<CompanyModel>& shown = *list->list();
    // Exactly one row more. If the record were inserted and then fetched as well, the new company
    // would appear twice.
    ASSERT_EQ(shown.items.size(), before + 1);
    ASSERT_EQ(shown.items.size(), companies.value()->size());
    for (size_t i = 0; i < shown.items.size(); ++i) {
        EXPECT_EQ(shown.items[i].name, (*companies.value())[i].name);
        // Company ids in this list are row positions starting at 0. A row's id can therefore
        // change when another company is added.
        EXPECT_EQ(shown.items[i].id, static_cast<qint64>(i));
    }
    // The company list has no further page.
    EXPECT_FALSE(shown.hasMore);
}

TEST_F(ListsTest, LinksKeepOneLinkPerKindAndOneWithInventory) {
    const auto vendorA = record<VendorModel>(1, u"A"_s);
    const auto vendorB = record<VendorModel>(2, u"B"_s);
    const auto chair = record<ProductModel>(3, u"Chair"_s);
    const auto red = record<VariantModel>(4, u"Red"_s);
    // Dereferenced without a check, so it may only be used for records that an invoice can link
    // to. The pairs that give no link are tested at the end.
    const auto link = [](const EntityModel& rec, bool inventory = false) {
        return *LinkItem::ent(EntityKind::invoice, rec, std::nullopt, inventory);
    };
    auto req = store.watch(reqProv(EntityKind::invoice));
    const auto linked = [&] {
        std::vector<QString> out;
        for (const LinkItem& item : req.value().links) {
            out.push_back(item.name);
        }
        return out;
    };

    struct Step {
        LinkItem link;
        std::vector<QString> expected;
    };
    // The links build up from step to step. A link with inventory goes in front, so the chair
    // comes before vendor A. Vendor B takes over position 1 from A because both are vendors. Red
    // takes over position 0 from the chair although its kind differs, because only one link may
    // carry inventory.
    const std::vector<Step> steps{
        {link(vendorA), {u"A"_s}},
        {link(chair, true), {u"Chair"_s, u"A"_s}},
        // A second vendor replaces the first in place.
        {link(vendorB), {u"Chair"_s, u"B"_s}},
        // A variant with inventory replaces the product with inventory.
        {link(red, true), {u"Red"_s, u"B"_s}},
    };
    for (const Step& step : steps) {
        req->addLink(step.link);
        EXPECT_EQ(linked(), step.expected) << step.link.name.toStdString();
    }
    EXPECT_EQ(req.value().links.front().icon, EntityKindExt::toIcon(EntityKind::variant));
    EXPECT_EQ(req.value().links.front().exportName(), u"Variant: Red"_s);

    // Positions again: with two links, 7 is out of range and changes nothing, while 0 removes the
    // one in front.
    req->removeLink(7);
    EXPECT_EQ(linked(), (std::vector<QString>{u"Red"_s, u"B"_s}));
    req->removeLink(0);
    EXPECT_EQ(linked(), std::vector<QString>{u"B"_s});

    // Pairs that do not link, and records without id or name, make no link.
    EXPECT_FALSE(LinkItem::ent(EntityKind::product, vendorA));
    VendorModel noId;
    noId.name = u"X"_s;
    EXPECT_FALSE(LinkItem::ent(EntityKind::invoice, noId));
    VendorModel unnamed;
    unnamed.id = 5;
    EXPECT_FALSE(LinkItem::ent(EntityKind::invoice, unnamed));
}

TEST_F(ListsTest, AFilterToggledThreeTimesIsOffAgainAndTheListFollows) {
    const VendorModel acme = vendor(u"Acme"_s);
    person(u"Own"_s);
    person(u"Theirs"_s, acme);
    auto list = store.watch(listProv<PersonModel>);
    auto& req = store.notifier(reqProv(EntityKind::person));
    // One row for each press of the same filter. The first press asks for records with a vendor,
    // the second for those without one, and the third removes the filter, so both people are back.
    const std::vector<std::pair<std::optional<bool>, std::vector<QString>>> cycle{
        {true, {u"Theirs"_s}},
        {false, {u"Own"_s}},
        {std::nullopt, {u"Own"_s, u"Theirs"_s}},
    };
    for (const auto& [status, shown] : cycle) {
        req.toggleFilter(ownership());
        EXPECT_EQ(FilterExt::status(req.state().filters, 0), status);
        ASSERT_NE(list->list(), nullptr);
        auto got = names(*list->list());
        // Sorted because this test is about which records are shown, not about their order. The
        // expected names are written in alphabetical order to match.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, shown);
    }
    // After the third press the entry is gone from the request, and not kept with an empty status.
    // The request sent by the list has to agree.
    EXPECT_TRUE(req.state().filters.empty());
    EXPECT_TRUE(list->req().filters.empty());
}

TEST_F(ListsTest, ChangingLinksOrFiltersClearsTheDatesOnly) {
    const LinkItem acme = *LinkItem::ent(EntityKind::person, record<VendorModel>(9, u"Acme"_s));
    auto req = store.watch(reqProv(EntityKind::person));
    req->addLink(acme);
    req->addFilter(ownership());
    // The changes run in this order on one request. The two removals rely on what came before
    // them: a filter in slot 0 and a single link at position 0. Adding the same link again still
    // counts as a change.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"addLink", [&] { req->addLink(acme); }},
        {"toggleFilter", [&] { req->toggleFilter(ownership()); }},
        {"addFilter", [&] { req->addFilter(ownership()); }},
        {"removeFilter", [&] { req->removeFilter(0); }},
        {"removeLink", [&] { req->removeLink(0); }},
    };
    for (const auto& [name, change] : changes) {
        // Everything is filled in again before each change, so that a row cannot pass because an
        // earlier one had already cleared the dates.
        req->setFrom(jan1);
        req->setTo(feb1);
        req->setText(u"typed"_s);
        // Toggled only while hidden, as a second toggle would hide the search again.
        if (!req.value().showSearch) {
            req->toggleSearch();
        }
        change();
        EXPECT_FALSE(req.value().from) << name;
        EXPECT_FALSE(req.value().to) << name;
        EXPECT_EQ(req.value().text, u"typed"_s) << name;
        EXPECT_TRUE(req.value().showSearch) << name;
    }

    // resetSearch: text and dates go, the rest stays.
    req->addLink(acme);
    req->addFilter(ownership());
    req->setFrom(jan1);
    req->setText(u"typed"_s);
    req->resetSearch();
    EXPECT_TRUE(req.value().text.isEmpty());
    EXPECT_FALSE(req.value().from);
    // Unlike a full reset, this keeps the link, the filter and the open search field.
    EXPECT_EQ(req.value().links.size(), 1u);
    EXPECT_EQ(req.value().filters.size(), 1u);
    EXPECT_TRUE(req.value().showSearch);
}

TEST_F(ListsTest, TypingDoesNotFetchAndSearchingFetchesTheFirstPage) {
    person(u"Alice"_s);
    person(u"Bob"_s);
    int calls = 0;
    auto list = store.watch(listProv<PersonModel>, [&] { ++calls; });
    // Typing changes the request only: the list's watcher does not run and both people stay in
    // view until search() submits the text.
    store.notifier(reqProv(EntityKind::person)).setText(u"Ali"_s);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(list->list()->items.size(), 2u);
    list->search(u"Ali"_s);
    EXPECT_EQ(names(*list->list()), std::vector<QString>{u"Alice"_s});
    EXPECT_EQ(list->req().text, u"Ali"_s);
}

TEST_F(ListsTest, ResetEmptiesTheWholeRequestAndShowsTheFirstPage) {
    const VendorModel acme = vendor(u"Acme"_s);
    person(u"Own"_s);
    person(u"Theirs"_s, acme);
    auto list = store.watch(listProv<PersonModel>);
    auto req = store.watch(reqProv(EntityKind::person));
    // Fills each part of the request, so that a part forgotten by reset() would show up below.
    req->toggleSearch();
    req->addLink(*LinkItem::ent(EntityKind::person, acme));
    req->addFilter(ownership());
    req->setFrom(jan1);
    req->setTo(feb1);
    req->setText(u"The"_s);
    list->search(u"The"_s);
    // The range lies before every record.
    EXPECT_TRUE(list->list()->items.empty());
    // Proves that the link had reached the list's own request, which makes the empty one after the
    // reset meaningful.
    EXPECT_EQ(list->req().links.size(), 1u);

    list->reset();
    const ReqState& fresh = req.value();
    EXPECT_FALSE(fresh.showSearch);
    EXPECT_FALSE(fresh.from || fresh.to);
    EXPECT_TRUE(fresh.text.isEmpty() && fresh.links.empty() && fresh.filters.empty());
    // The request that was sent is checked apart from the edited one, since both must be emptied.
    // Its page size of 6 belongs to the list and survives.
    const ListReq& sent = list->req();
    EXPECT_TRUE(sent.links.empty() && sent.filters.empty());
    EXPECT_FALSE(sent.text || sent.from || sent.to || sent.before);
    EXPECT_EQ(sent.limit, 6);
    EXPECT_EQ(list->list()->items.size(), 2u);
}

TEST_F(ListsTest, ADataListStartsFromTheModulesLinkAndTextWithoutItsDates) {
    const VendorModel acme = vendor(u"Acme"_s);
    // Thirty people are two more than a data page holds, so a second page is needed. The record
    // added after them shares the text but not the vendor.
    for (int i = 1; i <= 30; ++i) {
        person(u"Acme %1"_s.arg(i), acme);
    }
    person(u"Acme Own"_s);
    auto module = store.watch(listProv<PersonModel>);
    auto& req = store.notifier(reqProv(EntityKind::person));
    req.addLink(*LinkItem::ent(EntityKind::person, acme));
    req.setText(u"Acme"_s);
    req.setFrom(jan1);
    req.toggleSearch();

    // Created only after the module's request was filled, as the link and the text are copied when
    // the data list starts. The dates and the open search field are left behind.
    auto data = store.watch(dataListProv<PersonModel>);
    const ReqState& dataReq = store.read(reqDataProv(EntityKind::person));
    EXPECT_EQ(dataReq.links.size(), 1u);
    EXPECT_EQ(dataReq.text, u"Acme"_s);
    EXPECT_FALSE(dataReq.from);
    EXPECT_FALSE(dataReq.showSearch);
    EXPECT_EQ(data->req().limit, 28);
    EXPECT_EQ(data->req().text, u"Acme"_s);
    EXPECT_FALSE(data->req().from);
    ASSERT_NE(data->list(), nullptr);
    EXPECT_EQ(data->list()->items.size(), 28u);
    EXPECT_TRUE(data->list()->hasMore);
    data->load();
    // The vendor's people only: "Acme Own" matches the text but not the link.
    EXPECT_EQ(data->list()->items.size(), 30u);

    // From then on the two requests change apart.
    req.removeLink(0);
    // The data request keeps its link although the module's was just removed, so it is a copy and
    // not a view of the module's request.
    EXPECT_EQ(store.read(reqDataProv(EntityKind::person)).links.size(), 1u);

    // The aggregate counts every record the data request selects, and follows a submitted search.
    auto agg = store.watch(aggProv(EntityKind::person));
    ASSERT_NE(agg.value().dataPtr(), nullptr);
    // Counts all 30 matches, not the 28 of a page.
    EXPECT_EQ((*agg.value().dataPtr())->count, 30);
    data->search(u"Acme 1"_s);
    // "Acme 1" is found in Acme 1 and in Acme 10 to Acme 19, which makes 11.
    EXPECT_EQ((*agg.value().dataPtr())->count, 11);
    store.notifier(reqDataProv(EntityKind::person)).removeLink(0);
    // Without the link "Acme Own" counts too, so 30 + 1 = 31. The submitted "Acme 1" no longer
    // narrows the count after this change.
    EXPECT_EQ((*agg.value().dataPtr())->count, 31);
}

TEST_F(ListsTest, AFailedFetchIsTheErrorAndAFailedPageKeepsTheRecords) {
    products(u"P"_s, 8);
    auto list = store.watch(listProv<ProductModel>);
    ASSERT_EQ(list->list()->items.size(), 6u);

    // Closes the company below the store, so the list keeps its rows while each further fetch
    // fails.
    api().unloadCompany();
    list->load();
    ASSERT_NE(list->list(), nullptr);
    EXPECT_EQ(list->list()->items.size(), 6u);
    // The flag has to be taken back after a failure as well, or the list would look as if it were
    // still loading.
    EXPECT_FALSE(list->list()->loadingMore);
    list->postBuildFetch();
    EXPECT_EQ(list->list()->items.size(), 6u);

    // This list has no earlier rows to fall back on, so its failed first fetch becomes the state
    // itself.
    auto other = store.watch(listProv<VendorModel>);
    ASSERT_TRUE(other.value().isError());
    EXPECT_EQ(other.value().errorPtr()->message, Api::noCompanyErr());
    // Operations on a list without records do nothing.
    other->add(record<VendorModel>(1, u"V"_s));
    other->load();
    other->removeById(1);
    EXPECT_TRUE(other.value().isError());
}

TEST_F(ListsTest, RecordCellsFollowEditsAndRefetchesButNotFirstFetches) {
    const ProductModel chair = product(u"Chair"_s);
    int listCalls = 0;
    auto list = store.watch(listProv<ProductModel>, [&] { ++listCalls; });
    // The cell starts from the record in the list's first row and can then be edited apart from
    // the database.
    auto item = store.watch(itemProv<ProductModel>(list->list()->items.front()));
    EXPECT_EQ(item.value().name, u"Chair"_s);

    // Changes the cell only. The database still says "Chair", which the next steps use to tell a
    // local value from a fetched one.
    item->modify([](const ProductModel& p) { return p.merge(record<ProductModel>(*p.id, u"Local"_s)); });
    EXPECT_EQ(item.value().name, u"Local"_s);
    EXPECT_EQ(listCalls, 1);

    // A new request fetches the first page again but leaves the record cells alone.
    store.notifier(reqProv(EntityKind::product)).toggleSearch();
    EXPECT_EQ(item.value().name, u"Local"_s);

    ProductModel renamed = chair;
    renamed.name = u"Stool"_s;
    product(u"Table"_s);
    // Written past the store, so neither the list nor the cell has heard of the new name yet.
    ASSERT_TRUE(api().update<ProductModel>(renamed).isOk());
    list->postBuildFetch();
    // This refetch does update the cell and replaces the local name with the stored one.
    EXPECT_EQ(item.value().name, u"Stool"_s);
    // Renaming the chair after the table was saved does not move it to the front: rows keep the
    // order in which they were created.
    EXPECT_EQ(names(*list->list()), (std::vector<QString>{u"Table"_s, u"Stool"_s}));
}

TEST_F(ListsTest, AFileListPagesByTwentyWithoutRepeats) {
    const ProductModel chair = product(u"Chair"_s);
    const QString folder = QDir::homePath() + u"/picked-files"_s;
    QDir().mkpath(folder);
    // One file more than a page of twenty, so that the second page holds a single row.
    for (int i = 0; i < 21; ++i) {
        const QString path = folder + u"/sheet%1.txt"_s.arg(i);
        QFile file(path);
        // WriteOnly truncates, so a file left from an earlier run is simply written again.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("text");
        file.close();
        FileModel picked;
        picked.path = path;
        picked.entity = chair.toEnt();
        ASSERT_TRUE(api().addFile(picked).isOk());
    }
    auto files = store.watch(fileListProv(*chair.id));
    ASSERT_NE(files->list(), nullptr);
    EXPECT_EQ(files->list()->items.size(), 20u);
    EXPECT_TRUE(files->list()->hasMore);
    files->load();
    std::set<qint64> ids;
    for (const FileModel& file : files->list()->items) {
        ids.insert(*file.id);
    }
    // The 21 distinct ids show that the second page brought the remaining file and not one already
    // listed.
    EXPECT_EQ(ids.size(), 21u);
    EXPECT_FALSE(files->list()->hasMore);
    // The same product's code list is a list of its own: it holds data but no rows, although the
    // product has 21 files.
    EXPECT_TRUE(store.read(codeListProv(*chair.id)).dataPtr()->items.empty());
}

TEST_F(ListsTest, DispatchByKindReachesTheKindsCells) {
    int kinds = 0;
    // Calls the lambda with the record type that belongs to each kind and adds up what visitKind
    // returns, so the sum counts the kinds that have such a type. A newly added record kind
    // changes the 11 checked below.
    for (const EntityKind kind : EnumInfo<EntityKind>::values) {
        kinds += visitKind(kind, [&]<typename T>(std::type_identity<T>) { EXPECT_EQ(T::entityKind, kind); });
    }
    EXPECT_EQ(kinds, 11);

    // Compares addresses: the dispatch has to return the very notifier the typed provider gives,
    // as a second one would hold a different state.
    EXPECT_EQ(*toListProv(store, EntityKind::product).value(), &store.notifier(listProv<ProductModel>));
    EXPECT_EQ(*toDataListProv(store, EntityKind::box).value(), &store.notifier(dataListProv<BoxModel>));
    const ProductModel chair = product(u"Chair"_s);
    const Res<InfoOps*> info = toInfoProv(store, EntityKind::product, *chair.id);
    EXPECT_EQ((*info.value())->entity()->name, u"Chair"_s);
    // The general kind has no list, data list or record of its own, so each dispatch function
    // answers with its own name as the error.
    EXPECT_EQ(toListProv(store, EntityKind::entity).error(), u"toListProv()"_s);
    EXPECT_EQ(toDataListProv(store, EntityKind::entity).error(), u"toDataListProv()"_s);
    EXPECT_EQ(toInfoProv(store, EntityKind::entity, 1).error(), u"toInfoProv()"_s);
}

TEST_F(ListsTest, LeavingTheCompanyDiscardsItsDataListsRequestsAndRecordCells) {
    const QString other = newCompany();
    ASSERT_TRUE(enterCompany(store, named(other)).hasValue());
    products(u"B"_s, 3);
    ASSERT_TRUE(enterCompany(store, named(m_name)).hasValue());
    products(u"A"_s, 2);
    // The last row is the oldest product, A1. The other company has a product with the same id,
    // B1, which makes a value left over from the wrong company visible.
    const qint64 firstId = *store.read(listProv<ProductModel>).dataPtr()->items.back().id;
    // The data view stays open and reads its list at every change, as a view does.
    Watch<DataListNotifier<ProductModel>> data;
    int reads = 0;
    // Reading the value in the callback makes the list rebuild at once, even while no company is
    // open. Without that, the rebuilt state would not exist when the next company is entered.
    data = store.watch(dataListProv<ProductModel>, [&] {
        ++reads;
        data.value();
    });
    EXPECT_EQ(names(*data->list()), (std::vector<QString>{u"A2"_s, u"A1"_s}));
    auto info = store.watch(infoProv<ProductModel>(firstId));
    EXPECT_EQ((*info.value().dataPtr())->name, u"A1"_s);
    auto item = store.watch(itemProv<ProductModel>(record<ProductModel>(firstId, u"A1"_s)));
    // A local edit that must not survive the change of company.
    item->replace(record<ProductModel>(firstId, u"Edited"_s));
    store.notifier(reqDataProv(EntityKind::person))
        .addLink(*LinkItem::ent(EntityKind::person, record<VendorModel>(4, u"Acme"_s)));
    EXPECT_EQ((*store.read(aggProv(EntityKind::product)).dataPtr())->count, 2);

    exitCompany(store);
    EXPECT_GT(reads, 0);
    ASSERT_TRUE(enterCompany(store, named(other)).hasValue());

    // What was rebuilt while no company was open is discarded again on entering.
    ASSERT_NE(data->list(), nullptr);
    EXPECT_EQ(names(*data->list()), (std::vector<QString>{u"B3"_s, u"B2"_s, u"B1"_s}));
    // The same id now leads to the other company's record.
    EXPECT_EQ((*info.value().dataPtr())->name, u"B1"_s);
    // The cell starts again from the record its provider was given, so it shows "A1" and neither
    // the edit nor the other company's name.
    EXPECT_EQ(item.value().name, u"A1"_s);
    EXPECT_TRUE(store.read(reqDataProv(EntityKind::person)).links.empty());
    EXPECT_EQ((*store.read(aggProv(EntityKind::product)).dataPtr())->count, 3);
}

TEST_F(ListsTest, LoadCompProvEntersTheCompanyFromTheEventLoop) {
    // The fixture has already entered the company, so it is left first and the provider has to do
    // the entering.
    exitCompany(store);
    // An alert left open, to show that entering a company closes it.
    store.notifier(modalProv(ModalKind::alert)).showMsg(u"Left open"_s, u"Title"_s);
    auto load = store.watch(loadCompProv(m_name));
    EXPECT_TRUE(load.value().isLoading());
    // The provider starts out loading and does its work from the event loop, so nothing has
    // happened until the events have run.
    drainEvents();
    ASSERT_NE(load.value().dataPtr(), nullptr);
    EXPECT_EQ(load.value().dataPtr()->name, m_name);
    EXPECT_EQ(store.read(compProv).name, m_name);
    EXPECT_EQ(store.read(compProv).id, 1);
    EXPECT_EQ(store.read(modalProv(ModalKind::alert)).status, ModalStatus::closed);

    auto missing = store.watch(loadCompProv(u"No Such Company"_s));
    drainEvents();
    EXPECT_TRUE(missing.value().isError());
    // The failed entry left no company open; the current record is the last one entered.
    EXPECT_EQ(api().getSettings().error(), Api::noCompanyErr());
    EXPECT_EQ(store.read(compProv).name, m_name);
}

TEST_F(ListsTest, SettingsAreReadForEachCompanyAndEachChangeIsSaved) {
    auto theme = store.watch(themeProv);
    auto settings = store.watch(settingsProv);
    ASSERT_NE(settings.value().dataPtr(), nullptr);
    EXPECT_EQ(settings.value().dataPtr()->color, 0xFFA67DE8);
    EXPECT_FALSE(theme.value().isDark);

    settings->setThemeKind(ThemeKind::dark);
    settings->setColor(0xFF112233);
    // Read through the api and not from the settings cell, to prove that each setter saved its
    // change without a separate save step.
    const SettingsModel saved = *api().getSettings().value();
    EXPECT_EQ(saved.themeKind, ThemeKind::dark);
    EXPECT_EQ(saved.color, 0xFF112233);
    EXPECT_TRUE(theme.value().isDark);
    EXPECT_EQ(theme.value().accent, 0xFF112233);

    const QString other = newCompany();
    ASSERT_TRUE(enterCompany(store, named(other)).hasValue());
    // The second company starts with the default colour and theme. Going back below brings the
    // saved ones, so the settings belong to the company and not to the application.
    EXPECT_EQ(settings.value().dataPtr()->color, 0xFFA67DE8);
    EXPECT_FALSE(theme.value().isDark);
    ASSERT_TRUE(enterCompany(store, named(m_name)).hasValue());
    EXPECT_EQ(settings.value().dataPtr()->color, 0xFF112233);
    EXPECT_TRUE(theme.value().isDark);

    // A failed save shows in the settings panel; the change stays in effect.
    exitCompany(store);
    settings->setThemeKind(ThemeKind::light);
    EXPECT_EQ(store.read(settingsModalProv).error, Api::noCompanyErr());
    EXPECT_FALSE(theme.value().isDark);
}

TEST_F(ListsTest, TheMoneyFormatFollowsTheCurrentCompany) {
    int calls = 0;
    auto money = store.watch(moneyProv, [&] { ++calls; });
    EXPECT_EQ(money.value().digits(), 2);
    CompanyModel company = store.read(compProv);
    // The number of decimal digits. With 0 the stored integer is shown whole, so 1999 becomes "S
    // 1,999".
    company.currMu = 0;
    company.currSym = u"S"_s;
    store.notifier(compProv).set(company);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(money.value().fmt(1999), u"S 1,999"_s);

    // Only the digits are set here. The merge leaves the symbol and the company's name as they
    // were.
    CompanyModel edit;
    edit.currMu = 3;
    store.notifier(compProv).merge(edit);
    EXPECT_EQ(money.value().digits(), 3);
    EXPECT_EQ(money.value().symbol(), u"S"_s);
    EXPECT_EQ(store.read(compProv).name, m_name);

    // With one digit the integer 15 reads as 1.5. The missing symbol means keep the current one.
    money->setFormat(1, std::nullopt);
    EXPECT_EQ(money.value().fmt(15), u"S 1.5"_s);
    // Out-of-range digit counts from the database are kept within the format's range.
    money->setFormat(1'000'000'000'000, u""_s);
    EXPECT_EQ(money.value().digits(), MoneyFormatState::maxDigits);
    EXPECT_FALSE(money.value().symbol());
    // The lower end is held as well: -4 digits become 0.
    edit.currMu = -4;
    store.notifier(compProv).merge(edit);
    EXPECT_EQ(money.value().digits(), 0);
}

TEST_F(ListsTest, ThePlatformIsReachedThroughTheStoreOnceSet) {
    // The call returns an error if there is one, so false means that the folder was opened.
    ASSERT_FALSE(fileProv(store).launchDocsFolder());
    EXPECT_EQ(platform.m_opened.size(), 1);
    store.notifier(platformProv).set(nullptr);
    // Without a platform the call answers with an error instead of using the null pointer, and the
    // old platform is no longer reached, so its count stays at 1.
    EXPECT_TRUE(fileProv(store).launchDocsFolder());
    EXPECT_EQ(platform.m_opened.size(), 1);
}

TEST(AppVersionTest, TheLatestVersionIsComparedToTheLetter) {
    const AppVersion same = AppVersion::of(u"1.2.0"_s, resOk(u"1.2.0"_s));
    EXPECT_TRUE(same.upToDate);
    // Nothing is trimmed: a single trailing line break makes the versions differ, and it is kept
    // in the stored text.
    const AppVersion newline = AppVersion::of(u"1.2.0"_s, resOk(u"1.2.0\n"_s));
    EXPECT_FALSE(newline.upToDate);
    EXPECT_EQ(newline.latest, u"1.2.0\n"_s);
    // A lookup that failed counts as up to date, so no update is announced on missing information.
    // The reason is kept in errMsg.
    const AppVersion failed =
        AppVersion::of(u"1.2.0"_s, Res<QString>(resErr(u"Couldn't get latest app version"_s)));
    EXPECT_TRUE(failed.upToDate);
    EXPECT_TRUE(failed.latest.isEmpty());
    EXPECT_EQ(failed.errMsg, u"Couldn't get latest app version"_s);
}

} // namespace
