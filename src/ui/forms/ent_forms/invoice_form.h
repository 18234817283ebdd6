#pragma once

#include "ui/forms/base_form.h"

/*
 * The invoice form: who issued it, its number, issue and due dates, the vendor, the billing and shipping
 * contacts and addresses, and its line and charge items. Writes into invoiceFormProv's result.
 */
class InvoiceForm final : public EntityForm<InvoiceModel> {
public:
    explicit InvoiceForm(Store& store, QWidget* parent = nullptr);

    // The form slot's body showing this form.
    static BodyPtr body();
    // The help text under "Issued By" for the chosen flow.
    static QString issuedByDesc(const std::optional<FlowKind>& flow);

protected:
    QList<QWidget*> buildEntFields(const BaseFormState<InvoiceModel>& state) override;

private:
    // The options of a field over one slot of the invoice: it starts from the slot of `initial` and writes
    // into the slot of the result.
    template <typename V>
    FldOpts<V> slotOpts(std::optional<V> InvoiceModel::*slot, const InvoiceModel& initial, const QString& key,
                        const QString& label) {
        return FldOpts<V>{
            .key = key,
            .initial = initial.*slot,
            .label = label,
            .onChanged = [this,
                          slot](const std::optional<V>& v) { write([&](InvoiceModel& r) { r.*slot = v; }); },
        };
    }
};
