#pragma once

#include "model/product_model.h"

/*
 * A variant of a product with its own stock record. Table "variants" holds the id and the product's id.
 */
struct VariantModel final : EntityModel {
    static constexpr EntityKind entityKind = EntityKind::variant;

    std::optional<ProductModel> product;
    std::optional<InventoryModel> inventory;

    VariantModel()
        : EntityModel(entityKind) {}

    // The product from the "prod" columns and the inventory from "inve". The product also receives an
    // inventory from the same "inve" columns, which are the variant's.
    static VariantModel fromMap(const Row& row, const Prefix& prefix = std::nullopt);
    // "id", "product_id".
    ColMap toMap() const;
    VariantModel merge(const VariantModel& edit) const;
    // Strips the product as well.
    VariantModel strip() const;
};
static_assert(EntityRecord<VariantModel>);
