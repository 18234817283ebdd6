/*
 * Reads a variant, its product and its stock record out of one joined row, merges and strips them
 * together, and writes back the variant's own id and the reference to its product.
 */
#include "model/variant_model.h"

using namespace Qt::StringLiterals;

VariantModel VariantModel::fromMap(const Row& row, const Prefix& prefix) {
    VariantModel out;
    out.readEntity(row, prefix);
    out.product = ProductModel::fromMap(row, u"prod"_s);
    out.inventory = InventoryModel::fromMap(row, u"inve"_s);
    return out;
}

ColMap VariantModel::toMap() const {
    ColMap map;
    ColPut::integer(map, u"id"_s, id);
    ProductModel::writeRef(map, product);
    return map;
}

VariantModel VariantModel::merge(const VariantModel& edit) const {
    VariantModel out;
    out.mergeEntity(*this, edit);
    out.product = Merge::sub(product, edit.product);
    out.inventory = Merge::sub(inventory, edit.inventory);
    return out;
}

VariantModel VariantModel::strip() const {
    // The inventory is copied as it is; the strip reaches the entity fields and the product.
    VariantModel out = *this;
    out.stripEntity();
    if (out.product) {
        out.product = out.product->strip();
    }
    return out;
}
