/*
 * Defines the vendor form's own field and ties record types to their forms. registerForms() puts
 * into the store, for each type, a function that makes a form body, and that body in turn holds a
 * function that makes the widget once it is given a store. Registering therefore builds no form.
 */
#include "ui/forms/ent_forms/ent_forms.h"

#include "state/view_factories.h"
#include "ui/forms/ent_forms/file_form.h"
#include "ui/forms/ent_forms/inventory_forms.h"
#include "ui/forms/ent_forms/invoice_form.h"
#include "ui/forms/ent_forms/movement_form.h"
#include "ui/forms/ent_forms/payment_form.h"
#include "ui/forms/ent_forms/relation_forms.h"

VendorForm::VendorForm(Store& store, QWidget* parent)
    : EntityForm<VendorModel>(store, EntityFormOpts{}, parent) {
    // Called when the object is already a VendorForm, so virtual calls made from it reach this
    // class's buildEntFields().
    start();
}

BodyPtr VendorForm::body() {
    return std::make_shared<FormBody>([](Store& store) { return new VendorForm(store); });
}

QList<QWidget*> VendorForm::buildEntFields(const BaseFormState<VendorModel>& state) {
    return {FldStr::shortTxt(store(), key(),
                             FldOpts<QString>{
                                 .key = QStringLiteral("taxNo"),
                                 .initial = state.initial.taxNo,
                                 .label = QStringLiteral("Tax / VAT Number"),
                                 .desc = QStringLiteral("Printed on the invoices to this vendor."),
                                 .validator = StringValidators::optionalShort,
                                 .onChanged =
                                     [this](const std::optional<QString>& v) {
                                         // Stored as it comes, so an empty optional removes the
                                         // number.
                                         write([&](VendorModel& vendor) { vendor.taxNo = v; });
                                     },
                             })};
}

namespace EntForms {

namespace {

// The type's form, keeping its other views.
template <FormRecordType T>
void setForm(Store& store, std::function<BodyPtr()> form) {
    // Edits a copy and sets it whole; setting a fresh KindViews instead would drop the views
    // registered before.
    KindViews<T> views = store.read(viewsProv<T>);
    views.form = std::move(form);
    store.notifier(viewsProv<T>).set(std::move(views));
}

} // namespace

void registerForms(Store& store) {
    setForm<ProductModel>(store, &ProductForm::body);
    setForm<VariantModel>(store, &VariantForm::body);
    setForm<MaterialModel>(store, &MaterialForm::body);
    setForm<VendorModel>(store, &VendorForm::body);
    setForm<PersonModel>(store, &PersonForm::body);
    setForm<AddressModel>(store, &AddressForm::body);
    setForm<InvoiceModel>(store, &InvoiceForm::body);
    setForm<PaymentModel>(store, &PaymentForm::body);
    // Needs a lambda because this body() takes options, while the others take none and are passed
    // directly.
    setForm<BoxModel>(store, [] { return BoxForm::body({.nameEnabled = false}); });
    setForm<MovementModel>(store, &MovementForm::body);
    setForm<FileModel>(store, &FileForm::body);
}

} // namespace EntForms
