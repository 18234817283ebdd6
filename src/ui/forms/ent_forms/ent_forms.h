#pragma once

#include "ui/forms/base_form.h"

/*
 * The form of a record with no fields of its own: boxes, whose name is shown but not edited
 * (a box is named by what it holds), so their form edits the note alone.
 */
template <typename T>
class PlainForm final : public EntityForm<T> {
public:
    PlainForm(Store& store, EntityFormOpts opts, QWidget* parent = nullptr)
        : EntityForm<T>(store, std::move(opts), parent) {
        this->start();
    }

    static BodyPtr body(EntityFormOpts opts) {
        return std::make_shared<FormBody>([opts](Store& store) { return new PlainForm(store, opts); });
    }

protected:
    QList<QWidget*> buildEntFields(const BaseFormState<T>&) override { return {}; }
};

using BoxForm = PlainForm<BoxModel>;

// A vendor: its name, its tax or VAT number (printed on the invoices to it) and the note.
class VendorForm final : public EntityForm<VendorModel> {
public:
    explicit VendorForm(Store& store, QWidget* parent = nullptr);

    static BodyPtr body();

protected:
    QList<QWidget*> buildEntFields(const BaseFormState<VendorModel>& state) override;
};

namespace EntForms {
// Registers the add and edit form of products, variants, materials, vendors, people, addresses, payments and
// boxes, and the file form.
void registerForms(Store& store);
} // namespace EntForms
