#pragma once

#include "ui/forms/base_form.h"

/*
 * A payment: when it was made ("Created At"), its name, the invoice it pays ("Link to Invoice", the chip
 * naming the invoice's vendor), the method (cleared by pressing it again) and the signed amount ("Amount",
 * required, not zero). A payment towards an invoice takes the invoice's direction: money received for the
 * company's own invoices (incoming) is positive, money paid on a vendor's invoice (outgoing) negative. Only
 * an invoice whose direction is unknown falls back to its vendor: without a named vendor it counts as the
 * company's own.
 */
class PaymentForm final : public EntityForm<PaymentModel> {
public:
    explicit PaymentForm(Store& store, QWidget* parent = nullptr);

    static BodyPtr body();

    // "Payments towards invoices must be positive." and "Payments towards vendor invoices must be negative.".
    static QString mustBePositive();
    static QString mustBeNegative();
    // The message refusing `amount` towards `invoice`; nothing without a linked invoice.
    static ValidationMsg signError(const std::optional<InvoiceModel>& invoice, qint64 amount);

protected:
    QList<QWidget*> buildEntFields(const BaseFormState<PaymentModel>& state) override;

private:
    // The invoice the payment is for now: the one the field holds, else the stored one.
    std::optional<InvoiceModel> invoice() const;
};
