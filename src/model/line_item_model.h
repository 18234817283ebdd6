#pragma once

#include "model/inventory_model.h"

/*
 * One line of an invoice, typed by hand or linked to a catalogue item. Table "line_items"; the rows of an
 * invoice are replaced as a whole at every save, so an item has no id. The owner's save writes `invoiceId`
 * and `idx`.
 */
struct LineItemModel final : LinkableItemModel<InventoryModel> {
    std::optional<qint64> invoiceId;
    // The item's own name when stored, else the linked record's name (the item query falls back).
    std::optional<QString> name;
    // Unit price in minor units.
    std::optional<qint64> price;
    std::optional<double> qty;

    // No prefix. The link (only its id and its entity's id are known) only when "inventory_id" is not NULL;
    // the kind from the label "entities_kind".
    static LineItemModel fromMap(const Row& row);
    // "idx" (0 written), "inventory_id" (always: the link's id or NULL), "invoice_id", "name" (always),
    // "price", "qty". The kind is never written.
    ColMap toMap() const;
    // The link as a sub-record; invoiceId, price and qty edit-first; the name always the edit's; idx and kind
    // are not carried over.
    LineItemModel merge(const LineItemModel& edit) const;
};
static_assert(ItemRecord<LineItemModel>);
