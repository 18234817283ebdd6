/*
 * Checks how a company, an invoice and a movement are turned into a list of key and value fields
 * and then into the JSON that a document template reads. The invoice tests build models with the
 * small helpers below. Many of them put the company's fields and the invoice's fields into one map
 * through joined(), then read it back with a JSON parser through parsed(), so they compare what a
 * reader of the file would get. The order of the keys is lost in that parsing and is therefore
 * checked on the map and on the raw bytes. The tests share no state apart from the constant list
 * of keys.
 */
#include "docs/doc_map.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The order is part of the expectation: the 13 company keys come first because joined() puts the
// company's map ahead of the invoice's 19. A key that is added, renamed or moved in the maps must
// change here at the same position.
const QStringList invoiceKeys{u"company_legal_name"_s,
                              u"company_logo_src"_s,
                              u"company_address"_s,
                              u"company_tax_no"_s,
                              u"company_vat_no"_s,
                              u"company_reg_no"_s,
                              u"company_email"_s,
                              u"company_phone"_s,
                              u"company_website"_s,
                              u"company_bank_holder"_s,
                              u"company_iban"_s,
                              u"company_bic"_s,
                              u"company_pay_terms"_s,
                              u"invoice_no"_s,
                              u"invoice_code_src"_s,
                              u"issue_date"_s,
                              u"due_date"_s,
                              u"vendor"_s,
                              u"vendor_tax_no"_s,
                              u"vendor_title"_s,
                              u"billing_contact_name"_s,
                              u"billing_contact"_s,
                              u"billing_address_name"_s,
                              u"billing_address"_s,
                              u"shipping_contact_name"_s,
                              u"shipping_contact"_s,
                              u"shipping_address_name"_s,
                              u"shipping_address"_s,
                              u"line_items"_s,
                              u"charge_items"_s,
                              u"subtotal"_s,
                              u"total"_s};

LineItemModel line(int idx, const QString& name, qint64 price, double qty) {
    LineItemModel item;
    item.idx = idx;
    item.name = name;
    item.price = price;
    item.qty = qty;
    return item;
}

// The rate is a percentage that ends up in the printed name: -10 turns "Discount" into "Discount
// (-10%)", and no rate leaves the name as it is. The amount carries its own sign, in the same
// small units as a price.
ChargeItemModel charge(const QString& name, std::optional<double> rate, qint64 amt) {
    ChargeItemModel item;
    item.name = name;
    item.rate = rate;
    item.amt = amt;
    return item;
}

// Works for the record types that have an info text and an optional name. Leaving the name out
// keeps it unset, which is how the unnamed shipping address comes about.
template <typename T>
T withInfo(const QString& info, const std::optional<QString>& name = std::nullopt) {
    T record;
    record.info = info;
    record.name = name;
    return record;
}

// The figures agree with each other: 125000 × 2.5 + 18500 × 3 = 368000, less 36800 and plus 4500
// gives 335700. Whoever changes an item or a charge must change the subtotal and the total by
// hand. The due date and the shipping contact stay unset, and the values test expects empty texts
// for them.
InvoiceModel fullInvoice() {
    InvoiceModel invoice;
    invoice.no = u"INV-7"_s;
    invoice.date = QDateTime(QDate(2025, 2, 3), QTime(14, 5));
    invoice.vendor = VendorModel();
    invoice.vendor->name = u"Halden & Vries"_s;
    // The spaces at both ends belong to the test: the value is expected back without them, with
    // its inner space and dots kept.
    invoice.vendor->taxNo = u" NL 8534.21.706.B01 "_s;
    invoice.flow = FlowKind::incoming;
    invoice.contactBill = withInfo<PersonModel>(u"Jane \"JD\" Doe\njane@example.com"_s, u" Jane Doe "_s);
    // The escape \x01 must stay last in the literal, because a hex digit after it would be read as
    // part of the same character.
    invoice.addrBill = withInfo<AddressModel>(u"1 High St\\Leeds\t\x01"_s, u"Leeds office"_s);
    invoice.addrShip = withInfo<AddressModel>(u"\uFEFFÜnïcode 東京"_s);
    invoice.items = {line(0, u"Oak table"_s, 125000, 2.50), line(1, u"Chair"_s, 18500, 3.0)};
    invoice.charges = {charge(u"Discount"_s, -10, -36800), charge(u"Shipping"_s, std::nullopt, 4500)};
    invoice.subtotal = 368000;
    invoice.total = 335700;
    return invoice;
}

// A parse error is reported here and an empty object is returned, so the caller's comparisons fail
// as well instead of stopping the test run. QJsonObject sorts its keys, so nothing about their
// order can be learned from the result.
QJsonObject parsed(const DocMap& map) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(DocMapExt::toJson(map), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return doc.object();
}

DocMap joined(const CompanyModel& company, const InvoiceModel& invoice, const std::optional<FileModel>& code,
              const std::optional<MoneyFormatState>& money) {
    DocMap map = CompanyDocExt::toDocMap(company);
    const Res<DocMap> rest = InvoiceDocExt::toDocMap(invoice, code, money);
    // A failed invoice map is reported, and the loop then adds nothing, which leaves the company's
    // fields alone in the result.
    EXPECT_TRUE(rest.hasValue()) << rest.errorText().toStdString();
    for (const DocField& field : rest.value().value_or(DocMap())) {
        map.push_back(field);
    }
    return map;
}

} // namespace

TEST(DocMap, KeysComeInTheirOrderForAnEmptyAndAFullInvoice) {
    EXPECT_EQ(DocKindExt::toKeys(DocKind::invoice).value(), invoiceKeys);
    // The kind that stands for no document has no keys, and asking for them is an error rather
    // than an empty list.
    EXPECT_TRUE(DocKindExt::toKeys(DocKind::none).isErr());

    CompanyModel company;
    company.legalName = u"Halden & Vries Trading Ltd."_s;
    const DocMap map = joined(company, fullInvoice(), std::nullopt, MoneyFormatState(2, u"€"_s));
    QStringList keys;
    for (const DocField& field : map) {
        keys << field.key;
    }
    EXPECT_EQ(keys, invoiceKeys);
    // The file lists them in the same order.
    const QByteArray json = DocMapExt::toJson(map);
    // Starting at -1 lets the first key sit at any position from 0. A missing key is found at -1,
    // which is never greater than the last position, so it fails too.
    qsizetype last = -1;
    for (const QString& key : invoiceKeys) {
        // The quotes and the colon are part of the search, so "vendor" does not match
        // "vendor_tax_no" and "total" does not match "line_total". This relies on the colon
        // following the closing quote directly.
        const qsizetype at = json.indexOf(QByteArray("\"" + key.toUtf8() + "\":"));
        EXPECT_GT(at, last) << key.toStdString();
        last = at;
    }
}

TEST(DocMap, ValuesOfAFullInvoice) {
    CompanyModel company;
    company.legalName = u"Halden & Vries Trading Ltd."_s;
    company.logoSrc = u"logo.png"_s;
    FileModel code;
    code.kind = FileKind::code;
    // An absolute path, of which the map is expected to keep the part from the Files folder on.
    // The logo is stored as a bare name and gets the same "/Files/" in front.
    code.path = u"/home/u/Documents/Morvane/Acme/Files/Codes/0190a.png"_s;
    const QJsonObject json = parsed(joined(company, fullInvoice(), code, MoneyFormatState(2, u"€"_s)));

    EXPECT_EQ(json[u"company_legal_name"_s], u"Halden & Vries Trading Ltd."_s);
    EXPECT_EQ(json[u"company_logo_src"_s], u"/Files/logo.png"_s);
    EXPECT_EQ(json[u"invoice_code_src"_s], u"/Files/Codes/0190a.png"_s);
    EXPECT_EQ(json[u"invoice_no"_s], u"INV-7"_s);
    // Day, month and a two-digit year; the 14:05 of the invoice's date is dropped.
    EXPECT_EQ(json[u"issue_date"_s], u"03/02/25"_s);
    EXPECT_EQ(json[u"due_date"_s], u""_s);
    EXPECT_EQ(json[u"vendor"_s], u"Halden & Vries"_s);
    EXPECT_EQ(json[u"vendor_tax_no"_s], u"NL 8534.21.706.B01"_s);
    // Quotes, backslashes, tabs, control characters, non-ASCII text and a byte order mark survive the file.
    EXPECT_EQ(json[u"billing_contact"_s], u"Jane \"JD\" Doe\njane@example.com"_s);
    EXPECT_EQ(json[u"billing_address"_s], u"1 High St\\Leeds\t\x01"_s);
    EXPECT_EQ(json[u"shipping_address"_s], u"\uFEFFÜnïcode 東京"_s);
    EXPECT_EQ(json[u"shipping_contact"_s], u""_s);
    // The names beside the texts, trimmed; an unnamed or absent record gives an empty name.
    EXPECT_EQ(json[u"billing_contact_name"_s], u"Jane Doe"_s);
    EXPECT_EQ(json[u"billing_address_name"_s], u"Leeds office"_s);
    EXPECT_EQ(json[u"shipping_address_name"_s], u""_s);
    EXPECT_EQ(json[u"shipping_contact_name"_s], u""_s);

    const QJsonArray lines = json[u"line_items"_s].toArray();
    // Stops the test on a wrong size, since the lines below index into the array.
    ASSERT_EQ(lines.size(), 2);
    // Comparing the whole object also catches a missing or an extra key. The quantity 2.50 loses
    // its trailing zero, and the line total is 125000 × 2.5 = 312500, printed as € 3,125.00.
    EXPECT_EQ(lines[0].toObject(), (QJsonObject{{u"no"_s, u"1"_s},
                                                {u"name"_s, u"Oak table"_s},
                                                {u"qty"_s, u"2.5"_s},
                                                {u"price"_s, u"€ 1,250.00"_s},
                                                {u"line_total"_s, u"€ 3,125.00"_s}}));
    EXPECT_EQ(lines[1].toObject()[u"no"_s], u"2"_s);
    EXPECT_EQ(lines[1].toObject()[u"qty"_s], u"3"_s);
    EXPECT_EQ(lines[1].toObject()[u"line_total"_s], u"€ 555.00"_s);

    const QJsonArray charges = json[u"charge_items"_s].toArray();
    ASSERT_EQ(charges.size(), 2);
    // The minus sign stands before the currency sign.
    EXPECT_EQ(charges[0].toObject(),
              (QJsonObject{{u"name"_s, u"Discount (-10%)"_s}, {u"amount"_s, u"-€ 368.00"_s}}));
    EXPECT_EQ(charges[1].toObject()[u"name"_s], u"Shipping"_s);
    EXPECT_EQ(json[u"subtotal"_s], u"€ 3,680.00"_s);
    EXPECT_EQ(json[u"total"_s], u"€ 3,357.00"_s);
}

// The seller's details as typed in the company form: trimmed, the bank numbers as they are printed.
TEST(DocMap, TheSellersDetails) {
    CompanyModel company;
    // The line break at the end is trimmed, the one between the two address lines stays.
    company.address = u"12 Harbour Street\nBristol BS1 4RN\n"_s;
    company.taxNo = u"123/456/78901"_s;
    company.vatNo = u" GB 123 4567 89"_s;
    company.regNo = u"08123456"_s;
    company.email = u"accounts@example.co.uk"_s;
    company.phone = u"+44 117 496 0123"_s;
    company.website = u"www.example.co.uk"_s;
    company.bankHolder = u"Halden & Vries Trading Ltd."_s;
    // Lower case with a space in an odd place. The 22 characters are expected in capitals, as five
    // groups of four and a last group of two.
    company.iban = u"gb29nwbk 60161331926819"_s;
    company.bic = u" nwbkgb2l"_s;
    company.payTerms = u"Payable within 30 days."_s;
    const QJsonObject json = parsed(CompanyDocExt::toDocMap(company));
    EXPECT_EQ(json[u"company_address"_s], u"12 Harbour Street\nBristol BS1 4RN"_s);
    EXPECT_EQ(json[u"company_tax_no"_s], u"123/456/78901"_s);
    EXPECT_EQ(json[u"company_vat_no"_s], u"GB 123 4567 89"_s);
    EXPECT_EQ(json[u"company_reg_no"_s], u"08123456"_s);
    EXPECT_EQ(json[u"company_email"_s], u"accounts@example.co.uk"_s);
    EXPECT_EQ(json[u"company_phone"_s], u"+44 117 496 0123"_s);
    EXPECT_EQ(json[u"company_website"_s], u"www.example.co.uk"_s);
    EXPECT_EQ(json[u"company_bank_holder"_s], u"Halden & Vries Trading Ltd."_s);
    EXPECT_EQ(json[u"company_iban"_s], u"GB29 NWBK 6016 1331 9268 19"_s);
    EXPECT_EQ(json[u"company_bic"_s], u"NWBKGB2L"_s);
    EXPECT_EQ(json[u"company_pay_terms"_s], u"Payable within 30 days."_s);
}

TEST(DocMap, AbsentPartsGiveEmptyTextsAndNull) {
    struct Case {
        const char* name;
        std::optional<MoneyFormatState> money;
        bool withItems;
    };
    // One case has items but no way to format their prices, the other a money format but no items.
    // Both must give null for the two lists.
    for (const Case& c :
         {Case{"no money format", std::nullopt, true}, Case{"items unset", MoneyFormatState(), false}}) {
        SCOPED_TRACE(c.name);
        InvoiceModel invoice = fullInvoice();
        if (!c.withItems) {
            invoice.items.reset();
            invoice.charges.reset();
        }
        // A company without a logo, an invoice without codes.
        const QJsonObject json = parsed(joined(CompanyModel(), invoice, std::nullopt, c.money));
        EXPECT_EQ(json[u"company_logo_src"_s], u""_s);
        EXPECT_EQ(json[u"company_legal_name"_s], u""_s);
        EXPECT_EQ(json[u"company_iban"_s], u""_s);
        EXPECT_EQ(json[u"company_pay_terms"_s], u""_s);
        EXPECT_EQ(json[u"invoice_code_src"_s], u""_s);
        // A key that is absent reads as undefined, for which isNull() is false, so this also shows
        // that the key is written.
        EXPECT_TRUE(json[u"line_items"_s].isNull());
        EXPECT_TRUE(json[u"charge_items"_s].isNull());
        // A default money format has two decimals and no currency sign; without a format the
        // amount becomes an empty text.
        EXPECT_EQ(json[u"subtotal"_s], c.money ? u"3,680.00"_s : u""_s);
    }
    // A stored name that would lead out of the Files folder is no logo.
    CompanyModel company;
    company.logoSrc = u"../database.db"_s;
    // Position 1 is the logo's, as in the list of keys at the top. std::get throws if the field
    // holds something other than a text.
    EXPECT_EQ(std::get<QString>(CompanyDocExt::toDocMap(company)[1].value), u""_s);
}

TEST(DocMap, ALineTotalThatDoesNotFitFailsTheMap) {
    InvoiceModel invoice = fullInvoice();
    // Half of the largest qint64 times 3 is about 1.4e19, beyond the limit of about 9.2e18. The
    // whole map must fail rather than carry a wrong amount.
    invoice.items = {line(0, u"Too much"_s, std::numeric_limits<qint64>::max() / 2, 3)};
    EXPECT_TRUE(InvoiceDocExt::toDocMap(invoice, std::nullopt, MoneyFormatState()).isErr());
}

// The vendor's block is headed by who issued the invoice: the company's own names its customer, a vendor's
// its supplier.
TEST(DocMap, TheVendorsTitleFollowsTheInvoicesDirection) {
    // Incoming is the direction of an invoice that the company issued itself, so the other party
    // is its customer. An unset direction gives an empty title. The std::optional around each
    // value gives the three pairs one type, which the list needs.
    for (const auto& [flow, title] : {std::pair{std::optional(FlowKind::incoming), u"Customer"_s},
                                      std::pair{std::optional(FlowKind::outgoing), u"Supplier"_s},
                                      std::pair{std::optional<FlowKind>(), u""_s}}) {
        InvoiceModel invoice = fullInvoice();
        invoice.flow = flow;
        const QJsonObject json =
            parsed(*InvoiceDocExt::toDocMap(invoice, std::nullopt, std::nullopt).value());
        EXPECT_EQ(json[u"vendor_title"_s], title) << title.toStdString();
    }
}

// A delivery note is a draft until the goods leave.
TEST(DocMap, ADeliveryNoteIsADraftWhilePending) {
    // An unset status counts as pending. Once the goods leave, the key stays in the map with an
    // empty text, which the comparison tells apart from a missing key.
    for (const auto& [status, draft] : {std::pair{std::optional(MovementStatus::pending), u"Draft"_s},
                                        std::pair{std::optional<MovementStatus>(), u"Draft"_s},
                                        std::pair{std::optional(MovementStatus::shipping), u""_s},
                                        std::pair{std::optional(MovementStatus::procured), u""_s}}) {
        MovementModel movement;
        movement.status = status;
        const QJsonObject json = parsed(MovementDocExt::toDocMap(movement));
        // A failure message shows -1 for the unset status.
        EXPECT_EQ(json[u"draft"_s], draft) << (status ? static_cast<int>(*status) : -1);
    }
    EXPECT_TRUE(DocKindExt::toKeys(DocKind::deliveryNote).value()->contains(u"draft"_s));
}
