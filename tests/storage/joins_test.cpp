/*
 * Builds a throwaway SQLite database from the application's creation script and reads it back
 * through the joins that lists and single records use. Each test starts from the same five seeded
 * entities, and most go through a helper that builds a kind's select statement, runs it and hands
 * back rows keyed by column label. The tests then look at which columns come back, what stands in
 * for a missing value, and what the schema does to dependent rows when an owner is deleted.
 * Because rows come newest first, the seeded creation times decide which index a test must look
 * at.
 */
#include "model/payment_model.h"
#include "model/sql_ext.h"
#include "storage/database.h"
#include "storage/joins.h"
#include "storage/sql.h"
#include "support/test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A database made by the real creation script, with a few rows that exercise the joins' fallbacks.
class JoinsTest : public testing::Test {
protected:
    // A failed ASSERT here ends the setup, and GoogleTest then skips the test body, so the tests
    // may use m_db without checking it.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QFile script(test::sourceDir() + QStringLiteral("/assets/sql/init.sql"));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        auto db = Database::open(m_dir.filePath(QStringLiteral("database.db")),
                                 QString::fromUtf8(script.readAll()));
        ASSERT_TRUE(db.isOk()) << db.errorText().toStdString();
        m_db = *db.value();
        // The kind numbers are written raw and must agree with the order of EntityKind. Creation
        // times rise with the ids, so newest first puts product 5 before product 3. Parent rows
        // are inserted before the rows that refer to them.
        ASSERT_TRUE(
            m_db
                ->exec(QStringLiteral(
                    // 1 vendor, 2 person without relation, 3 product with a code only,
                    // 4 invoice with a typed vendor, 5 product with an attachment and a note
                    "INSERT INTO entities (id, created, kind, name, note) VALUES"
                    " (1, 10, 5, 'Acme', NULL), (2, 20, 6, 'Ann', NULL), (3, 30, 2, 'Chair', NULL),"
                    " (4, 40, 8, 'INV-1', NULL), (5, 50, 2, 'Desk', 'long note');"
                    "INSERT INTO vendors (id) VALUES (1);"
                    "INSERT INTO people (id, info) VALUES (2, 'Main St');"
                    "INSERT INTO products (id) VALUES (3), (5);"
                    "INSERT INTO inventory (id, price) VALUES (3, 100), (5, 200);"
                    "INSERT INTO invoices (id, vendor) VALUES (4, 'Typed Vendor');"
                    "INSERT INTO line_items (invoice_id, idx, inventory_id, name) VALUES"
                    " (4, 0, 3, NULL), (4, 1, 3, 'Own name');"
                    "INSERT INTO files (entity_id, kind, src) VALUES (3, 1, 'c.png'), (5, NULL, 'a.pdf');"))
                .isOk());
    }

    // Reads a kind's rows newest first, with the short list joins or, when full is set, those of a
    // record read. The default condition "1" is true for any row. A failed query is recorded and
    // gives an empty vector, so a caller's at(0) then throws instead of reading a row that is not
    // there.
    std::vector<Row> select(EntityKind kind, bool full,
                            const QStringList& conditions = {QStringLiteral("1")}) {
        Sql sql(EntityKindExt::toTable(kind), EntityKindExt::toPrefix(kind));
        // A limit of 0 means no limit here: both seeded products come back, not none.
        auto rows = m_db->query(
            sql.select({.cols = {QStringLiteral("id")}, .joins = EntityKindExt::toJoins(kind, full)})
                .where(conditions)
                .orderByCreated()
                .limit(0)
                .build());
        EXPECT_TRUE(rows.isOk()) << rows.errorText().toStdString();
        return rows.isOk() ? *rows.value() : std::vector<Row>{};
    }

    // Declared before m_db so that it is destroyed after it: the fixture lets go of the database
    // before the directory holding its file is removed.
    QTemporaryDir m_dir;
    std::shared_ptr<Database> m_db;
};

} // namespace

// Most kinds have no rows at this point, but the statement must still compile, so a join naming a
// column or table the schema lacks fails here. The check itself sits in select().
TEST_F(JoinsTest, EveryKindsListAndRecordReadRunOnTheSchema) {
    for (const EntityKind kind : EnumInfo<EntityKind>::values) {
        if (kind == EntityKind::entity) {
            continue;
        }
        SCOPED_TRACE(enumText(kind).toStdString());
        select(kind, false);
        select(kind, true);
    }
}

TEST_F(JoinsTest, InvoiceListHasNoAddressColumnsButTheRecordReadHasAll) {
    const Row listed = select(EntityKind::invoice, false).at(0);
    EXPECT_FALSE(listed.contains(QStringLiteral("addrB_info")));
    EXPECT_TRUE(listed.contains(QStringLiteral("has_files")));
    const Row full = select(EntityKind::invoice, true).at(0);
    // contains() asks for the column, not for a value: invoice 4 has no addresses or contacts, yet
    // the labels must be in the row.
    for (const char* label :
         {"addrB_id", "addrB_info", "addrB_name", "addrS_info", "contB_info", "contS_name"}) {
        EXPECT_TRUE(full.contains(QLatin1String(label))) << label;
    }
    // The invoice holds a typed vendor name but no vendor record, so the id stays NULL while the
    // name falls back to the typed text.
    EXPECT_TRUE(isNull(listed.value(QStringLiteral("vend_id"))));
    EXPECT_EQ(listed.value(QStringLiteral("vend_name")), DbValue(QStringLiteral("Typed Vendor")));
}

TEST_F(JoinsTest, FallbacksOfNotesFilesRelationsAndItemNames) {
    const auto products = select(EntityKind::product, false);
    // Products come newest first: index 0 is Desk (id 5, created 50) and index 1 is Chair (id 3,
    // created 30).
    ASSERT_EQ(products.size(), 2u);
    // The list gives a single space in place of the text 'long note'; the record read further down
    // returns the text itself.
    EXPECT_EQ(products[0].value(QStringLiteral("prod_note")), DbValue(QStringLiteral(" ")));
    // Desk's file has a NULL kind and counts as an attachment. Chair's file has kind 1, a code,
    // and must not set the flag.
    EXPECT_EQ(products[0].value(QStringLiteral("has_files")), DbValue(qint64(1)));
    EXPECT_EQ(products[1].value(QStringLiteral("has_files")), DbValue(qint64(0)))
        << "codes are not attachments";
    EXPECT_EQ(select(EntityKind::product, true)[0].value(QStringLiteral("prod_note")),
              DbValue(QStringLiteral("long note")));

    // A person without a relation must still be listed, with the relation's column present and
    // NULL.
    const Row person = select(EntityKind::person, false).at(0);
    EXPECT_TRUE(person.contains(QStringLiteral("peop_rela_kind")));
    EXPECT_TRUE(isNull(person.value(QStringLiteral("peop_rela_kind"))));

    Sql items(QStringLiteral("line_items"));
    const auto rows = m_db->query(items.select({.joins = {Joins::lineItem()}})
                                      .where({QStringLiteral("invoice_id = ?")})
                                      .orderBy(QStringLiteral("idx"))
                                      .build(),
                                  {qint64(4)});
    ASSERT_TRUE(rows.isOk()) << rows.errorText().toStdString();
    ASSERT_EQ(rows.value()->size(), 2u);
    EXPECT_EQ(rows.value()->at(0).value(QStringLiteral("name")), DbValue(QStringLiteral("Chair")));
    EXPECT_EQ(rows.value()->at(1).value(QStringLiteral("name")), DbValue(QStringLiteral("Own name")));
    EXPECT_EQ(rows.value()->at(0).value(QStringLiteral("entities_kind")), DbValue(qint64(2)));
}

// The deletes name the entities table alone, so what happens to the dependent rows is the work of
// the schema's foreign keys.
TEST_F(JoinsTest, DeletingOwnersCascadesAndReferencesFallBack) {
    ASSERT_TRUE(m_db->execute(QStringLiteral("DELETE FROM entities WHERE id = ?"), {qint64(3)}).isOk());
    for (const char* table : {"products", "inventory", "files"}) {
        // The files table points at its owner through entity_id, while the other two share the
        // entity's id as their own.
        const auto n = m_db->query(
            QStringLiteral("SELECT COUNT(1) AS n FROM ") + QLatin1String(table) + QStringLiteral(" WHERE ") +
            (QLatin1String(table) == QLatin1String("files") ? QStringLiteral("entity_id")
                                                            : QStringLiteral("id")) +
            QStringLiteral(" = 3"));
        ASSERT_TRUE(n.isOk());
        EXPECT_EQ(n.value()->at(0).value(QStringLiteral("n")), DbValue(qint64(0))) << table;
    }
    const auto lines =
        m_db->query(QStringLiteral("SELECT inventory_id FROM line_items WHERE invoice_id = 4"));
    ASSERT_EQ(lines.value()->size(), 2u) << "items of the invoice stay; their link is emptied";
    EXPECT_TRUE(isNull(lines.value()->at(0).value(QStringLiteral("inventory_id"))));

    // Both remaining lines belong to invoice 4, so the whole table must be empty once its entity
    // is gone.
    ASSERT_TRUE(m_db->execute(QStringLiteral("DELETE FROM entities WHERE id = ?"), {qint64(4)}).isOk());
    const auto left = m_db->query(QStringLiteral("SELECT COUNT(1) AS n FROM line_items"));
    EXPECT_EQ(left.value()->at(0).value(QStringLiteral("n")), DbValue(qint64(0)));
}

// A payment's form tells the sign of its amount by the paid invoice's direction, so the payment's list and
// record reads carry it with the invoice.
TEST_F(JoinsTest, APaymentReadCarriesThePaidInvoicesDirection) {
    ASSERT_TRUE(m_db->execute(QStringLiteral("UPDATE invoices SET flow = ? WHERE id = 4"),
                              {enumDb(std::optional(FlowKind::outgoing))})
                    .isOk());
    ASSERT_TRUE(
        m_db->exec(QStringLiteral(
                       "INSERT INTO entities (id, created, kind, name, note) VALUES"
                       " (6, 60, 9, 'Paid', NULL), (7, 70, 9, 'Loose', NULL);"
                       "INSERT INTO payments (id, invoice_id, amt) VALUES (6, 4, -100), (7, NULL, 100);"))
            .isOk());
    // Guards the literal 9 in the inserts above: if the enum's order changed, the rows would
    // silently become another kind.
    ASSERT_EQ(enumAt<EntityKind>(9), EntityKind::payment);
    for (const bool full : {false, true}) {
        const auto rows = select(EntityKind::payment, full);
        // Payment 7 has no invoice, so a count of 2 also shows that the invoice join does not drop
        // it.
        ASSERT_EQ(rows.size(), 2u) << full;
        // Newest first.
        const PaymentModel paid = PaymentModel::fromMap(rows[1]);
        ASSERT_TRUE(paid.invoice) << full;
        EXPECT_EQ(paid.invoice->id, 4) << full;
        EXPECT_EQ(paid.invoice->flow, FlowKind::outgoing) << full;
        EXPECT_EQ(paid.invoice->vendor->name, QStringLiteral("Typed Vendor")) << full;
        // Without an invoice the model still carries an invoice object, with its id and flow
        // empty, so it can be dereferenced here.
        const PaymentModel loose = PaymentModel::fromMap(rows[0]);
        EXPECT_EQ(loose.invoice->id, std::nullopt) << full;
        EXPECT_EQ(loose.invoice->flow, std::nullopt) << full;
    }
}
