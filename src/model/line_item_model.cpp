/*
 * Reads, writes and merges single invoice lines, where an absent link or name is a value of its
 * own and has to reach the table.
 */
#include "model/line_item_model.h"

using namespace Qt::StringLiterals;
using namespace SqlMapExt;

LineItemModel LineItemModel::fromMap(const Row& row) {
    LineItemModel out;
    out.idx = ItemModel::readIdx(row);
    if (intDb(row, u"inventory_id"_s)) {
        out.link = InventoryModel::fromMap(row, u"inventory"_s);
    }
    out.kind = entityKindDb(row, u"entities"_s);
    out.invoiceId = intDb(row, u"invoice_id"_s);
    out.name = strDb(row, u"name"_s);
    out.price = intDb(row, u"price"_s);
    out.qty = dblDb(row, u"qty"_s);
    return out;
}

ColMap LineItemModel::toMap() const {
    ColMap map;
    ColPut::integerKeepZero(map, u"idx"_s, idx);
    // Writes the stock record's own id, not its entity's. Unlinking a line must store NULL, so the
    // key is set even without a link.
    map.set(u"inventory_id"_s, ColPut::intOrNull(link ? link->id : std::nullopt));
    ColPut::integer(map, u"invoice_id"_s, invoiceId);
    map.set(u"name"_s, StringSqlExt::toDb(name));
    ColPut::integer(map, u"price"_s, price);
    ColPut::real(map, u"qty"_s, qty);
    return map;
}

LineItemModel LineItemModel::merge(const LineItemModel& edit) const {
    LineItemModel out;
    out.link = Merge::sub(link, edit.link);
    out.invoiceId = Merge::editOr(edit.invoiceId, invoiceId);
    out.price = Merge::editOr(edit.price, price);
    out.qty = Merge::editOr(edit.qty, qty);
    // No fallback to the old name: an edit without one clears it, and toMap then writes the
    // cleared value.
    out.name = edit.name;
    return out;
}
