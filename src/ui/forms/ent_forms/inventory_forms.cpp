/*
 * Builds the fields for the stock settings of a catalogue record and for the product of a variant.
 * The fields start from the loaded record in state.initial, and their changes come back through
 * callbacks that write into the form's result. InventoryFld::make is an ordinary function used by
 * both VariantForm and the InventoryForm template, so the template's header can do without the
 * field headers.
 */
#include "ui/forms/ent_forms/inventory_forms.h"

#include "ui/forms/fld_composite.h"
#include "ui/forms/fld_ent.h"

using namespace Qt::StringLiterals;

namespace InventoryFld {

QWidget* make(Store& store, const FormKeyPtr& key, const std::optional<InventoryModel>& initial,
              FldOpts<InventoryModel>::OnChanged onChanged) {
    return FldInventory::make(store, key,
                              FldOpts<InventoryModel>{
                                  .key = u"inventory"_s,
                                  .initial = initial,
                                  .onChanged = std::move(onChanged),
                              });
}

} // namespace InventoryFld

VariantForm::VariantForm(Store& store, QWidget* parent)
    : EntityForm<VariantModel>(store, EntityFormOpts{}, parent) {
    // Called here and not in the base constructor, where a virtual call would not yet reach this
    // class's buildEntFields.
    start();
}

BodyPtr VariantForm::body() {
    // The body carries a factory, not a widget: a form is made when it is called, with the store
    // given then and no parent.
    return std::make_shared<FormBody>([](Store& store) { return new VariantForm(store); });
}

QList<QWidget*> VariantForm::buildEntFields(const BaseFormState<VariantModel>& state) {
    QWidget* product = FldEnt::make(store(), key(),
                                    FldOpts<ProductModel>{
                                        .required = true,
                                        .key = u"product"_s,
                                        .initial = state.initial.product,
                                        .label = u"Product"_s,
                                        .desc = u"The product this variant is based on."_s,
                                        .validator = RefValidators::required<ProductModel>,
                                        .onChanged =
                                            [this](const std::optional<ProductModel>& p) {
                                                // The inner lambda holds p by reference, so it has
                                                // to run before this callback returns.
                                                write([&](VariantModel& v) { v.product = p; });
                                            },
                                    },
                                    FldEntSpec<ProductModel>{});
    QWidget* inventory = InventoryFld::make(store(), key(), state.initial.inventory,
                                            [this](const std::optional<InventoryModel>& stock) {
                                                write([&](VariantModel& v) { v.inventory = stock; });
                                            });
    return {product, inventory};
}
