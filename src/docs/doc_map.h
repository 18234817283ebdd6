#pragma once

#include "core/res.h"
#include "model/money_format_state.h"
#include "model/records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

/*
 * The data map a document template reads: the company and the record flattened into display texts, keys in a
 * fixed order so that the JSON file lists them as the template editor names them. Plain data, built on the
 * user-interface thread for one export and dropped after it.
 */
struct DocField;
using DocMap = std::vector<DocField>;

struct DocField final {
    QString key;
    // A text, a list of maps, or null.
    std::variant<QString, std::vector<DocMap>, std::monostate> value;
};

namespace DocMapExt {
// The map as a JSON object with its keys in map order.
QByteArray toJson(const DocMap& map);
} // namespace DocMapExt

namespace CompanyDocExt {
// "company_legal_name", "company_logo_src" (the logo relative to the company folder, empty without one) and
// the seller's details from "company_address" to "company_pay_terms", trimmed, the IBAN in groups of four.
DocMap toDocMap(const CompanyModel& company);
} // namespace CompanyDocExt

namespace LineItemDocExt {
// "no" (position + 1), "name", "qty" (trimmed), "price", "line_total"; fails when the line total does not
// fit.
Res<DocMap> toDocMap(const LineItemModel& item, const MoneyFormatState& money);
} // namespace LineItemDocExt

namespace ChargeItemDocExt {
// "name" (with the rate for a rate charge), "amount".
DocMap toDocMap(const ChargeItemModel& charge, const MoneyFormatState& money);
} // namespace ChargeItemDocExt

namespace InvoiceDocExt {
// The invoice keys from "invoice_no" to "total", with the vendor's tax number ("vendor_tax_no"), the heading
// of the vendor's block by the invoice's direction ("vendor_title": "Customer" on an invoice the company
// issues, "Supplier" on one it received, empty while unset) and the names of the contacts and addresses
// ("billing_contact_name" before "billing_contact", and so on). The code is the invoice's first attached
// code, if any. Without a money format the item lists are null and the totals empty.
Res<DocMap> toDocMap(const InvoiceModel& invoice, const std::optional<FileModel>& code,
                     const std::optional<MoneyFormatState>& money);
} // namespace InvoiceDocExt

namespace MovementDocExt {
// The delivery note keys from "movement_name" to "items": the movement's name and status, "draft" ("Draft"
// while the movement is pending, when its note is a draft; empty once it ships), the origin and
// the destination (each the address's name and info, one per line), the shipping and procurement times, and
// the items, each "pos" (position + 1), "content", "batch_no" (the lot or batch number), "count" and "qty"
// (trimmed).
DocMap toDocMap(const MovementModel& movement);
} // namespace MovementDocExt

namespace DocKindExt {
// The keys of the kind's data map in order, as the template editor lists them.
Res<QStringList> toKeys(DocKind kind);
} // namespace DocKindExt
