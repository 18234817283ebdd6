/*
 * Moves stock records between rows, column maps and edits. The record's own columns follow the
 * caller's prefix, while the item is read from fixed columns, and on writing the item's id takes
 * the place of the record's own.
 */
#include "model/inventory_model.h"

using namespace Qt::StringLiterals;
using namespace SqlMapExt;

InventoryModel InventoryModel::fromMap(const Row& row, const Prefix& prefix) {
    InventoryModel out;
    out.id = intDb(row, u"id"_s, prefix);
    out.price = intDb(row, u"price"_s, prefix);
    out.mu = strDb(row, u"mu"_s, prefix);
    out.qty = dblDb(row, u"qty"_s, prefix);
    out.warnQty = dblDb(row, u"warn_qty"_s, prefix);
    out.entity = EntityModel::fromMap(row, u"enti"_s);
    return out;
}

ColMap InventoryModel::toMap() const {
    ColMap map;
    // Without an item the map gets no id key at all, even when this record's id is set.
    if (entity) {
        ColPut::integerKeepZero(map, u"id"_s, entity->id);
    }
    ColPut::integer(map, u"price"_s, price);
    ColPut::text(map, u"mu"_s, mu);
    ColPut::real(map, u"qty"_s, qty);
    ColPut::real(map, u"warn_qty"_s, warnQty);
    return map;
}

// Starts from a blank record, so a new field must be added here or a merge loses it.
InventoryModel InventoryModel::merge(const InventoryModel& edit) const {
    InventoryModel out;
    out.id = Merge::editOr(edit.id, id);
    out.entity = EntityNullExt::merge(entity, edit.entity);
    out.price = Merge::editOr(edit.price, price);
    out.mu = Merge::editOr(edit.mu, mu);
    out.qty = Merge::editOr(edit.qty, qty);
    out.warnQty = Merge::editOr(edit.warnQty, warnQty);
    return out;
}

void InventoryModel::writeRef(ColMap& map, const std::optional<InventoryModel>& inventory) {
    ColPut::ref(map, u"inventory"_s, inventory);
}
