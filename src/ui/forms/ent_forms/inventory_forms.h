#pragma once

#include "ui/forms/base_form.h"

// The stock settings field of a catalogue record ("inventory"); every change goes to `onChanged`.
namespace InventoryFld {
QWidget* make(Store& store, const FormKeyPtr& key, const std::optional<InventoryModel>& initial,
              FldOpts<InventoryModel>::OnChanged onChanged);
} // namespace InventoryFld

/*
 * The form of a catalogue record that has nothing of its own but its stock settings: products and
 * materials. Writes the record's inventory.
 */
template <typename T>
class InventoryForm final : public EntityForm<T> {
public:
    explicit InventoryForm(Store& store, QWidget* parent = nullptr)
        : EntityForm<T>(store, EntityFormOpts{}, parent) {
        this->start();
    }

    static BodyPtr body() {
        return std::make_shared<FormBody>([](Store& store) { return new InventoryForm(store); });
    }

protected:
    QList<QWidget*> buildEntFields(const BaseFormState<T>& state) override {
        return {InventoryFld::make(this->store(), this->key(), state.initial.inventory,
                                   [this](const std::optional<InventoryModel>& inventory) {
                                       this->write([&](T& result) { result.inventory = inventory; });
                                   })};
    }
};

using ProductForm = InventoryForm<ProductModel>;
using MaterialForm = InventoryForm<MaterialModel>;

/*
 * A variant: its product ("Product", required: a variant is never saved without a linked product; a dropped
 * product is taken as a fresh record, a removed one leaves the unlinked marker) and its stock settings.
 */
class VariantForm final : public EntityForm<VariantModel> {
public:
    explicit VariantForm(Store& store, QWidget* parent = nullptr);

    static BodyPtr body();

protected:
    QList<QWidget*> buildEntFields(const BaseFormState<VariantModel>& state) override;
};
