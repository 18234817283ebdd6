#include "core/future_wait.h"
#include "io/proc.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

// The default invoice template and its preview samples, compiled with the Typst on the search path the way
// the application runs it: the preview beside its sample files, the export with the company folder as root
// and the images named from "/Files".
namespace {

QString asset(const QString& name) {
    return test::sourceDir() + QStringLiteral("/assets/") + name;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The text of a PDF with a form feed between pages; nothing when pdftotext is not installed.
std::optional<QString> pdfText(const QString& pdf) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (program.isEmpty()) {
        return std::nullopt;
    }
    QProcess process;
    process.start(program, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished() || process.exitCode() != 0) {
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The seller's details, the customer's tax number and the names of the contacts and addresses; the values
// the default template prints.
const QList<std::pair<QString, QString>>& details() {
    static const QList<std::pair<QString, QString>> all{
        {QStringLiteral("company_address"), QStringLiteral("12 Harbour Street\nBristol BS1 4RN")},
        {QStringLiteral("company_tax_no"), QStringLiteral("123/456/78901")},
        {QStringLiteral("company_vat_no"), QStringLiteral("GB 123 4567 89")},
        {QStringLiteral("company_reg_no"), QStringLiteral("08123456")},
        {QStringLiteral("company_email"), QStringLiteral("accounts@acme.example")},
        {QStringLiteral("company_phone"), QStringLiteral("+44 117 496 0123")},
        {QStringLiteral("company_website"), QStringLiteral("www.acme.example")},
        {QStringLiteral("company_bank_holder"), QStringLiteral("Acme Trading Ltd. Treasury")},
        {QStringLiteral("company_iban"), QStringLiteral("GB29 NWBK 6016 1331 9268 19")},
        {QStringLiteral("company_bic"), QStringLiteral("NWBKGB2L")},
        {QStringLiteral("company_pay_terms"), QStringLiteral("Payable within 30 days.")},
        {QStringLiteral("vendor_tax_no"), QStringLiteral("NL 8534.21.706.B01")},
        {QStringLiteral("billing_contact_name"), QStringLiteral("Priya Natarajan")},
        {QStringLiteral("billing_address_name"), QStringLiteral("Leeds branch")},
        {QStringLiteral("shipping_contact_name"), QStringLiteral("Tom Okafor")},
        {QStringLiteral("shipping_address_name"), QStringLiteral("Goods-in, Dock 3")},
    };
    return all;
}

// The data map as the application writes it: every key, every value a text, lists of maps; the details
// empty unless asked for, the vendor's title as on an invoice the company issued.
QJsonObject invoiceData(int lines, bool withImages, bool withDetails = false) {
    QJsonArray items;
    for (int i = 0; i < lines; ++i) {
        items.append(QJsonObject{
            {QStringLiteral("no"), QString::number(i + 1)},
            {QStringLiteral("name"), QStringLiteral("Line item %1\nwith a second line").arg(i + 1)},
            {QStringLiteral("qty"), QStringLiteral("2.5")},
            {QStringLiteral("price"), QStringLiteral("€ 1,000.00")},
            {QStringLiteral("line_total"), QStringLiteral("€ 2,500.00")},
        });
    }
    QJsonObject data{
        {QStringLiteral("company_legal_name"), QStringLiteral("Acme Trading Ltd.")},
        {QStringLiteral("company_logo_src"), withImages ? QStringLiteral("/Files/logo.png") : QString()},
        {QStringLiteral("invoice_no"), QStringLiteral("INV-0042")},
        {QStringLiteral("invoice_code_src"), withImages ? QStringLiteral("/Files/Codes/x.png") : QString()},
        {QStringLiteral("issue_date"), QStringLiteral("01/02/24")},
        {QStringLiteral("due_date"), withImages ? QStringLiteral("02/03/24") : QString()},
        {QStringLiteral("vendor"), QStringLiteral("Acme Trading Ltd.")},
        {QStringLiteral("billing_contact"), QStringLiteral("Jane Doe\njane@example.com")},
        {QStringLiteral("billing_address"), QStringLiteral("1 High Street\r\nLeeds")},
        {QStringLiteral("shipping_contact"), QString()},
        {QStringLiteral("shipping_address"), QStringLiteral("#unknown() *$x$* <tag> @ref")},
        {QStringLiteral("line_items"), lines > 0 ? QJsonValue(items) : QJsonValue()},
        {QStringLiteral("charge_items"),
         QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Discount (-10%)")},
                                {QStringLiteral("amount"), QStringLiteral("-€ 250.00")}}}},
        {QStringLiteral("subtotal"), QStringLiteral("€ 2,500.00")},
        {QStringLiteral("total"), QStringLiteral("€ 98,765.43")},
    };
    for (const auto& [key, value] : details()) {
        data.insert(key, withDetails ? value : QString());
    }
    data.insert(QStringLiteral("vendor_title"), withDetails ? QStringLiteral("Customer") : QString());
    return data;
}

class TypstTemplateTest : public testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(Proc::programName()).isEmpty()) {
            GTEST_FAIL() << "typst is not on PATH";
        }
        ASSERT_TRUE(m_dir.isValid());
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Compiles the template (a file under the source folder) on the data in a company folder as an export
    // does, into `output` (a PDF, or PNG pages with "{n}" in the name).
    void compile(const QString& source, const QJsonObject& data, const QString& output) {
        const QString company = path(QStringLiteral("Acme Trading"));
        ASSERT_TRUE(QDir().mkpath(company + QStringLiteral("/Files/Codes")));
        ASSERT_TRUE(QDir().mkpath(company + QStringLiteral("/Templates")));
        copyAsset(QStringLiteral("brand/icon@128.png"), company + QStringLiteral("/Files/logo.png"));
        copyAsset(QStringLiteral("typst/preview_qr.png"), company + QStringLiteral("/Files/Codes/x.png"));
        const QString tmpl = company + QStringLiteral("/Templates/invoice.typ");
        ASSERT_TRUE(writeAll(tmpl, readAll(test::sourceDir() + QLatin1Char('/') + source)));
        ASSERT_TRUE(writeAll(company + QStringLiteral("/Templates/temp.json"), QJsonDocument(data).toJson()));

        const auto version = test::wait(Proc::typstVersion());
        ASSERT_TRUE(version.isOk()) << version.errorText().toStdString();
        QStringList args{QStringLiteral("compile"), QStringLiteral("--root"), company};
        if (version.value()->supportsInputs()) {
            args << QStringLiteral("--input") << QStringLiteral("json_path=temp.json");
        }
        args << tmpl << output;
        const auto res = test::wait(Proc::run(args));
        ASSERT_TRUE(res.isOk()) << res.errorText().toStdString();
    }

    void copyAsset(const QString& name, const QString& target) {
        ASSERT_TRUE(writeAll(target, readAll(asset(name)))) << target.toStdString();
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TypstTemplateTest, PreviewCompilesBesideItsSamplesToOnePng) {
    copyAsset(QStringLiteral("typst/invoice.typ"), path(QStringLiteral("preview.typ")));
    copyAsset(QStringLiteral("typst/preview_invoice_data.json"),
              path(QStringLiteral("preview_invoice_data.json")));
    // Typst 0.10 cannot be told which file holds the data, so the template reads temp.json there.
    copyAsset(QStringLiteral("typst/preview_invoice_data.json"), path(QStringLiteral("temp.json")));
    copyAsset(QStringLiteral("brand/full@128.png"), path(QStringLiteral("preview_logo.png")));
    copyAsset(QStringLiteral("typst/preview_qr.png"), path(QStringLiteral("preview_qr.png")));

    // Without a page placeholder in the output name Typst fails on a second page: the sample fits on one.
    const QString png = path(QStringLiteral("preview.png"));
    const auto res = test::wait(Proc::run({QStringLiteral("compile"), QStringLiteral("--root"), m_dir.path(),
                                           path(QStringLiteral("preview.typ")), png}));
    ASSERT_TRUE(res.isOk()) << res.errorText().toStdString();
    EXPECT_TRUE(readAll(png).startsWith("\x89PNG\r\n\x1a\n"));
}

TEST(TypstTemplate, SampleDataHoldsEveryKeyAsText) {
    const QJsonObject sample =
        QJsonDocument::fromJson(readAll(asset(QStringLiteral("typst/preview_invoice_data.json")))).object();
    QStringList keys{QStringLiteral("company_legal_name"),
                     QStringLiteral("company_logo_src"),
                     QStringLiteral("invoice_no"),
                     QStringLiteral("invoice_code_src"),
                     QStringLiteral("issue_date"),
                     QStringLiteral("due_date"),
                     QStringLiteral("vendor"),
                     QStringLiteral("vendor_title"),
                     QStringLiteral("billing_contact"),
                     QStringLiteral("billing_address"),
                     QStringLiteral("shipping_contact"),
                     QStringLiteral("shipping_address"),
                     QStringLiteral("line_items"),
                     QStringLiteral("charge_items"),
                     QStringLiteral("subtotal"),
                     QStringLiteral("total")};
    for (const auto& [key, value] : details()) {
        keys << key;
    }
    EXPECT_EQ(sample.keys().size(), keys.size());
    for (const QString& key : keys) {
        const QJsonValue value = sample.value(key);
        if (key.endsWith(QStringLiteral("_items"))) {
            ASSERT_TRUE(value.isArray()) << key.toStdString();
            EXPECT_FALSE(value.toArray().isEmpty()) << key.toStdString();
            for (const QJsonValue& item : value.toArray()) {
                for (const QJsonValue& field : item.toObject()) {
                    EXPECT_TRUE(field.isString()) << key.toStdString();
                }
            }
        } else {
            EXPECT_TRUE(value.isString() && !value.toString().isEmpty()) << key.toStdString();
        }
    }
    EXPECT_EQ(sample.value(QStringLiteral("company_logo_src")).toString(),
              QStringLiteral("preview_logo.png"));
    EXPECT_EQ(sample.value(QStringLiteral("invoice_code_src")).toString(), QStringLiteral("preview_qr.png"));
}

// An export into a company folder: one long invoice with both images, one bare invoice without images,
// items or a due date. Missing images would fail the compile, so success shows the "/Files" paths resolved.
struct ExportCase {
    const char* name;
    int lines;
    bool withImages;

    friend void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }
};

class TypstTemplateExportTest : public TypstTemplateTest, public testing::WithParamInterface<ExportCase> {};

TEST_P(TypstTemplateExportTest, CompilesInTheCompanyFolder) {
    const ExportCase& c = GetParam();
    const QString pdf = path(QStringLiteral("out.pdf"));
    compile(QStringLiteral("assets/typst/invoice.typ"), invoiceData(c.lines, c.withImages), pdf);
    EXPECT_TRUE(readAll(pdf).startsWith("%PDF-"));

    const auto text = pdfText(pdf);
    if (!text) {
        return;
    }
    EXPECT_TRUE(text->contains(QStringLiteral("INV-0042")));
    EXPECT_TRUE(text->contains(QStringLiteral("€ 98,765.43")));
    EXPECT_TRUE(text->contains(QStringLiteral("Discount (-10%)")));
    // Outside text is printed as it stands, never run as markup.
    EXPECT_TRUE(text->contains(QStringLiteral("#unknown() *$x$* <tag> @ref")));
    if (c.lines > 0) {
        EXPECT_TRUE(text->contains(QStringLiteral("Line item %1").arg(c.lines)));
        EXPECT_GE(text->count(QLatin1Char('\f')), 2) << "expected two pages or more";
        // The item header comes again above the rest of the table on the next page.
        EXPECT_GE(text->count(QStringLiteral("PRICE")), 2);
    } else {
        EXPECT_FALSE(text->contains(QStringLiteral("PRICE")));
        // An empty value leaves no label behind.
        EXPECT_FALSE(text->contains(QStringLiteral("Due date")));
    }
}

INSTANTIATE_TEST_SUITE_P(Invoices, TypstTemplateExportTest,
                         testing::Values(ExportCase{"FortyLinesWithImages", 40, true},
                                         ExportCase{"BareWithoutImages", 0, false}),
                         [](const testing::TestParamInfo<ExportCase>& param) {
                             return std::string(param.param.name);
                         });

// Every detail of the seller and the customer's tax number is printed, the bank account with the invoice
// number as the reference.
TEST_F(TypstTemplateTest, TheSellersDetailsArePrinted) {
    const QString pdf = path(QStringLiteral("details.pdf"));
    compile(QStringLiteral("assets/typst/invoice.typ"), invoiceData(3, true, true), pdf);
    const auto text = pdfText(pdf);
    ASSERT_TRUE(text.has_value()) << "pdftotext is not installed";
    for (const auto& [key, value] : details()) {
        for (const QString& line : value.split(QLatin1Char('\n'))) {
            EXPECT_TRUE(text->contains(line)) << key.toStdString() << ": " << text->toStdString();
        }
    }
    for (const char* label : {"Tax No.", "VAT No.", "Reg. No.", "Tax / VAT No.", "Account holder", "IBAN",
                              "Reference", "CUSTOMER"}) {
        EXPECT_TRUE(text->contains(QLatin1String(label))) << label;
    }
    EXPECT_FALSE(text->contains(QStringLiteral("VENDOR"))) << "the vendor's block is headed by its title";
    EXPECT_EQ(text->count(QLatin1Char('\f')), 1) << "a short invoice with every detail fits on one page";
}

// A company that enters no details, on an invoice without a direction and whose contacts and addresses have
// no names, gets the invoice it got before they existed, to the pixel, and a company that kept its own copy
// of that older template can still export with the longer data map.
TEST_F(TypstTemplateTest, WithoutDetailsTheInvoiceIsTheOneBeforeThem) {
    const QString before = QStringLiteral("tests/io/fixtures/invoice-before-details.typ");
    compile(before, invoiceData(3, true), path(QStringLiteral("before-{n}.png")));
    compile(QStringLiteral("assets/typst/invoice.typ"), invoiceData(3, true),
            path(QStringLiteral("now-{n}.png")));
    const QByteArray page = readAll(path(QStringLiteral("before-1.png")));
    ASSERT_TRUE(page.startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_TRUE(page == readAll(path(QStringLiteral("now-1.png")))) << "the pages differ";
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("now-2.png"))));

    const QString pdf = path(QStringLiteral("kept.pdf"));
    compile(before, invoiceData(3, true, true), pdf);
    EXPECT_TRUE(pdfText(pdf).value_or(QString()).contains(QStringLiteral("INV-0042")));
}
