/*
 * Moves a material between joined rows, column maps and edits: the base helpers handle the entity
 * part, while the stock record is read and merged here but left out of the map toMap builds.
 */
#include "model/material_model.h"

using namespace Qt::StringLiterals;

MaterialModel MaterialModel::fromMap(const Row& row, const Prefix& prefix) {
    MaterialModel out;
    out.readEntity(row, prefix);
    out.inventory = InventoryModel::fromMap(row, u"inve"_s);
    return out;
}

ColMap MaterialModel::toMap() const {
    ColMap map;
    ColPut::integer(map, u"id"_s, id);
    return map;
}

MaterialModel MaterialModel::merge(const MaterialModel& edit) const {
    MaterialModel out;
    out.mergeEntity(*this, edit);
    out.inventory = Merge::sub(inventory, edit.inventory);
    return out;
}

MaterialModel MaterialModel::strip() const {
    MaterialModel out = *this;
    out.stripEntity();
    return out;
}
