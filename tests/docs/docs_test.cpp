/*
 * Runs exports and previews from start to end on a company stored on disk, with Typst doing the
 * rendering and a faked desktop around it. A test puts the save dialog's answer into
 * m_platform.m_save before it starts an export, waits for the returned future, then reads back
 * what was written: PDFs as text through pdftotext, CSV files through a parser, and the JSON data
 * left in the Templates folder. The desktop notes the opened files in m_opened, and m_canOpen set
 * to false makes opening fail. Previews write to a private temporary folder that they share, so
 * they run one after the other. The test at the end needs no company and checks the proposed file
 * names alone.
 */
#include "company_api_fixture.h"
#include "core/future_wait.h"
#include "docs/docs.h"
#include "io/assets.h"
#include "support/entered_company.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The text of a PDF, pages separated by form feeds.
QString pdfText(const QString& pdf) {
    // The last argument "-" sends the text to standard output, and the encoding is set because the
    // output is decoded as UTF-8 and the tests look for the euro sign. If the program cannot
    // start, takes too long or exits with an error, the text is empty.
    QProcess process;
    process.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    if (!process.waitForFinished() || process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Compares the eight bytes that begin every PNG file, so the file's name plays no part.
bool isPng(const QString& path) {
    return test::readFile(path).startsWith("\x89PNG\r\n\x1a\n");
}

// Adds to the company fixture the Docs under test and an invoice that has gone through the store.
class DocsTest : public test::CompanyApiTest {
protected:
    // Makes a new Docs on each call from the company at that moment. The tests use it as a
    // temporary that is gone before its future is waited for, so an export or a preview must not
    // depend on the Docs that started it. The context is passed by pointer and belongs to the
    // fixture.
    Docs docs() { return Docs(m_api, m_platform, company(), MoneyFormatState(2, u"€"_s), &m_context); }

    // Prices are in cents here, and no index is set; the CSV test expects the numbers 1 and 2 in
    // the order of the list.
    LineItemModel line(const QString& name, qint64 price, double qty) {
        LineItemModel item;
        item.name = name;
        item.price = price;
        item.qty = qty;
        return item;
    }

    // An invoice as its info panel holds it: stored, then read whole. Its vendor is the stored one, or else
    // a typed name.
    InvoiceModel storedInvoice(const std::optional<VendorModel>& vendor = std::nullopt) {
        InvoiceModel invoice;
        // The slash and the colon cannot stay in a proposed file name; the test of the names at
        // the end shows what becomes of them.
        invoice.name = u"March order: Northgate/Leeds"_s;
        invoice.no = u"INV-2025-0042"_s;
        invoice.flow = FlowKind::incoming;
        invoice.date = QDateTime(QDate(2025, 3, 14), QTime(9, 0));
        invoice.vendor = VendorModel();
        invoice.vendor->name = u"Northgate Interiors"_s;
        if (vendor) {
            invoice.vendor = vendor;
        }
        invoice.items = {line(u"Walnut sideboard"_s, 98000, 1), line(u"Linen cushion"_s, 2450, 4)};
        ChargeItemModel discount;
        discount.name = u"Discount"_s;
        // The discount has a rate but no amount, and the invoice has no subtotal or total. The
        // printed figures, 107.80 off 1,078.00, therefore have to be worked out by the code under
        // test.
        discount.rate = -10;
        invoice.charges = {discount};
        const qint64 id = *add(invoice).id;
        // Only the id of the added invoice is used; the rest is read again, so the tests get the
        // stored record and not the one built above.
        return *m_api.get<InvoiceModel>(id).value();
    }

    // The data file that an invoice export writes for the template. It stays after the export, so
    // its absence shows that none was started.
    QString tempJson() const { return companyDir() + u"/Templates/temp.json"_s; }
};

} // namespace

TEST_F(DocsTest, CancellingTheSaveDialogStartsNothing) {
    // No path stands for a dialog that the user cancelled.
    m_platform.m_save = std::nullopt;
    const FRes<DataExport::Written> done = docs().exportInvoice(storedInvoice());
    // The future is finished on return, without the event loop having run in between.
    EXPECT_TRUE(done.isFinished());
    EXPECT_FALSE(test::anyProcess());
    EXPECT_TRUE(test::wait(done).isOk());
    // A cancelled export is a success without a value. That tells it apart from a written file,
    // which has a value, and from a failure, which is an error.
    EXPECT_FALSE(test::wait(done).hasValue());
    EXPECT_FALSE(QFileInfo::exists(tempJson()));
    EXPECT_TRUE(m_platform.m_opened.isEmpty());
}

TEST_F(DocsTest, ExportRendersTheInvoiceWithLogoAndCodeAndOpensIt) {
    // A logo and a code image, which the template names from "/Files".
    const QString picked = QDir::homePath() + u"/picked.png"_s;
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    ASSERT_TRUE(image.save(picked));
    FileModel logo;
    logo.path = picked;
    ASSERT_TRUE(m_api.uploadLogo(logo, companyDir() + u"/Files/logo.png"_s).isOk());
    // The invoice is read before its code image is added below, so the value given to the export
    // cannot hold the image. The export has to find it through the invoice's id.
    const InvoiceModel invoice = storedInvoice();
    FileModel code;
    code.kind = FileKind::code;
    code.path = picked;
    code.entity = EntityModel(EntityKind::invoice);
    // Ties the image to this one invoice; the kind set above marks it as a code and not as an
    // ordinary file.
    code.entity->id = invoice.id;
    ASSERT_TRUE(m_api.addFile(code).hasValue());

    const QString pdf = QDir::homePath() + u"/out/Invoice 42.pdf"_s;
    // The folder is made first. Its name and the space in the file name also go through the call
    // of Typst.
    QDir().mkpath(QFileInfo(pdf).path());
    m_platform.m_save = pdf;
    const auto done = test::wait(docs().exportInvoice(invoice));
    ASSERT_TRUE(done.isOk()) << done.errorText().toStdString();

    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(u"INV-2025-0042"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Linen cushion"_s));
    EXPECT_TRUE(text.contains(u"Discount (-10%)"_s));
    // 10 % of 1,078.00. The amount was never set on the charge, only its rate.
    EXPECT_TRUE(text.contains(u"107.80"_s)) << "a rate charge prints its amount";
    // 980.00 + 4 × 24.50 = 1,078.00, less 10 %.
    EXPECT_TRUE(text.contains(u"€ 970.20"_s));
    EXPECT_EQ(m_platform.m_opened, QList<QUrl>{QUrl::fromLocalFile(pdf)});

    const QJsonObject data = QJsonDocument::fromJson(test::readFile(tempJson())).object();
    EXPECT_EQ(data[u"company_logo_src"_s], u"/Files/logo.png"_s);
    // Only the folder is compared, because the stored file does not keep the name it was picked
    // under.
    EXPECT_TRUE(data[u"invoice_code_src"_s].toString().startsWith(u"/Files/Codes/"_s));
    EXPECT_EQ(data[u"total"_s], u"€ 970.20"_s);
    // A company that entered no details for invoices gets no labels for them.
    for (const QString& label : {u"Tax No."_s, u"IBAN"_s, u"Account holder"_s, u"Reference"_s}) {
        EXPECT_FALSE(text.contains(label)) << label.toStdString();
    }
}

// The details entered in the company form and the customer's tax number from its vendor record reach the
// PDF, the IBAN in groups of four however it was typed.
TEST_F(DocsTest, TheSellersDetailsAndTheCustomersTaxNumberArePrinted) {
    CompanyModel details = company();
    details.address = u"12 Harbour Street\nBristol BS1 4RN"_s;
    details.vatNo = u"GB 123 4567 89"_s;
    details.bankHolder = u"Halden & Vries Trading Ltd."_s;
    // Typed in lower case and without spaces; the PDF must show it in capitals and in groups.
    details.iban = u"gb29nwbk60161331926819"_s;
    details.bic = u"NWBKGB2L"_s;
    details.payTerms = u"Payable within 30 days."_s;
    const Res<CompanyModel> updated = m_api.updateCompany(details, std::nullopt);
    ASSERT_TRUE(updated.isOk()) << updated.errorText().toStdString();
    VendorModel customer;
    customer.name = u"Northgate Interiors plc"_s;
    customer.taxNo = u"NL 8534.21.706.B01"_s;

    const QString pdf = QDir::homePath() + u"/details.pdf"_s;
    m_platform.m_save = pdf;
    // The customer is stored first, so the invoice refers to a vendor record that has a tax
    // number. The default vendor of storedInvoice() is a typed name without one.
    const auto done = test::wait(docs().exportInvoice(storedInvoice(add(customer))));
    ASSERT_TRUE(done.isOk()) << done.errorText().toStdString();
    const QString text = pdfText(pdf);
    for (const QString& expected :
         {u"12 Harbour Street"_s, u"Bristol BS1 4RN"_s, u"GB 123 4567 89"_s, u"GB29 NWBK 6016 1331 9268 19"_s,
          u"NWBKGB2L"_s, u"Payable within 30 days."_s, u"Northgate Interiors plc"_s,
          u"NL 8534.21.706.B01"_s}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in " << text.toStdString();
    }
}

// The vendor's block is headed by who issued the invoice, and the contacts and addresses print their names
// above their texts.
TEST_F(DocsTest, ThePartiesAreHeadedByTheDirectionAndNamed) {
    const std::optional<VendorModel> customer = vendor(u"Northgate Interiors plc"_s);
    InvoiceModel invoice;
    invoice.no = u"INV-7"_s;
    invoice.vendor = customer;
    // The name comes first here and the text second. The three records belong to the customer that
    // the invoice names.
    invoice.contactBill = add(withInfo<PersonModel>(u"Priya Natarajan"_s, u"Accounts payable"_s, customer));
    invoice.addrBill = add(withInfo<AddressModel>(u"Leeds branch"_s, u"1 High Street"_s, customer));
    invoice.addrShip = add(withInfo<AddressModel>(u"Goods-in, Dock 3"_s, u"Trafford Park"_s, customer));
    // Read back so that the export gets the linked contact and addresses as they are stored.
    invoice = *m_api.get<InvoiceModel>(*add(invoice).id).value();

    const QString pdf = QDir::homePath() + u"/parties.pdf"_s;
    m_platform.m_save = pdf;
    for (const auto& [flow, title, other] : {std::tuple{FlowKind::incoming, u"CUSTOMER"_s, u"SUPPLIER"_s},
                                             std::tuple{FlowKind::outgoing, u"SUPPLIER"_s, u"CUSTOMER"_s}}) {
        // The direction changes in memory alone and is not stored, so this also shows that the
        // export prints the invoice it is given. Both rounds write to the same path, the second
        // over the first.
        invoice.flow = flow;
        const auto done = test::wait(docs().exportInvoice(invoice));
        ASSERT_TRUE(done.isOk()) << done.errorText().toStdString();
        const QString text = pdfText(pdf);
        for (const QString& expected : {title, u"BILL TO"_s, u"SHIP TO"_s, u"Priya Natarajan"_s,
                                        u"Accounts payable"_s, u"Leeds branch"_s, u"Goods-in, Dock 3"_s}) {
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in " << text.toStdString();
        }
        // The heading of the other direction must be missing, or a template that prints both would
        // pass.
        EXPECT_FALSE(text.contains(other)) << text.toStdString();
        EXPECT_FALSE(text.contains(u"VENDOR"_s)) << text.toStdString();
    }
}

// A company saved by the first release is brought up to date when it is opened, its unedited template
// renewed, and its invoice renders.
TEST_F(DocsTest, AnInvoiceOfAnOlderCompanyRendersAfterItIsBroughtUpToDate) {
    // The company is closed before its database file is replaced underneath it.
    m_api.unloadCompany();
    const QString db = companyDir() + u"/database.db"_s;
    // SQLite keeps recent changes in the -wal file and its index in the -shm file. If they stayed,
    // they would be taken to belong to the older database that is put in their place.
    for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s}) {
        QFile::remove(db + suffix);
    }
    ASSERT_TRUE(QFile::copy(test::sourceDir() + u"/tests/storage/fixtures/company-v1.db"_s, db));
    // The copy takes over the permissions of the source file, which may be read-only, while
    // bringing the database up to date has to write to it.
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    // Its invoice template as that release wrote it, never edited.
    const QString tmpl = companyDir() + u"/Templates/invoice.typ"_s;
    // QFile::copy does not overwrite, so the new company's template has to go first.
    ASSERT_TRUE(QFile::remove(tmpl));
    ASSERT_TRUE(QFile::copy(test::sourceDir() + u"/tests/io/fixtures/invoice-before-details.typ"_s, tmpl));
    const Res<CompanyModel> loaded = m_api.loadCompany(test::named(m_name));
    ASSERT_TRUE(loaded.hasValue()) << loaded.errorText().toStdString();
    // The fixture still holds the company from before the swap; the rest of the test must go on
    // with the one just loaded.
    m_held.m_company = *loaded.value();

    ListReq req;
    const Res<std::vector<InvoiceModel>> invoices = m_api.list<InvoiceModel>(req);
    ASSERT_TRUE(invoices.hasValue()) << invoices.errorText().toStdString();
    ASSERT_EQ(invoices.value()->size(), 1u);
    // The list serves to find the id, and the invoice is then read whole, as its items have to
    // appear in the PDF.
    const Res<InvoiceModel> invoice = m_api.get<InvoiceModel>(*invoices.value()->front().id);
    ASSERT_TRUE(invoice.hasValue()) << invoice.errorText().toStdString();

    const QString pdf = QDir::homePath() + u"/older.pdf"_s;
    m_platform.m_save = pdf;
    const auto done = test::wait(docs().exportInvoice(*invoice.value()));
    ASSERT_TRUE(done.isOk()) << done.errorText().toStdString();
    const QString text = pdfText(pdf);
    for (const QString& expected : {u"INV-0001"_s, u"Oak chair"_s, u"Holzhof"_s}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in " << text.toStdString();
    }
    EXPECT_EQ(test::readFile(tmpl), *Assets::load(u"assets/typst/invoice.typ"_s).value())
        << "the unedited template is today's default";
}

TEST_F(DocsTest, ATypstFailureComesBackWithItsOutput) {
    // The parenthesis is never closed, so Typst cannot compile the template.
    ASSERT_TRUE(m_api.updateTemplate(TemplateModel{DocKind::invoice, u"#let x = (\n"_s}).isOk());
    m_platform.m_save = QDir::homePath() + u"/broken.pdf"_s;
    const auto done = test::wait(docs().exportInvoice(storedInvoice()));
    ASSERT_TRUE(done.isErr());
    EXPECT_TRUE(done.errorText().startsWith(u"Process Error: "_s)) << done.errorText().toStdString();
    // Longer than the prefix alone, so some of the program's own output came along. Its wording is
    // left open because it belongs to Typst.
    EXPECT_GT(done.errorText().size(), u"Process Error: "_s.size());
    EXPECT_TRUE(m_platform.m_opened.isEmpty());
}

TEST_F(DocsTest, TheInvoiceLinesCsvHoldsEachLineThenTheChargesAndTotals) {
    InvoiceModel invoice = storedInvoice();
    (*invoice.items)[1].name = u"=HYPERLINK(\"x\")"_s;
    // The second line's name now begins with "=", in memory only. A spreadsheet would run such a
    // cell as a formula, so the file is expected to put an apostrophe in front of it.
    const QString csv = QDir::homePath() + u"/lines.csv"_s;
    m_platform.m_save = csv;
    const ResV done = test::wait(docs().exportInvoiceCsv(invoice));
    ASSERT_TRUE(done.isOk()) << done.errorText().toStdString();
    const std::vector<QStringList> rows = test::parseCsv(QString::fromUtf8(test::readFile(csv)));
    // The currency sign stands in the headings, and the cells hold bare numbers. Charges and
    // totals leave the number, quantity and unit price empty, so their amounts fall into the line
    // total column: 980.00 + 98.00 = 1,078.00, less 107.80 gives 970.20. An amount such as
    // 1,078.00 contains a comma and must still come back from the parser as one cell.
    const std::vector<QStringList> expected{
        {u"No."_s, u"Name"_s, u"Qty"_s, u"Unit Price (€)"_s, u"Line Total (€)"_s},
        {u"1"_s, u"Walnut sideboard"_s, u"1"_s, u"980.00"_s, u"980.00"_s},
        {u"2"_s, u"'=HYPERLINK(\"x\")"_s, u"4"_s, u"24.50"_s, u"98.00"_s},
        {u""_s, u"Discount (-10%)"_s, u""_s, u""_s, u"-107.80"_s},
        {u""_s, u"Subtotal"_s, u""_s, u""_s, u"1,078.00"_s},
        {u""_s, u"Total"_s, u""_s, u""_s, u"970.20"_s},
    };
    EXPECT_EQ(rows, expected);
}

// A company made before delivery notes existed gets the template on first use; the note lists every item.
TEST_F(DocsTest, TheDeliveryNoteRendersEveryItemFromATemplateMadeOnFirstUse) {
    const QString tmpl = companyDir() + u"/Templates/delivery_note.typ"_s;
    ASSERT_TRUE(QFileInfo::exists(tmpl)) << "a new company has it";
    // Without its template the company is like one made before the template existed; the export
    // must write it again, as checked further down.
    ASSERT_TRUE(QFile::remove(tmpl));
    AddressModel depot;
    depot.name = u"Depot North"_s;
    depot.relation = RelationModel();
    depot.relation->kind = RelationKind::own;
    MovementModel movement;
    movement.name = u"Restock 12"_s;
    movement.addrTo = add(depot);
    std::vector<MovementItemModel> items;
    // A whole quantity prints without decimals, 40.0 as "40", while 12.5 keeps its fraction.
    for (const auto& [content, qty] : {std::pair{u"Oak board"_s, 40.0}, std::pair{u"Linseed oil"_s, 12.5}}) {
        MovementItemModel item;
        item.content = content;
        item.qty = qty;
        item.count = 2;
        items.push_back(item);
    }
    movement.items = items;
    const MovementModel stored = *m_api.get<MovementModel>(*add(movement).id).value();

    const QString pdf = QDir::homePath() + u"/note.pdf"_s;
    m_platform.m_save = pdf;
    const auto done = test::wait(docs().exportDeliveryNote(stored));
    ASSERT_TRUE(done.isOk()) << done.errorText().toStdString();
    EXPECT_TRUE(QFileInfo::exists(tmpl));
    const QString text = pdfText(pdf);
    for (const QString& expected :
         {u"Restock 12"_s, u"Depot North"_s, u"Oak board"_s, u"40"_s, u"Linseed oil"_s, u"12.5"_s}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in " << text.toStdString();
    }
    // Checked before the second export below, which opens the file once more.
    EXPECT_EQ(m_platform.m_opened, QList<QUrl>{QUrl::fromLocalFile(pdf)});
    // Still pending: the note is a draft, until the goods leave.
    EXPECT_TRUE(text.contains(u"DRAFT"_s)) << text.toStdString();
    // A copy with another status, not stored. The second export writes over the first PDF, so the
    // text read next is that of the new note.
    MovementModel shipping = stored;
    shipping.status = MovementStatus::shipping;
    ASSERT_TRUE(test::wait(docs().exportDeliveryNote(shipping)).isOk());
    EXPECT_FALSE(pdfText(pdf).contains(u"DRAFT"_s));
}

// With no application for PDFs the export still succeeds, with where the file is and why it did not open.
TEST_F(DocsTest, APdfThatNoApplicationOpensIsStillWritten) {
    const QString pdf = QDir::homePath() + u"/unopened.pdf"_s;
    m_platform.m_save = pdf;
    m_platform.m_canOpen = false;
    const Res<DataExport::Written> done = test::wait(docs().exportInvoice(storedInvoice()));
    // hasValue() and not isOk(), since a cancelled export is a success too but has no value to
    // look into.
    ASSERT_TRUE(done.hasValue()) << done.errorText().toStdString();
    EXPECT_EQ(done.value()->path, pdf);
    // The reason comes as part of the result and not as an error, so a caller can tell the user
    // both that the file exists and why it did not open.
    EXPECT_EQ(done.value()->openFailure, DataExport::noAppMsg());
    EXPECT_TRUE(test::readFile(pdf).startsWith("%PDF-"));
}

TEST_F(DocsTest, CommonPathsNameTheCompanyFolderAndItsTemplate) {
    const Res<CommonPaths> paths = docs().getCommonPaths();
    ASSERT_TRUE(paths.hasValue()) << paths.errorText().toStdString();
    EXPECT_EQ(paths.value()->company.name, m_name);
    // The paths are those of the company that is open, and the template is the invoice's, not the
    // delivery note's.
    EXPECT_EQ(paths.value()->companyDir, companyDir());
    EXPECT_EQ(paths.value()->templatePath, companyDir() + u"/Templates/invoice.typ"_s);
}

TEST_F(DocsTest, PreviewOfNoTextFailsWithoutRunningTypst) {
    // An unset text and an empty one are treated alike. The future is finished at once, so the
    // text is checked before any process is started.
    for (const std::optional<QString>& content : {std::optional<QString>(), std::optional<QString>(u""_s)}) {
        const FRes<QString> preview = docs().previewDoc(content, DocKind::invoice);
        EXPECT_TRUE(preview.isFinished());
        EXPECT_FALSE(test::anyProcess());
        EXPECT_EQ(test::wait(preview).error(), u"Template content is empty."_s);
    }
}

TEST_F(DocsTest, PreviewOfTheDefaultTemplateIsAPngInAPrivateFolder) {
    const QString defaultTemplate = *m_api.getDefaultTemplate(DocKind::invoice).value();
    const Res<QString> png = test::wait(docs().previewDoc(defaultTemplate, DocKind::invoice));
    ASSERT_TRUE(png.hasValue()) << png.errorText().toStdString();
    ASSERT_TRUE(isPng(*png.value()));
    // One A4 page.
    const QImage page(*png.value());
    // An A4 page stands upright, so its image is higher than it is wide.
    EXPECT_GT(page.height(), page.width());

    const QString dir = QFileInfo(*png.value()).path();
    // Asking for the private folder again must give the one that the preview used.
    EXPECT_EQ(dir, *Docs::privateTempDir().value());
    // The folder may not be the shared temporary folder itself. Canonical paths resolve symbolic
    // links, so one folder reached by two names does not pass as two.
    EXPECT_NE(QDir(dir).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The mask covers the six rights of the group and of others, and none may be set. The owner's
    // rights are left out of the check.
    EXPECT_EQ(QFileInfo(dir).permissions() & others, QFileDevice::Permissions());
    // A preview is filled with the bundled sample data, not with an invoice of the company, and
    // the data lies beside the template text.
    EXPECT_EQ(test::readFile(dir + u"/preview_invoice_data.json"_s),
              *Assets::load(u"assets/typst/preview_invoice_data.json"_s).value());
}

TEST_F(DocsTest, PreviewsStartedTogetherEachRenderTheirFirstPage) {
    // Several pages need a page number in Typst's output name; the preview shows the first.
    const QString threePages = u"= First page\n#pagebreak()\nSecond\n#pagebreak()\nThird"_s;
    const QString onePage = u"= Only page"_s;
    // The second waits for the first, whose files it shares.
    const FRes<QString> first = docs().previewDoc(threePages, DocKind::invoice);
    // Started before the first is waited for, so both are under way together. Without an order
    // between them they would overwrite each other's template and pages.
    const FRes<QString> second = docs().previewDoc(onePage, DocKind::invoice);
    const Res<QString> one = test::wait(first);
    const Res<QString> two = test::wait(second);
    ASSERT_TRUE(one.hasValue()) << one.errorText().toStdString();
    ASSERT_TRUE(two.hasValue()) << two.errorText().toStdString();
    // Three pages give three numbered images, and the result must name number 1. Its content is
    // not compared here, since the second preview has used the same folder by now.
    EXPECT_EQ(QFileInfo(*one.value()).fileName(), u"preview-1.png"_s);
    EXPECT_TRUE(isPng(*two.value()));
    const QString dir = QFileInfo(*two.value()).path();
    // The template left in the folder is the second one's, which shows that it ran last.
    EXPECT_EQ(test::readFile(dir + u"/preview.typ"_s), onePage.toUtf8());
    // The pages of the earlier preview are gone.
    EXPECT_EQ(QDir(dir).entryList({u"preview-*.png"_s}), QStringList{u"preview-1.png"_s});
}

TEST(DocsName, ProposedFileNamesHoldNoPathOrReservedCharacters) {
    // The name is optional because a record may have none; the fallback then takes its place.
    struct Case {
        std::optional<QString> name;
        QString expected;
    };
    // Each forbidden character or line break becomes one underscore, so "../../etc/passwd" turns
    // into ".._.._etc_passwd" and can no longer lead to another folder. Spaces at both ends and
    // dots at the end are cut off; "..." has nothing left after that and becomes the fallback. CON
    // is a device name on Windows and gets an underscore in front. A name of 300 characters is cut
    // to 200.
    const Case cases[] = {
        {u"March order"_s, u"March order"_s},
        {u"../../etc/passwd"_s, u".._.._etc_passwd"_s},
        {u"a\\b:c*d?e\"f<g>h|i"_s, u"a_b_c_d_e_f_g_h_i"_s},
        {u"line\nbreak"_s, u"line_break"_s},
        {u"  trailing dots... "_s, u"trailing dots"_s},
        {u"CON"_s, u"_CON"_s},
        {u"..."_s, u"Invoice"_s},
        {u""_s, u"Invoice"_s},
        {std::nullopt, u"Invoice"_s},
        {QString(300, u'x'), QString(200, u'x')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Docs::proposedName(c.name, u"Invoice"_s), c.expected)
            << c.name.value_or(u"<none>"_s).toStdString();
    }
}
