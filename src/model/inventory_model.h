#pragma once

#include "model/entity_model.h"

/*
 * The stock record of one catalogue item (product, variant or material). Table "inventory", one row per item,
 * keyed by the item's entity id. Procurement changes `qty`.
 */
struct InventoryModel final : BaseModel {
    // The catalogue item this stock belongs to; its id is written as "id".
    std::optional<EntityModel> entity;
    // Unit price in minor units.
    std::optional<qint64> price;
    // Measurement unit, shown after quantities.
    std::optional<QString> mu;
    std::optional<double> qty;
    // When set and not 0, an item whose qty is at or below it is flagged.
    std::optional<double> warnQty;

    // "id", "price", "mu", "qty", "warn_qty" under `prefix`; the entity from the "enti" columns.
    static InventoryModel fromMap(const Row& row, const Prefix& prefix = std::nullopt);
    // "id" (the entity's id; 0 is written), "price", "mu", "qty", "warn_qty".
    ColMap toMap() const;
    // id the edit's when set; the entity by EntityNullExt::merge; the rest edit-first.
    InventoryModel merge(const InventoryModel& edit) const;

    // "inventory_id" by the reference rule.
    static void writeRef(ColMap& map, const std::optional<InventoryModel>& inventory);
};
