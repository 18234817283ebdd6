/*
 * Tests the CSV import end to end: CsvImport reads the bytes, guesses which column holds which
 * field and plans the rows, and m_api.importRecords stores them in a company. The round trip cases
 * export records, import the file into a second, empty company and compare text fingerprints of
 * what both hold. Other cases hand literal bytes to the planner, or ready-made ImportRecords to
 * the import. The export and the reading meet in the file at m_csv, so exportKind has to run
 * before that file is read. After openSecond, m_api works on the new company, so whatever is
 * needed from the first must be fetched earlier.
 */
#include "company_api_fixture.h"
#include "core/future_wait.h"
#include "docs/csv_import.h"
#include "docs/data_export.h"
#include "storage/company_repo.h"
#include "storage/import_repo.h"
#include "support/entered_company.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// How a record reads back after a trip through a file: what the export writes of it, creation to the minute.
template <typename T>
QStringList fingerprint(const T& r) {
    // The cells have fixed places: 0 is the creation time, 1 the name, and the type's own cells
    // follow. A missing name gives "-", so it stays distinct from an empty one.
    QStringList out{r.created ? r.created->toString(u"dd/MM/yyyy HH:mm"_s) : QString(),
                    r.name.value_or(u"-"_s)};
    // The requires checks let one template serve all the record types here: a type with an
    // inventory adds its unit and price, one with an info adds info and relation. A missing price
    // becomes -1, which keeps it apart from a stored price of 0. The inventory is read without a
    // check, so a record of such a type must come with one.
    if constexpr (requires { r.inventory; }) {
        out << r.inventory->mu.value_or(u"-"_s) << QString::number(r.inventory->price.value_or(-1));
    }
    if constexpr (requires { r.info; }) {
        // A record without a relation counts as own, and a vendor is named only under the kind
        // other. A person of Acme Supplies ends in "other", "Acme Supplies", a person without a
        // vendor in "own", "-".
        const bool other = r.relation && r.relation->kind == RelationKind::other;
        out << r.info.value_or(u"-"_s) << (other ? u"other"_s : u"own"_s)
            << (other && r.relation->vendor ? r.relation->vendor->name.value_or(u"-"_s) : u"-"_s);
    }
    return out;
}

class CsvImportTest : public test::CompanyApiTest {
protected:
    void SetUp() override {
        CompanyApiTest::SetUp();
        // m_save is the answer the platform gives to the save dialog, so exports land in m_csv
        // without anyone choosing a file.
        m_platform.m_save = m_csv;
    }

    void TearDown() override {
        CompanyApiTest::TearDown();
        // Only openSecond sets m_second, so a test that stays in the first company has nothing
        // more to delete.
        if (m_second) {
            CompanyRepo::deleteCompany(test::named(*m_second));
        }
    }

    // Exports the kind's records with the money format to the CSV file.
    void exportKind(EntityKind kind, const MoneyFormatState& money) {
        // Waiting here means the export has finished when the helper returns and the file can be
        // read at once. The row count callback does nothing, as no import test looks at the
        // export's progress.
        const Res<DataExport::Written> done = test::wait(
            DataExport(m_api, m_platform, money, &m_context, [](qint64) {}).entity(kind, ListReq()));
        // ASSERT macros need a function that returns void, which is why this helper hands nothing
        // back. They end only the helper, and the calling test runs on.
        ASSERT_TRUE(done.hasValue()) << done.errorText().toStdString();
    }

    // Opens a second, empty company in place of the first.
    void openSecond() {
        // The counter is static and so runs on through all tests of the process; no two of them
        // ask for the same company name.
        static int next = 0;
        m_api.unloadCompany();
        const Res<CompanyModel> added = m_api.addCompany(test::named(u"Import Target %1"_s.arg(++next)));
        ASSERT_TRUE(added.hasValue()) << added.errorText().toStdString();
        // The name is noted as soon as the company exists and before the load, which may fail, so
        // that TearDown deletes it in either case.
        m_second = *added.value()->name;
        ASSERT_TRUE(m_api.loadCompany(test::named(*m_second)).hasValue());
    }

    // The rows are taken by value, so a caller can import the same plan twice, as the test of
    // refused fields does. With skipInvalid left false, one invalid row refuses the whole import.
    Res<ImportResult> import(EntityKind kind, std::vector<ImportRecord> rows, bool skipInvalid = false,
                             std::shared_ptr<ImportProgress> progress = std::make_shared<ImportProgress>()) {
        return test::wait(m_api.importRecords(
            kind, std::make_shared<const std::vector<ImportRecord>>(std::move(rows)), skipInvalid, progress));
    }

    CsvImport::Plan planOf(const QByteArray& bytes, EntityKind kind,
                           const MoneyFormatState& money = MoneyFormatState()) {
        const Res<CsvImport::Table> table = CsvImport::read(bytes, kind);
        EXPECT_TRUE(table.hasValue()) << table.errorText().toStdString();
        // A function that returns a value cannot use ASSERT, so a failed read is only recorded
        // above and an empty table stands in for it.
        const CsvImport::Table read = table.value().value_or(CsvImport::Table());
        return CsvImport::plan(kind, read, CsvImport::guess(kind, read.header()), money);
    }

    template <typename T>
    std::vector<QStringList> stored() {
        const Res<std::vector<T>> rows = m_api.list<T>(ListReq());
        EXPECT_TRUE(rows.hasValue()) << rows.errorText().toStdString();
        std::vector<QStringList> out;
        for (const T& r : rows.value().value_or(std::vector<T>())) {
            out.push_back(fingerprint(r));
        }
        // Sorting makes the comparison independent of the order in which a company lists its
        // records. It also puts equal fingerprints side by side, which std::unique in the address
        // test relies on.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Exports the kind, imports the file into a new company and compares what both hold.
    template <typename T>
    void roundTrip(const MoneyFormatState& money, qint64 vendorsCreated) {
        // Taken before openSecond, because stored() lists the records of whichever company is
        // loaded at that moment.
        const std::vector<QStringList> before = stored<T>();
        // With nothing to export, the comparison at the end would hold without having tested
        // anything.
        ASSERT_FALSE(before.empty());
        exportKind(T::entityKind, money);
        openSecond();
        // The format that wrote the prices also reads them, since the same digits mean another
        // amount under another number of decimals.
        const CsvImport::Plan plan = planOf(test::readFile(m_csv), T::entityKind, money);
        ASSERT_EQ(plan.invalid, 0);
        const Res<ImportResult> done = import(T::entityKind, plan.rows);
        ASSERT_TRUE(done.hasValue()) << done.errorText().toStdString();
        // ImportResult holds the records stored and the vendors made for them. Three people, two
        // of whom share a vendor the new company lacks, give {3, 1}.
        EXPECT_EQ(*done.value(), (ImportResult{static_cast<qint64>(before.size()), vendorsCreated}));
        EXPECT_EQ(stored<T>(), before);
    }

    template <typename T>
    T withInventory(const QString& name, const std::optional<QString>& units, std::optional<qint64> price) {
        T r;
        r.name = name;
        // The inventory is always set, even with neither unit nor price, because fingerprint reads
        // through it.
        r.inventory = InventoryModel();
        r.inventory->mu = units;
        r.inventory->price = price;
        return r;
    }

    QString m_csv = QDir::homePath() + u"/import.csv"_s;
    // Empty until openSecond has made a company.
    std::optional<QString> m_second;
};

} // namespace

TEST_F(CsvImportTest, AnExportedCatalogueImportsBackUnchanged) {
    const MoneyFormatState euro(2, u"€"_s);
    // With two decimals 1'234'550 stands for 12,345.50, so the price cell holds a comma of its own
    // and has to be quoted, as does the name with its comma and quotes.
    add(withInventory<ProductModel>(u"Oak chair, \"Classic\""_s, u"pcs"_s, 1'234'550));
    // The export puts an apostrophe before a text that starts with =, and the import has to take
    // it off again. The unit and the price must come back missing, not as an empty text or 0.
    add(withInventory<ProductModel>(u"=SUM(A1:A2)"_s, std::nullopt, std::nullopt));
    // Apostrophes within a name are not guards and have to survive. The price of 5 is 0.05, an
    // amount below one whole unit.
    add(withInventory<ProductModel>(u"Näh-Garn 'rot'"_s, u"m"_s, 5));
    roundTrip<ProductModel>(euro, 0);
}

TEST_F(CsvImportTest, AnExportedMaterialListImportsBackUnchanged) {
    const MoneyFormatState yen(0, u"¥"_s);
    // The line break must stay inside one quoted field, or the record would fall apart into two
    // rows.
    add(withInventory<MaterialModel>(u"Pine board\n18 mm"_s, u"m2"_s, 9'876'543));
    // A price of 0 has to come back as 0: the fingerprint would show a lost one as -1.
    add(withInventory<MaterialModel>(u"-40 grit"_s, u"sheets"_s, 0));
    roundTrip<MaterialModel>(yen, 0);
}

TEST_F(CsvImportTest, AnExportedVendorListImportsBackUnchanged) {
    vendor(u"Acme Supplies"_s);
    vendor(u"+Plus Ltd"_s);
    // The second number counts vendors made for the sake of another record, so it stays 0 although
    // vendors are what is imported.
    roundTrip<VendorModel>(MoneyFormatState(), 0);
}

TEST_F(CsvImportTest, ExportedPeopleImportBackWithTheirVendorsMadeOnce) {
    const VendorModel acme = vendor(u"Acme Supplies"_s);
    // Both people name a vendor that the second company does not have. It must be made for one row
    // and found again for the other, hence the 1 below.
    add(withInfo<PersonModel>(u"Jane Doe"_s, u"Accounts\njane@acme.example"_s, acme));
    add(withInfo<PersonModel>(u"John Roe"_s, u"Sales"_s, acme));
    // Name and info both start with a character the export guards, and the empty vendor cell has
    // to read back as an own relation.
    add(withInfo<PersonModel>(u"@owner"_s, u"=1+1"_s, std::nullopt));
    roundTrip<PersonModel>(MoneyFormatState(), 1);
}

TEST_F(CsvImportTest, ExportedAddressesImportBackLinkedToVendorsThatExist) {
    // roundTrip does not fit here: a new target company would add an address of its own to the
    // list, and the vendor has to exist before the import.
    const VendorModel acme = vendor(u"Acme Supplies"_s);
    add(withInfo<AddressModel>(u"Warehouse"_s, u"1 Dock Road\nHarbour Town"_s, std::nullopt));
    add(withInfo<AddressModel>(u"Acme HQ"_s, u"2 Main St"_s, acme));
    // A new company starts with its own address.
    const std::vector<QStringList> before = stored<AddressModel>();
    ASSERT_EQ(before.size(), 3u);
    exportKind(EntityKind::address, MoneyFormatState());
    // Imported into the same company, the vendor that exists is linked, not made again.
    const CsvImport::Plan plan = planOf(test::readFile(m_csv), EntityKind::address);
    const Res<ImportResult> done = import(EntityKind::address, plan.rows);
    ASSERT_TRUE(done.hasValue()) << done.errorText().toStdString();
    EXPECT_EQ(*done.value(), (ImportResult{3, 0}));
    const Res<std::vector<VendorModel>> vendors = m_api.list<VendorModel>(ListReq());
    // There would be 2 had the import made a vendor from the name without looking for one.
    EXPECT_EQ(vendors.value()->size(), 1u);
    std::vector<QStringList> rows = stored<AddressModel>();
    EXPECT_EQ(rows.size(), 6u);
    // Each address is now stored twice, 3 exported and 3 imported, and the fingerprints of a pair
    // are equal if nothing was lost. Dropping the repeats of the sorted list must therefore leave
    // what was there before.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    EXPECT_EQ(rows, before);
    // The comparison above would also hold if the vendor were missing on both sides, so the linked
    // address is looked for by name and vendor.
    EXPECT_EQ(std::count_if(rows.cbegin(), rows.cend(),
                            [](const QStringList& r) {
                                return r.value(1) == u"Acme HQ" && r.value(4) == u"Acme Supplies";
                            }),
              1);
}

TEST_F(CsvImportTest, ASpreadsheetWithSemicolonsABomAndLineBreaksInCellsReadsAsItShows) {
    const QByteArray file = "\xEF\xBB\xBF"
                            "Name;Unit;Price;Warning level;Notes\r\n"
                            "\"Chair; oak\";pcs;1.234,00;;\"Line one\nline two\"\n"
                            "Table;pcs;\"1,234.50\";3;\n"
                            ";;;;\n"
                            "Lamp;;12.5;0;\n"
                            "Shelf;;1;-2;\n";
    const CsvImport::Plan plan = planOf(file, EntityKind::product);
    ASSERT_EQ(plan.rows.size(), 4u);
    // "1.234,00" is not read as 1.234 or 1234: decimal commas are refused, never guessed.
    EXPECT_EQ(plan.rows[0].name, u"Chair; oak"_s);
    EXPECT_EQ(plan.rows[0].note, u"Line one\nline two"_s);
    EXPECT_EQ(plan.rows[0].errors, (std::vector<std::pair<ImportField, QString>>{
                                       {ImportField::price, MoneyFormatState::notNumberMsg()}}));
    // Rows are counted as records, with the header as row 1. The line break inside the quoted cell
    // does not count, so Table is row 3 although it stands on the fourth line of the text.
    EXPECT_EQ(plan.rows[1].rowNo, 3);
    EXPECT_TRUE(plan.rows[1].isValid());
    // Here the comma only groups digits: "1,234.50" is 1234.50, held as 123'450 hundredths.
    EXPECT_EQ(plan.rows[1].price, 123'450);
    EXPECT_EQ(plan.rows[1].warnQty, 3.0);
    EXPECT_EQ(plan.rows[1].units, u"pcs"_s);
    // The blank row is left out; the row after it keeps its number in the file.
    EXPECT_EQ(plan.rows[2].rowNo, 5);
    EXPECT_EQ(plan.rows[2].price, 1'250);
    // A warning level of 0 means none and is no error, while the -2 of the next row is refused.
    EXPECT_EQ(plan.rows[2].warnQty, std::nullopt);
    EXPECT_EQ(plan.rows[3].errors, (std::vector<std::pair<ImportField, QString>>{
                                       {ImportField::warnQty, u"Must be greater than zero"_s}}));
    // These are the chair with its price and the shelf with its level. Invalid rows stay in the
    // plan together with their errors.
    EXPECT_EQ(plan.invalid, 2);
}

TEST_F(CsvImportTest, EveryRefusedFieldIsReportedWithItsRowAndNothingIsStoredFromIt) {
    // One character more than a name may have.
    const QString longName(201, u'x');
    // The first row is valid, the second fails in two fields and the third in all four. 31/02/2026
    // has the right form but names a day that does not exist.
    const QByteArray file = (u"Name,Units,Unit Price,Created At\n"_s + u"Good,kg,10,01/02/2026 09:30\n"_s +
                             longName + u",kg,ten,\n"_s + u",a very long unit name indeed,-3,31/02/2026\n"_s)
                                .toUtf8();
    const CsvImport::Plan plan = planOf(file, EntityKind::material);
    ASSERT_EQ(plan.rows.size(), 3u);
    // Dates are read day first, so 01/02/2026 is the first of February.
    EXPECT_EQ(plan.rows[0].created, QDateTime(QDate(2026, 2, 1), QTime(9, 30)));
    using Errors = std::vector<std::pair<ImportField, QString>>;
    EXPECT_EQ(plan.rows[1].rowNo, 3);
    EXPECT_EQ(plan.rows[1].errors, (Errors{{ImportField::name, u"Must be 200 characters or less"_s},
                                           {ImportField::price, u"Not a number"_s}}));
    // The lists are compared whole, so order counts too: the creation date is reported first
    // although it is the last column of the file.
    EXPECT_EQ(plan.rows[2].errors, (Errors{{ImportField::created, CsvImport::notDateMsg()},
                                           {ImportField::name, u"Required"_s},
                                           {ImportField::units, u"Must be 20 characters or less"_s},
                                           {ImportField::price, CsvImport::negativeMsg()}}));
    // Invalid rows never reach the database: the import of the whole plan is refused.
    const Res<ImportResult> refused = import(EntityKind::material, plan.rows);
    EXPECT_EQ(refused.error(), ImportRepo::invalidRowsErr());
    // Even the valid first row was not stored.
    EXPECT_TRUE(m_api.list<MaterialModel>(ListReq()).value()->empty());
    // Skipping them stores the rest.
    const Res<ImportResult> skipped = import(EntityKind::material, plan.rows, true);
    // The result counts what was stored, not the two rows skipped.
    EXPECT_EQ(skipped.value(), (ImportResult{1, 0}));
}

TEST_F(CsvImportTest, RelationsReadFromTheirColumnOrFromTheVendor) {
    // The rows run through the combinations of the two cells: a vendor alone, a relation alone,
    // both in conflict, an unknown word, and neither.
    const QByteArray file = "Name,Relation,Vendor,Info\n"
                            "A,,Acme,\n"
                            "B,other,,\n"
                            "C,Own,Acme,\n"
                            "D,maybe,,\n"
                            "E,,,\n";
    const CsvImport::Plan plan = planOf(file, EntityKind::person);
    ASSERT_EQ(plan.rows.size(), 5u);
    // With the relation cell empty the vendor cell decides: a person who has a vendor is of the
    // kind other.
    EXPECT_EQ(plan.rows[0].relation, RelationKind::other);
    EXPECT_EQ(plan.rows[1].relation, RelationKind::other);
    // "Own" is understood with its capital just as "other" is without one, so the error is about
    // the vendor that an own person cannot have.
    EXPECT_EQ(plan.rows[2].errors.front().second, CsvImport::ownVendorMsg());
    EXPECT_EQ(plan.rows[3].errors.front().second, CsvImport::relationMsg());
    EXPECT_EQ(plan.rows[4].relation, RelationKind::own);
}

// Headers as other programs write them: the words common exports use are recognised, and of a shop's product
// export (51 columns) the regular price is taken as the unit price, never the sale price standing before it.
TEST_F(CsvImportTest, HeadersOfCommonExportsAreRecognised) {
    const QStringList shopExport =
        u"ID,Type,SKU,Name,Published,Is featured?,Visibility in catalog,Short description,Description,"
        u"Date sale price starts,Date sale price ends,Tax status,Tax class,In stock?,Stock,Low stock amount,"
        u"Backorders allowed?,Sold individually?,Weight (kg),Length (cm),Width (cm),Height (cm),"
        u"Allow customer reviews?,Purchase note,Sale price,Regular price,Categories,Tags,Shipping "
        u"class,Images,"
        u"Download limit,Download expiry days,Parent,Grouped products,Upsells,Cross-sells,External URL,"
        u"Button text,Position,Attribute 1 name,Attribute 1 value(s),Attribute 1 visible,Attribute 1 global,"
        u"Attribute 2 name,Attribute 2 value(s),Attribute 2 visible,Attribute 2 global,Meta: a,Meta: b,"
        u"Meta: c,Meta: d"_s.split(u',');
    // Checks the literal before anything rests on it: a comma lost where two pieces join would
    // merge two headers.
    ASSERT_EQ(shopExport.size(), 51);
    const CsvImport::Mapping shop = CsvImport::guess(EntityKind::product, shopExport);
    EXPECT_EQ(shop[ImportField::name], shopExport.indexOf(u"Name"_s));
    EXPECT_EQ(shop[ImportField::price], shopExport.indexOf(u"Regular price"_s));
    // "Short description" stands right before this column and must not be taken in its place, nor
    // must "Purchase note".
    EXPECT_EQ(shop[ImportField::note], shopExport.indexOf(u"Description"_s));
    EXPECT_EQ(shop[ImportField::warnQty], shopExport.indexOf(u"Low stock amount"_s));
    // The start and end dates of a sale are no creation date, and the weight and size columns name
    // no unit, so both fields stay without a column.
    EXPECT_FALSE(shop[ImportField::created]);
    EXPECT_FALSE(shop[ImportField::units]);

    struct Case final {
        EntityKind kind;
        QStringList header;
        ImportField field;
        qsizetype column;
    };
    // Each case checks one field and the column expected for it, counted from 0. The first also
    // has blanks around its header, which must not matter.
    const std::vector<Case> cases{
        {EntityKind::product, {u"SKU"_s, u" Product Name "_s}, ImportField::name, 1},
        {EntityKind::product, {u"Title"_s, u"Retail Price"_s}, ImportField::price, 1},
        {EntityKind::product, {u"Title"_s, u"UOM"_s}, ImportField::units, 1},
        {EntityKind::material, {u"Material Name"_s}, ImportField::name, 0},
        {EntityKind::vendor, {u"Vendor Name"_s, u"Comments"_s}, ImportField::note, 1},
        {EntityKind::person, {u"Full Name"_s, u"Company"_s}, ImportField::vendor, 1},
        {EntityKind::person, {u"Full Name"_s, u"Email"_s}, ImportField::info, 1},
        {EntityKind::address, {u"Name"_s, u"Supplier"_s}, ImportField::vendor, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CsvImport::guess(c.kind, c.header)[c.field], c.column) << c.header.join(u',').toStdString();
    }
    // The same choice followed through to a value: the sale price comes first and is empty, so
    // 1250 can only come from the regular price.
    const CsvImport::Plan plan =
        planOf("Product Name,Sale price,Regular price\nDesk,,12.50\n", EntityKind::product);
    ASSERT_EQ(plan.rows.size(), 1u);
    EXPECT_EQ(plan.rows.front().name, u"Desk"_s);
    EXPECT_EQ(plan.rows.front().price, 1250);
}

TEST_F(CsvImportTest, FilesThatCannotBeReadSayWhy) {
    // The byte E9 is a whole letter in Latin-1, but in UTF-8 it opens a longer sequence, which the
    // line break after it cuts short.
    EXPECT_EQ(CsvImport::read("Name\nCaf\xE9\n", EntityKind::vendor).error(), Csv::notUtf8Err());
    // Csv::parse accepts an empty text as no rows; it is the import that needs at least a header
    // and refuses it.
    EXPECT_EQ(CsvImport::read("", EntityKind::vendor).error(), CsvImport::emptyErr());
    EXPECT_EQ(CsvImport::read("Name\n\"open\n", EntityKind::vendor).error(),
              u"Row 2 has a quote that is never closed."_s);
    // A file without a header the kind knows maps nothing, and every row lacks its name.
    const CsvImport::Plan plan = planOf("Label\nA\n", EntityKind::vendor);
    EXPECT_EQ(plan.rows.front().errors.front(), std::pair(ImportField::name, u"Required"_s));
}

TEST_F(CsvImportTest, AFailureHalfWayOrACancelLeavesNoRecordBehind) {
    const std::shared_ptr<Database> db = *CompanyRepo::openDb(test::named(m_name)).value();
    // The failure is planted in the database itself, so it strikes after earlier rows have been
    // inserted. RAISE(ABORT) undoes only the statement that failed; the rows before it disappear
    // only if the import rolls back its own transaction.
    ASSERT_TRUE(db->exec(u"CREATE TRIGGER refuse BEFORE INSERT ON entities WHEN NEW.name = 'boom' "
                         u"BEGIN SELECT RAISE(ABORT, 'refused'); END;"_s)
                    .isOk());
    std::vector<ImportRecord> rows;
    for (const QString& name : {u"A"_s, u"New vendor row"_s, u"boom"_s, u"C"_s}) {
        ImportRecord row;
        // Numbers start at 2, as if a header stood above, which puts "boom" in the row 4 named by
        // the message.
        row.rowNo = static_cast<qsizetype>(rows.size()) + 2;
        row.name = name;
        row.vendor = u"Fresh Vendor"_s;
        row.relation = RelationKind::other;
        rows.push_back(row);
    }
    // A new company already has an address, so the count is compared with this one and not with 0.
    const size_t before = m_api.list<AddressModel>(ListReq()).value()->size();
    const Res<ImportResult> failed = import(EntityKind::address, rows);
    EXPECT_TRUE(failed.error().value_or(QString()).startsWith(u"Row 4: "_s))
        << failed.errorText().toStdString();
    EXPECT_EQ(m_api.list<AddressModel>(ListReq()).value()->size(), before);
    // The vendor made on the way went with the rest.
    EXPECT_TRUE(m_api.list<VendorModel>(ListReq()).value()->empty());

    // Takes away "C" and "boom", leaving two rows the trigger lets through. What stops the next
    // import can then only be the cancel.
    rows.pop_back();
    rows.pop_back();
    auto progress = std::make_shared<ImportProgress>();
    // Set before the import starts, so the outcome does not hang on timing.
    progress->cancel = true;
    const Res<ImportResult> cancelled = import(EntityKind::address, rows, false, progress);
    // A cancel is neither a result nor an error: the outcome is ok but holds no value.
    EXPECT_TRUE(cancelled.isOk() && !cancelled.hasValue()) << cancelled.errorText().toStdString();
    EXPECT_EQ(m_api.list<AddressModel>(ListReq()).value()->size(), before);

    // The old progress still has its cancel set, so the next import needs a new one.
    progress = std::make_shared<ImportProgress>();
    // The vendor counts as made here, which shows that neither of the earlier runs left it behind.
    EXPECT_EQ(import(EntityKind::address, rows, false, progress).value(), (ImportResult{2, 1}));
    EXPECT_EQ(progress->done, 2);
}
