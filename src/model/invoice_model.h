#pragma once

#include "model/address_model.h"
#include "model/charge_item_model.h"
#include "model/line_item_model.h"
#include "model/vendor_model.h"

#include <vector>

/*
 * An invoice, issued by the company (flow incoming, shown as "Own") or received from a vendor (outgoing).
 * Table "invoices". The vendor, the addresses and the contacts are either linked records or texts typed by
 * hand and kept on the invoice row. Totals are computed by the accounting rules; the item lists are loaded
 * only with the full invoice.
 */
struct InvoiceModel final : EntityModel {
    static constexpr EntityKind entityKind = EntityKind::invoice;

    std::optional<VendorModel> vendor;
    std::optional<QString> no;
    std::optional<FlowKind> flow;
    // The moment of archiving; present means archived.
    std::optional<QDateTime> arch;
    std::optional<AddressModel> addrBill;
    std::optional<AddressModel> addrShip;
    std::optional<PersonModel> contactBill;
    std::optional<PersonModel> contactShip;
    std::optional<QDateTime> date;
    std::optional<QDateTime> due;
    // Minor units.
    std::optional<qint64> subtotal;
    std::optional<qint64> total;
    std::optional<std::vector<LineItemModel>> items;
    std::optional<std::vector<ChargeItemModel>> charges;

    InvoiceModel()
        : EntityModel(entityKind) {}

    // The sub-records come from the fixed prefixes "vend", "addrB", "addrS", "contB", "contS", also when the
    // invoice itself is read under a prefix. Items and charges are not read from the row.
    static InvoiceModel fromMap(const Row& row, const Prefix& prefix = std::nullopt);
    // "id", "vendor_id", "vendor", "no", "flow", "arch", "addr_bill_id", "addr_bill", "addr_ship_id",
    // "addr_ship", "contact_bill_id", "contact_bill", "contact_ship_id", "contact_ship", "date", "due",
    // "subtotal", "total".
    ColMap toMap() const;
    // Vendor, addresses and contacts as sub-records; arch, date and due through emptyOr; the rest edit-first.
    InvoiceModel merge(const InvoiceModel& edit) const;
    // Also strips the addresses and contacts; drops subtotal, items and charges, keeps the total.
    InvoiceModel strip() const;

    // "invoice_id" by the reference rule.
    static void writeRef(ColMap& map, const std::optional<InvoiceModel>& invoice);
};
static_assert(EntityRecord<InvoiceModel>);
