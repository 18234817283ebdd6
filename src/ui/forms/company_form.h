#pragma once

#include "ui/forms/base_form.h"

// How a company form is used.
struct CompanyFormOpts final {
    bool nameEnabled = true;
    // Only the name, no company fields (renaming from the company list).
    bool nameOnly = false;
    // The currency's minor units shown but not editable (amounts are stored in them).
    bool lockMinorUnits = false;
    // The "Details for invoices" group: address, tax numbers, contact, bank account, payment terms.
    bool details = false;

    // Creating a company: every field editable.
    static CompanyFormOpts add() { return {}; }
    // Editing from the company list: the name only.
    static CompanyFormOpts listEdit() { return {.nameOnly = true}; }
    // Editing the open company: its name (its folder) and minor units fixed.
    static CompanyFormOpts headerEdit() {
        return {.nameEnabled = false, .lockMinorUnits = true, .details = true};
    }
};

/*
 * The company form: the name and, unless only the name is edited, the legal name and a row of the currency
 * symbol and the currency's minor units. Writes into companyFormProv's result.
 */
class CompanyForm final : public EntityForm<CompanyModel> {
public:
    CompanyForm(Store& store, CompanyFormOpts opts, QWidget* parent = nullptr);

    // The form slot's body showing this form.
    static BodyPtr body(CompanyFormOpts opts);

protected:
    QList<QWidget*> buildEntFields(const BaseFormState<CompanyModel>& state) override;

private:
    // The "Details for invoices" group, each field optional.
    QList<QWidget*> detailFields(const CompanyModel& initial);

    CompanyFormOpts m_company;
};
