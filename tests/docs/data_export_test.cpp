/*
 * Tests DataExport on a company: records are added through the API and exported to m_csv, and the
 * file is read back and compared cell by cell. exportRows does the export and the reading in one
 * step and cuts off the description, so the header is row 0 and the newest record row 1. Tests of
 * the description, of opening the file and of a failing page call the exporter themselves and look
 * at the result or the whole file. m_platform stands in for the save dialog and for the program
 * that opens the file, so its fields must be set before the export starts. The last test needs no
 * company and checks which kinds have an export.
 */
#include "company_api_fixture.h"
#include "core/future_wait.h"
#include "docs/data_export.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DataExportTest : public test::CompanyApiTest {
protected:
    void SetUp() override {
        CompanyApiTest::SetUp();
        // The path the save dialog will answer with; a test sets it to nullopt to play a cancelled
        // dialog.
        m_platform.m_save = m_csv;
    }

    DataExport exporter(MoneyFormatState money = MoneyFormatState()) {
        // Keeps each reported row count in order, so a test can check the whole sequence. The
        // callback holds a pointer to the fixture, so an exporter must not outlive the test.
        return DataExport(m_api, m_platform, std::move(money), &m_context,
                          [this](qint64 rows) { m_progress << rows; });
    }

    // Exports the kind and reads the file back: the rows after the description and the empty line, the header
    // row first.
    std::vector<QStringList> exportRows(EntityKind kind, const ListReq& req = ListReq(),
                                        MoneyFormatState money = MoneyFormatState()) {
        // The exporter is a temporary that lives until the end of this expression, which is long
        // enough because the wait is part of it.
        const Res<DataExport::Written> done = test::wait(exporter(std::move(money)).entity(kind, req));
        EXPECT_TRUE(done.hasValue()) << done.errorText().toStdString();
        std::vector<QStringList> rows = test::parseCsv(QString::fromUtf8(test::readFile(m_csv)));
        // The empty line is parsed as a row with one empty field. It is searched for because the
        // description before it grows with what the request selects.
        const auto blank = std::find(rows.begin(), rows.end(), QStringList{QString()});
        EXPECT_NE(blank, rows.end());
        // Without an empty line blank is the end itself and blank + 1 would step past it, so all
        // rows are returned instead.
        return blank == rows.end() ? rows : std::vector<QStringList>(blank + 1, rows.end());
    }

    QString m_csv = QDir::homePath() + u"/export.csv"_s;
    // The counts add up over all exports of a test, as nothing clears them in between.
    QList<qint64> m_progress;
};

} // namespace

TEST_F(DataExportTest, CancellingTheDialogWritesNothing) {
    m_platform.m_save = std::nullopt;
    const Res<DataExport::Written> done = test::wait(exporter().entity(EntityKind::vendor, ListReq()));
    // A cancelled dialog is no failure: the result is ok and holds no value.
    EXPECT_TRUE(done.isOk() && !done.hasValue());
    EXPECT_FALSE(QFileInfo::exists(m_csv));
    EXPECT_TRUE(m_platform.m_opened.isEmpty());
}

TEST_F(DataExportTest, AListWithoutRecordsHoldsTheDescriptionAnEmptyLineAndTheHeader) {
    ListReq req;
    // A word the company has no vendor for, so the list comes out empty.
    req.text = u"quorzle"_s;
    const Res<DataExport::Written> done = test::wait(exporter().entity(EntityKind::vendor, req));
    ASSERT_TRUE(done.hasValue()) << done.errorText().toStdString();
    EXPECT_EQ(done.value()->path, m_csv);
    EXPECT_EQ(done.value()->openFailure, std::nullopt);
    const QString text = QString::fromUtf8(test::readFile(m_csv));
    EXPECT_TRUE(text.startsWith(u"Exported At:,"_s));
    // Only the time of the export changes from run to run, so the text is checked before it and
    // after it. The doubled break before "No." is the empty line.
    EXPECT_TRUE(text.endsWith(u"\r\nSearch Query:,quorzle\r\n\r\nNo.,Created At,Name\r\n"_s))
        << text.toStdString();
    EXPECT_EQ(m_platform.m_opened, QList<QUrl>{QUrl::fromLocalFile(m_csv)});
}

TEST_F(DataExportTest, AFileThatCannotBeOpenedIsStillWrittenAndSaysWhy) {
    vendor(u"Acme"_s);
    m_platform.m_canOpen = false;
    const Res<DataExport::Written> done = test::wait(exporter().entity(EntityKind::vendor, ListReq()));
    ASSERT_TRUE(done.hasValue()) << done.errorText().toStdString();
    EXPECT_EQ(done.value()->path, m_csv);
    // A file that will not open does not turn the result into an error: the path and the reason
    // come together.
    EXPECT_EQ(done.value()->openFailure, DataExport::noAppMsg());
    EXPECT_EQ(test::parseCsv(QString::fromUtf8(test::readFile(m_csv))).back().value(2), u"Acme"_s);
}

TEST_F(DataExportTest, EveryRecordIsWrittenAndRowNumbersRunAcrossPages) {
    // Two full pages and part of a third, so both the change of page and a short last page are
    // met.
    const int count = 2 * DataExport::pageSize + 50;
    addVendors(count);
    // The data view's request: its own page size and cursor must not cut the export short.
    ListReq req;
    req.limit = 28;
    req.before = QDateTime::currentDateTime().addSecs(-9'000);
    req.beforeId = 3;
    // Kept to compare with afterwards: the export moves through the pages with a cursor of its
    // own, and the caller's must stay as it was.
    const ListReq before = req;
    const std::vector<QStringList> rows = exportRows(EntityKind::vendor, req);
    EXPECT_EQ(req.before, before.before);
    // One row more than there are records, for the header.
    ASSERT_EQ(rows.size(), static_cast<size_t>(count) + 1);
    EXPECT_EQ(rows[0], (QStringList{u"No."_s, u"Created At"_s, u"Name"_s}));
    for (int i = 1; i <= count; ++i) {
        // Newest first; records sharing a millisecond are neither lost nor repeated at page ends.
        ASSERT_EQ(rows[i].value(0), QString::number(i));
        // The names count up in the order of adding and the export starts with the newest, so row
        // 1 holds "Vendor count" and the last row "Vendor 1".
        ASSERT_EQ(rows[i].value(2), u"Vendor %1"_s.arg(count + 1 - i));
    }
    // Each page reports the total so far, the short last one included, rather than its own length.
    EXPECT_EQ(m_progress, (QList<qint64>{DataExport::pageSize, 2 * DataExport::pageSize, count}));
}

TEST_F(DataExportTest, AFailingPageKeepsWhatWasWrittenAndFails) {
    // Five records more than a page holds, so that a second page has to be fetched.
    addVendors(DataExport::pageSize + 5);
    int pages = 0;
    const EntExport<VendorModel> vendors{MoneyFormatState()};
    // csvList is called directly so that a fetch function of the test can stand in for the list
    // query. The name, headers and rows still come from the vendor export.
    const Res<QString> done = test::wait(exporter().csvList<VendorModel>(
        ListReq(),
        [&](const ListReq& req) -> Res<std::vector<VendorModel>> {
            // The first call returns a real page, so the failure comes when rows have already been
            // written.
            if (++pages == 2) {
                return resErr(u"Couldn't fetch Vendors from database."_s);
            }
            return m_api.list<VendorModel>(req);
        },
        vendors.docName(), vendors.headers(),
        [&](qint64 rowNo, const VendorModel& record) { return vendors.row(rowNo, record); }));
    EXPECT_EQ(done.error(), u"Couldn't fetch Vendors from database."_s);
    const std::vector<QStringList> rows = test::parseCsv(QString::fromUtf8(test::readFile(m_csv)));
    // Description, empty line, header, the first page.
    ASSERT_EQ(rows.size(), 3u + DataExport::pageSize);
    EXPECT_EQ(rows.back().value(0), QString::number(DataExport::pageSize));
}

TEST_F(DataExportTest, PeopleKeepTheirInfoLinesInOneField) {
    const VendorModel supplier = vendor(u"Acme Supplies"_s);
    add(withInfo<PersonModel>(u"Jane Doe"_s, u"Accounts\nJane@acme.example"_s, supplier));
    add(withInfo<PersonModel>(u"@admin"_s, u"=1+1"_s, std::nullopt));
    const std::vector<QStringList> rows = exportRows(EntityKind::person);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (QStringList{u"No."_s, u"Created At"_s, u"Name"_s, u"Info"_s, u"Vendor"_s}));
    // The person added last comes first. Both typed texts are guarded, and without a vendor the
    // last cell is empty.
    EXPECT_EQ(rows[1].mid(2), (QStringList{u"'@admin"_s, u"'=1+1"_s, u""_s}));
    EXPECT_EQ(rows[2].mid(2),
              (QStringList{u"Jane Doe"_s, u"Accounts\nJane@acme.example"_s, u"Acme Supplies"_s}));
    // parseCsv has already taken the quotes off, so they are looked for in the bytes of the file.
    EXPECT_TRUE(test::readFile(m_csv).contains("\"Accounts\nJane@acme.example\""));
    // Only the day is compared, because the clock moves on between adding the record and checking
    // it.
    EXPECT_EQ(QDateTime::fromString(rows[1].value(1), u"dd/MM/yyyy HH:mm"_s).date(), QDate::currentDate());
}

TEST_F(DataExportTest, MovementAddressesAreWrittenOnOneLine) {
    AddressModel depot =
        add(withInfo<AddressModel>(u"Depot"_s, u"Unit 4\nDock Road\r\nLeeds"_s, vendor(u"Haulier"_s)));
    MovementModel movement;
    movement.name = u"Delivery"_s;
    movement.addrFrom = depot;
    // Address 2 is the one the company starts with, its headquarters.
    movement.addrTo = *m_api.get<AddressModel>(2).value();
    add(movement);
    const std::vector<QStringList> rows = exportRows(EntityKind::movement);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (QStringList{u"No."_s, u"Created At"_s, u"Name"_s, u"Status"_s, u"Origin"_s,
                                    u"Destination"_s, u"Shipped At"_s, u"Procured At"_s, u"Flow"_s}));
    EXPECT_EQ(rows[1].value(3), u"Pending"_s);
    // The cell holds the address's info and not its name. Each line break, whether \n or \r\n,
    // becomes a single " - ".
    EXPECT_EQ(rows[1].value(4), u"Unit 4 - Dock Road - Leeds"_s);
    // The test sets no flow: a movement from a vendor's address to the company's own reads as
    // "In".
    EXPECT_EQ(rows[1].value(8), u"In"_s);
}

TEST_F(DataExportTest, MoneyColumnsNameTheSymbolAndAmountsAreNotGuarded) {
    InvoiceModel invoice;
    // Name and number start with characters that are guarded in typed text, to set them against
    // the amounts, which are not.
    invoice.name = u"=HYPERLINK(\"http://x\")"_s;
    invoice.no = u"-42"_s;
    invoice.flow = FlowKind::outgoing;
    invoice.date = QDateTime(QDate(2025, 3, 5), QTime(12, 0));
    invoice.vendor = vendor(u"Smith, Jones & Co"_s);
    LineItemModel item;
    item.name = u"Oak table"_s;
    item.price = 123456;
    item.qty = 1;
    invoice.items = {item};
    PaymentModel refund;
    refund.name = u"Refund"_s;
    // The invoice has to be stored before a payment can refer to it, so the result of add is
    // linked and not the local record.
    refund.invoice = add(invoice);
    refund.method = PaymentMethod::cheque;
    // The amount starts with a minus, which would earn typed text an apostrophe. It has to be
    // written as -500.00, since with an apostrophe a spreadsheet would take it for text.
    refund.amt = -50000;
    add(refund);

    struct Case {
        const char* name;
        MoneyFormatState money;
        QString total;
        QString amount;
    };
    // The symbol is given with blanks around it, which the header must drop. The amounts are the
    // same in both cases, as the symbol stands only in the header.
    for (const Case& c :
         {Case{"without symbol", MoneyFormatState(2), u"Total"_s, u"Amount"_s},
          Case{"with symbol", MoneyFormatState(2, u" € "_s), u"Total (€)"_s, u"Amount (€)"_s}}) {
        SCOPED_TRACE(c.name);
        const std::vector<QStringList> invoices = exportRows(EntityKind::invoice, ListReq(), c.money);
        ASSERT_EQ(invoices.size(), 2u);
        EXPECT_EQ(invoices[0],
                  (QStringList{u"No."_s, u"Created At"_s, u"Name"_s, u"Number"_s, u"Issue Date"_s,
                               u"Issued By"_s, u"Vendor"_s, u"Due Date"_s, c.total}));
        // mid(2) leaves out the row number and the creation time, which depends on the clock. An
        // outgoing invoice is one the vendor issued, and the due date that was never set gives an
        // empty cell.
        EXPECT_EQ(invoices[1].mid(2),
                  (QStringList{u"'=HYPERLINK(\"http://x\")"_s, u"'-42"_s, u"05/03/25"_s, u"Vendor"_s,
                               u"Smith, Jones & Co"_s, u""_s, u"1,234.56"_s}));

        const std::vector<QStringList> payments = exportRows(EntityKind::payment, ListReq(), c.money);
        ASSERT_EQ(payments.size(), 2u);
        EXPECT_EQ(payments[0], (QStringList{u"No."_s, u"Created At"_s, u"Name"_s, u"Invoice Name"_s,
                                            u"Invoice No."_s, u"Payment Method"_s, c.amount}));
        // The invoice's name and number are guarded here as well, where they are repeated in the
        // row of a payment.
        EXPECT_EQ(payments[1].mid(2), (QStringList{u"Refund"_s, u"'=HYPERLINK(\"http://x\")"_s, u"'-42"_s,
                                                   u"Cheque"_s, u"-500.00"_s}));
    }
}

TEST_F(DataExportTest, CatalogueAndBoxColumns) {
    ProductModel chair;
    chair.name = u"Chair"_s;
    chair.inventory = InventoryModel();
    chair.inventory->price = 1500;
    chair.inventory->qty = 1234.5;
    chair.inventory->mu = u"pcs"_s;
    // The stored record replaces the local one because the box below links to its inventory.
    chair = add(chair);
    MaterialModel oak;
    oak.name = u"Oak, kiln dried"_s;
    add(oak);

    BoxModel tracked;
    tracked.name = u"Chairs"_s;
    tracked.no = u"B-7"_s;
    tracked.addr = *m_api.get<AddressModel>(2).value();
    tracked.inventory = chair.inventory;
    tracked.qty = 2.5;
    tracked.count = 3;
    tracked = add(tracked);
    BoxModel lot;
    lot.name = u"Chairs, lot"_s;
    lot.addr = tracked.addr;
    // A lot refers to its batch, so the batch had to be added first and read back into tracked.
    lot.batch = tracked;
    add(lot);
    BoxModel loose;
    loose.name = u"Loose"_s;
    loose.no = u"=B-8"_s;
    add(loose);

    const std::vector<QStringList> products =
        exportRows(EntityKind::product, ListReq(), MoneyFormatState(2, u"$"_s));
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products[0], (QStringList{u"No."_s, u"Created At"_s, u"Name"_s, u"In Stock"_s, u"Units"_s,
                                        u"Unit Price"_s}));
    // Unlike the invoice columns, the unit price carries the symbol in the cell: 1500 with two
    // decimals is "$ 15.00".
    EXPECT_EQ(products[1].mid(2), (QStringList{u"Chair"_s, u"1,234.5"_s, u"pcs"_s, u"$ 15.00"_s}));

    const std::vector<QStringList> materials = exportRows(EntityKind::material);
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0].value(2), u"Specifications"_s);
    // The oak was added without an inventory, so stock, unit and price are empty rather than 0.
    EXPECT_EQ(materials[1].mid(2), (QStringList{u"Oak, kiln dried"_s, u""_s, u""_s, u""_s}));

    const std::vector<QStringList> boxes = exportRows(EntityKind::box);
    // The header and three boxes, newest first: the loose one, the lot, then the batch.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0],
              (QStringList{u"No."_s, u"Created At"_s, u"Content"_s, u"Kind"_s, u"Batch No."_s,
                           u"Located At"_s, u"Expiry Date"_s, u"Box Count"_s, u"Qty"_s, u"Units"_s}));
    // The box's own number stands in the first column.
    EXPECT_EQ(boxes[1].value(0), u"'=B-8"_s);
    // With no catalogue item, batch or address the box reads as "Arbitrary" and "Not Tracked".
    EXPECT_EQ(boxes[1].mid(2, 4), (QStringList{u"Loose"_s, u"Arbitrary"_s, u""_s, u"Not Tracked"_s}));
    // A lot names its batch's number; a box of a catalogue item its unit.
    EXPECT_EQ(boxes[2].mid(2, 4), (QStringList{u"Chairs, lot"_s, u"Lot"_s, u"B-7"_s, u"Headquarters"_s}));
    EXPECT_EQ(boxes[3].value(0), u"B-7"_s);
    // The batch shows its number in the first column only; the "Batch No." cell is filled for a
    // lot and stays empty here.
    EXPECT_EQ(boxes[3].mid(2, 4), (QStringList{u"Chairs"_s, u"Batch"_s, u""_s, u"Headquarters"_s}));
    // These are the last three columns. The test sets no unit on the box: "pcs" comes from the
    // inventory of the chair.
    EXPECT_EQ(boxes[3].mid(7, 3), (QStringList{u"3"_s, u"2.5"_s, u"pcs"_s}));
}

TEST(DataExportKinds, EveryListedKindHasAnExportAndTheCompanyNone) {
    for (const EntityKind kind : EnumInfo<EntityKind>::values) {
        // withExport calls the first function with a tag for the kind's record type, or the second
        // with a failure if the kind has no export. Both have to return the same type, hence the
        // optional in each. Returning the export's own kind also catches one that is wired to the
        // wrong type.
        const std::optional<EntityKind> exported = EntityKindExt::withExport(
            kind, [](auto type) { return std::optional(EntExport<typename decltype(type)::type>::kind); },
            [](ResFailure) { return std::optional<EntityKind>(); });
        // The loop runs over the values of the enum, so a kind added to them fails here until it
        // has an export or is excepted on this line.
        const bool listed = kind != EntityKind::entity && kind != EntityKind::company;
        EXPECT_EQ(exported, listed ? std::optional(kind) : std::nullopt) << enumText(kind).toStdString();
    }
    // The name in the document is not always that of the kind: movements go out as logistics.
    EXPECT_EQ(MovementExport::docName(), u"Logistics Data"_s);
    EXPECT_EQ(InvoiceExport::docName(), u"Invoice Data"_s);
}
