/*
 * Carries an invoice between a joined row, the column map of its own table and a form's edit.
 * Items and charges travel only through merge: fromMap leaves them unset and toMap doesn't write
 * them, so whoever loads or saves a full invoice must handle them separately. strip makes the
 * reduced copy.
 */
#include "model/invoice_model.h"

using namespace Qt::StringLiterals;
using namespace SqlMapExt;

namespace {

// Replaces a present sub-record by its stripped copy and leaves an absent one absent, so strip
// needs no test for each address and contact.
template <typename R>
void stripSub(std::optional<R>& record) {
    if (record) {
        record = record->strip();
    }
}

} // namespace

InvoiceModel InvoiceModel::fromMap(const Row& row, const Prefix& prefix) {
    InvoiceModel out;
    out.readEntity(row, prefix);
    out.no = strDb(row, u"no"_s, prefix);
    out.flow = flowKindDb(row, prefix);
    out.arch = timeDb(row, u"arch"_s, prefix);
    out.date = timeDb(row, u"date"_s, prefix);
    out.due = timeDb(row, u"due"_s, prefix);
    out.subtotal = intDb(row, u"subtotal"_s, prefix);
    out.total = intDb(row, u"total"_s, prefix);
    out.vendor = VendorModel::fromMap(row, u"vend"_s);
    // Billing and shipping records share a type, so the prefix alone tells the two apart within
    // one row.
    out.addrBill = subDb<AddressModel>(row, u"addrB"_s);
    out.addrShip = subDb<AddressModel>(row, u"addrS"_s);
    out.contactBill = subDb<PersonModel>(row, u"contB"_s);
    out.contactShip = subDb<PersonModel>(row, u"contS"_s);
    return out;
}

ColMap InvoiceModel::toMap() const {
    ColMap map;
    ColPut::integer(map, u"id"_s, id);
    VendorModel::writeRef(map, vendor, true);
    ColPut::text(map, u"no"_s, no);
    ColPut::enumeration(map, u"flow"_s, flow);
    ColPut::date(map, u"arch"_s, arch);
    AddressModel::writeRef(map, u"addr_bill"_s, addrBill, true);
    AddressModel::writeRef(map, u"addr_ship"_s, addrShip, true);
    PersonModel::writeRef(map, u"contact_bill"_s, contactBill, true);
    PersonModel::writeRef(map, u"contact_ship"_s, contactShip, true);
    ColPut::date(map, u"date"_s, date);
    ColPut::date(map, u"due"_s, due);
    ColPut::integer(map, u"subtotal"_s, subtotal);
    ColPut::integer(map, u"total"_s, total);
    return map;
}

// The result starts blank, so a field added to the struct must be merged here or it is lost. Dates
// go through emptyOr rather than editOr, and the item and charge lists are merged as whole lists,
// not line by line.
InvoiceModel InvoiceModel::merge(const InvoiceModel& edit) const {
    InvoiceModel out;
    out.mergeEntity(*this, edit);
    out.vendor = Merge::sub(vendor, edit.vendor);
    out.addrBill = Merge::sub(addrBill, edit.addrBill);
    out.addrShip = Merge::sub(addrShip, edit.addrShip);
    out.contactBill = Merge::sub(contactBill, edit.contactBill);
    out.contactShip = Merge::sub(contactShip, edit.contactShip);
    out.arch = DateTimeSqlExt::emptyOr(edit.arch, arch);
    out.date = DateTimeSqlExt::emptyOr(edit.date, date);
    out.due = DateTimeSqlExt::emptyOr(edit.due, due);
    out.no = Merge::editOr(edit.no, no);
    out.flow = Merge::editOr(edit.flow, flow);
    out.subtotal = Merge::editOr(edit.subtotal, subtotal);
    out.total = Merge::editOr(edit.total, total);
    out.items = Merge::editOr(edit.items, items);
    out.charges = Merge::editOr(edit.charges, charges);
    return out;
}

// Works on a copy, so the full invoice stays usable. The total remains although the subtotal,
// items and charges behind it are dropped, so it can't be recomputed from the result.
InvoiceModel InvoiceModel::strip() const {
    InvoiceModel out = *this;
    out.stripEntity();
    stripSub(out.addrBill);
    stripSub(out.addrShip);
    stripSub(out.contactBill);
    stripSub(out.contactShip);
    out.subtotal.reset();
    out.items.reset();
    out.charges.reset();
    return out;
}

void InvoiceModel::writeRef(ColMap& map, const std::optional<InvoiceModel>& invoice) {
    ColPut::ref(map, u"invoice"_s, invoice);
}
