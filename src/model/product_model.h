#pragma once

#include "model/inventory_model.h"

/*
 * A catalogue product with its stock record. Table "products" holds only the id; the inventory row is written
 * separately by the repository.
 */
struct ProductModel final : EntityModel {
    static constexpr EntityKind entityKind = EntityKind::product;

    std::optional<InventoryModel> inventory;

    ProductModel()
        : EntityModel(entityKind) {}

    // The inventory from the "inve" columns.
    static ProductModel fromMap(const Row& row, const Prefix& prefix = std::nullopt);
    // "id".
    ColMap toMap() const;
    ProductModel merge(const ProductModel& edit) const;
    ProductModel strip() const;

    // "product_id" by the reference rule.
    static void writeRef(ColMap& map, const std::optional<ProductModel>& product);
};
static_assert(EntityRecord<ProductModel>);
