#pragma once

#include "model/base_model.h"

/*
 * One charge of an invoice: a rate applied to the subtotal or a fixed amount. Table "charge_items"; like line
 * items, the rows are replaced as a whole at every save.
 */
struct ChargeItemModel final : ItemModel {
    std::optional<qint64> invoiceId;
    std::optional<QString> name;
    // Percent of the subtotal.
    std::optional<double> rate;
    // Fixed amount in minor units.
    std::optional<qint64> amt;

    static ChargeItemModel fromMap(const Row& row);
    // "idx" (0 written), "invoice_id", "name", "rate" and "amt" (both always; NULL when absent or 0).
    ColMap toMap() const;
    // idx, invoiceId and name edit-first; rate and amt always the edit's.
    ChargeItemModel merge(const ChargeItemModel& edit) const;
};
static_assert(ItemRecord<ChargeItemModel>);
