#pragma once

#include "model/box_model.h"
#include "model/inventory_model.h"

/*
 * One line of a stock movement: catalogue stock to add (linked to a catalogue item) or a source box to move,
 * split or take from. Table "movement_items"; the rows of a movement are replaced as a whole at every save.
 */
struct MovementItemModel final : LinkableItemModel<InventoryModel> {
    std::optional<qint64> movementId;
    // The source box.
    std::optional<BoxModel> boxFrom;
    // A description, or the shown name of a linked item.
    std::optional<QString> content;
    // Number for the box to create.
    std::optional<QString> no;
    std::optional<double> qty;
    std::optional<qint64> count;
    std::optional<QDateTime> expiryDate;

    // No prefix. The link only when "inventory_id" is not NULL; the kind from "entities_kind"; the source box
    // from "boxe" (its address from "addr").
    static MovementItemModel fromMap(const Row& row);
    // "idx" (0 written), "inventory_id" (always), "movement_id", "box_from_id" (reference rule), then always
    // "content", "no", "qty", "count", "expiry_date".
    ColMap toMap() const;
    // Link and source box as sub-records; movementId edit-first; content, no, qty and count always the
    // edit's; expiryDate through emptyOr; idx and kind are not carried over.
    MovementItemModel merge(const MovementItemModel& edit) const;
};
static_assert(ItemRecord<MovementItemModel>);

/*
 * The identity of a movement item in the item list field: its catalogue link and its source box. Its id is
 * the link's id when that is known, else the box's id; two links are equal when their ids are.
 */
struct MovementItemLink final {
    std::optional<InventoryModel> link;
    std::optional<BoxModel> box;

    std::optional<qint64> id() const;

    friend bool operator==(const MovementItemLink& a, const MovementItemLink& b) { return a.id() == b.id(); }
};

inline size_t qHash(const MovementItemLink& link, size_t seed = 0) {
    return qHash(link.id().value_or(-1), seed);
}
