/*
 * Gives a test its own company database, built from the init.sql script, and deletes the company's
 * folder when the test ends. The writing helpers store records through EntityRepo and hand back
 * ids, which tests then pass to the reading helpers; those use plain SQL, so what they see does
 * not depend on the repositories. All of them work on m_db, which SetUp must have opened first.
 * The two item builders at the end touch no database and just fill in records.
 */
#include "rules/company_fixture.h"

#include "io/assets.h"
#include "io/paths.h"
#include "storage/entity_repo.h"

#include <QDir>
#include <QFileInfo>

namespace test {

// Each ASSERT leaves the method at the first failure, so m_db stays null unless the open
// succeeded; TearDown tests for that.
void CompanyFixture::SetUp() {
    const Res<QString> path = Paths::companyDb(m_name);
    ASSERT_TRUE(path.isOk()) << path.errorText().toStdString();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(*path.value()).absolutePath()));
    const Res<QString> script = Assets::loadText(QStringLiteral("assets/sql/init.sql"));
    ASSERT_TRUE(script.isOk());
    auto opened = Database::open(*path.value(), *script.value());
    ASSERT_TRUE(opened.isOk()) << opened.errorText().toStdString();
    m_db = *opened.value();
}

void CompanyFixture::TearDown() {
    if (m_db) {
        // The folder is taken from the open database, before reset drops it, and removed after the
        // close so that no open file is left in it.
        const QString dir = QFileInfo(m_db->path()).absolutePath();
        m_db->close();
        m_db.reset();
        QDir(dir).removeRecursively();
    }
}

// Without a stock figure the inventory record is still attached, with no quantity rather than 0.
qint64 CompanyFixture::product(const QString& name, std::optional<double> stock) {
    ProductModel record;
    record.name = name;
    record.inventory = InventoryModel();
    record.inventory->qty = stock;
    const Res<ProductModel> added = EntityRepo::addWithInventoryTxn(db(), record);
    EXPECT_TRUE(added.isOk()) << added.errorText().toStdString();
    return added.value()->id.value_or(0);
}

qint64 CompanyFixture::variant(qint64 productId, const QString& name) {
    VariantModel record;
    record.name = name;
    record.product = ProductModel();
    record.product->id = productId;
    record.inventory = InventoryModel();
    const Res<VariantModel> added = EntityRepo::addWithInventoryTxn(db(), record);
    EXPECT_TRUE(added.isOk()) << added.errorText().toStdString();
    return added.value()->id.value_or(0);
}

AddressModel CompanyFixture::address(const QString& name, RelationKind kind) {
    AddressModel record;
    record.name = name;
    record.relation = RelationModel();
    record.relation->kind = kind;
    const Res<AddressModel> added = EntityRepo::addWithRelationTxn(db(), record);
    EXPECT_TRUE(added.isOk()) << added.errorText().toStdString();
    // The caller gets its own input back with the stored id added, so the relation in it carries
    // just the kind set above.
    AddressModel out = record;
    out.id = added.value()->id;
    return out;
}

qint64 CompanyFixture::box(const QString& name, const AddressModel& at, qint64 inventoryId, double qty) {
    BoxModel record;
    record.name = name;
    record.addr = at;
    record.inventory = InventoryModel();
    record.inventory->id = inventoryId;
    record.qty = qty;
    const Res<BoxModel> added = EntityRepo::addTxn(db(), record);
    EXPECT_TRUE(added.isOk()) << added.errorText().toStdString();
    return added.value()->id.value_or(0);
}

std::optional<double> CompanyFixture::stock(qint64 inventoryId) {
    const auto rows = db().query(QStringLiteral("SELECT qty FROM inventory WHERE id = ?;"), {inventoryId});
    return rows.value()->empty() ? std::nullopt
                                 : SqlMapExt::dblDb(rows.value()->front(), QStringLiteral("qty"));
}

std::optional<double> CompanyFixture::boxQty(qint64 boxId) {
    const auto rows = db().query(QStringLiteral("SELECT qty FROM boxes WHERE id = ?;"), {boxId});
    return rows.value()->empty() ? std::nullopt
                                 : SqlMapExt::dblDb(rows.value()->front(), QStringLiteral("qty"));
}

std::optional<qint64> CompanyFixture::boxCol(qint64 boxId, const QString& column) {
    const auto rows = db().query(QStringLiteral("SELECT * FROM boxes WHERE id = ?;"), {boxId});
    return rows.value()->empty() ? std::nullopt : SqlMapExt::intDb(rows.value()->front(), column);
}

bool CompanyFixture::exists(qint64 id) {
    return !db().query(QStringLiteral("SELECT id FROM entities WHERE id = ?;"), {id}).value()->empty();
}

qint64 CompanyFixture::count(const QString& table) {
    // A table name cannot be bound to a placeholder, so it is joined into the text. COUNT(*) gives
    // one row even for an empty table, so front() has a row to read.
    const auto rows = db().query(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table + QLatin1Char(';'));
    return SqlMapExt::intDb(rows.value()->front(), QStringLiteral("n")).value_or(-1);
}

std::optional<QString> CompanyFixture::text(const QString& sql, qint64 id) {
    // The SQL needs one placeholder, for the id; the first column of the first row is read,
    // whatever its label.
    const auto rows = db().query(sql, {id});
    if (rows.isErr() || rows.value()->empty()) {
        return std::nullopt;
    }
    return SqlMapExt::strDb(rows.value()->front(), rows.value()->front().labels().front());
}

MovementItemModel productItem(qint64 inventoryId, std::optional<double> qty, const QString& content) {
    MovementItemModel item;
    item.link = InventoryModel();
    item.link->id = inventoryId;
    item.kind = EntityKind::product;
    item.qty = qty;
    item.content = content;
    return item;
}

MovementItemModel boxItem(qint64 boxId, qint64 inventoryId, std::optional<double> qty,
                          const QString& content) {
    MovementItemModel item = productItem(inventoryId, qty, content);
    item.kind = EntityKind::box;
    item.boxFrom = BoxModel();
    item.boxFrom->id = boxId;
    return item;
}

} // namespace test
