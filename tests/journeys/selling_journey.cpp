#include "journey.h"

#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

// Runs pdftotext with "-" as its output, so the text arrives on standard output, and blocks for up
// to 30 seconds. A program that can't start gives an empty string instead of an error, which the
// caller sees as every expected text missing.
QString pdfText(const QString& pdf) {
    QProcess process;
    process.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, u"-layout"_s, pdf, u"-"_s});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Selling: an invoice of the company's own to the vendor with three catalogue lines, a free line, a discount
// rate and a fixed shipping charge; exact totals; the PDF; archiving; a payment of the wrong sign refused,
// then the payment of the total.
TEST_F(Journey, Selling) {
    seedByHand();
    create(u"Products"_s, {{u"Name"_s, u"Pine board"_s}, {u"Unit Price"_s, u"9.00"_s}});
    fakeDesktop();

    tap(moduleButton(u"Invoices"_s, u"Create new"_s));
    ASSERT_EQ(status(ModalKind::form), ModalStatus::shown);
    type(u"Name"_s, u"Holzhof order"_s);
    press(u"Own"_s);
    // The pick button goes by one of two labels. fieldButton gives null when the field has none
    // labelled "Pick Vendor", and the other label is used then.
    BtnBase* vendorPick = fieldButton(u"Vendor"_s, u"Pick Vendor"_s);
    pick(u"Vendor"_s, vendorPick ? u"Pick Vendor"_s : u"Pick from dashboard"_s, u"Holzhof, Vendor"_s);
    tap(fieldButton(u"Line Items"_s, u"Add from Catalogue"_s));
    ASSERT_NE(dropZone(), nullptr);
    // The order of the tiles fixes the rows: 0 is the oak board, 1 the pine board, 2 the linseed
    // oil. The free line added afterwards is row 3, and the indices below rely on this.
    for (const QString& tile :
         {u"Oak board, Product"_s, u"Pine board, Product"_s, u"Linseed oil, Material"_s}) {
        drag(named(tile), dropZone());
    }
    press(u"Done"_s);
    tap(fieldButton(u"Line Items"_s, u"Add"_s));
    QList<QWidget*> names = boxesIn(u"Line Items"_s, u"Name"_s);
    ASSERT_EQ(names.size(), 4);
    typeInto(names.at(3), u"Delivery pallet"_s);
    const QList<QWidget*> quantities = boxesIn(u"Line Items"_s, u"Qty"_s);
    const QList<QWidget*> prices = boxesIn(u"Line Items"_s, u"Price"_s);
    ASSERT_EQ(quantities.size(), 4);
    ASSERT_EQ(prices.size(), 4);
    const QStringList qty{u"10"_s, u"4"_s, u"2"_s, u"1"_s};
    for (int i = 0; i < 4; ++i) {
        typeInto(quantities.at(i), qty.at(i));
    }
    // Rows 0 and 1 keep the price that came from the catalogue: 10 at 12.50 and 4 at 9.00. Only
    // the oil and the free line have theirs typed.
    typeInto(prices.at(2), u"8.90"_s);
    typeInto(prices.at(3), u"15.00"_s);

    tap(fieldButton(u"Charge Items"_s, u"Add"_s));
    tap(fieldButton(u"Charge Items"_s, u"Add"_s));
    names = boxesIn(u"Charge Items"_s, u"Name"_s);
    ASSERT_EQ(names.size(), 2);
    typeInto(names.at(0), u"Discount"_s);
    typeInto(names.at(1), u"Shipping"_s);
    // Both charges start with an Amount box. After the toggle one row has a Rate box and the other
    // still has its Amount box, so front() finds each without an index.
    tap(fieldButton(u"Charge Items"_s, u"Toggle to rate"_s));
    ASSERT_EQ(boxesIn(u"Charge Items"_s, u"Rate"_s).size(), 1);
    typeInto(boxesIn(u"Charge Items"_s, u"Rate"_s).front(), u"-10"_s);
    typeInto(boxesIn(u"Charge Items"_s, u"Amount"_s).front(), u"25.00"_s);
    step(u"invoice-form"_s);
    press(u"Create"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();

    // 125.00 + 36.00 + 17.80 + 15.00 = 193.80; -10% = -19.38; +25.00.
    const std::vector<InvoiceModel> invoices =
        apiOf(store).list<InvoiceModel>(ListReq{}).value().value_or(std::vector<InvoiceModel>());
    ASSERT_EQ(invoices.size(), 1u);
    const InvoiceModel stored = *apiOf(store).get<InvoiceModel>(invoices.front().id.value_or(0)).value();
    // Money is stored as whole minor units, two digits here: 19380 - 1938 + 2500 = 19942.
    EXPECT_EQ(stored.subtotal, 19380);
    EXPECT_EQ(stored.total, 19942);
    EXPECT_EQ(stored.flow, FlowKind::incoming);

    tap(named(u"Holzhof order, Invoice"_s));
    ASSERT_EQ(status(ModalKind::info), ModalStatus::shown);
    step(u"invoice-panel"_s);
    const QString pdf = QDir::homePath() + u"/holzhof-order.pdf"_s;
    desktop.m_save = pdf;
    press(u"Export PDF"_s);
    // A recorded opening tells that the export has finished, so the PDF is read only after this.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.m_opened.isEmpty(); }, 30000))
        << errors().join(u"; "_s).toStdString();
    const QString text = pdfText(pdf);
    for (const QString& expected : {u"Oak board"_s, u"Pine board"_s, u"Linseed oil"_s, u"Delivery pallet"_s,
                                    u"Discount"_s, u"Shipping"_s, u"199.42"_s}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in\n" << text.toStdString();
    }

    press(u"Archive"_s);
    press(u"Yes"_s);
    ASSERT_TRUE(waitStatus(ModalKind::alert, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();
    settle();
    EXPECT_EQ(button(u"Archive"_s), nullptr);
    step(u"invoice-archived"_s);
    // The panel is still open after archiving; it is closed so that the dashboard's buttons can be
    // used again.
    closeAllModals(store);
    settle();

    tap(moduleButton(u"Payments"_s, u"Create new"_s));
    type(u"Name"_s, u"Holzhof paid"_s);
    pick(u"Link to Invoice"_s, u"Pick Invoice"_s, u"Holzhof order, Invoice"_s);
    press(u"Transfer"_s);
    type(u"Amount"_s, u"-199.42"_s);
    press(u"Create"_s);
    // A refused payment leaves the form open with its name, link and method, so only the amount is
    // typed again below.
    EXPECT_EQ(status(ModalKind::form), ModalStatus::shown);
    step(u"payment-refused"_s);
    EXPECT_TRUE(errors().contains(u"Payments towards invoices must be positive."_s))
        << errors().join(u"; "_s).toStdString();
    type(u"Amount"_s, u"199.42"_s);
    press(u"Create"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();
    const std::vector<PaymentModel> payments =
        apiOf(store).list<PaymentModel>(ListReq{}).value().value_or(std::vector<PaymentModel>());
    ASSERT_EQ(payments.size(), 1u);
    step(u"paid"_s);
    EXPECT_EQ(payments.front().amt, 19942);
    EXPECT_EQ(audit(u"Atelier Nord"_s), QStringList());
}

} // namespace
