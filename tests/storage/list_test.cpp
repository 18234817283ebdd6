/*
 * Checks how a list request becomes SQL and what that SQL returns: search text, filters, links to
 * other records, date ranges, cursor paging, totals and the items inside a record. Each test fills
 * a fresh database through small insert helpers, runs a ListReq through the repositories, and
 * compares the ids in order, since newest first with ties broken by the higher id is the rule
 * paging rests on. Other tests read the generated conditions and arguments directly, or ask SQLite
 * for its query plan to make sure the intended indexes serve the lists.
 */
#include "model/msg.h"
#include "storage/agg_req.h"
#include "storage/database.h"
#include "storage/item_queries.h"
#include "storage/repo_gen.h"
#include "storage/search_query.h"
#include "support/test_support.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// The created column holds milliseconds since the epoch, so ms(20) is the moment of a row inserted
// with created 20.
QDateTime ms(qint64 value) {
    return QDateTime::fromMSecsSinceEpoch(value);
}

// Keeps the order of the result, which most tests compare. A record without an id shows as -1
// rather than being dropped, and a failed read is recorded as a failure and gives an empty vector.
template <typename T>
std::vector<qint64> idsOf(const Res<std::vector<T>>& res) {
    EXPECT_TRUE(res.isOk()) << res.errorText().toStdString();
    std::vector<qint64> ids;
    if (res.isOk()) {
        for (const T& rec : *res.value()) {
            ids.push_back(rec.id.value_or(-1));
        }
    }
    return ids;
}

// A company database made by the real creation script; each test writes the rows it needs.
class ListTest : public testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so ids may be reused from test to test
    // without clashing.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QFile script(test::sourceDir() + u"/assets/sql/init.sql"_s);
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        auto db = Database::open(m_dir.filePath(u"database.db"_s), QString::fromUtf8(script.readAll()));
        ASSERT_TRUE(db.isOk()) << db.errorText().toStdString();
        m_db = *db.value();
    }

    // ASSERT_TRUE leaves this helper only, not the calling test, which goes on after a failed
    // statement. It also requires the helper to return void.
    void exec(const QString& sql) { ASSERT_TRUE(m_db->exec(sql).isOk()) << sql.toStdString(); }

    // The entity row and the kind's own row (kind rows with columns of their own get them from `more`).
    void entity(qint64 id, EntityKind kind, const QString& name, std::optional<qint64> created) {
        // An absent creation time is bound as NULL, which is how the undated rows of the paging
        // tests are made.
        ASSERT_TRUE(m_db->execute(u"INSERT INTO entities (id, created, kind, name) VALUES (?, ?, ?, ?)"_s,
                                  {id, created ? DbValue(*created) : DbValue(), enumPos(kind), name})
                        .isOk());
    }

    // Adds the inventory row as well, because line items and movement items refer to a product by
    // its inventory id.
    void product(qint64 id, const QString& name, qint64 created) {
        entity(id, EntityKind::product, name, created);
        exec(u"INSERT INTO products (id) VALUES (%1); INSERT INTO inventory (id) VALUES (%1);"_s.arg(id));
    }

    void box(qint64 id, std::optional<qint64> created) {
        entity(id, EntityKind::box, u"Box"_s, created);
        exec(u"INSERT INTO boxes (id) VALUES (%1);"_s.arg(id));
    }

    // The box list read page by page through the cursor. At most 20 pages: a cursor that does not move on
    // shows as repeated ids, not as a test that never ends.
    std::vector<qint64> boxesPaged(qint64 pageSize) {
        // The first request has no cursor and so starts at the newest box. Page size 1 over ten
        // boxes takes eleven reads, the last one empty, which stays within the 20 allowed.
        ListReq req{.limit = pageSize};
        std::vector<qint64> shown;
        for (int page = 0; page < 20; ++page) {
            const auto rows = BoxRepoGen::list(db(), req);
            EXPECT_TRUE(rows.isOk());
            // Paging ends on an empty page, not on a short one: ten boxes at size 4 give 4, 4, 2
            // and then nothing.
            if (rows.isErr() || rows.value()->empty()) {
                break;
            }
            for (const BoxModel& b : *rows.value()) {
                shown.push_back(*b.id);
            }
            // The last row shown becomes the cursor. Both its creation time and its id matter,
            // since several boxes can share a millisecond.
            req.after(rows.value()->back());
        }
        return shown;
    }

    Database& db() { return *m_db; }

    // Declared before m_db, so the directory is removed after the fixture has released the
    // database.
    QTemporaryDir m_dir;
    std::shared_ptr<Database> m_db;
};

// The text is bound as an argument between two percent signs, so quotes are plain characters,
// while a percent sign or underscore inside it keeps its LIKE meaning. That is why "a_b" also
// finds "axb", and why "AB" finds "Abc": LIKE ignores the case of ASCII letters.
TEST_F(ListTest, SearchMatchesQuotesAsTypedAndPercentAndUnderscoreAsWildcards) {
    product(1, u"O'Brien chair"_s, 10);
    product(2, u"100% cotton"_s, 20);
    product(3, u"a_b"_s, 30);
    product(4, u"axb"_s, 40);
    product(5, u"Abc"_s, 50);
    product(6, u"Say \"hi\""_s, 60);
    const struct {
        QString text;
        std::set<qint64> ids;
    } cases[] = {
        {u"'"_s, {1}},
        {u"o'b"_s, {1}},
        {u"\""_s, {6}},
        {u"%"_s, {1, 2, 3, 4, 5, 6}},
        {u"100%"_s, {2}},
        {u"a_b"_s, {3, 4}},
        {u"_"_s, {1, 2, 3, 4, 5, 6}},
        {u"AB"_s, {5}},
        {u"'; DROP TABLE entities; --"_s, {}},
        {u""_s, {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const ListReq req{.limit = 0, .text = c.text};
        const auto ids = idsOf(ProductRepoGen::list(db(), req));
        // Compared as sets because this test is about which rows match, not their order.
        EXPECT_EQ(std::set<qint64>(ids.begin(), ids.end()), c.ids);
        // An empty text must add no search condition at all; a lone percent sign still counts as a
        // search.
        EXPECT_EQ(SearchQuery::process(EntityKind::product, req).hasSearch(), !c.text.isEmpty());
    }
    EXPECT_EQ(idsOf(ProductRepoGen::list(db(), {.limit = 0})).size(), 6u) << "the table is still there";
}

TEST_F(ListTest, FilterConditionsAndToggleCycle) {
    // With no conditions of its own, a filter tests whether its column is set: on gives IS NOT
    // NULL, off gives IS NULL.
    const FilterReq setOrNot{.column = u"vendor_id"_s};
    const FilterReq flow{.column = u"amt"_s, .onCond = u"> 0"_s, .offCond = u"<= 0"_s};
    // A filter with only one of its two conditions falls back to the NULL test, so "= 1" does not
    // appear in the expected text.
    const FilterReq onlyOn{.column = u"arch"_s, .onCond = u"= 1"_s};
    const struct {
        FilterReq filter;
        std::optional<bool> state;
        std::optional<QString> cond;
    } cases[] = {
        {setOrNot, std::nullopt, std::nullopt},
        {setOrNot, true, u"vendor_id IS NOT NULL"_s},
        {setOrNot, false, u"vendor_id IS NULL"_s},
        {flow, std::nullopt, std::nullopt},
        {flow, true, u"amt > 0"_s},
        {flow, false, u"amt <= 0"_s},
        {onlyOn, true, u"arch IS NOT NULL"_s},
    };
    // Taken by copy because the table is const and the state has to be set on the filter. An unset
    // state must yield no condition.
    for (auto c : cases) {
        c.filter.state = c.state;
        EXPECT_EQ(c.filter.toCond(), c.cond);
    }

    FilterReq cycling = setOrNot;
    std::vector<std::optional<bool>> seen;
    // Four steps show the cycle closing: unset becomes on, then off, then unset, then on again.
    for (int i = 0; i < 4; ++i) {
        cycling.toggle();
        seen.push_back(cycling.state);
    }
    EXPECT_EQ(seen, (std::vector<std::optional<bool>>{true, false, std::nullopt, true}));

    // Applied to lists: payments by flow, invoices with and without a vendor record.
    entity(1, EntityKind::vendor, u"Acme"_s, 1);
    exec(u"INSERT INTO vendors (id) VALUES (1);"_s);
    entity(2, EntityKind::invoice, u"I2"_s, 2);
    entity(3, EntityKind::invoice, u"I3"_s, 3);
    exec(u"INSERT INTO invoices (id, vendor_id) VALUES (2, 1), (3, NULL);"_s);
    for (qint64 id : {4, 5, 6}) {
        entity(id, EntityKind::payment, u"P"_s, id);
    }
    // The zero amount sits on the border: "> 0" leaves payment 6 out and "<= 0" takes it in, next
    // to the negative one.
    exec(u"INSERT INTO payments (id, amt) VALUES (4, 100), (5, -40), (6, 0);"_s);

    ListReq invoices{.limit = 0};
    invoices.filters = {setOrNot};
    // Off selects the invoice without a vendor record, which is invoice 3; on selects invoice 2.
    invoices.filters[0].state = false;
    EXPECT_EQ(idsOf(InvoiceRepoGen::list(db(), invoices)), std::vector<qint64>{3});
    invoices.filters[0].state = true;
    EXPECT_EQ(idsOf(InvoiceRepoGen::list(db(), invoices)), std::vector<qint64>{2});

    ListReq payments{.limit = 0};
    payments.filters = {flow};
    payments.filters[0].state = true;
    EXPECT_EQ(idsOf(PaymentRepoGen::list(db(), payments)), std::vector<qint64>{4});
    payments.filters[0].state = false;
    EXPECT_EQ(idsOf(PaymentRepoGen::list(db(), payments)), (std::vector<qint64>{6, 5}));
}

TEST_F(ListTest, LinksComeInLinkOrderBeforeTheSearchText) {
    ListReq req{.text = u"x"_s};
    // LinkReq::of gives an empty optional for kinds that cannot be linked, so dereferencing it is
    // right only for pairs known to link, as these are.
    req.links = {*LinkReq::of(EntityKind::invoice, EntityKind::vendor, 7, u"Acme"_s),
                 *LinkReq::of(EntityKind::invoice, EntityKind::product, 9, u"Chair"_s)};
    const SearchQuery query = SearchQuery::process(EntityKind::invoice, req);
    // The product link is a subquery, not a join, so an invoice with that product on several lines
    // is still one row.
    EXPECT_EQ(query.conditions(),
              u"invoices.vendor_id = ? AND invo.id IN (SELECT line_items.invoice_id FROM line_items WHERE "
              "line_items.inventory_id = ?) AND invo.name LIKE '%' || ? || '%'"_s);
    // The arguments must follow the order of the question marks: vendor 7, product 9, then the
    // text. Swapping conditions without swapping arguments would bind ids to the wrong columns.
    EXPECT_EQ(query.args(), (std::vector<DbValue>{qint64(7), qint64(9), u"x"_s}));
    EXPECT_EQ(req.links[0].exportName, u"Vendor: Acme"_s);
}

TEST_F(ListTest, PagingAcrossSharedMillisecondsSkipsAndRepeatsNothing) {
    // Boxes made together by one procurement share their millisecond; ids do not follow creation order.
    const std::pair<qint64, qint64> boxes[] = {{21, 100}, {25, 100}, {22, 100}, {30, 100}, {23, 90},
                                               {29, 90},  {24, 80},  {26, 80},  {27, 80},  {28, 70}};
    for (const auto& [id, created] : boxes) {
        box(id, created);
    }
    // Creation time descending, then id descending: the four boxes at 100 come as 30, 25, 22, 21
    // whatever order they were inserted in.
    const std::vector<qint64> newestFirst{30, 25, 22, 21, 29, 23, 27, 26, 24, 28};
    EXPECT_EQ(idsOf(BoxRepoGen::list(db(), {.limit = 0})), newestFirst);
    // Size 3 ends its first page on box 22 with box 21 still to come in the same millisecond. A
    // cursor on time alone would either skip 21 or show the earlier three again.
    for (const qint64 pageSize : {1, 3, 4}) {
        EXPECT_EQ(boxesPaged(pageSize), newestFirst) << pageSize;
    }
}

TEST_F(ListTest, RowsWithoutACreationTimeComeLastAndPagingReachesTheEnd) {
    // Older files hold rows whose creation time was cleared.
    const std::pair<qint64, std::optional<qint64>> boxes[] = {
        {1, 100}, {2, std::nullopt}, {3, 90}, {4, std::nullopt}, {5, 100}, {6, std::nullopt}, {7, 80}};
    for (const auto& [id, created] : boxes) {
        box(id, created);
    }
    // The dated boxes come first, then the undated ones by falling id.
    const std::vector<qint64> newestFirst{5, 1, 3, 7, 6, 4, 2};
    EXPECT_EQ(idsOf(BoxRepoGen::list(db(), {.limit = 0})), newestFirst);
    // Size 4 ends its first page on box 7, the last dated one, so the next page has to cross into
    // the undated rows. Size 6 ends on box 4, which makes the cursor itself undated.
    for (const qint64 pageSize : {1, 2, 3, 4, 6}) {
        EXPECT_EQ(boxesPaged(pageSize), newestFirst) << pageSize;
    }
    // A range holds dated rows only, also past the first page.
    EXPECT_EQ(idsOf(BoxRepoGen::list(db(), {.limit = 0, .to = ms(1000)})), (std::vector<qint64>{5, 1, 3, 7}));
    // The cursor stands on box 3. Without a range the undated boxes 6, 4 and 2 would follow box 7,
    // but the range must keep them out here too.
    EXPECT_EQ(idsOf(BoxRepoGen::list(db(), {.limit = 0, .to = ms(1000), .before = ms(90), .beforeId = 3})),
              (std::vector<qint64>{7}));
}

TEST_F(ListTest, RangeBoundsCursorPrecedenceFutureRecordsAndLimits) {
    // Product i is created at i times 10, so the bounds below can be read as ids: ms(40) is
    // product 4.
    for (qint64 i = 1; i <= 8; ++i) {
        product(i, u"P"_s, i * 10);
    }
    // The LL suffix makes the product 64 bits wide; a year in milliseconds, about 31.5 billion,
    // does not fit in 32.
    const qint64 nextYear = QDateTime::currentMSecsSinceEpoch() + 365LL * 86'400'000;
    product(9, u"Future"_s, nextYear);

    EXPECT_EQ(idsOf(ProductRepoGen::list(db(), {})), (std::vector<qint64>{9, 8, 7, 6, 5, 4}))
        << "no limit given reads 6 rows, and a record dated ahead of the clock comes first";
    // A limit of 0 lifts the limit, which differs from giving none.
    EXPECT_EQ(idsOf(ProductRepoGen::list(db(), {.limit = 0})).size(), 9u);
    EXPECT_EQ(idsOf(ProductRepoGen::list(db(), {.limit = 2})), (std::vector<qint64>{9, 8}));

    // from inclusive, to exclusive.
    EXPECT_EQ(idsOf(ProductRepoGen::list(db(), {.limit = 0, .from = ms(20), .to = ms(50)})),
              (std::vector<qint64>{4, 3, 2}));
    // A second page of a range ends at the cursor, not at the range's end.
    EXPECT_EQ(idsOf(ProductRepoGen::list(db(), {.limit = 0, .from = ms(20), .to = ms(70), .before = ms(40)})),
              (std::vector<qint64>{3, 2}));
    // The cursor replaces the range's end even when it lies after it. With the end at 30 alone
    // only product 2 would remain, but the cursor at 60 with id 6 lets 5, 4 and 3 through as well,
    // while the start at 20 still holds.
    EXPECT_EQ(idsOf(ProductRepoGen::list(
                  db(), {.limit = 0, .from = ms(20), .to = ms(30), .before = ms(60), .beforeId = 6})),
              (std::vector<qint64>{5, 4, 3, 2}));
}

// The rows repeat on purpose: invoice 5 has product 3 on two lines, and movement 10 has both
// product 3 and box 9 twice. A plain join to the item tables would list those records twice.
TEST_F(ListTest, LinksListEveryRecordOnceAndNeverRepeatAJoin) {
    entity(1, EntityKind::vendor, u"Acme"_s, 1);
    entity(2, EntityKind::vendor, u"Other"_s, 2);
    exec(u"INSERT INTO vendors (id) VALUES (1), (2);"_s);
    product(3, u"Chair"_s, 3);
    product(4, u"Desk"_s, 4);
    entity(5, EntityKind::invoice, u"I5"_s, 5);
    entity(6, EntityKind::invoice, u"I6"_s, 6);
    exec(u"INSERT INTO invoices (id, vendor_id) VALUES (5, 1), (6, 2);"
         "INSERT INTO line_items (invoice_id, idx, inventory_id, qty) VALUES"
         " (5, 0, 3, 1), (5, 1, 3, 2), (5, 2, 4, 4), (6, 0, 4, 8);"_s);
    entity(7, EntityKind::payment, u"P7"_s, 7);
    entity(8, EntityKind::payment, u"P8"_s, 8);
    exec(u"INSERT INTO payments (id, invoice_id, amt) VALUES (7, 5, 10), (8, 6, 20);"_s);
    box(9, 9);
    entity(10, EntityKind::movement, u"M10"_s, 10);
    exec(u"INSERT INTO movements (id) VALUES (10);"
         "INSERT INTO movement_items (movement_id, idx, inventory_id, box_from_id) VALUES"
         " (10, 0, 3, NULL), (10, 1, 3, NULL), (10, 2, NULL, 9), (10, 3, NULL, 9);"_s);

    // Builds an unlimited request with a single link. It dereferences the link unchecked, so it
    // must be called with linkable kinds.
    const auto linked = [](EntityKind target, EntityKind kind, qint64 id) {
        ListReq req{.limit = 0};
        req.links.push_back(*LinkReq::of(target, kind, id, u"x"_s));
        return req;
    };
    EXPECT_EQ(idsOf(InvoiceRepoGen::list(db(), linked(EntityKind::invoice, EntityKind::product, 3))),
              std::vector<qint64>{5});
    EXPECT_EQ(idsOf(InvoiceRepoGen::list(db(), linked(EntityKind::invoice, EntityKind::product, 4))),
              (std::vector<qint64>{6, 5}));
    // A payment reaches its vendor through its invoice: payment 7 pays invoice 5, which belongs to
    // vendor 1.
    EXPECT_EQ(idsOf(PaymentRepoGen::list(db(), linked(EntityKind::payment, EntityKind::vendor, 1))),
              std::vector<qint64>{7});
    EXPECT_EQ(idsOf(MovementRepoGen::list(db(), linked(EntityKind::movement, EntityKind::product, 3))),
              std::vector<qint64>{10});
    EXPECT_EQ(idsOf(MovementRepoGen::list(db(), linked(EntityKind::movement, EntityKind::box, 9))),
              std::vector<qint64>{10});

    // Every pair the dashboard links runs, as a list and as the module aggregate.
    for (const EntityKind target : EnumInfo<EntityKind>::values) {
        // Tries the kinds in both directions, as a link may exist from one side alone; pairs
        // without a link are skipped.
        for (const EntityKind kind : EnumInfo<EntityKind>::values) {
            const auto link = LinkReq::of(target, kind, 1, u"x"_s);
            if (!link) {
                continue;
            }
            SCOPED_TRACE(enumText(target).toStdString() + " <- " + enumText(kind).toStdString());
            // The search text is added so that link and search conditions are tried together in
            // one statement. Only that it runs is checked here, not what it returns.
            ListReq req{.text = u"a"_s};
            req.links = {*link};
            const BoundSql stmt = RepoGenSql::list(target, req);
            EXPECT_TRUE(db().query(stmt.sql, stmt.args).isOk()) << stmt.sql.toStdString();
            EXPECT_TRUE(EntityAgg::agg(db(), req, AggReq::forKind(target)).isOk());
        }
    }
}

TEST_F(ListTest, AggregatesCoverTheWholeListWhateverItsPage) {
    entity(1, EntityKind::vendor, u"Acme"_s, 1);
    exec(u"INSERT INTO vendors (id) VALUES (1);"_s);
    product(2, u"Chair"_s, 2);
    entity(3, EntityKind::invoice, u"Big"_s, 3);
    entity(4, EntityKind::invoice, u"Small"_s, 4);
    entity(5, EntityKind::invoice, u"Empty"_s, 5);
    // Invoice 3 has quantities 1.5, 2.25 and 1, the middle one without a product; invoice 4 has 3;
    // invoice 5 has no lines.
    exec(u"INSERT INTO invoices (id, vendor_id) VALUES (3, 1), (4, NULL), (5, NULL);"
         "INSERT INTO line_items (invoice_id, idx, inventory_id, qty) VALUES"
         " (3, 0, 2, 1.5), (3, 1, NULL, 2.25), (3, 2, 2, 1), (4, 0, 2, 3);"_s);
    for (qint64 id = 6; id <= 9; ++id) {
        entity(id, EntityKind::payment, u"P"_s, id);
    }
    exec(u"INSERT INTO payments (id, amt) VALUES (6, 1000), (7, -250), (8, 99), (9, NULL);"_s);

    const AggReq payments = AggReq::forKind(EntityKind::payment);
    // The limit of 1 and the cursor on payment 9 must both be ignored; the cursor would otherwise
    // leave payment 9 out and give a count of 3. The sum is 1000 - 250 + 99 = 849, and the payment
    // with a NULL amount still counts.
    const auto all = EntityAgg::agg(db(), {.limit = 1, .before = ms(9), .beforeId = 9}, payments);
    ASSERT_TRUE(all.isOk() && all.hasValue());
    EXPECT_EQ(all.value()->mny, 849);
    EXPECT_EQ(all.value()->count, 4);
    EXPECT_EQ(all.value()->kind, AggKind::mny);
    EXPECT_EQ(all.value()->label, u"Sum total of payments"_s);

    const AggReq invoices = AggReq::forKind(EntityKind::invoice);
    const auto lines = EntityAgg::agg(db(), {}, invoices);
    ASSERT_TRUE(lines.isOk() && lines.hasValue());
    // Invoices total their line quantities: 1.5 + 2.25 + 1 + 3 = 7.75.
    EXPECT_DOUBLE_EQ(*lines.value()->dbl, 7.75);
    EXPECT_EQ(lines.value()->count, 3) << "invoices are counted once, with or without lines";

    ListReq byProduct;
    byProduct.links.push_back(*LinkReq::of(EntityKind::invoice, EntityKind::product, 2, u"Chair"_s));
    const auto productLines = EntityAgg::agg(db(), byProduct, invoices);
    ASSERT_TRUE(productLines.isOk());
    // A product link narrows the lines as well as the invoices: 1.5 + 1 + 3 = 5.5, without the
    // 2.25 that belongs to no product.
    EXPECT_DOUBLE_EQ(*productLines.value()->dbl, 5.5) << "only the product's own lines";
    EXPECT_EQ(productLines.value()->count, 2);

    ListReq byVendor;
    byVendor.links.push_back(*LinkReq::of(EntityKind::invoice, EntityKind::vendor, 1, u"Acme"_s));
    const auto vendorLines = EntityAgg::agg(db(), byVendor, invoices);
    ASSERT_TRUE(vendorLines.isOk());
    // A vendor link picks whole invoices, so the line without a product stays in: 1.5 + 2.25 + 1 =
    // 4.75.
    EXPECT_DOUBLE_EQ(*vendorLines.value()->dbl, 4.75);
    EXPECT_EQ(vendorLines.value()->count, 1);

    // With no matching rows the count is 0 but the sum is empty, as SQL's SUM over nothing is
    // NULL, not zero.
    const auto none = EntityAgg::agg(db(), {.text = u"nothing like this"_s}, payments);
    ASSERT_TRUE(none.isOk() && none.hasValue());
    EXPECT_EQ(none.value()->count, 0);
    EXPECT_FALSE(none.value()->mny.has_value());

    const auto counted = EntityAgg::agg(db(), {}, AggReq::forKind(EntityKind::product));
    ASSERT_TRUE(counted.isOk());
    EXPECT_EQ(counted.value()->count, 1);
    // Products have nothing to add up, so their aggregate is a bare count without a kind.
    EXPECT_FALSE(counted.value()->kind.has_value());
}

TEST_F(ListTest, InfoReadsTheWholeRecordOrNothing) {
    product(3, u"Chair"_s, 3);
    exec(u"UPDATE entities SET note = 'a long note' WHERE id = 3;"_s);
    const auto found = ProductRepoGen::info(db(), 3);
    ASSERT_TRUE(found.isOk() && found.hasValue());
    EXPECT_EQ(found.value()->note, u"a long note"_s);
    // The list read gives one space instead of the note's text, so a model taken from a list must
    // not be treated as the full record.
    EXPECT_EQ(ProductRepoGen::list(db(), {}).value()->front().note, u" "_s);

    const auto missing = ProductRepoGen::info(db(), 404);
    // An unknown id is a successful read without a value, which callers can tell apart from a
    // failed one.
    EXPECT_TRUE(missing.isOk());
    EXPECT_FALSE(missing.hasValue());
    EXPECT_FALSE(InvoiceRepoGen::info(db(), 3).hasValue()) << "a product is no invoice";

    entity(1, EntityKind::company, u"Morvane Ltd"_s, 1);
    exec(u"INSERT INTO company (id, curr_sym) VALUES (1, '€');"_s);
    const auto company = CompanyRepoGen::info(db(), 1);
    ASSERT_TRUE(company.hasValue());
    EXPECT_EQ(company.value()->currSym, u"€"_s);

    // Closing comes last because it makes the reads below fail. The message's flag is false for a
    // single record and true for a list.
    ASSERT_TRUE(db().close().isOk());
    EXPECT_EQ(ProductRepoGen::info(db(), 3).errorText(), Msg::dbFetchModErr(EntityKind::product, false));
    EXPECT_EQ(ProductRepoGen::list(db(), {}).errorText(), Msg::dbFetchModErr(EntityKind::product, true));
}

// The steps of the statement's query plan.
QStringList planOf(Database& db, const BoundSql& stmt) {
    // The statement is explained, not run, but it keeps its bound arguments so that the plan
    // belongs to the statement the list really uses.
    const auto plan = db.query(u"EXPLAIN QUERY PLAN "_s + stmt.sql, stmt.args);
    EXPECT_TRUE(plan.isOk()) << stmt.sql.toStdString();
    QStringList steps;
    if (plan.isOk()) {
        for (const Row& row : *plan.value()) {
            steps << std::get<QString>(row.value(u"detail"_s));
        }
    }
    return steps;
}

// Without ANALYZE the plans do not depend on the data, so an empty company shows those of a large one.
TEST_F(ListTest, ListsWalkTheKindIndexAndLinkedListsTheirLinksIndex) {
    // The entity kind and the company are left out.
    for (const EntityKind kind : EnumInfo<EntityKind>::values) {
        if (kind == EntityKind::entity || kind == EntityKind::company) {
            continue;
        }
        // The first request is a plain first page; the second has a search text and a cursor, as a
        // later page would.
        for (const ListReq& req : {ListReq{}, ListReq{.text = u"a"_s, .before = ms(5), .beforeId = 5}}) {
            const QStringList steps = planOf(db(), RepoGenSql::list(kind, req));
            SCOPED_TRACE(enumText(kind).toStdString() + "\n" + steps.join(u"\n"_s).toStdString());
            // SQLite names a TEMP B-TREE step when it has to sort the rows itself, which would
            // mean reading the whole kind before the first row is shown.
            EXPECT_FALSE(steps.join(u"\n"_s).contains(u"TEMP B-TREE"_s)) << "the index gives the order";
            // The bracket is left open in the text looked for, because a page with a cursor adds a
            // bound on created after the kind.
            EXPECT_TRUE(steps.front().contains(u"INDEX entities_kind_created (kind=?"_s));
            // A further page starts at its cursor rather than walking past every newer row again.
            EXPECT_EQ(steps.front().contains(u"created<?"_s), req.before.has_value());
        }
        for (const EntityKind linked : EnumInfo<EntityKind>::values) {
            const auto link = LinkReq::of(kind, linked, 1, u"x"_s);
            if (!link) {
                continue;
            }
            ListReq req;
            req.links = {*link};
            const QStringList steps = planOf(db(), RepoGenSql::list(kind, req));
            SCOPED_TRACE(enumText(kind).toStdString() + " <- " + enumText(linked).toStdString() + "\n" +
                         steps.join(u"\n"_s).toStdString());
            for (const QString& step : steps) {
                // A constant row reads no table, so it is the one SCAN step let through.
                EXPECT_FALSE(step.startsWith(u"SCAN "_s) && step != u"SCAN CONSTANT ROW"_s) << "no full scan";
                // A linked list should start from the link's few rows and look their entities up
                // by id. Using an index named entities_ would mean going through the kind's
                // records to find them.
                EXPECT_FALSE(step.contains(u"INDEX entities_"_s)) << "no walk through the whole kind";
            }
        }
    }
}

TEST_F(ListTest, ItemsComeInTheirOrderAndVariantsShowTheirFullName) {
    product(1, u"Chair"_s, 1);
    entity(2, EntityKind::variant, u"Oak"_s, 2);
    // A variant takes its own row, its product's id and an inventory row, since items link to it
    // through inventory.
    exec(u"INSERT INTO variants (id, product_id) VALUES (2, 1); INSERT INTO inventory (id) VALUES (2);"_s);
    entity(3, EntityKind::invoice, u"I3"_s, 3);
    exec(u"INSERT INTO invoices (id) VALUES (3);"
         // Stored out of order.
         "INSERT INTO line_items (invoice_id, idx, inventory_id, name) VALUES"
         " (3, 3, NULL, 'Typed'), (3, 1, 2, NULL), (3, 0, 1, NULL), (3, 2, 2, 'Kept as typed');"
         "INSERT INTO charge_items (invoice_id, idx, name) VALUES (3, 1, 'VAT'), (3, 0, 'Shipping');"_s);
    const auto lines = ItemQueries::lineItems(db(), 3);
    ASSERT_TRUE(lines.isOk()) << lines.errorText().toStdString();
    std::vector<QString> names;
    for (const LineItemModel& line : *lines.value()) {
        names.push_back(line.name.value_or(u"-"_s));
    }
    // Sorted by idx, not by insertion. A missing name is filled from the link, with a variant
    // shown as its product's name followed by its own in brackets; a stored name wins over the
    // link.
    EXPECT_EQ(names, (std::vector<QString>{u"Chair"_s, u"Chair [Oak]"_s, u"Kept as typed"_s, u"Typed"_s}));
    EXPECT_EQ(lines.value()->at(1).kind, EntityKind::variant);
    EXPECT_EQ(lines.value()->at(1).link->id, 2);

    const auto charges = ItemQueries::chargeItems(db(), 3);
    ASSERT_TRUE(charges.isOk());
    ASSERT_EQ(charges.value()->size(), 2u);
    EXPECT_EQ(charges.value()->at(0).name, u"Shipping"_s);
    // An invoice id that does not exist gives an empty list, not an error.
    EXPECT_TRUE(ItemQueries::chargeItems(db(), 99).value()->empty());

    box(4, 4);
    entity(5, EntityKind::movement, u"M5"_s, 5);
    // Item 1 already stores the variant's full name and item 0 stores nothing; both must read the
    // same, without the brackets being added a second time. Item 2 moves a box and keeps its
    // stored content.
    exec(u"INSERT INTO movements (id) VALUES (5);"
         "INSERT INTO movement_items (movement_id, idx, inventory_id, box_from_id, content) VALUES"
         " (5, 2, NULL, 4, 'From a box'), (5, 0, 2, NULL, NULL), (5, 1, 2, NULL, 'Chair [Oak]');"_s);
    const auto items = ItemQueries::movementItems(db(), 5);
    ASSERT_TRUE(items.isOk()) << items.errorText().toStdString();
    std::vector<QString> contents;
    for (const MovementItemModel& item : *items.value()) {
        contents.push_back(item.content.value_or(u"-"_s));
    }
    EXPECT_EQ(contents, (std::vector<QString>{u"Chair [Oak]"_s, u"Chair [Oak]"_s, u"From a box"_s}))
        << "the full name appears once, also on an item that stored it";
    // Index 2 is the item with idx 2, although it was inserted first.
    EXPECT_EQ(items.value()->at(2).boxFrom->id, 4);
}

} // namespace
