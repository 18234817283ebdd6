/*
 * Moves a product between joined rows, column maps and edits, with the stock record read and
 * merged but left out of toMap. Other records refer to a product through writeRef, which fixes the
 * column's base name in one place.
 */
#include "model/product_model.h"

using namespace Qt::StringLiterals;

ProductModel ProductModel::fromMap(const Row& row, const Prefix& prefix) {
    ProductModel out;
    out.readEntity(row, prefix);
    out.inventory = InventoryModel::fromMap(row, u"inve"_s);
    return out;
}

ColMap ProductModel::toMap() const {
    ColMap map;
    ColPut::integer(map, u"id"_s, id);
    return map;
}

ProductModel ProductModel::merge(const ProductModel& edit) const {
    ProductModel out;
    out.mergeEntity(*this, edit);
    out.inventory = Merge::sub(inventory, edit.inventory);
    return out;
}

ProductModel ProductModel::strip() const {
    ProductModel out = *this;
    out.stripEntity();
    return out;
}

void ProductModel::writeRef(ColMap& map, const std::optional<ProductModel>& product) {
    ColPut::ref(map, u"product"_s, product);
}
