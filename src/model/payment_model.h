#pragma once

#include "model/invoice_model.h"

/*
 * Money received or paid, optionally for an invoice. Table "payments". The sign of the amount gives the
 * direction: there is no flow column.
 */
struct PaymentModel final : EntityModel {
    static constexpr EntityKind entityKind = EntityKind::payment;

    std::optional<InvoiceModel> invoice;
    std::optional<PaymentMethod> method;
    // Set by an edit that takes the method away: a method left out of a partial record keeps the stored one,
    // this one writes none.
    bool clearMethod = false;
    // Signed minor units: at least one unit is money received, anything else money paid.
    std::optional<qint64> amt;

    PaymentModel()
        : EntityModel(entityKind) {}

    // The invoice from "invo" (its own sub-records from their fixed prefixes).
    static PaymentModel fromMap(const Row& row, const Prefix& prefix = std::nullopt);
    // "id", "invoice_id", "method" (NULL with clearMethod), "amt".
    ColMap toMap() const;
    // The invoice as a sub-record; method (none with the edit's clearMethod) and amt edit-first.
    PaymentModel merge(const PaymentModel& edit) const;
    PaymentModel strip() const;
};
static_assert(EntityRecord<PaymentModel>);

namespace PaymentExt {
// The method's icon, or the payment kind's icon without a method.
Icon toIcon(const PaymentModel& payment);
// Incoming for an amount of at least one minor unit, outgoing for any other amount or none.
FlowKind toFlow(const PaymentModel& payment);
} // namespace PaymentExt
