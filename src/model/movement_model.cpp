/*
 * Maps a movement to and from its row and merges a partial edit over the stored record. The
 * invoice and both addresses come from joined columns under fixed prefixes, whatever prefix the
 * movement's own columns have. Items are neither read by fromMap nor written by toMap; they pass
 * through merge and strip alone.
 */
#include "model/movement_model.h"

using namespace Qt::StringLiterals;
using namespace SqlMapExt;

MovementModel MovementModel::fromMap(const Row& row, const Prefix& prefix) {
    MovementModel out;
    out.readEntity(row, prefix);
    out.invoice = InvoiceModel::fromMap(row, u"invo"_s);
    out.flow = flowKindDb(row, prefix);
    // Converted by hand because movementStatusDb takes no prefix and would look up the bare
    // column.
    const auto status = intDb(row, u"status"_s, prefix);
    out.status = status ? enumAt<MovementStatus>(*status) : std::nullopt;
    out.shipped = timeDb(row, u"shipped"_s, prefix);
    out.procured = timeDb(row, u"procured"_s, prefix);
    out.addrFrom = AddressModel::fromMap(row, u"addrF"_s);
    out.addrTo = AddressModel::fromMap(row, u"addrT"_s);
    return out;
}

ColMap MovementModel::toMap() const {
    ColMap map;
    ColPut::integer(map, u"id"_s, id);
    InvoiceModel::writeRef(map, invoice);
    ColPut::enumeration(map, u"flow"_s, flow);
    ColPut::enumeration(map, u"status"_s, status);
    ColPut::date(map, u"shipped"_s, shipped);
    ColPut::date(map, u"procured"_s, procured);
    AddressModel::writeRef(map, u"addr_from"_s, addrFrom, true);
    AddressModel::writeRef(map, u"addr_to"_s, addrTo, true);
    return map;
}

MovementModel MovementModel::merge(const MovementModel& edit) const {
    MovementModel out;
    out.mergeEntity(*this, edit);
    out.invoice = Merge::sub(invoice, edit.invoice);
    out.addrFrom = Merge::sub(addrFrom, edit.addrFrom);
    out.addrTo = Merge::sub(addrTo, edit.addrTo);
    out.flow = Merge::editOr(edit.flow, flow);
    out.status = Merge::editOr(edit.status, status);
    // The list is taken as one value: items are not matched or merged one by one.
    out.items = Merge::editOr(edit.items, items);
    // An absent date keeps the stored one, while the epoch date from DateTimeSqlExt::empty()
    // clears it.
    out.shipped = DateTimeSqlExt::emptyOr(edit.shipped, shipped);
    out.procured = DateTimeSqlExt::emptyOr(edit.procured, procured);
    return out;
}

MovementModel MovementModel::strip() const {
    MovementModel out = *this;
    out.stripEntity();
    return out;
}
