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
};
