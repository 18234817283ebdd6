/*
 * Runs adding, updating and archiving of invoices against the fixture's database and compares what
 * is read back with exact figures. A test usually builds a record with invoice(), writes it with
 * add() and reads it with load(), which joins the header with its two separately queried lists.
 * Some checks go round the rules with plain SQL, to see what a column really holds or to change
 * the catalogue behind an invoice's back. The sample invoice links to a product made in SetUp, so
 * that has to run before invoice() is called.
 */
#include "rules/company_fixture.h"
#include "rules/invoice_ext.h"
#include "rules/invoice_rules.h"
#include "storage/item_queries.h"
#include "storage/repo_gen.h"

#include <gtest/gtest.h>
#include <limits>

using namespace test;

namespace {

// The link argument is the id of a product or variant; without it the line is free text and its
// name is its own.
LineItemModel line(std::optional<qint64> price, double qty, const QString& name,
                   std::optional<qint64> link = std::nullopt) {
    LineItemModel item;
    item.price = price;
    item.qty = qty;
    item.name = name;
    // This tests for presence, not value: an id of 0 would still produce a link.
    if (link) {
        item.link = InventoryModel();
        item.link->id = link;
    }
    return item;
}

// One of the two arguments is normally left empty: a rate has its amount worked out on saving, a
// fixed amount is kept as given.
ChargeItemModel charge(std::optional<double> rate, std::optional<qint64> amt) {
    ChargeItemModel item;
    item.name = QStringLiteral("Charge");
    item.rate = rate;
    item.amt = amt;
    return item;
}

class InvoiceRulesTest : public CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        m_chair = product(QStringLiteral("Chair"));
    }

    // The figures are chosen to be easy to follow: 1000 × 1 + 250 × 2 = 1500, 20 % of that is 300,
    // and the discount of 100 leaves 1700. The first line is linked and the second is not, so both
    // ways of naming a line are covered.
    InvoiceModel invoice() {
        InvoiceModel out;
        out.name = QStringLiteral("INV-1");
        out.items =
            std::vector{line(1000, 1, QStringLiteral("Chair"), m_chair), line(250, 2, QStringLiteral("Fee"))};
        out.charges = std::vector{charge(20, std::nullopt), charge(std::nullopt, -100)};
        return out;
    }

    // Uses EXPECT because the ASSERT macros need a function returning void. A refused record is
    // therefore reported and gives id 0, and the calling test goes on.
    qint64 add(InvoiceModel record) {
        const Res<InvoiceModel> added = InvoiceRules::add(db(), std::move(record));
        EXPECT_TRUE(added.isOk()) << added.errorText().toStdString();
        return added.value() ? added.value()->id.value_or(0) : 0;
    }

    // If no header comes back, a default model takes its place and the lists are still queried by
    // id.
    InvoiceModel load(qint64 id) {
        InvoiceModel out = InvoiceRepoGen::info(db(), id).value().value_or(InvoiceModel());
        out.items = ItemQueries::lineItems(db(), id).value();
        out.charges = ItemQueries::chargeItems(db(), id).value();
        return out;
    }

    // Reads the name column itself, whereas load() shows the product's name for a linked line that
    // stores none. Lines are counted from 0, and the row must exist because the first one is taken
    // directly.
    std::optional<QString> storedName(qint64 invoiceId, int idx) {
        const auto rows =
            db().query(QStringLiteral("SELECT name FROM line_items WHERE invoice_id = ? AND idx = ?;"),
                       {invoiceId, qint64{idx}});
        return SqlMapExt::strDb(rows.value()->front(), QStringLiteral("name"));
    }

    // Products and variants both keep their names in entities, so this serves for either. A failed
    // assertion leaves this helper but not the test that called it.
    void rename(qint64 id, const QString& name) {
        ASSERT_TRUE(
            db().execute(QStringLiteral("UPDATE entities SET name = ? WHERE id = ?;"), {name, id}).isOk());
    }

    // Stays 0 until SetUp has created the product that the sample's first line links to.
    qint64 m_chair = 0;
};

} // namespace

TEST_F(InvoiceRulesTest, SavesStoreFreshTotalsAndLinkedLinesWithoutNames) {
    const qint64 id = add(invoice());
    InvoiceModel stored = load(id);
    EXPECT_EQ(stored.subtotal, 1500);
    EXPECT_EQ(stored.total, 1700);
    EXPECT_EQ(stored.charges->at(0).amt, 300);
    EXPECT_EQ(stored.charges->at(1).amt, -100);
    // The linked line stores no name and shows the product's current one.
    EXPECT_EQ(storedName(id, 0), std::nullopt);
    EXPECT_EQ(storedName(id, 1), QStringLiteral("Fee"));
    rename(m_chair, QStringLiteral("Armchair"));
    EXPECT_EQ(load(id).items->at(0).name, QStringLiteral("Armchair"));

    // The exact-arithmetic cases: 50 × 0.29 is 15, 0.333 counts as the stored 0.33, and 0.35 % of 1000 is 4.
    stored.items = std::vector{line(50, 0.29, QStringLiteral("A")), line(300, 0.333, QStringLiteral("B")),
                               line(886, 1, QStringLiteral("C"))};
    // The three lines come to 15 + 99 + 886 = 1000, so 0.35 % is exactly 3.5 and shows the
    // rounding up to 4.
    stored.charges = std::vector{charge(0.35, std::nullopt)};
    const Res<InvoiceModel> updated = InvoiceRules::update(db(), stored);
    ASSERT_TRUE(updated.isOk()) << updated.errorText().toStdString();
    const InvoiceModel reloaded = load(id);
    EXPECT_EQ(reloaded.subtotal, 15 + 99 + 886);
    EXPECT_EQ(reloaded.charges->front().amt, 4);
    EXPECT_EQ(reloaded.total, 1004);
    EXPECT_EQ(reloaded.items->at(1).qty, 0.33);
}

TEST_F(InvoiceRulesTest, TotalsStayTheSumOfTheStoredItemsWhenAListIsLeftOut) {
    // The stored charges must add up to the stored total whichever list the edit carries.
    struct Case {
        const char* what;
        std::optional<std::vector<LineItemModel>> items;
        std::optional<std::vector<ChargeItemModel>> charges;
        qint64 subtotal;
        std::vector<qint64> amounts;
        qint64 total;
    };
    // A list left out of the edit keeps its stored rows, but rates are still worked out again:
    // with lines of 2000 the kept 20 % charge goes from 300 to 400, and 2000 + 400 - 100 = 2300.
    // An absent list is thus not the same as an empty one.
    const Case cases[] = {
        {"charges only", std::nullopt, std::vector{charge(10, std::nullopt)}, 1500, {150}, 1650},
        {"lines only",
         std::vector{line(2000, 1, QStringLiteral("Desk"))},
         std::nullopt,
         2000,
         {400, -100},
         2300},
        {"neither", std::nullopt, std::nullopt, 1500, {300, -100}, 1700},
    };
    for (const Case& c : cases) {
        const qint64 id = add(invoice());
        InvoiceModel edit = load(id);
        edit.items = c.items;
        edit.charges = c.charges;
        ASSERT_TRUE(InvoiceRules::update(db(), edit).isOk()) << c.what;
        const InvoiceModel stored = load(id);
        EXPECT_EQ(stored.items->size(), c.items ? c.items->size() : 2u) << c.what;
        EXPECT_EQ(stored.subtotal, c.subtotal) << c.what;
        std::vector<qint64> amounts;
        // Adds the stored parts up independently of the stored total, so a charge left at its old
        // amount would show.
        qint64 sum = *stored.subtotal;
        for (const ChargeItemModel& storedCharge : *stored.charges) {
            amounts.push_back(storedCharge.amt.value_or(0));
            sum += storedCharge.amt.value_or(0);
        }
        EXPECT_EQ(amounts, c.amounts) << c.what;
        EXPECT_EQ(stored.total, c.total) << c.what;
        EXPECT_EQ(sum, c.total) << c.what;
        EXPECT_EQ(stored.charges->front().name, QStringLiteral("Charge")) << c.what;
    }
}

TEST_F(InvoiceRulesTest, FiguresTooLargeAreRefusedAndNothingIsWritten) {
    // Each figure within the forms' limits, their product beyond the largest amount.
    InvoiceModel huge = invoice();
    // In 64-bit terms the line alone fits: 9e15 × 500 hundredths is 4.5e18, for a total of 4.5e16.
    // The 20 % charge kept from invoice() does not, since 4.5e16 × 2000 is 9e19 and the limit is
    // about 9.2e18.
    huge.items = std::vector{line(9000000000000000, 5, QStringLiteral("Gold"))};
    EXPECT_EQ(InvoiceRules::add(db(), huge).error(), InvoiceExt::tooLargeErr());
    EXPECT_EQ(count(QStringLiteral("invoices")), 0);
    // A price beyond them is refused as its form refuses it.
    InvoiceModel dear = invoice();
    // This product would overflow too, but the check of the single field answers first and names
    // the line, counting from 1.
    dear.items = std::vector{line(std::numeric_limits<qint64>::max() / 10, 5, QStringLiteral("Gold"))};
    EXPECT_EQ(InvoiceRules::add(db(), dear).error(), QStringLiteral("Line item 1: Price: Too large."));
    EXPECT_EQ(count(QStringLiteral("invoices")), 0);

    const qint64 id = add(invoice());
    InvoiceModel edit = load(id);
    // The name changes together with the oversized line, so a header written before the refusal
    // would be noticed below.
    edit.name = QStringLiteral("Changed");
    edit.items = huge.items;
    EXPECT_EQ(InvoiceRules::update(db(), edit).error(), InvoiceExt::tooLargeErr());
    EXPECT_EQ(load(id).name, QStringLiteral("INV-1"));
}

TEST_F(InvoiceRulesTest, ArchivingConsolidatesNamesAndFreezesTheInvoice) {
    // The variant's line is shown under a name composed of product and variant, "Chair [Oak]", so
    // a later rename of either could alter it.
    const qint64 oak = variant(m_chair, QStringLiteral("Oak"));
    InvoiceModel record = invoice();
    record.items->push_back(line(700, 1, QStringLiteral("Chair [Oak]"), oak));
    const qint64 id = add(record);
    // Catalogue prices changing meanwhile must not move the archived totals.
    ASSERT_TRUE(
        db().execute(QStringLiteral("UPDATE inventory SET price = 99999 WHERE id = ?;"), {m_chair}).isOk());

    const Res<InvoiceModel> archived = InvoiceRules::archive(db(), id);
    ASSERT_TRUE(archived.isOk()) << archived.errorText().toStdString();
    ASSERT_TRUE(archived.value()->arch);
    // Before archiving, a linked line stores no name; archiving writes the current one into the
    // row, which is why the renames below no longer reach it.
    EXPECT_EQ(storedName(id, 0), QStringLiteral("Chair"));
    EXPECT_EQ(storedName(id, 2), QStringLiteral("Chair [Oak]"));
    rename(m_chair, QStringLiteral("Armchair"));
    rename(oak, QStringLiteral("Walnut"));
    const InvoiceModel stored = load(id);
    EXPECT_EQ(stored.items->at(0).name, QStringLiteral("Chair"));
    EXPECT_EQ(stored.items->at(2).name, QStringLiteral("Chair [Oak]"));
    // The lines are 1000 + 500 + 700 = 2200, the rate gives 440, and 2200 + 440 - 100 = 2540. The
    // price of 99999 plays no part.
    EXPECT_EQ(stored.subtotal, 2200);
    EXPECT_EQ(stored.total, 2540);
    EXPECT_EQ(stored.charges->at(0).amt, 440);

    // Immutable from now on.
    InvoiceModel edit = stored;
    edit.name = QStringLiteral("Changed");
    EXPECT_EQ(InvoiceRules::update(db(), edit).error(), QStringLiteral("Archived invoices can't be edited."));
    // Archiving a second time succeeds but must keep the first arch value and not replace it.
    const Res<InvoiceModel> again = InvoiceRules::archive(db(), id);
    ASSERT_TRUE(again.isOk());
    EXPECT_EQ(again.value()->arch, archived.value()->arch);
    EXPECT_EQ(load(id).name, QStringLiteral("INV-1"));
}
