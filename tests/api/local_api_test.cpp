/*
 * Exercises LocalApi against real company folders and SQLite files, checking each write by reading
 * it back through the facade, with plain SQL or on disk. Tests on records run with a fresh company
 * already open, while tests on companies themselves start with none open and open, rename, lock or
 * delete them on their own. Failures in the middle of a write are forced with an SQL trigger that
 * refuses one kind of statement on one table, so that rollback can be observed. Locking between
 * running copies is checked with a second LocalApi, with hand-written lock files and by starting
 * this same test binary as another process.
 */
#include "api/local_api.h"
#include "io/assets.h"
#include "io/fake_platform.h"
#include "model/msg.h"
#include "model/sql_ext.h"
#include "storage/company_repo.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QSysInfo>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sys/file.h>

using namespace Qt::StringLiterals;

namespace {

// The open company as the state layer reports it: the record loadCompany answered.
class StateCompany final : public CurrentCompany {
public:
    // Answers whatever the test stored last. Loading or unloading through the facade does not
    // change it, so after unloadCompany it still holds the company that was open.
    CompanyModel currentCompany() const override { return m_company; }

    // Assigned directly by ApiTest::SetUp; it stays a default record in the tests that start
    // without an open company.
    CompanyModel m_company;
};

// Folder with one subfolder per company, worked out anew at each call. The tests append to it, for
// example "/Acme/database.db" for the database of the company Acme.
QString docsDir() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u"/Morvane"_s;
}

// A model with nothing but the name, which is enough to add, open or delete a company. A rename
// also needs the id, which the caller sets itself.
CompanyModel named(const QString& name) {
    CompanyModel company;
    company.name = name;
    return company;
}

// A file that cannot be opened gives a marker text instead of an empty string, so a comparison
// with the expected content fails and shows why.
QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : u"<unreadable>"_s;
}

// How many descriptors of this process are open on the file: an open SQLite connection holds one.
int openHandles(const QString& path) {
    // The links under /proc name the resolved path, so the path is resolved too before comparing.
    // A file that does not exist resolves to an empty string.
    const QString target = QFileInfo(path).canonicalFilePath();
    int handles = 0;
    // On Linux each entry here is a symbolic link from a descriptor number to what it has open.
    // QDir::System keeps the entries that are not plain files in the listing.
    for (const QFileInfo& fd : QDir(u"/proc/self/fd"_s).entryInfoList(QDir::Files | QDir::System)) {
        // Without the check for an empty target, a missing file would match a descriptor whose
        // link target reads as empty, and be counted as open.
        if (!target.isEmpty() && fd.symLinkTarget() == target) {
            ++handles;
        }
    }
    return handles;
}

/*
 * A new company created and opened through the facade, removed again after each test. The connection the
 * tests use for plain SQL is the facade's own: one file has one connection.
 */
class ApiTest : public testing::Test {
protected:
    // Adding a company does not open it, so it is then loaded, and the loaded record is handed to
    // the state object. A fatal failure here makes gtest skip the test body but still run
    // TearDown.
    void SetUp() override {
        // Counts on across the tests of one process ("Api Company 1", "Api Company 2"), so a
        // folder that one test failed to remove does not collide with the next test's company.
        static int next = 0;
        const Res<CompanyModel> added = m_api.addCompany(named(u"Api Company %1"_s.arg(++next)));
        ASSERT_TRUE(added.isOk()) << added.errorText().toStdString();
        // Taken from the answer rather than the request, because the folder and database paths are
        // built from the stored name.
        m_name = *added.value()->name;
        const Res<CompanyModel> loaded = m_api.loadCompany(named(m_name));
        ASSERT_TRUE(loaded.hasValue()) << loaded.errorText().toStdString();
        m_state.m_company = *loaded.value();
    }

    // Closes the company before its folder is deleted. A test may have unloaded it already, which
    // is fine because unloading twice succeeds. The delete goes through the repository, not
    // through the facade's rules.
    void TearDown() override {
        m_api.unloadCompany();
        CompanyRepo::deleteCompany(named(m_name));
    }

    QString companyDir() const { return docsDir() + u'/' + m_name; }
    QString dbPath() const { return companyDir() + u"/database.db"_s; }

    // Asks the repository for the connection at each call and keeps it in m_db, so the returned
    // reference outlives the temporary result. The company's database must be one that can be
    // opened.
    Database& db() {
        m_db = *CompanyRepo::openDb(named(m_name)).value();
        return *m_db;
    }

    // Table and condition are pasted into the SQL text and only the arguments are bound, so pass
    // nothing but literals of the tests there. The default condition "1" counts the whole table.
    qint64 count(const QString& table, const QString& where = u"1"_s, const std::vector<DbValue>& args = {}) {
        const auto rows = db().query(u"SELECT COUNT(*) AS n FROM "_s + table + u" WHERE "_s + where, args);
        EXPECT_TRUE(rows.isOk()) << table.toStdString();
        // COUNT(*) answers exactly one row, so front() is there. A failed query gives -1, which no
        // real count equals, so the caller's comparison fails as well.
        return rows.isOk() ? *SqlMapExt::intDb(rows.value()->front(), u"n"_s) : -1;
    }

    // Every later statement of the event on the table fails, as a full disk or a broken row would.
    void failOn(const QString& event, const QString& table) {
        // The trigger has a fixed name, so one refusal can be active at a time. RAISE(ABORT)
        // undoes the refused statement but leaves the surrounding transaction open with its
        // earlier writes; that those vanish too is the facade's own work, which is what the tests
        // check.
        ASSERT_TRUE(db().exec(u"CREATE TRIGGER refuse BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'refused by "
                              u"test'); END;"_s.arg(event, table))
                        .isOk());
    }
    // Needed after each failOn before the table can be written again and before the next failOn.
    // The trigger is part of the database's schema and would otherwise stay.
    void allow() { ASSERT_TRUE(db().exec(u"DROP TRIGGER refuse;"_s).isOk()); }

    // Reports a failed add but carries on with a default record: gtest's ASSERT macros return
    // without a value and so cannot be used in a function that returns one.
    template <EntityRecord T>
    T add(T record) {
        const Res<T> added = m_api.add<T>(std::move(record));
        EXPECT_TRUE(added.hasValue()) << added.errorText().toStdString();
        return added.value().value_or(T());
    }

    // The numbers are relied on elsewhere: price 1500 is read back after an add, and the stock of
    // 4 becomes 9 when a movement of 5 is procured.
    ProductModel product(const QString& name) {
        ProductModel record;
        record.name = name;
        record.inventory = InventoryModel();
        record.inventory->price = 1500;
        record.inventory->qty = 4;
        return record;
    }

    VendorModel vendor(const QString& name) {
        VendorModel record;
        record.name = name;
        return record;
    }

    // Works on its own copy, so the caller's record keeps its relation. Whatever relation the copy
    // had is replaced as a whole, and without a vendor argument the new one has none.
    template <typename T>
    static T withRelation(T record, RelationKind kind,
                          const std::optional<VendorModel>& vendor = std::nullopt) {
        record.relation = RelationModel();
        record.relation->kind = kind;
        record.relation->vendor = vendor;
        return record;
    }

    // A line typed by hand: it has its own name and no link to stock.
    static LineItemModel line(const QString& name, qint64 price, double qty) {
        LineItemModel item;
        item.name = name;
        item.price = price;
        item.qty = qty;
        return item;
    }

    // Sets no name, so a name read back must come from the linked record. Callers pass a product's
    // or variant's own id, since its inventory row has the same id.
    static LineItemModel linkedLine(qint64 inventoryId, qint64 price, double qty) {
        LineItemModel item;
        item.link = InventoryModel();
        item.link->id = inventoryId;
        item.price = price;
        item.qty = qty;
        return item;
    }

    // The own address "Headquarters" every new company starts with, as stored.
    AddressModel headquarters() {
        // A new company has fixed ids that the tests rely on: 1 is the company itself and 2 is
        // this address.
        const Res<AddressModel> read = m_api.get<AddressModel>(2);
        EXPECT_TRUE(read.hasValue()) << read.errorText().toStdString();
        return read.value().value_or(AddressModel());
    }

    // Adds with a later insert refused (nothing stays), then adds, reads, updates, lists and deletes.
    template <EntityRecord T>
    void roundTrip(const T& record, const QString& laterTable) {
        // The caller runs this for ten records in one test, so the trace tells which kind a
        // failure belongs to.
        SCOPED_TRACE(EntityKindExt::toDisplayName(T::entityKind).toStdString());
        // Measured rather than assumed, as the company's own rows and the linked records of the
        // test are already stored.
        const qint64 before = count(u"entities"_s);

        // The table must be one that is written after the row in entities. Then an unchanged count
        // shows that the earlier insert was rolled back, not merely that nothing was attempted.
        failOn(u"INSERT"_s, laterTable);
        EXPECT_TRUE(m_api.add<T>(record).isErr());
        EXPECT_EQ(count(u"entities"_s), before);
        allow();

        // The same record again, now with nothing refused, so the first failure is shown to come
        // from the trigger and to leave no obstacle behind.
        const Res<T> added = m_api.add<T>(record);
        ASSERT_TRUE(added.hasValue()) << added.errorText().toStdString();
        const qint64 id = *added.value()->id;
        EXPECT_EQ(count(EntityKindExt::toTable(T::entityKind), u"id = ?"_s, {id}), 1);

        const Res<T> read = m_api.get<T>(id);
        ASSERT_TRUE(read.hasValue()) << read.errorText().toStdString();
        EXPECT_EQ(read.value()->name, record.name);

        // Edits the record as read, because it carries the id and the linked rows, which the
        // record passed in may lack.
        T edit = *read.value();
        edit.name = *record.name + u" (edited)"_s;
        const Res<T> updated = m_api.update<T>(edit);
        ASSERT_TRUE(updated.isOk()) << updated.errorText().toStdString();
        EXPECT_EQ(m_api.get<T>(id).value()->name, edit.name);

        // A limit of 0 must not mean "no rows", since the record has to be found in the answer.
        ListReq all;
        all.limit = 0;
        const Res<std::vector<T>> listed = m_api.list<T>(all);
        ASSERT_TRUE(listed.hasValue()) << listed.errorText().toStdString();
        // Searched by id, so neither the order of the list nor the other records in it matter.
        const auto row = std::find_if(listed.value()->begin(), listed.value()->end(),
                                      [&](const T& rec) { return rec.id == id; });
        // Fatal on purpose: the iterator is dereferenced right after.
        ASSERT_NE(row, listed.value()->end());
        EXPECT_EQ(row->name, edit.name);

        const ResV deleted = m_api.deleteEntity(id, T::entityKind);
        ASSERT_TRUE(deleted.isOk()) << deleted.errorText().toStdString();
        // A record that does not exist is a successful result without a value, not an error.
        const Res<T> gone = m_api.get<T>(id);
        EXPECT_TRUE(gone.isOk() && !gone.hasValue());
        EXPECT_EQ(count(u"entities"_s), before);
    }

    // Declared before m_api, which is built from the platform and the state. Members are destroyed
    // in reverse order, so both outlive the facade.
    test::FakePlatform m_platform;
    StateCompany m_state;
    LocalApi m_api{m_state, m_platform};
    // Kept apart from the facade so that TearDown can still find the company after a test has
    // closed it.
    QString m_name;
    // Keeps the connection last handed out by db() alive.
    std::shared_ptr<Database> m_db;
};

} // namespace

// Builds a record of each kind and sends it through roundTrip. Records that others link to (the
// product, the supplier, the depot and an invoice) are stored first, because a link needs the id
// of a stored row.
TEST_F(ApiTest, EveryKindRoundTripsAndALaterInsertFailureLeavesNothing) {
    const ProductModel chair = add(product(u"Chair"_s));
    const VendorModel supplier = add(vendor(u"Supplier"_s));
    const AddressModel depot = add(withRelation(AddressModel(), RelationKind::other, supplier));

    VariantModel variant;
    variant.name = u"Oak"_s;
    variant.product = chair;
    variant.inventory = InventoryModel();

    MaterialModel material;
    material.name = u"Plank"_s;
    material.inventory = InventoryModel();
    material.inventory->mu = u"m"_s;

    PersonModel person = withRelation(PersonModel(), RelationKind::other, supplier);
    person.name = u"Ann"_s;
    person.info = u"ann@example.com"_s;

    AddressModel address = withRelation(AddressModel(), RelationKind::own);
    address.name = u"Shop"_s;
    address.info = u"1 High Street"_s;

    InvoiceModel invoice;
    invoice.name = u"INV-1"_s;
    invoice.vendor = supplier;
    // One line typed by hand and one linked to stock, so both forms of line are written and read.
    invoice.items = std::vector{line(u"Desk"_s, 1000, 2), linkedLine(*chair.id, 250, 1)};
    ChargeItemModel shipping;
    shipping.name = u"Shipping"_s;
    shipping.amt = 300;
    invoice.charges = std::vector{shipping};

    // The payment links to an invoice, so one has to be stored before it. The lambda only builds
    // the record in place.
    const InvoiceModel paid = add([&] {
        InvoiceModel rec;
        rec.name = u"INV-0"_s;
        return rec;
    }());
    PaymentModel payment;
    payment.name = u"Transfer"_s;
    payment.invoice = paid;
    payment.amt = 500;

    BoxModel box;
    box.name = u"Box A"_s;
    box.addr = headquarters();
    box.inventory = chair.inventory;
    box.qty = 3;

    MovementModel movement;
    movement.name = u"Delivery"_s;
    movement.addrFrom = depot;
    movement.addrTo = headquarters();
    MovementItemModel item;
    item.link = chair.inventory;
    item.kind = EntityKind::product;
    item.qty = 2;
    item.content = u"Chair"_s;
    movement.items = std::vector{item};

    // Each call leaves as many entities as it found and deletes just the record it added, so the
    // linked records stay valid for the calls after it. An invoice is refused at its charges and a
    // movement at its items, the rows that belong to them.
    roundTrip(product(u"Table"_s), u"inventory"_s);
    roundTrip(variant, u"inventory"_s);
    roundTrip(material, u"inventory"_s);
    roundTrip(vendor(u"Carrier"_s), u"vendors"_s);
    roundTrip(person, u"relations"_s);
    roundTrip(address, u"relations"_s);
    roundTrip(invoice, u"charge_items"_s);
    roundTrip(payment, u"payments"_s);
    roundTrip(box, u"boxes"_s);
    roundTrip(movement, u"movement_items"_s);
}

// One id is shared by the rows that make up a record. A person with a relation has one row in each
// of three tables, and a product's inventory has the product's id, which linkedLine depends on.
TEST_F(ApiTest, AddsWriteTheOwnedRowsUnderTheRecordsId) {
    const PersonModel ann = add(withRelation(
        [] {
            PersonModel rec;
            rec.name = u"Ann"_s;
            return rec;
        }(),
        RelationKind::own));
    // Fatal because the loop below dereferences the id.
    ASSERT_TRUE(ann.id);
    for (const QString& table : {u"entities"_s, u"people"_s, u"relations"_s}) {
        EXPECT_EQ(count(table, u"id = ?"_s, {*ann.id}), 1) << table.toStdString();
    }

    const ProductModel chair = add(product(u"Chair"_s));
    ASSERT_TRUE(chair.inventory);
    EXPECT_EQ(chair.inventory->id, chair.id);
    EXPECT_EQ(m_api.get<ProductModel>(*chair.id).value()->inventory->price, 1500);
}

// An update that breaks off at its charges must leave the name, the lines and the total as they
// were, although the edit changes the first two.
TEST_F(ApiTest, AnInvoiceUpdateThatFailsKeepsTheStoredInvoiceAndItsLines) {
    InvoiceModel invoice;
    invoice.name = u"INV-7"_s;
    // 2 desks at 1000 make the total of 2000 that is expected again at the end.
    invoice.items = std::vector{line(u"Desk"_s, 1000, 2)};
    const InvoiceModel stored = add(invoice);

    InvoiceModel edit = *m_api.get<InvoiceModel>(*stored.id).value();
    edit.name = u"INV-8"_s;
    // Had the edit gone through, there would be two lines and a total of 300 + 900 - 100 = 1100,
    // so a partly kept update would show in the checks below.
    edit.items = std::vector{line(u"Lamp"_s, 300, 1), line(u"Rug"_s, 900, 1)};
    ChargeItemModel discount;
    discount.name = u"Discount"_s;
    discount.amt = -100;
    edit.charges = std::vector{discount};
    failOn(u"INSERT"_s, u"charge_items"_s);
    EXPECT_TRUE(m_api.update<InvoiceModel>(edit).isErr());
    // Lifted before reading, so the rest of the test runs on an ordinary database.
    allow();

    const InvoiceModel read = *m_api.get<InvoiceModel>(*stored.id).value();
    EXPECT_EQ(read.name, u"INV-7"_s);
    EXPECT_EQ(read.total, 2000);
    // Fatal because front() on an empty list is undefined.
    ASSERT_EQ(read.items->size(), 1u);
    EXPECT_EQ(read.items->front().name, u"Desk"_s);
}

// Checks that lines come back by their stored index and not by their place in the table, and that
// a line linked to a variant is named after both the product and the variant.
TEST_F(ApiTest, GetInvoiceReadsItemsInTheirOrderWithVariantFullNames) {
    const ProductModel chair = add(product(u"Chair"_s));
    VariantModel oak;
    oak.name = u"Oak"_s;
    oak.product = chair;
    oak.inventory = InventoryModel();
    const VariantModel storedOak = add(oak);

    InvoiceModel invoice;
    invoice.name = u"INV-2"_s;
    invoice.items =
        std::vector{line(u"First"_s, 100, 1), linkedLine(*storedOak.id, 200, 1), line(u"Third"_s, 300, 1)};
    // The three lines cost 100, 200 and 300 at a quantity of 1, which gives the total of 600
    // checked below.
    const qint64 id = *add(invoice).id;

    // Rows stored out of their order still read in it.
    ASSERT_TRUE(db().exec(u"CREATE TEMP TABLE kept AS SELECT * FROM line_items ORDER BY idx DESC;"
                          u"DELETE FROM line_items;"
                          u"INSERT INTO line_items SELECT * FROM kept;"
                          u"DROP TABLE kept;"_s)
                    .isOk());

    const Res<InvoiceModel> read = m_api.get<InvoiceModel>(id);
    ASSERT_TRUE(read.hasValue()) << read.errorText().toStdString();
    QStringList names;
    for (const LineItemModel& item : *read.value()->items) {
        names << item.name.value_or(u"<none>"_s);
    }
    // The second line was saved without a name; "Chair [Oak]" is the product's name with the
    // variant's in brackets.
    EXPECT_EQ(names, (QStringList{u"First"_s, u"Chair [Oak]"_s, u"Third"_s}));
    // An invoice without charges is read with an empty list, which differs from a list that is
    // absent.
    ASSERT_TRUE(read.value()->charges);
    EXPECT_TRUE(read.value()->charges->empty());
    EXPECT_EQ(read.value()->total, 600);

    // No record has this id, so the read succeeds without a value.
    const Res<InvoiceModel> none = m_api.get<InvoiceModel>(9999);
    EXPECT_TRUE(none.isOk() && !none.hasValue());
}

// Covers two things: updating a record that has no relation row yet must create one, and a vendor
// reached through a link is shown under its present name.
TEST_F(ApiTest, RelationUpdatesInsertTheMissingRowAndReadTheVendorsName) {
    VendorModel supplier = add(vendor(u"Supplier Ltd"_s));

    // "Headquarters" starts without a relations row.
    EXPECT_EQ(count(u"relations"_s, u"id = 2"_s), 0);
    // A plain UPDATE would touch no row here, as the address has none in relations; the count
    // below proves that one was inserted.
    AddressModel edit = withRelation(headquarters(), RelationKind::other, supplier);
    const Res<AddressModel> updated = m_api.update<AddressModel>(edit);
    ASSERT_TRUE(updated.isOk()) << updated.errorText().toStdString();
    EXPECT_EQ(count(u"relations"_s, u"id = 2 AND vendor_id = ?"_s, {*supplier.id}), 1);

    InvoiceModel invoice;
    invoice.name = u"INV-3"_s;
    invoice.vendor = supplier;
    PaymentModel payment;
    payment.name = u"Card"_s;
    // The payment reaches the vendor through its invoice, so the name has to be followed over two
    // links.
    payment.invoice = add(invoice);
    payment.amt = 100;
    const qint64 paymentId = *add(payment).id;

    // The linked vendor's current name, never its id nor the text typed when the invoice was saved.
    supplier.name = u"Supplier Group"_s;
    ASSERT_TRUE(m_api.update<VendorModel>(supplier).isOk());
    const AddressModel read = *m_api.get<AddressModel>(2).value();
    // Both parts are optional and are dereferenced below, hence the fatal check.
    ASSERT_TRUE(read.relation && read.relation->vendor);
    EXPECT_EQ(read.relation->kind, RelationKind::other);
    EXPECT_EQ(read.relation->vendor->name, u"Supplier Group"_s);
    const PaymentModel paid = *m_api.get<PaymentModel>(paymentId).value();
    ASSERT_TRUE(paid.invoice && paid.invoice->vendor);
    EXPECT_EQ(paid.invoice->vendor->name, u"Supplier Group"_s);
}

// A deleted file cannot be brought back by a rollback, so the copies of a record's files may go
// only once the deletion is committed. The test makes the deletion fail first and succeed
// afterwards.
TEST_F(ApiTest, DeletingARecordRemovesItsCopiesOnlyOnceCommitted) {
    const qint64 chair = *add(product(u"Chair"_s)).id;
    const QString picked = QDir::homePath() + u"/picked/sheet.pdf"_s;
    QDir().mkpath(QFileInfo(picked).path());
    {
        // The file is closed at the end of this block, which puts its bytes on disk before addFile
        // reads them.
        QFile file(picked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF");
    }
    FileModel file;
    file.path = picked;
    // Names the owner of the file by kind and id; deleting that owner is what later removes the
    // file.
    file.entity = EntityModel(EntityKind::product);
    file.entity->id = chair;
    const Res<FileModel> attached = m_api.addFile(file);
    ASSERT_TRUE(attached.hasValue()) << attached.errorText().toStdString();
    // The path in the answer is the one followed from here on, through the refused deletion and
    // the successful one.
    const QString copy = *attached.value()->path;
    EXPECT_TRUE(QFileInfo::exists(copy));

    ListReq owner;
    owner.id = chair;
    EXPECT_EQ(m_api.getFiles(owner).value()->size(), 1u);
    EXPECT_TRUE(m_api.getCodes(owner).value()->empty());
    // A request that names no owner gets an empty list, not the files of the whole company.
    EXPECT_TRUE(m_api.getFiles(ListReq()).value()->empty());
    EXPECT_EQ(m_api.getFile(*attached.value()->id).value()->path, copy);

    // The refusal hits the entity's own row. The file on disk and its row in files must both
    // survive it.
    failOn(u"DELETE"_s, u"entities"_s);
    EXPECT_TRUE(m_api.deleteEntity(chair, EntityKind::product).isErr());
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(count(u"files"_s), 1);
    allow();

    ASSERT_TRUE(m_api.deleteEntity(chair, EntityKind::product).isOk());
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(count(u"files"_s), 0);
}

// Checks the rules that go beyond storing a record: the flow and status of movements, stock,
// archived invoices and sums of payments.
TEST_F(ApiTest, RulesRunThroughTheFacade) {
    const ProductModel chair = add(product(u"Chair"_s));
    const AddressModel depot = add(withRelation(
        [] {
            AddressModel rec;
            rec.name = u"Depot"_s;
            return rec;
        }(),
        RelationKind::other));

    MovementModel movement;
    // No flow is set here. The add has to derive it from the two addresses: from another's depot
    // to the own headquarters is incoming.
    movement.name = u"Delivery"_s;
    movement.addrFrom = depot;
    movement.addrTo = headquarters();
    MovementItemModel item;
    item.link = chair.inventory;
    item.kind = EntityKind::product;
    // The chair starts with a stock of 4, so procuring 5 must give 9.
    item.qty = 5;
    movement.items = std::vector{item};
    const MovementModel stored = add(movement);
    EXPECT_EQ(stored.flow, FlowKind::incoming);

    // Procurement is given the movement as stored, so it is read first.
    const Res<MovementModel> read = m_api.get<MovementModel>(*stored.id);
    ASSERT_TRUE(read.hasValue()) << read.errorText().toStdString();
    EXPECT_EQ(read.value()->items->size(), 1u);
    const ResV procured = m_api.procureMovement(*read.value());
    ASSERT_TRUE(procured.isOk()) << procured.errorText().toStdString();
    EXPECT_EQ(m_api.get<ProductModel>(*chair.id).value()->inventory->qty, 9);
    EXPECT_EQ(m_api.get<MovementModel>(*stored.id).value()->status, MovementStatus::procured);
    // A default movement has no stored record behind it, and the refusal is the general update
    // error for that kind.
    EXPECT_EQ(m_api.procureMovement(MovementModel()).error(), Msg::dbUpdateModErr(EntityKind::movement));

    // The same unsaved record is added a second time and becomes a movement of its own, still to
    // be shipped.
    const qint64 shipped = *add(movement).id;
    // The value is the number of changed movements. The change of status also fills in the shipped
    // time, checked on the next line.
    EXPECT_EQ(m_api.setMovementStatus(shipped, MovementStatus::shipping).value(), 1);
    EXPECT_TRUE(m_api.get<MovementModel>(shipped).value()->shipped);
    // Setting the status alone would mark the movement procured without its items reaching the
    // stock, so this route is refused and the status stays as it was.
    EXPECT_EQ(m_api.setMovementStatus(shipped, MovementStatus::procured).error(),
              u"Only procurement can mark a movement procured."_s);
    EXPECT_EQ(m_api.get<MovementModel>(shipped).value()->status, MovementStatus::shipping);

    InvoiceModel invoice;
    invoice.name = u"INV-4"_s;
    invoice.items = std::vector{linkedLine(*chair.id, 100, 1)};
    const InvoiceModel saved = add(invoice);
    const Res<InvoiceModel> archived = m_api.archiveInvoice(saved);
    ASSERT_TRUE(archived.hasValue()) << archived.errorText().toStdString();
    EXPECT_TRUE(archived.value()->arch);
    EXPECT_EQ(archived.value()->items->front().name, u"Chair"_s);
    // "saved" was answered before the archiving, so the refusal has to rest on the stored invoice
    // and not on the record passed in.
    EXPECT_EQ(m_api.update<InvoiceModel>(saved).error(), u"Archived invoices can't be edited."_s);

    PaymentModel payment;
    payment.name = u"Card"_s;
    // Two payments from one reused record, 250 and 175, are the only ones in this company and sum
    // to 425.
    payment.amt = 250;
    add(payment);
    payment.amt = 175;
    add(payment);
    const Res<Aggregate> sum = m_api.getAggregate(ListReq(), EntityKind::payment);
    ASSERT_TRUE(sum.hasValue()) << sum.errorText().toStdString();
    EXPECT_EQ(sum.value()->count, 2);
    EXPECT_EQ(sum.value()->mny, 425);
}

// Every rule of the forms on quantities, money and a movement's stamps holds for a caller without the forms:
// each case writes through the facade, is refused with its message, and leaves the stored rows as they were.
TEST_F(ApiTest, QuantitiesAndMoneyBreakingTheFormsRulesAreRefusedWithoutTheForms) {
    // The records stored here are valid; their values (stock 4, box quantity 3, payment 250) are
    // compared again after the refused writes.
    const ProductModel chair = add(product(u"Chair"_s));
    BoxModel box;
    box.name = u"Box A"_s;
    box.addr = headquarters();
    box.inventory = chair.inventory;
    box.qty = 3;
    const BoxModel storedBox = add(box);
    PaymentModel payment;
    payment.name = u"Card"_s;
    payment.amt = 250;
    const PaymentModel storedPayment = add(payment);
    const MovementModel storedMovement = add([&] {
        MovementModel rec;
        rec.name = u"Delivery"_s;
        rec.addrTo = headquarters();
        return rec;
    }());
    // Puts the movement into shipping, the state from which the case with a procured time starts.
    ASSERT_EQ(m_api.setMovementStatus(*storedMovement.id, MovementStatus::shipping).value(), 1);

    const QString most = u"Must be 999,999,999,999.99 or less."_s;
    const QString positive = u"Must be greater than zero."_s;
    // Starts from a copy of the valid box, so the one edited field is the sole reason for a
    // refusal.
    const auto withBox = [&](std::function<void(BoxModel&)> edit) {
        BoxModel rec = box;
        edit(rec);
        return rec;
    };
    // Edits the inventory of a new, otherwise valid product.
    const auto withInventory = [&](std::function<void(InventoryModel&)> edit) {
        ProductModel rec = product(u"Desk"_s);
        edit(*rec.inventory);
        return rec;
    };
    const auto withPayment = [&](qint64 amt) {
        PaymentModel rec = payment;
        rec.amt = amt;
        return rec;
    };
    const auto withLines = [](std::vector<LineItemModel> lines, std::vector<ChargeItemModel> charges = {}) {
        InvoiceModel rec;
        rec.name = u"INV-9"_s;
        rec.items = std::move(lines);
        rec.charges = std::move(charges);
        return rec;
    };
    // Takes a rate or a fixed amount; the cases fill in one of the two and leave the other empty.
    const auto charge = [](std::optional<double> rate, std::optional<qint64> amt) {
        ChargeItemModel item;
        item.name = u"Fee"_s;
        item.rate = rate;
        item.amt = amt;
        return item;
    };
    const auto movementOf = [&](double qty) {
        MovementModel rec;
        rec.name = u"Delivery"_s;
        rec.addrTo = headquarters();
        MovementItemModel item;
        item.link = chair.inventory;
        item.kind = EntityKind::product;
        // This text appears in the expected error, which lists the offending items by their
        // content.
        item.content = u"Chairs"_s;
        item.qty = qty;
        rec.items = std::vector{item};
        return rec;
    };
    // Carries nothing but the id and what the edit sets, so each case is an update of the stored
    // shipping movement with just the stamps under test.
    const auto stamped = [&](std::function<void(MovementModel&)> edit) {
        MovementModel rec;
        rec.id = storedMovement.id;
        edit(rec);
        return rec;
    };
    const QDateTime now = QDateTime::currentDateTime();
    // One more than the largest accepted amount, 9999999999999999, which is tried with a minus
    // sign at the end of the test.
    const qint64 beyondMoney = 10000000000000000;

    // One refused write: a label for the trace, the write itself, which runs when the loop calls
    // it and not when the table is built, and the exact message expected.
    struct Case final {
        const char* what;
        std::function<ResV()> write;
        QString error;
    };
    // Wraps an add so that records of different kinds fit one table: the record is captured by
    // value and the typed result is reduced to success or error. decltype gives the record's plain
    // type although the captured copy is const inside the lambda.
    const auto addOf = [this](auto record) {
        return [this, record]() -> ResV {
            const auto done = m_api.add<decltype(record)>(record);
            return done.isErr() ? done.template upErr<Unit>() : resOk();
        };
    };
    // The same for an update; the record must carry the id of a stored one.
    const auto updateOf = [this](auto record) {
        return [this, record]() -> ResV {
            const auto done = m_api.update<decltype(record)>(record);
            return done.isErr() ? done.template upErr<Unit>() : resOk();
        };
    };
    // Unlike withBox, this starts from the stored box and so has its id.
    const auto boxEdit = [&](double qty) {
        BoxModel rec = storedBox;
        rec.qty = qty;
        return rec;
    };
    const auto productEdit = [&](double qty) {
        ProductModel rec = chair;
        rec.inventory->qty = qty;
        return rec;
    };
    // A quantity of 0.004 is above zero and yet refused as not greater than zero: at two decimals,
    // as in the limit's text, it is 0.00. Positions in messages count from 1, so a bad second line
    // is "Line item 2". In the case about the total, each price of 9000000000000000 is allowed on
    // its own, but the two add up to 18000000000000000, beyond the limit.
    const std::vector<Case> cases{
        {"box of -5", addOf(withBox([](BoxModel& b) { b.qty = -5; })), u"Qty: "_s + positive},
        {"box of 0.004", addOf(withBox([](BoxModel& b) { b.qty = 0.004; })), u"Qty: "_s + positive},
        {"box of 1e15", addOf(withBox([](BoxModel& b) { b.qty = 1e15; })), u"Qty: "_s + most},
        {"box count -1", addOf(withBox([](BoxModel& b) { b.count = -1; })),
         u"Box Count: Can't be negative."_s},
        {"box updated to -1", updateOf(boxEdit(-1)), u"Qty: "_s + positive},
        {"stock -3.5", addOf(withInventory([](InventoryModel& i) { i.qty = -3.5; })),
         u"Stock: Can't be negative."_s},
        {"stock updated to 1e15", updateOf(productEdit(1e15)), u"Stock: "_s + most},
        {"warning level 0.004", addOf(withInventory([](InventoryModel& i) { i.warnQty = 0.004; })),
         u"Warning Stock Level: "_s + positive},
        {"price -1", addOf(withInventory([](InventoryModel& i) { i.price = -1; })),
         u"Unit Price: Can't be negative."_s},
        {"price 1e16", addOf(withInventory([&](InventoryModel& i) { i.price = beyondMoney; })),
         u"Unit Price: Too large."_s},
        {"payment 1e16", addOf(withPayment(beyondMoney)), u"Amount: Too large."_s},
        {"payment -1e16", addOf(withPayment(-beyondMoney)), u"Amount: Too large."_s},
        {"payment 0", addOf(withPayment(0)), u"Amount: Can't be zero."_s},
        {"payment updated to 1e16", updateOf([&] {
             // Keeps the stored payment's id, so this is an update and not a new payment.
             PaymentModel rec = storedPayment;
             rec.amt = beyondMoney;
             return rec;
         }()),
         u"Amount: Too large."_s},
        {"line of 0.004", addOf(withLines({line(u"Desk"_s, 100, 0.004)})),
         u"Line item 1: Qty: "_s + positive},
        {"line of 1e15", addOf(withLines({line(u"Desk"_s, 100, 1), line(u"Lamp"_s, 100, 1e15)})),
         u"Line item 2: Qty: "_s + most},
        {"line price 1e16", addOf(withLines({line(u"Desk"_s, beyondMoney, 1)})),
         u"Line item 1: Price: Too large."_s},
        {"line price -5", addOf(withLines({line(u"Desk"_s, -5, 1)})),
         u"Line item 1: Price: Must be greater then zero."_s},
        {"rate 1e15", addOf(withLines({line(u"Desk"_s, 100, 1)}, {charge(1e15, std::nullopt)})),
         u"Charge 1: Rate: "_s + most},
        {"fixed charge 1e16",
         addOf(withLines({line(u"Desk"_s, 100, 1)}, {charge(std::nullopt, beyondMoney)})),
         u"Charge 1: Amount: Too large."_s},
        {"total beyond the limit",
         addOf(withLines({line(u"Desk"_s, 9000000000000000, 1), line(u"Lamp"_s, 9000000000000000, 1)})),
         u"The invoice's amounts are too large to be calculated."_s},
        {"movement item of 1e15", addOf(movementOf(1e15)),
         u"The movement can't be saved because of the following items:\n - Chairs: Qty: "_s + most},
        {"procured time on a shipping movement",
         updateOf(stamped([&](MovementModel& m) { m.procured = now; })),
         u"Only procurement can mark a movement procured."_s},
        {"shipped time on a pending movement", updateOf(stamped([&](MovementModel& m) {
             // Sets both the status and the time, as the rule is about the two not fitting
             // together.
             m.status = MovementStatus::pending;
             m.shipped = now;
         })),
         u"Only a shipping movement has a shipped time."_s},
    };
    // Taken after the valid records are stored, so the loop compares against a fixed number.
    const qint64 entities = count(u"entities"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A write that went through has no error and fails this comparison too.
        EXPECT_EQ(c.write().error(), c.error);
        EXPECT_EQ(count(u"entities"_s), entities);
    }
    // The count in the loop cannot notice a changed row, so the values behind the refused updates
    // are read back here.
    EXPECT_EQ(m_api.get<BoxModel>(*storedBox.id).value()->qty, 3);
    EXPECT_EQ(m_api.get<ProductModel>(*chair.id).value()->inventory->qty, 4);
    EXPECT_EQ(m_api.get<PaymentModel>(*storedPayment.id).value()->amt, 250);
    const MovementModel shipping = *m_api.get<MovementModel>(*storedMovement.id).value();
    EXPECT_EQ(shipping.status, MovementStatus::shipping);
    EXPECT_FALSE(shipping.procured);

    // The largest values are accepted.
    EXPECT_TRUE(addOf(withBox([](BoxModel& b) { b.qty = 999999999999.99; }))().isOk());
    // The limit works on both sides of zero: a negative payment is accepted down to it, while
    // -1e16 was refused above.
    EXPECT_TRUE(addOf(withPayment(-9999999999999999))().isOk());
}

// Sums of money never overflow in SQLite: amounts stored before the limit (or by another program) are summed
// exactly when the sum fits, and a sum that does not fit says so.
TEST_F(ApiTest, PaymentSumsAreExactOrSayTheyAreTooLarge) {
    // The largest 64-bit integer, far above what the facade accepts for a payment.
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    std::vector<qint64> ids;
    for (int i = 0; i < 3; ++i) {
        PaymentModel payment;
        payment.name = u"Card"_s;
        // Added with a harmless amount, because the facade would refuse the ones this test needs;
        // they are written with SQL afterwards.
        payment.amt = 1;
        ids.push_back(*add(payment).id);
    }
    // Pairs amounts with payments by position, so it needs as many amounts as there are ids, three
    // here. A failed ASSERT leaves only the lambda; the test goes on.
    const auto setAmounts = [&](std::vector<qint64> amounts) {
        for (size_t i = 0; i < ids.size(); ++i) {
            ASSERT_TRUE(
                db().execute(u"UPDATE payments SET amt = ? WHERE id = ?;"_s, {amounts[i], ids[i]}).isOk());
        }
    };
    // Each amount fits, the running sum of a plain SUM does not.
    setAmounts({most, most, -most});
    const Res<Aggregate> fits = m_api.getAggregate(ListReq(), EntityKind::payment);
    ASSERT_TRUE(fits.hasValue()) << fits.errorText().toStdString();
    // most + most - most is most again, so the answer must be exact although adding the first two
    // alone would overflow.
    EXPECT_EQ(fits.value()->mny, most);
    EXPECT_EQ(fits.value()->count, 3);

    setAmounts({most, most, most});
    EXPECT_EQ(m_api.getAggregate(ListReq(), EntityKind::payment).error(), u"The sum is too large to show."_s);
    // The same limit below zero, with the same message.
    setAmounts({-most, -most, -most});
    EXPECT_EQ(m_api.getAggregate(ListReq(), EntityKind::payment).error(), u"The sum is too large to show."_s);
    // Small amounts of mixed sign: -1999999999 + 1 - 5 = -2000000003.
    setAmounts({-1999999999, 1, -5});
    EXPECT_EQ(m_api.getAggregate(ListReq(), EntityKind::payment).value()->mny, -2000000003);
}

// Runs the same check on a vendor, a movement and an invoice: an update that clears the creation
// time is refused and keeps the stored one, while another time is stored.
TEST_F(ApiTest, TheCreationTimeMayChangeButNeverBeCleared) {
    VendorModel vendor;
    vendor.name = u"Supplier"_s;
    MovementModel movement;
    movement.name = u"Delivery"_s;
    InvoiceModel invoice;
    invoice.name = u"INV-9"_s;
    // The order matters: the lambda below picks the record's type by comparing an id with the
    // first two entries and takes the invoice otherwise.
    const qint64 ids[] = {*add(vendor).id, *add(movement).id, *add(invoice).id};
    const QDateTime moved = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    for (const qint64 id : ids) {
        SCOPED_TRACE(id);
        // Reads the stored record first, so the creation time is the single change. Each branch
        // turns its result into one of Unit, since a lambda without a declared return type needs
        // the same type from each return.
        const auto update = [&](const std::optional<QDateTime>& created) {
            if (id == ids[0]) {
                VendorModel edit = *m_api.get<VendorModel>(id).value();
                edit.created = created;
                return m_api.update<VendorModel>(edit).up([](const VendorModel&) { return Unit{}; });
            }
            if (id == ids[1]) {
                MovementModel edit = *m_api.get<MovementModel>(id).value();
                edit.created = created;
                return m_api.update<MovementModel>(edit).up([](const MovementModel&) { return Unit{}; });
            }
            InvoiceModel edit = *m_api.get<InvoiceModel>(id).value();
            edit.created = created;
            return m_api.update<InvoiceModel>(edit).up([](const InvoiceModel&) { return Unit{}; });
        };
        EXPECT_EQ(update(DateTimeSqlExt::empty()).error(), u"The creation time can't be cleared."_s);
        // The refused update must not have emptied the column.
        EXPECT_EQ(count(u"entities"_s, u"id = ? AND created IS NOT NULL"_s, {id}), 1);
        EXPECT_TRUE(update(moved).isOk());
        // The column holds milliseconds since the epoch, so the comparison is on whole numbers and
        // free of time zones.
        EXPECT_EQ(count(u"entities"_s, u"id = ? AND created = ?"_s, {id, moved.toMSecsSinceEpoch()}), 1);
    }
}

// Two uploads with different extensions lie side by side as logo.png and logo.jpg, and the
// company's record points to the later one.
TEST_F(ApiTest, LogoUploadsKeepEachFileAndPointToTheLast) {
    const QString pickedDir = QDir::homePath() + u"/picked"_s;
    QDir().mkpath(pickedDir);
    // A real image, so that Qt can write it as PNG and as JPEG, choosing the format by the file's
    // suffix.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(pickedDir + u"/mark.png"_s));
    ASSERT_TRUE(image.save(pickedDir + u"/mark.jpg"_s));
    const QString files = companyDir() + u"/Files"_s;
    // The destination folder is made here, so the test does not depend on the upload creating it.
    QDir().mkpath(files);

    for (const QString& ext : {u".png"_s, u".jpg"_s}) {
        FileModel picked;
        picked.path = pickedDir + u"/mark"_s + ext;
        const QString destination = files + u"/logo"_s + ext;
        const Res<QString> uploaded = m_api.uploadLogo(picked, destination);
        ASSERT_TRUE(uploaded.isOk()) << uploaded.errorText().toStdString();
        EXPECT_EQ(uploaded.value(), destination);
    }
    EXPECT_TRUE(QFileInfo::exists(files + u"/logo.png"_s));
    EXPECT_TRUE(QFileInfo::exists(files + u"/logo.jpg"_s));
    // The record keeps the bare file name without a folder.
    EXPECT_EQ(m_api.getCompany(1).value()->logoSrc, u"logo.jpg"_s);
    // A picked file without a path is refused even though the destination already exists.
    EXPECT_EQ(m_api.uploadLogo(FileModel(), files + u"/logo.png"_s).error(), u"Missing local image path."_s);
}

TEST_F(ApiTest, SettingsOfANewCompanyAndTheirUpdate) {
    const Res<SettingsModel> settings = m_api.getSettings();
    ASSERT_TRUE(settings.hasValue()) << settings.errorText().toStdString();
    EXPECT_EQ(settings.value()->color, 0xFFA67DE8u);
    EXPECT_EQ(settings.value()->themeKind, ThemeKind::light);

    // Changes a copy of what was read, so the other settings are written back as they were.
    SettingsModel edit = *settings.value();
    edit.color = 0xFF2060A0u;
    edit.themeKind = ThemeKind::dark;
    ASSERT_TRUE(m_api.updateSettings(edit).isOk());
    // Read again, so that the stored values are checked and not merely the answer to the update.
    EXPECT_EQ(m_api.getSettings().value()->color, 0xFF2060A0u);
    EXPECT_EQ(m_api.getSettings().value()->themeKind, ThemeKind::dark);
}

// Follows one template through reading, refused and empty updates, a real update, the default text
// and a damaged folder.
TEST_F(ApiTest, TemplatesAreReadWrittenAndRestored) {
    const QString path = companyDir() + u"/Templates/invoice.typ"_s;
    // The file that came with the new company is the reference for the later comparisons.
    const QString original = readAll(path);
    const Res<TemplateModel> read = m_api.getTemplate(DocKind::invoice);
    ASSERT_TRUE(read.hasValue()) << read.errorText().toStdString();
    EXPECT_EQ(read.value()->kind, DocKind::invoice);
    EXPECT_EQ(read.value()->content, original);
    EXPECT_EQ(m_api.getTemplate(DocKind::none).error(), u"Missing template kind"_s);

    // Empty text and absent text differ: the first is refused as an error, the second succeeds
    // without a value and writes nothing. The file is compared after both.
    EXPECT_EQ(m_api.updateTemplate(TemplateModel{DocKind::invoice, u""_s}).error(),
              u"Template content is empty"_s);
    const Res<TemplateModel> untouched = m_api.updateTemplate(TemplateModel{DocKind::invoice, std::nullopt});
    EXPECT_TRUE(untouched.isOk() && !untouched.hasValue());
    EXPECT_EQ(readAll(path), original);

    // Letters outside ASCII show that the text is written and read as UTF-8.
    const Res<TemplateModel> written = m_api.updateTemplate(TemplateModel{DocKind::invoice, u"= Ünïcode"_s});
    ASSERT_TRUE(written.hasValue()) << written.errorText().toStdString();
    EXPECT_EQ(readAll(path), u"= Ünïcode"_s);
    EXPECT_EQ(m_api.getTemplate(DocKind::invoice).value()->content, u"= Ünïcode"_s);

    const Res<QString> restored = m_api.getDefaultTemplate(DocKind::invoice);
    ASSERT_TRUE(restored.hasValue()) << restored.errorText().toStdString();
    EXPECT_EQ(restored.value(), Assets::loadText(u"assets/typst/invoice.typ"_s).value());
    // The default text equals the file a new company starts with, so both come from the same
    // asset.
    EXPECT_EQ(restored.value(), original);

    // A missing template is the default again; one that cannot be read is an error.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(m_api.getTemplate(DocKind::invoice).value()->content, original);
    // Reading the missing template has also written the file again, not merely answered the
    // default text.
    EXPECT_EQ(readAll(path), original);
    ASSERT_TRUE(QFile::remove(path));
    // A folder in place of the file exists but cannot be read as a file, which sets it apart from
    // a missing template.
    ASSERT_TRUE(QDir().mkdir(path));
    EXPECT_EQ(m_api.getTemplate(DocKind::invoice).error(), u"Couldn't read file at path "_s + path);
}

// Renaming or deleting would move the folder away from under the open database, so both are
// refused while the company is open. Other edits to it are allowed.
TEST_F(ApiTest, AnOpenCompanyCanBeNeitherRenamedNorDeleted) {
    CompanyModel renamed = m_state.m_company;
    renamed.name = u"Elsewhere"_s;
    // The former name is given once and left out once; the refusal must not depend on the caller
    // supplying it.
    EXPECT_EQ(m_api.updateCompany(renamed, m_name).error(), Api::companyOpenErr());
    EXPECT_EQ(m_api.updateCompany(renamed, std::nullopt).error(), Api::companyOpenErr());
    // Spaces around the name must not get past the check, as the name is compared trimmed.
    EXPECT_EQ(m_api.deleteCompany(named(u"  "_s + m_name + u" "_s)).error(), Api::companyOpenErr());
    EXPECT_TRUE(QFileInfo::exists(dbPath()));

    // The open company's own edit keeps its name.
    CompanyModel edit = m_state.m_company;
    edit.legalName = u"Api Company Ltd"_s;
    const Res<CompanyModel> updated = m_api.updateCompany(edit, std::nullopt);
    ASSERT_TRUE(updated.isOk()) << updated.errorText().toStdString();
    EXPECT_EQ(m_api.getCompany(1).value()->legalName, u"Api Company Ltd"_s);
    // An id of 0 counts as no id and is reported as such, not as a company that was not found.
    EXPECT_EQ(m_api.getCompany(0).error(), u"Company id is missing"_s);
}

TEST_F(ApiTest, OperationsWithoutAnOpenCompanyFailCleanly) {
    ASSERT_TRUE(m_api.unloadCompany().isOk());
    // Closing when nothing is open succeeds as well.
    ASSERT_TRUE(m_api.unloadCompany().isOk());
    EXPECT_EQ(openHandles(dbPath()), 0);

    // The arguments are mostly ones that would be refused for another reason too; an upload
    // without a path, for instance, has its own message when a company is open. Expecting the same
    // error from each call therefore also shows that the check for an open company comes first.
    const std::vector<std::pair<const char*, std::function<std::optional<QString>()>>> calls = {
        {"list", [&] { return m_api.list<ProductModel>(ListReq()).error(); }},
        {"get", [&] { return m_api.get<InvoiceModel>(1).error(); }},
        {"add", [&] { return m_api.add<PersonModel>(PersonModel()).error(); }},
        {"update", [&] { return m_api.update<MovementModel>(MovementModel()).error(); }},
        {"deleteEntity", [&] { return m_api.deleteEntity(2, EntityKind::address).error(); }},
        {"getCompany", [&] { return m_api.getCompany(1).error(); }},
        {"updateCompany", [&] { return m_api.updateCompany(m_state.m_company, std::nullopt).error(); }},
        {"uploadLogo", [&] { return m_api.uploadLogo(FileModel(), u"logo.png"_s).error(); }},
        {"getSettings", [&] { return m_api.getSettings().error(); }},
        {"updateSettings", [&] { return m_api.updateSettings(SettingsModel()).error(); }},
        {"archiveInvoice", [&] { return m_api.archiveInvoice(InvoiceModel()).error(); }},
        {"procureMovement", [&] { return m_api.procureMovement(MovementModel()).error(); }},
        {"setMovementStatus", [&] { return m_api.setMovementStatus(1, MovementStatus::shipping).error(); }},
        {"getAggregate", [&] { return m_api.getAggregate(ListReq(), EntityKind::payment).error(); }},
        {"getFiles", [&] { return m_api.getFiles(ListReq()).error(); }},
        {"getCodes", [&] { return m_api.getCodes(ListReq()).error(); }},
        {"getFile", [&] { return m_api.getFile(1).error(); }},
        {"addFile", [&] { return m_api.addFile(FileModel()).error(); }},
        {"updateFile", [&] { return m_api.updateFile(FileModel()).error(); }},
        {"deleteFile", [&] { return m_api.deleteFile(1).error(); }},
        {"getTemplate", [&] { return m_api.getTemplate(DocKind::invoice).error(); }},
        {"updateTemplate",
         [&] {
             return m_api.updateTemplate(TemplateModel{DocKind::invoice, u"x"_s}).error();
         }},
    };
    // The label names the failing call, as the lambdas cannot be told apart.
    for (const auto& [name, call] : calls) {
        EXPECT_EQ(call(), Api::noCompanyErr()) << name;
    }
    // What needs no open company still works.
    EXPECT_TRUE(m_api.getDefaultTemplate(DocKind::invoice).hasValue());
    EXPECT_TRUE(m_api.getCompanies().hasValue());
}

// Companies as the home view handles them: none of these needs a company open.
class CompanyApiTest : public testing::Test {
protected:
    // Closes what is open and then deletes whatever companies the test left. If listing fails,
    // there is nothing to loop over.
    void TearDown() override {
        m_api.unloadCompany();
        const Res<std::vector<CompanyModel>> companies = CompanyRepo::getCompanies();
        for (const CompanyModel& company : companies.value().value_or(std::vector<CompanyModel>{})) {
            CompanyRepo::deleteCompany(company);
        }
    }

    // Creates the company without opening it.
    Res<CompanyModel> create(const QString& name) { return m_api.addCompany(named(name)); }

    test::FakePlatform m_platform;
    StateCompany m_state;
    LocalApi m_api{m_state, m_platform};
};

// The database file is watched through this process's descriptors: none before loading, some while
// open, none after closing or after switching to another company.
TEST_F(CompanyApiTest, OpeningAndClosingHoldsTheDatabaseOnlyInBetween) {
    ASSERT_TRUE(create(u"Acme"_s).isOk());
    const QString file = docsDir() + u"/Acme/database.db"_s;
    // A new company is not the open one.
    EXPECT_EQ(openHandles(file), 0);
    // The spaces are trimmed, so this opens the folder Acme.
    const Res<CompanyModel> loaded = m_api.loadCompany(named(u" Acme "_s));
    ASSERT_TRUE(loaded.hasValue()) << loaded.errorText().toStdString();
    EXPECT_EQ(loaded.value()->id, 1);
    EXPECT_EQ(loaded.value()->name, u"Acme"_s);
    // That the file is held is what counts; the number of descriptors is up to SQLite.
    EXPECT_GE(openHandles(file), 1);
    EXPECT_TRUE(m_api.unloadCompany().isOk());
    EXPECT_TRUE(m_api.unloadCompany().isOk());
    EXPECT_EQ(openHandles(file), 0);

    // Opening another company closes the first.
    ASSERT_TRUE(create(u"Beta"_s).isOk());
    ASSERT_TRUE(m_api.loadCompany(named(u"Acme"_s)).isOk());
    ASSERT_TRUE(m_api.loadCompany(named(u"Beta"_s)).isOk());
    // Beta is open at this point, so Acme's file must have been let go by the switch. That is also
    // why Acme can be deleted on the next line.
    EXPECT_EQ(openHandles(file), 0);
    EXPECT_TRUE(m_api.deleteCompany(named(u"Acme"_s)).isOk());
}

// A second facade in this process stands for another running copy, so the lock must work between
// two objects and not only between two processes.
TEST_F(CompanyApiTest, OneRunningCopyWritesACompanyAtATime) {
    ASSERT_TRUE(create(u"Acme"_s).isOk());
    ASSERT_TRUE(create(u"Beta"_s).isOk());
    ASSERT_TRUE(m_api.loadCompany(named(u"Acme"_s)).isOk());
    StateCompany otherState;
    LocalApi other(otherState, m_platform);
    EXPECT_EQ(other.loadCompany(named(u"Acme"_s)).error(), Api::openElsewhereErr());
    EXPECT_TRUE(other.loadCompany(named(u"Beta"_s)).isOk()) << "another company opens";
    // m_api had Acme open. It closes that before trying Beta, so after the refusal it has neither,
    // as the next line checks.
    EXPECT_EQ(m_api.loadCompany(named(u"Beta"_s)).error(), Api::openElsewhereErr());
    EXPECT_EQ(m_api.getSettings().error(), Api::noCompanyErr()) << "a refusal leaves no company open";
    other.unloadCompany();
    EXPECT_TRUE(m_api.loadCompany(named(u"Beta"_s)).isOk()) << "closed in the other copy";

    // The lock left by a copy that ended without closing is taken over.
    m_api.unloadCompany();
    // A process that ends at once supplies a process id that no longer belongs to a running
    // program.
    QProcess ended;
    ended.start(u"true"_s, QStringList());
    ASSERT_TRUE(ended.waitForStarted());
    // Read before waiting for the end, because QProcess answers 0 once the process has finished.
    const qint64 pid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    QFile stale(docsDir() + u"/Acme/.morvane.lock"_s);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // The layout QLockFile writes: process id, application name and host name, a line each. The
    // host must be this machine, since a process id says nothing about another one.
    stale.write(u"%1\nmorvane\n%2\n"_s.arg(pid).arg(QSysInfo::machineHostName()).toUtf8());
    // Closing puts the text on disk before the facade looks at the lock.
    stale.close();
    const Res<CompanyModel> taken = m_api.loadCompany(named(u"Acme"_s));
    EXPECT_TRUE(taken.isOk()) << taken.errorText().toStdString();

    // Saves are written ahead of the database file, so readers never see half of one.
    const Res<std::vector<Row>> mode = Database::open(docsDir() + u"/Acme/database.db"_s)
                                           .value()
                                           .value_or(nullptr)
                                           ->query(u"PRAGMA journal_mode;"_s);
    ASSERT_TRUE(mode.hasValue());
    // WAL mode is recorded in the database file itself, so asking through this connection tells
    // how the company is stored.
    EXPECT_EQ(mode.value()->front().value(u"journal_mode"_s), DbValue(u"wal"_s));
}

// Run by OneCompanyIsOpenInOneProcessAtATime as the other process: opens the company named in
// MORVANE_HOLD_COMPANY, says so, and keeps it open until its input ends.
TEST(CompanyHolder, HoldsTheCompanyUntilItsInputEnds) {
    // Unset in an ordinary run of the tests, where this one skips itself.
    const QString name = qEnvironmentVariable("MORVANE_HOLD_COMPANY");
    if (name.isEmpty()) {
        GTEST_SKIP() << "only run as the second process of a test";
    }
    StateCompany state;
    test::FakePlatform platform;
    LocalApi api(state, platform);
    const Res<CompanyModel> held = api.loadCompany(named(name));
    // The parent waits for the line "held". On failure it gets the error text instead, which ends
    // up in its own failure message.
    std::printf("%s\n", held.isOk() ? "held" : qPrintable(held.errorText()));
    // Output to a pipe is buffered in blocks; without the flush the line would stay here while the
    // parent waits for it.
    std::fflush(stdout);
    char byte = 0;
    // Blocks until the parent closes the pipe. The bytes themselves are ignored.
    while (std::fread(&byte, 1, 1, stdin) == 1) {
    }
    // Closes the company in the regular way, so the parent sees an orderly release and not a lock
    // left behind.
    api.unloadCompany();
}

TEST_F(CompanyApiTest, OneCompanyIsOpenInOneProcessAtATime) {
    ASSERT_TRUE(create(u"Acme"_s).isOk());
    // Starts the holder and returns once it has reported that the company is open. A failed ASSERT
    // returns only from the lambda.
    const auto startHolder = [](QProcess& holder) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Hands this process's HOME on, as both processes have to find the same Acme folder.
        env.insert(u"MORVANE_TEST_HOME"_s, qEnvironmentVariable("HOME"));
        env.insert(u"MORVANE_HOLD_COMPANY"_s, u"Acme"_s);
        holder.setProcessEnvironment(env);
        // Runs this same test program again, limited to the one test that holds the company.
        holder.start(QCoreApplication::applicationFilePath(),
                     {u"--gtest_filter=CompanyHolder.HoldsTheCompanyUntilItsInputEnds"_s});
        ASSERT_TRUE(holder.waitForStarted());
        QByteArray said;
        // Output arrives in pieces and mixed with gtest's own lines, so it is collected and
        // searched. The loop ends when the process exits or stays silent for 30 seconds.
        while (!said.contains("held\n") && holder.waitForReadyRead(30000)) {
            said += holder.readAllStandardOutput();
        }
        ASSERT_TRUE(said.contains("held\n")) << said.toStdString();
    };

    // Refused while the other process holds it, and so are renaming and deleting it, which would leave that
    // process saving into a folder that is gone; taken once it has closed it and ended.
    QProcess holder;
    startHolder(holder);
    EXPECT_EQ(m_api.loadCompany(named(u"Acme"_s)).error(), Api::openElsewhereErr());
    EXPECT_EQ(m_api.deleteCompany(named(u"Acme"_s)).error(), Api::openElsewhereErr());
    CompanyModel renamed = named(u"Acme Renamed"_s);
    // The id of the company's own record, so that the refusal is about the lock and not about a
    // missing id.
    renamed.id = 1;
    EXPECT_EQ(m_api.updateCompany(renamed, u"Acme"_s).error(), Api::openElsewhereErr());
    EXPECT_TRUE(QFileInfo(docsDir() + u"/Acme/database.db"_s).isFile());
    EXPECT_FALSE(QFileInfo::exists(docsDir() + u"/Acme Renamed"_s));
    // The end of its input makes the holder close the company and exit.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(30000));
    EXPECT_TRUE(m_api.loadCompany(named(u"Acme"_s)).isOk());
    // Let go again so that the second holder can open it.
    m_api.unloadCompany();

    // Taken over from a process killed while holding it.
    QProcess killed;
    startHolder(killed);
    EXPECT_EQ(m_api.loadCompany(named(u"Acme"_s)).error(), Api::openElsewhereErr());
    // Gives the process no chance to close the company, so its lock file stays behind.
    killed.kill();
    // Waiting also collects the ended child. Until then its process id still exists and the lock
    // would look held.
    ASSERT_TRUE(killed.waitForFinished(30000));
    const Res<CompanyModel> taken = m_api.loadCompany(named(u"Acme"_s));
    EXPECT_TRUE(taken.isOk()) << taken.errorText().toStdString();
}

// Listing companies also clears staging folders left by a copy that broke off. The cases differ in
// age, lock and owner to show which go and which stay.
TEST_F(CompanyApiTest, ListingRemovesOnlyTheCompaniesAbandonedHalfMade) {
    const QString abandoned = docsDir() + u"/.creating-abandoned"_s;
    const QString making = docsDir() + u"/.creating-in-progress"_s;
    ASSERT_TRUE(QDir().mkpath(abandoned + u"/Templates"_s));
    ASSERT_TRUE(QDir().mkpath(making));
    // Done after the subfolder is made, because creating an entry in a folder renews its
    // modification time.
    ASSERT_EQ(QProcess::execute(u"touch"_s, {u"-d"_s, u"1 hour ago"_s, abandoned}), 0);
    const Res<std::vector<CompanyModel>> listed = m_api.getCompanies();
    ASSERT_TRUE(listed.hasValue());
    // Staging folders are not companies and do not appear in the list, including the one that
    // stays.
    EXPECT_TRUE(listed.value()->empty());
    EXPECT_FALSE(QFileInfo::exists(abandoned));
    EXPECT_TRUE(QFileInfo::exists(making)) << "another copy may be making it now";
    // TearDown deletes just the listed companies, so the remaining staging folder is removed by
    // hand.
    QDir(making).removeRecursively();

    // A staging folder's lock tells at once: gone with its process, or held by a running one however old.
    QProcess ended;
    ended.start(u"true"_s);
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    // This folder is new, so its age would keep it. It goes because its lock names a process that
    // has ended.
    const QString crashed = docsDir() + u"/.restoring-crashed"_s;
    ASSERT_TRUE(QDir().mkpath(crashed + u"/Files"_s));
    // The lock lies beside the folder, under the folder's name with ".lock" added.
    QFile lock(crashed + u".lock"_s);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(endedPid) + "\nmorvane\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    const QString running = docsDir() + u"/.creating-running"_s;
    ASSERT_TRUE(QDir().mkpath(running));
    // Held by this very process, which is running, so the folder must stay although it is made to
    // look an hour old.
    QLockFile held(running + u".lock"_s);
    ASSERT_TRUE(held.tryLock(0));
    ASSERT_EQ(QProcess::execute(u"touch"_s, {u"-d"_s, u"1 hour ago"_s, running}), 0);
    ASSERT_TRUE(m_api.getCompanies().hasValue());
    EXPECT_FALSE(QFileInfo::exists(crashed));
    EXPECT_FALSE(QFileInfo::exists(crashed + u".lock"_s));
    EXPECT_TRUE(QFileInfo::exists(running));
    // Unlocking also removes the lock file, which leaves just the folder to clean up.
    held.unlock();
    QDir(running).removeRecursively();

    // A copy killed between making its lock file and writing into it leaves an empty file that nothing holds:
    // it goes at once. An empty one that is held is being written at this moment.
    QFile empty(docsDir() + u"/.creating-killed.lock"_s);
    QFile writing(docsDir() + u"/.creating-writing.lock"_s);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    ASSERT_TRUE(writing.open(QIODevice::WriteOnly));
    // An flock marks the empty file as held. With LOCK_NB a lock that cannot be had fails the test
    // instead of blocking it.
    ASSERT_EQ(::flock(writing.handle(), LOCK_EX | LOCK_NB), 0);
    ASSERT_TRUE(m_api.getCompanies().hasValue());
    // QFile::exists looks at the disk at this moment, so it notices that the listing removed the
    // file.
    EXPECT_FALSE(empty.exists());
    EXPECT_TRUE(writing.exists());
    // Closing the descriptor releases the flock.
    writing.close();
    writing.remove();
}

// Three folders that cannot be opened as a company: one without a database, one whose database
// holds no company, and one whose file is not a database. After each refusal nothing may be left
// open.
TEST_F(CompanyApiTest, FoldersThatHoldNoUsableCompanyFailToOpen) {
    ASSERT_TRUE(QDir().mkpath(docsDir() + u"/By Hand"_s));
    EXPECT_EQ(m_api.loadCompany(named(u"By Hand"_s)).error(),
              u"No company database in folder at path: "_s + docsDir() + u"/By Hand"_s);
    EXPECT_EQ(m_api.getSettings().error(), Api::noCompanyErr());
    // The folder is left as it was: no database was made in it.
    EXPECT_TRUE(
        QDir(docsDir() + u"/By Hand"_s).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    // Deleting works on a folder that has no database in it.
    EXPECT_TRUE(m_api.deleteCompany(named(u"By Hand"_s)).isOk());

    // A database that holds no company opens but does not load, and is not left open.
    ASSERT_TRUE(QDir().mkpath(docsDir() + u"/Empty"_s));
    // Opening creates the database file. The result is dropped at once, and the connection with
    // it.
    ASSERT_TRUE(Database::open(docsDir() + u"/Empty/database.db"_s).isOk());
    EXPECT_EQ(m_api.loadCompany(named(u"Empty"_s)).error(), Msg::dbFetchModErr(EntityKind::company, false));
    EXPECT_EQ(openHandles(docsDir() + u"/Empty/database.db"_s), 0);

    ASSERT_TRUE(create(u"Broken"_s).isOk());
    {
        QFile file(docsDir() + u"/Broken/database.db"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The block of x lacks SQLite's file header, which is why SQLite rejects it. The file is
        // closed at the end of the scope, before the load.
        file.write(QByteArray(4096, 'x'));
    }
    EXPECT_EQ(m_api.loadCompany(named(u"Broken"_s)).error(),
              u"Could't open company database. SQLite: file is not a database"_s);
    EXPECT_EQ(m_api.getSettings().error(), Api::noCompanyErr());
    EXPECT_EQ(openHandles(docsDir() + u"/Broken/database.db"_s), 0);
}

// Renaming a company moves its folder and then updates its record, so the test looks at both, for
// a taken name, for a failure in between and for a success.
TEST_F(CompanyApiTest, RenamingAndDeletingClosedCompanies) {
    // The answer is kept because an update needs the record with its id.
    const Res<CompanyModel> acme = create(u"Acme"_s);
    ASSERT_TRUE(acme.isOk()) << acme.errorText().toStdString();
    ASSERT_TRUE(create(u"Beta"_s).isOk());
    EXPECT_EQ(m_api.getCompanies().value()->size(), 2u);

    EXPECT_EQ(m_api.deleteCompany(std::nullopt).error(), u"Missing company in request."_s);
    // The refused request must not have removed anything.
    EXPECT_EQ(m_api.getCompanies().value()->size(), 2u);

    CompanyModel edit = *acme.value();
    edit.name = u"Beta"_s;
    // Beta's folder exists, so the rename is refused instead of mixing two companies.
    EXPECT_EQ(m_api.updateCompany(edit, u"Acme"_s).error(),
              u"Company directory already exists at path: "_s + docsDir() + u"/Beta"_s);

    // A failure after the folder's rename renames it back.
    {
        // Uses its own connection to plant a trigger that refuses the record's update. It is
        // closed again before the rename, and the trigger stays in the file.
        const auto db = CompanyRepo::openDb(named(u"Acme"_s));
        ASSERT_TRUE(db.isOk());
        ASSERT_TRUE((*db.value())
                        ->exec(u"CREATE TRIGGER refuse BEFORE UPDATE ON entities BEGIN SELECT RAISE(ABORT, "
                               u"'refused by test'); END;"_s)
                        .isOk());
        (*db.value())->close();
    }
    edit.name = u"Gamma"_s;
    edit.legalName = u"Gamma Ltd"_s;
    // The folder has been renamed by the time the record is refused, so going back to "Acme" is a
    // step of its own, seen in the next two checks.
    EXPECT_TRUE(m_api.updateCompany(edit, u"Acme"_s).isErr());
    EXPECT_TRUE(QFileInfo::exists(docsDir() + u"/Acme/database.db"_s));
    EXPECT_FALSE(QFileInfo::exists(docsDir() + u"/Gamma"_s));
    {
        // The database is found under the old name again, and the refusal is lifted for the real
        // attempt.
        const auto db = CompanyRepo::openDb(named(u"Acme"_s));
        ASSERT_TRUE((*db.value())->exec(u"DROP TRIGGER refuse;"_s).isOk());
        (*db.value())->close();
    }

    // The surrounding spaces must end up neither in the folder's name nor in the stored one.
    edit.name = u"  Gamma  "_s;
    const Res<CompanyModel> renamed = m_api.updateCompany(edit, u"Acme"_s);
    ASSERT_TRUE(renamed.isOk()) << renamed.errorText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(docsDir() + u"/Acme"_s));
    const Res<CompanyModel> opened = m_api.loadCompany(named(u"Gamma"_s));
    ASSERT_TRUE(opened.hasValue()) << opened.errorText().toStdString();
    EXPECT_EQ(opened.value()->name, u"Gamma"_s);
    // The new legal name travelled with the rename in a single update.
    EXPECT_EQ(opened.value()->legalName, u"Gamma Ltd"_s);
    // An open company cannot be deleted, so it is closed first.
    ASSERT_TRUE(m_api.unloadCompany().isOk());

    EXPECT_TRUE(m_api.deleteCompany(named(u"Gamma"_s)).isOk());
    EXPECT_FALSE(QFileInfo::exists(docsDir() + u"/Gamma"_s));
    // Beta is the one left.
    EXPECT_EQ(m_api.getCompanies().value()->size(), 1u);
}
