#include "docs/doc_map.h"

#include "io/paths.h"
#include "model/display_ext.h"
#include "model/double_ext.h"
#include "model/fmt.h"
#include "model/validators.h"
#include "rules/invoice_ext.h"

namespace {

DocField text(const QString& key, const QString& value) {
    return DocField{key, value};
}

void appendString(QByteArray& out, const QString& text) {
    QByteArray body;
    for (const char ch : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            body += '\\';
            body += ch;
        } else if (ch == '\n') {
            body += "\\n";
        } else if (ch == '\r') {
            body += "\\r";
        } else if (ch == '\t') {
            body += "\\t";
        } else if (byte < 0x20) {
            body += "\\u00";
            body += QByteArray::number(byte, 16).rightJustified(2, '0');
        } else {
            body += ch;
        }
    }
    // U+FEFF escaped: some readers drop a byte order mark wherever it stands, also inside a text.
    body.replace("\xEF\xBB\xBF", "\\ufeff");
    out += '"' + body + '"';
}

void appendMap(QByteArray& out, const DocMap& map, int depth);

// Writes the value where the key left off, so only the lines after the first are indented. With
// depth 1, the value of a top-level field, the nested maps start at 4 blanks and the closing
// bracket stands at 2, level with the key. A value that is neither text nor list is written as
// null, which keeps "nothing given" apart from the empty list "[]".
void appendValue(QByteArray& out, const DocField& field, int depth) {
    if (const auto* value = std::get_if<QString>(&field.value)) {
        appendString(out, *value);
    } else if (const auto* maps = std::get_if<std::vector<DocMap>>(&field.value)) {
        if (maps->empty()) {
            out += "[]";
            return;
        }
        const QByteArray indent((depth + 1) * 2, ' ');
        out += "[\n";
        for (size_t i = 0; i < maps->size(); ++i) {
            out += indent;
            appendMap(out, (*maps)[i], depth + 1);
            out += i + 1 < maps->size() ? ",\n" : "\n";
        }
        out += QByteArray(depth * 2, ' ') + ']';
    } else {
        out += "null";
    }
}

// The opening brace gets no indent because the caller has already placed it; depth sets only the
// fields, two blanks further in, and the closing brace. Fields keep the map's order, and the last
// one has no comma, which JSON would refuse.
void appendMap(QByteArray& out, const DocMap& map, int depth) {
    if (map.empty()) {
        out += "{}";
        return;
    }
    const QByteArray indent((depth + 1) * 2, ' ');
    out += "{\n";
    for (size_t i = 0; i < map.size(); ++i) {
        out += indent;
        appendString(out, map[i].key);
        out += ": ";
        appendValue(out, map[i], depth + 1);
        out += i + 1 < map.size() ? ",\n" : "\n";
    }
    out += QByteArray(depth * 2, ' ') + '}';
}

} // namespace

namespace DocMapExt {

QByteArray toJson(const DocMap& map) {
    QByteArray out;
    appendMap(out, map, 0);
    out += '\n';
    return out;
}

} // namespace DocMapExt

namespace CompanyDocExt {

// A missing value becomes an empty text, so each key is there even for an empty company. Most
// texts are trimmed; the legal name is passed as stored, and the IBAN and BIC go through their own
// print formats.
DocMap toDocMap(const CompanyModel& company) {
    const auto trimmed = [](const std::optional<QString>& value) {
        return value.value_or(QString()).trimmed();
    };
    return {
        text(QStringLiteral("company_legal_name"), company.legalName.value_or(QString())),
        text(QStringLiteral("company_logo_src"), Paths::logoRelative(company).value_or(QString())),
        text(QStringLiteral("company_address"), trimmed(company.address)),
        text(QStringLiteral("company_tax_no"), trimmed(company.taxNo)),
        text(QStringLiteral("company_vat_no"), trimmed(company.vatNo)),
        text(QStringLiteral("company_reg_no"), trimmed(company.regNo)),
        text(QStringLiteral("company_email"), trimmed(company.email)),
        text(QStringLiteral("company_phone"), trimmed(company.phone)),
        text(QStringLiteral("company_website"), trimmed(company.website)),
        text(QStringLiteral("company_bank_holder"), trimmed(company.bankHolder)),
        text(QStringLiteral("company_iban"), BankNumberExt::ibanPrinted(company.iban.value_or(QString()))),
        text(QStringLiteral("company_bic"), BankNumberExt::bicPrinted(company.bic.value_or(QString()))),
        text(QStringLiteral("company_pay_terms"), trimmed(company.payTerms)),
    };
}

} // namespace CompanyDocExt

namespace LineItemDocExt {

// The line total is calculated here, not read from the item, and a failed calculation fails the
// whole map.
Res<DocMap> toDocMap(const LineItemModel& item, const MoneyFormatState& money) {
    const Res<qint64> lineTotal = LineItemExt::calcLineTotal(item);
    if (lineTotal.isErr()) {
        return lineTotal.upErr<DocMap>();
    }
    // idx counts from 0 and the printed number from 1: idx 4 prints as "5", and an item without
    // idx prints as "1". An unset quantity stays empty and does not become 0.
    return resOk(DocMap{
        text(QStringLiteral("no"), QString::number(item.idx.value_or(0) + 1)),
        text(QStringLiteral("name"), item.name.value_or(QString())),
        text(QStringLiteral("qty"), item.qty ? DoubleExt::toStringTrimmed(*item.qty) : QString()),
        text(QStringLiteral("price"), money.fmt(item.price)),
        text(QStringLiteral("line_total"), money.fmt(*lineTotal.value())),
    });
}

} // namespace LineItemDocExt

namespace ChargeItemDocExt {

// The amount is the charge's own, only formatted, so unlike a line item there is no calculation
// that could fail.
DocMap toDocMap(const ChargeItemModel& charge, const MoneyFormatState& money) {
    return {
        text(QStringLiteral("name"), ChargeItemExt::toName(charge)),
        text(QStringLiteral("amount"), money.fmt(charge.amt)),
    };
}

} // namespace ChargeItemDocExt

namespace InvoiceDocExt {

namespace {

// The heading of the other party's block: the customer of an invoice the company issues, the supplier of
// one it received; nothing while the direction is unset.
QString otherPartyTitle(const std::optional<FlowKind>& flow) {
    // An empty optional never equals a plain value, so an unset flow passes both tests and ends at
    // the empty text.
    if (flow == FlowKind::incoming) {
        return QStringLiteral("Customer");
    }
    if (flow == FlowKind::outgoing) {
        return QStringLiteral("Supplier");
    }
    return {};
}

// Serves contacts and addresses alike; a missing record and a record without a name both give an
// empty text.
template <typename T>
QString nameOf(const std::optional<T>& record) {
    return record ? record->name.value_or(QString()).trimmed() : QString();
}

} // namespace

// Lines and charges start as nothing and are filled only when there is both a money format and a
// list; an empty list then gives "[]" where a missing one gives null. The two are decided
// separately, so an invoice can have lines and null charges.
Res<DocMap> toDocMap(const InvoiceModel& invoice, const std::optional<FileModel>& code,
                     const std::optional<MoneyFormatState>& money) {
    DocField lines{QStringLiteral("line_items"), std::monostate{}};
    DocField charges{QStringLiteral("charge_items"), std::monostate{}};
    if (money && invoice.items) {
        std::vector<DocMap> maps;
        maps.reserve(invoice.items->size());
        for (const LineItemModel& item : *invoice.items) {
            Res<DocMap> map = LineItemDocExt::toDocMap(item, *money);
            // One line whose total can't be calculated fails the whole invoice, so no document
            // leaves a line out unnoticed.
            if (map.isErr()) {
                return map;
            }
            maps.push_back(*std::move(map).value());
        }
        lines.value = std::move(maps);
    }
    if (money && invoice.charges) {
        std::vector<DocMap> maps;
        maps.reserve(invoice.charges->size());
        for (const ChargeItemModel& charge : *invoice.charges) {
            maps.push_back(ChargeItemDocExt::toDocMap(charge, *money));
        }
        charges.value = std::move(maps);
    }
    // Subtotal and total are the amounts held by the invoice, not sums of the lines above; without
    // a money format they are empty texts.
    return resOk(DocMap{
        text(QStringLiteral("invoice_no"), invoice.no.value_or(QString())),
        text(QStringLiteral("invoice_code_src"), Paths::codeRelative(code).value_or(QString())),
        text(QStringLiteral("issue_date"), Fmt::dtsOrEmpty(invoice.date)),
        text(QStringLiteral("due_date"), Fmt::dtsOrEmpty(invoice.due)),
        text(QStringLiteral("vendor"), VendorNullExt::orEmpty(invoice.vendor)),
        text(QStringLiteral("vendor_tax_no"),
             invoice.vendor ? invoice.vendor->taxNo.value_or(QString()).trimmed() : QString()),
        text(QStringLiteral("vendor_title"), otherPartyTitle(invoice.flow)),
        text(QStringLiteral("billing_contact_name"), nameOf(invoice.contactBill)),
        text(QStringLiteral("billing_contact"), PersonNullExt::orEmpty(invoice.contactBill)),
        text(QStringLiteral("billing_address_name"), nameOf(invoice.addrBill)),
        text(QStringLiteral("billing_address"), PersonNullExt::orEmpty(invoice.addrBill)),
        text(QStringLiteral("shipping_contact_name"), nameOf(invoice.contactShip)),
        text(QStringLiteral("shipping_contact"), PersonNullExt::orEmpty(invoice.contactShip)),
        text(QStringLiteral("shipping_address_name"), nameOf(invoice.addrShip)),
        text(QStringLiteral("shipping_address"), PersonNullExt::orEmpty(invoice.addrShip)),
        std::move(lines),
        std::move(charges),
        text(QStringLiteral("subtotal"), money ? money->fmt(invoice.subtotal) : QString()),
        text(QStringLiteral("total"), money ? money->fmt(invoice.total) : QString()),
    });
}

} // namespace InvoiceDocExt

namespace MovementDocExt {

namespace {

// The address's name and info, one per line, leaving out what is not there.
QString addressText(const std::optional<AddressModel>& address) {
    if (!address) {
        return {};
    }
    QStringList parts;
    // Each part is trimmed and a blank one skipped, so the join leaves no empty line between them:
    // name " Depot " and info "Dock 4" give "Depot" and "Dock 4" on two lines, and a blank name
    // leaves just "Dock 4".
    for (const std::optional<QString>& part : {address->name, address->info}) {
        if (part && !part->trimmed().isEmpty()) {
            parts << part->trimmed();
        }
    }
    return parts.join(QLatin1Char('\n'));
}

} // namespace

// Unlike an invoice's lines, missing items give an empty list and not null. An unset status counts
// as pending for the draft mark alone: the status text is then empty while draft still reads
// "Draft".
DocMap toDocMap(const MovementModel& movement) {
    std::vector<DocMap> items;
    const std::vector<MovementItemModel> stored = movement.items.value_or(std::vector<MovementItemModel>());
    items.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        const MovementItemModel& item = stored[i];
        items.push_back(DocMap{
            text(QStringLiteral("pos"), QString::number(i + 1)),
            text(QStringLiteral("content"), item.content.value_or(QString())),
            text(QStringLiteral("batch_no"), item.no.value_or(QString())),
            text(QStringLiteral("count"), item.count ? QString::number(*item.count) : QString()),
            text(QStringLiteral("qty"), item.qty ? DoubleExt::toStringTrimmed(*item.qty) : QString()),
        });
    }
    return DocMap{
        text(QStringLiteral("movement_name"), movement.name.value_or(QString())),
        text(QStringLiteral("status"),
             movement.status ? MovementStatusExt::toLabel(*movement.status) : QString()),
        text(QStringLiteral("draft"),
             movement.status.value_or(MovementStatus::pending) == MovementStatus::pending
                 ? QStringLiteral("Draft")
                 : QString()),
        text(QStringLiteral("origin"), addressText(movement.addrFrom)),
        text(QStringLiteral("destination"), addressText(movement.addrTo)),
        text(QStringLiteral("shipped_at"), Fmt::dtOrNull(movement.shipped).value_or(QString())),
        text(QStringLiteral("procured_at"), Fmt::dtOrNull(movement.procured).value_or(QString())),
        DocField{QStringLiteral("items"), std::move(items)},
    };
}

} // namespace MovementDocExt

namespace DocKindExt {

// Lists the keys a document of this kind can use, the company's first and then the kind's own.
// Only top-level keys are gathered: "line_items" is in the list, but "qty" inside it is not.
Res<QStringList> toKeys(DocKind kind) {
    DocMap own;
    if (kind == DocKind::invoice) {
        // Without a money format no line is mapped, so no line total can fail here.
        own = InvoiceDocExt::toDocMap(InvoiceModel(), std::nullopt, std::nullopt).value().value_or(DocMap());
    } else if (kind == DocKind::deliveryNote) {
        own = MovementDocExt::toDocMap(MovementModel());
    } else {
        return unimplementedCase(kind);
    }
    QStringList keys;
    for (const DocField& field : CompanyDocExt::toDocMap(CompanyModel())) {
        keys << field.key;
    }
    for (const DocField& field : own) {
        keys << field.key;
    }
    return resOk(keys);
}

} // namespace DocKindExt
