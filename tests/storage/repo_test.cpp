/*
 * Runs the repository calls against a company database and checks both the models they return and
 * the rows they leave. The fixture builds sample invoices and item lists and reads tables back
 * through its base class. The tests write a record, look at the tables, and in many places make
 * one table refuse a write to see that the whole transaction is undone. Such a refusal is a
 * trigger that stays until it is dropped by name, so the order of the steps inside a test matters.
 */
#include "storage/company_fixture.h"
#include "storage/entity_repo.h"
#include "storage/repo.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

class RepoTest : public test::CompanyTest {
protected:
    // Tests compare this count before and after a call instead of with a fixed number, because the
    // company already holds entities of its own, such as the address with id 2.
    qint64 entities() { return count(QStringLiteral("entities")); }

    // The total is a plain constant, not a sum of the items stored with it: two lines of 2 at 100
    // would make 400, not 1250. The id stays unset, since the database gives it out on insert.
    InvoiceModel invoice(const QString& name) {
        InvoiceModel rec;
        rec.name = name;
        rec.flow = FlowKind::incoming;
        rec.total = 1250;
        return rec;
    }

    // The order of the names matters: items get no idx here, so their position in the list later
    // becomes their number.
    static std::vector<LineItemModel> lines(std::initializer_list<const char*> names) {
        std::vector<LineItemModel> out;
        for (const char* name : names) {
            LineItemModel item;
            item.name = QString::fromUtf8(name);
            item.price = 100;
            item.qty = 2;
            out.push_back(item);
        }
        return out;
    }

    // Each argument has three states that an update treats differently: nullopt leaves the stored
    // rows alone, an empty vector deletes them, and a filled one replaces them.
    static ItemLists invoiceLists(const std::optional<std::vector<LineItemModel>>& items,
                                  const std::optional<std::vector<ChargeItemModel>>& charges) {
        // The callbacks set the owner only once the invoice has an id, which for a new invoice is
        // after its insert. The empty second argument means no extra step per item.
        return {ItemList(InsItems<LineItemModel>::process(
                    items, {}, [](qint64 id, LineItemModel& item) { item.invoiceId = id; },
                    QStringLiteral("line_items"))),
                ItemList(InsItems<ChargeItemModel>::process(
                    charges, {}, [](qint64 id, ChargeItemModel& item) { item.invoiceId = id; },
                    QStringLiteral("charge_items")))};
    }

    // Puts number and name into one string, such as "0:a", so a single comparison checks the
    // numbering and the order together. The idx column must hold an integer, because std::get
    // throws on any other type.
    QStringList lineNames(qint64 invoiceId) {
        QStringList names;
        for (const Row& row :
             rows(QStringLiteral("SELECT name, idx FROM line_items WHERE invoice_id = ? ORDER BY idx;"),
                  {invoiceId})) {
            names << QStringLiteral("%1:%2")
                         .arg(std::get<qint64>(row.value(QStringLiteral("idx"))))
                         .arg(std::get<QString>(row.value(QStringLiteral("name"))));
        }
        return names;
    }

    // Adds a catalogue record with its stock and checks the three rows share one id.
    template <InventoryRecord T>
    void addsWithInventory() {
        // The table name comes from the kind of T, so the same body serves all three catalogue
        // types.
        const QString table = EntityKindExt::toTable(T::entityKind);
        T record;
        record.name = QStringLiteral("Chair");
        record.note = QStringLiteral("oak, hand made");
        InventoryModel stock;
        stock.price = 2599;
        stock.mu = QStringLiteral("pcs");
        stock.qty = 3;
        record.inventory = stock;

        const Res<T> added = EntityRepo::addWithInventoryTxn(db(), record);
        // A failed ASSERT returns from this helper only, not from the calling test, so the
        // remaining types are still checked.
        ASSERT_TRUE(added.isOk()) << added.errorText().toStdString();
        const T& stored = *added.value();
        ASSERT_TRUE(stored.id);
        EXPECT_TRUE(stored.created);
        // The returned model carries a single space in place of the note, which tells a list row
        // that a note exists without loading it. The full text is looked up in entities further
        // down.
        EXPECT_EQ(stored.note, QStringLiteral(" ")) << "returned in its list-row form";
        ASSERT_TRUE(stored.inventory);
        EXPECT_EQ(stored.inventory->id, stored.id);
        EXPECT_EQ(stored.inventory->entity->id, stored.id);
        EXPECT_EQ(count(table, QStringLiteral("id = ?"), {*stored.id}), 1) << table.toStdString();
        const auto inventory = rows(QStringLiteral("SELECT * FROM inventory WHERE id = ?;"), {*stored.id});
        ASSERT_EQ(inventory.size(), 1u);
        // The comparison covers the stored type as well as the number: price must come back as an
        // integer and qty as a floating-point value, so 3 in place of 3.0 would not match.
        EXPECT_EQ(inventory.front().value(QStringLiteral("price")), DbValue(qint64{2599}));
        EXPECT_EQ(inventory.front().value(QStringLiteral("qty")), DbValue(3.0));
        const auto entity = rows(QStringLiteral("SELECT * FROM entities WHERE id = ?;"), {*stored.id});
        EXPECT_EQ(entity.front().value(QStringLiteral("note")), DbValue(QStringLiteral("oak, hand made")));
        // Products, variants and materials share the entities table, and this number is what tells
        // their rows apart there.
        EXPECT_EQ(entity.front().value(QStringLiteral("kind")), DbValue(enumPos(T::entityKind)));
    }
};

} // namespace

// The three calls share one database. That works because the helper looks up rows by the id it has
// just received and doesn't count whole tables.
TEST_F(RepoTest, CatalogueRecordsAreWrittenWithTheirInventoryUnderOneId) {
    addsWithInventory<ProductModel>();
    addsWithInventory<VariantModel>();
    addsWithInventory<MaterialModel>();
}

TEST_F(RepoTest, AFailedInventoryInsertLeavesNoRow) {
    test::LogCapture log;
    failOn(QStringLiteral("INSERT"), QStringLiteral("inventory"));
    const qint64 before = entities();
    // The product brings no inventory, yet the call still tries to insert an inventory row, and
    // that is what the trigger refuses here.
    const Res<ProductModel> added = EntityRepo::addWithInventoryTxn(db(), ProductModel{});
    // The message names the step that was refused, not the product that was being added.
    EXPECT_EQ(added.error(), QStringLiteral("Couldn't add Inventory to database."));
    EXPECT_EQ(entities(), before);
    EXPECT_EQ(count(QStringLiteral("products")), 0);
    EXPECT_EQ(count(QStringLiteral("inventory")), 0);
}

// Works in three stages by lifting one trigger at a time: first no table may be updated, then only
// inventory, and at last entities is open while inventory refuses again.
TEST_F(RepoTest, UpdatesWriteOnlyWhatChanged) {
    ProductModel product;
    product.name = QStringLiteral("Lamp");
    const qint64 id = *EntityRepo::addWithInventoryTxn(db(), product).value()->id;
    VendorModel vendor;
    vendor.name = QStringLiteral("Supplier");
    const qint64 vendorId = *EntityRepo::addTxn(db(), vendor).value()->id;

    // From here on any write fails loudly: a record holding nothing but its id must not write at all.
    for (const char* table : {"entities", "products", "inventory", "vendors"}) {
        failOn(QStringLiteral("UPDATE"), QString::fromUtf8(table));
    }
    ProductModel onlyId;
    onlyId.id = id;
    // The inventory is present but has no field set, which must count as no change, just like a
    // product holding only its id.
    onlyId.inventory = InventoryModel{};
    const Res<ProductModel> untouched = EntityRepo::updateWithInventoryTxn(db(), onlyId);
    EXPECT_TRUE(untouched.isOk()) << untouched.errorText().toStdString();
    // Success without a value is how an update reports that there was nothing to write. The
    // restocking below does write and therefore returns a value.
    EXPECT_FALSE(untouched.hasValue());
    VendorModel vendorOnlyId;
    vendorOnlyId.id = vendorId;
    EXPECT_TRUE(EntityRepo::updateTxn(db(), vendorOnlyId).isOk());

    // Only the inventory trigger goes. The ones on entities and products stay, so the next update
    // can succeed only if it leaves those two tables alone.
    ASSERT_TRUE(db().exec(QStringLiteral("DROP TRIGGER fail_UPDATE_inventory;")).isOk());
    ProductModel stock;
    stock.id = id;
    stock.inventory = InventoryModel{};
    stock.inventory->qty = 7.5;
    const Res<ProductModel> restocked = EntityRepo::updateWithInventoryTxn(db(), stock);
    ASSERT_TRUE(restocked.isOk()) << restocked.errorText().toStdString();
    EXPECT_TRUE(restocked.hasValue());
    EXPECT_EQ(rows(QStringLiteral("SELECT qty FROM inventory WHERE id = ?;"), {id})
                  .front()
                  .value(QStringLiteral("qty")),
              DbValue(7.5));

    // A change of the shared row is written, and comes back stripped; a refused write rolls back the rest.
    ASSERT_TRUE(db().exec(QStringLiteral("DROP TRIGGER fail_UPDATE_entities;")).isOk());
    test::LogCapture log;
    ProductModel renamed;
    renamed.id = id;
    renamed.name = QStringLiteral("Desk lamp");
    renamed.inventory = InventoryModel{};
    renamed.inventory->price = 990;
    // The entities trigger is gone by now, so the new name is free to be written and only the new
    // price is refused. Finding "Lamp" afterwards shows that both changes stand or fall together.
    failOn(QStringLiteral("UPDATE"), QStringLiteral("inventory"));
    EXPECT_EQ(EntityRepo::updateWithInventoryTxn(db(), renamed).error(),
              QStringLiteral("Couldn't update Inventory in database."));
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM entities WHERE id = ?;"), {id})
                  .front()
                  .value(QStringLiteral("name")),
              DbValue(QStringLiteral("Lamp")));
    // A model without an id is an error, unlike the vendor above, which had an id and merely
    // nothing to change.
    EXPECT_EQ(EntityRepo::updateTxn(db(), VendorModel{}).error(),
              QStringLiteral("Couldn't update Entity in database."));
}

// The edit holds nothing but the invoice id, so the item lists alone decide what each update does.
// The stages build on each other: two lines, then three in a new order, then no charges, then no
// lines.
TEST_F(RepoTest, InvoiceItemsAreReplacedAsAWholeAndRenumbered) {
    ChargeItemModel shipping;
    shipping.name = QStringLiteral("Shipping");
    shipping.amt = 500;
    const Res<InvoiceModel> added = EntityRepo::addWithListsTxn(
        db(), invoice(QStringLiteral("INV-1")), invoiceLists(lines({"a", "b"}), std::vector{shipping}));
    ASSERT_TRUE(added.isOk()) << added.errorText().toStdString();
    const qint64 id = *added.value()->id;
    // Numbering starts at 0 and follows the list order.
    EXPECT_EQ(lineNames(id), (QStringList{QStringLiteral("0:a"), QStringLiteral("1:b")}));
    EXPECT_EQ(count(QStringLiteral("charge_items"), QStringLiteral("invoice_id = ?"), {id}), 1);

    test::LogCapture log;
    // The column that ties item rows to their invoice. The update needs it to find the old rows it
    // has to replace, and the counts below filter on it too.
    const QString owner = QStringLiteral("invoice_id");
    InvoiceModel edit;
    edit.id = id;
    // New order, and charges not given: they stay as they are.
    ASSERT_TRUE(
        EntityRepo::updateWithListsTxn(db(), edit, owner, invoiceLists(lines({"c", "a", "b"}), std::nullopt))
            .isOk());
    // Numbers are given afresh and not kept with the item: "a" moves from 0 to 1 and "b" from 1 to
    // 2, because "c" now comes first.
    EXPECT_EQ(lineNames(id),
              (QStringList{QStringLiteral("0:c"), QStringLiteral("1:a"), QStringLiteral("2:b")}));
    EXPECT_EQ(count(QStringLiteral("charge_items"), QStringLiteral("invoice_id = ?"), {id}), 1);

    // An empty list deletes them all; a list that is nothing keeps them.
    ASSERT_TRUE(EntityRepo::updateWithListsTxn(db(), edit, owner,
                                               invoiceLists(std::nullopt, std::vector<ChargeItemModel>{}))
                    .isOk());
    EXPECT_EQ(lineNames(id).size(), 3);
    EXPECT_EQ(count(QStringLiteral("charge_items"), QStringLiteral("invoice_id = ?"), {id}), 0);
    ASSERT_TRUE(EntityRepo::updateWithListsTxn(db(), edit, owner,
                                               invoiceLists(std::vector<LineItemModel>{}, std::nullopt))
                    .isOk());
    EXPECT_EQ(count(QStringLiteral("line_items"), QStringLiteral("invoice_id = ?"), {id}), 0);

    // A refused item row leaves neither the invoice nor any item behind.
    failOn(QStringLiteral("INSERT"), QStringLiteral("charge_items"));
    const qint64 before = entities();
    // Only charge_items refuses, while the line "x" would be accepted on its own. The failure must
    // therefore take the line and the invoice with it.
    EXPECT_EQ(EntityRepo::addWithListsTxn(db(), invoice(QStringLiteral("INV-2")),
                                          invoiceLists(lines({"x"}), std::vector{shipping}))
                  .error(),
              QStringLiteral("Couldn't add charge_items records to database."));
    EXPECT_EQ(entities(), before);
    // The one invoice left is INV-1. The line count can be 0 for the whole table because INV-1
    // lost its last lines in the step before.
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);
    EXPECT_EQ(count(QStringLiteral("line_items")), 0);
}

// Follows the relations row through its life: created together with a person, added later to an
// address that had none, then changed in place, and finally refused so that the person goes too.
TEST_F(RepoTest, PeopleAndAddressesCarryTheirRelationRow) {
    VendorModel vendor;
    vendor.name = QStringLiteral("Supplier");
    // Copied into a variable of its own, because the result it is read from is a temporary that
    // ends with this statement.
    const VendorModel storedVendor = *EntityRepo::addTxn(db(), vendor).value();

    PersonModel person;
    person.name = QStringLiteral("Ada");
    person.info = QStringLiteral("ada@example.com");
    RelationModel theirs;
    theirs.kind = RelationKind::other;
    // The whole vendor sits in the model, but the relations row keeps only its id, in vendor_id.
    theirs.vendor = storedVendor;
    person.relation = theirs;
    const Res<PersonModel> added = EntityRepo::addWithRelationTxn(db(), person);
    ASSERT_TRUE(added.isOk()) << added.errorText().toStdString();
    const qint64 id = *added.value()->id;
    EXPECT_EQ(added.value()->relation->id, id);
    const auto relation = rows(QStringLiteral("SELECT * FROM relations WHERE id = ?;"), {id});
    ASSERT_EQ(relation.size(), 1u);
    EXPECT_EQ(relation.front().value(QStringLiteral("vendor_id")), DbValue(*storedVendor.id));
    // The kind is stored as a number: "other" is 1 here, and "own" is 0 in the address check
    // below.
    EXPECT_EQ(relation.front().value(QStringLiteral("kind")), DbValue(qint64{1}));
    EXPECT_EQ(count(QStringLiteral("people"), QStringLiteral("id = ?"), {id}), 1);

    // "Headquarters" starts without a relations row; changing its owner creates one, later changes write it.
    const qint64 headquarters = 2;
    ASSERT_EQ(count(QStringLiteral("relations"), QStringLiteral("id = ?"), {headquarters}), 0);
    AddressModel address;
    address.id = headquarters;
    address.relation = theirs;
    ASSERT_TRUE(EntityRepo::updateWithRelationTxn(db(), address).isOk());
    address.relation->kind = RelationKind::own;
    address.relation->vendor = VendorModel{};
    // A vendor id of 0 stands for no vendor and must reach the table as NULL, not as 0.
    address.relation->vendor->id = 0;
    ASSERT_TRUE(EntityRepo::updateWithRelationTxn(db(), address).isOk());
    const auto owned = rows(QStringLiteral("SELECT * FROM relations WHERE id = ?;"), {headquarters});
    // Exactly one row after two updates: the first created it and the second changed it without
    // adding another.
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned.front().value(QStringLiteral("kind")), DbValue(qint64{0}));
    EXPECT_TRUE(isNull(owned.front().value(QStringLiteral("vendor_id"))));

    test::LogCapture log;
    failOn(QStringLiteral("INSERT"), QStringLiteral("relations"));
    const qint64 before = entities();
    // The same person as before can be added again because a new id is given out each time, so
    // only the trigger stands in the way. The single person counted below is the one from the
    // first call.
    EXPECT_EQ(EntityRepo::addWithRelationTxn(db(), person).error(),
              QStringLiteral("Couldn't add item to database."));
    EXPECT_EQ(entities(), before);
    EXPECT_EQ(count(QStringLiteral("people")), 1);
}

// Tries the two refusals first, while the invoice still exists, and checks after each that it is
// still there. Only then are the real deletions run.
TEST_F(RepoTest, DeletingARecordTakesEverythingItOwns) {
    ChargeItemModel fee;
    fee.name = QStringLiteral("Fee");
    fee.amt = 100;
    const qint64 id = *EntityRepo::addWithListsTxn(db(), invoice(QStringLiteral("INV-9")),
                                                   invoiceLists(lines({"a", "b"}), std::vector{fee}))
                           .value()
                           ->id;
    // Even an empty product gets an inventory row, so the check at the end has one to find
    // missing.
    const qint64 productId = *EntityRepo::addWithInventoryTxn(db(), ProductModel{}).value()->id;

    test::LogCapture log;
    // The callback has a say in the deletion: when it returns an error, the caller gets that error
    // unchanged and the invoice stays.
    const ResV refused = EntityRepo::deleteTxn(db(), m_files, id, EntityKind::invoice,
                                               [] { return ResV(resErr(QStringLiteral("not now"))); });
    EXPECT_EQ(refused.error(), QStringLiteral("not now"));
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);

    // The id exists but belongs to an invoice, so deleting it as a product fails. An id that no
    // longer exists at all, as in the repeated deletion below, counts as success.
    EXPECT_EQ(EntityRepo::deleteTxn(db(), m_files, id, EntityKind::product).error(),
              QStringLiteral("Couldn't delete Product from database."))
        << "an id of another kind is left alone";
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);

    ASSERT_TRUE(EntityRepo::deleteTxn(db(), m_files, id, EntityKind::invoice).isOk());
    ASSERT_TRUE(EntityRepo::deleteTxn(db(), m_files, productId, EntityKind::product).isOk());
    EXPECT_TRUE(EntityRepo::deleteTxn(db(), m_files, productId, EntityKind::product).isOk())
        << "deleting what is gone already is no error";
    for (const char* table : {"invoices", "line_items", "charge_items", "products", "inventory"}) {
        EXPECT_EQ(count(QString::fromUtf8(table)), 0) << table;
    }
    // Looks for the two ids instead of an empty table, since the company keeps other entities that
    // must survive.
    EXPECT_EQ(count(QStringLiteral("entities"), QStringLiteral("id IN (?, ?)"), {id, productId}), 0);
}

// Covers the generic calls on a table without an entities row. The settings row with id 1 must
// exist beforehand, because an update doesn't create it.
TEST_F(RepoTest, PlainRows) {
    SettingsModel settings;
    settings.id = 1;
    settings.themeKind = ThemeKind::dark;
    ASSERT_TRUE(Repo::update(db(), QStringLiteral("settings"), settings).isOk());
    const auto read = Repo::info(db(), QStringLiteral("settings"), 1,
                                 [](const Row& row) { return SettingsModel::fromMap(row); });
    ASSERT_TRUE(read.hasValue());
    EXPECT_EQ(read.value()->themeKind, ThemeKind::dark);
    // The color was not part of the update, so it must still have the value the row held before:
    // unset fields are left out and not overwritten.
    EXPECT_EQ(read.value()->color, Argb{0xFFA67DE8});
    // A missing row is reported as a result without a value.
    EXPECT_FALSE(Repo::info(db(), QStringLiteral("settings"), 5, [](const Row& row) {
                     return SettingsModel::fromMap(row);
                 }).hasValue());
    SettingsModel nothing;
    nothing.id = 1;
    const Res<SettingsModel> unchanged = Repo::update(db(), QStringLiteral("settings"), nothing);
    EXPECT_TRUE(unchanged.isOk());
    EXPECT_FALSE(unchanged.hasValue());
}
