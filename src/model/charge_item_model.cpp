/*
 * Maps an invoice's charges to and from rows. Rate and amount are treated apart from the other
 * fields: toMap sets both columns every time, and merge takes both from the edit.
 */
#include "model/charge_item_model.h"

using namespace Qt::StringLiterals;
using namespace SqlMapExt;

ChargeItemModel ChargeItemModel::fromMap(const Row& row) {
    ChargeItemModel out;
    out.idx = ItemModel::readIdx(row);
    out.invoiceId = intDb(row, u"invoice_id"_s);
    out.name = strDb(row, u"name"_s);
    out.rate = dblDb(row, u"rate"_s);
    out.amt = intDb(row, u"amt"_s);
    return out;
}

ColMap ChargeItemModel::toMap() const {
    ColMap map;
    ColPut::integerKeepZero(map, u"idx"_s, idx);
    ColPut::integer(map, u"invoice_id"_s, invoiceId);
    ColPut::text(map, u"name"_s, name);
    // Set directly, since ColPut::real would skip an absent rate.
    map.set(u"rate"_s, DoubleSqlExt::toDb(rate));
    map.set(u"amt"_s, ColPut::intOrNull(amt));
    return map;
}

ChargeItemModel ChargeItemModel::merge(const ChargeItemModel& edit) const {
    ChargeItemModel out;
    out.idx = Merge::editOr(edit.idx, idx);
    out.invoiceId = Merge::editOr(edit.invoiceId, invoiceId);
    out.name = Merge::editOr(edit.name, name);
    // Falling back to the stored rate would leave a 5 percent charge that was changed to a fixed
    // amount with both values.
    out.rate = edit.rate;
    out.amt = edit.amt;
    return out;
}
