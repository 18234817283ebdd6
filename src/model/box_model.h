#pragma once

#include "model/address_model.h"
#include "model/inventory_model.h"
#include "model/value_box.h"

/*
 * A physical container of one catalogue item's stock at one address. Table "boxes". A box split from another
 * box keeps that box as its batch; the batch is a box, hence the heap-backed holder.
 */
struct BoxModel final : EntityModel {
    static constexpr EntityKind entityKind = EntityKind::box;

    // Where the box is; without an (identified) address the box is not stock.
    std::optional<AddressModel> addr;
    // The catalogue item the box holds.
    std::optional<InventoryModel> inventory;
    // The box this box was split from.
    ValueBox<BoxModel> batch;
    // Box or lot number.
    std::optional<QString> no;
    // In the item's measurement unit.
    std::optional<double> qty;
    // Pieces or packages.
    std::optional<qint64> count;
    std::optional<QDateTime> expiryDate;

    BoxModel()
        : EntityModel(entityKind) {}

    // The address from "addr", the inventory from "inventory" (so its id is the row's "inventory_id"), and,
    // with `withBatch`, the batch from "boxe" read without a batch of its own; when the row carries no
    // "boxe_id", the batch is the box named by the row's "batch_id", numbered by its "batch_no".
    static BoxModel fromMap(const Row& row, const Prefix& prefix = std::nullopt, bool withBatch = true);
    // "id", "addr_id", "inventory_id", "batch_id", "no", "qty", "count", "expiry_date".
    ColMap toMap() const;
    // Address and inventory as sub-records; with `withBatch` the batch too (both sides standing in as empty
    // boxes, merged without their own batches), otherwise no batch; expiryDate through emptyOr.
    BoxModel merge(const BoxModel& edit, bool withBatch = true) const;
    BoxModel strip() const;

    // "{base}_id" by the reference rule ("batch", "box_from").
    static void writeRef(ColMap& map, const QString& base, const ValueBox<BoxModel>& box);
    static void writeRef(ColMap& map, const QString& base, const std::optional<BoxModel>& box);
};
static_assert(EntityRecord<BoxModel>);

namespace BoxExt {
// none without an identified address; else batch without an identified batch; else lot.
BoxKind toBoxKind(const BoxModel& box);
} // namespace BoxExt
