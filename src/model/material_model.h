#pragma once

#include "model/inventory_model.h"

/*
 * A catalogue material with its stock record. Table "materials" holds only the id.
 */
struct MaterialModel final : EntityModel {
    static constexpr EntityKind entityKind = EntityKind::material;

    std::optional<InventoryModel> inventory;

    MaterialModel()
        : EntityModel(entityKind) {}

    // The inventory from the "inve" columns.
    static MaterialModel fromMap(const Row& row, const Prefix& prefix = std::nullopt);
    // "id".
    ColMap toMap() const;
    MaterialModel merge(const MaterialModel& edit) const;
    MaterialModel strip() const;
};
static_assert(EntityRecord<MaterialModel>);
