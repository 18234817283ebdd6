#include "ui/forms/ent_forms/invoice_form.h"

#include "ui/base/row_exp.h"
#include "ui/forms/fld_date.h"
#include "ui/forms/fld_ent.h"
#include "ui/forms/fld_enum.h"
#include "ui/forms/fld_list_items.h"

using namespace Qt::StringLiterals;

InvoiceForm::InvoiceForm(Store& store, QWidget* parent)
    : EntityForm<InvoiceModel>(store, EntityFormOpts{}, parent) {
    start();
}

BodyPtr InvoiceForm::body() {
    return std::make_shared<FormBody>([](Store& store) { return new InvoiceForm(store); });
}

QString InvoiceForm::issuedByDesc(const std::optional<FlowKind>& flow) {
    if (flow == FlowKind::incoming) {
        return u"Invoice from this company to another vendor."_s;
    }
    if (flow == FlowKind::outgoing) {
        return u"Invoice from a vendor to this company"_s;
    }
    return u"Pick the source of this Invoice."_s;
}

QList<QWidget*> InvoiceForm::buildEntFields(const BaseFormState<InvoiceModel>& state) {
    const InvoiceModel& initial = state.initial;
    QList<QWidget*> out;
    out << FldEnum::make<FlowKind>(
        store(), key(),
        FldOpts<FlowKind>{
            .required = true,
            .key = u"flow"_s,
            .initial = initial.flow,
            .label = u"Issued By"_s,
            .desc = issuedByDesc(initial.flow),
            .validator = GenericValidators::required<FlowKind>,
            .onChanged =
                [this](const std::optional<FlowKind>& v) { write([&](InvoiceModel& r) { r.flow = v; }); },
        },
        FldEnumSpec<FlowKind>{
            .values = {FlowKind::incoming, FlowKind::outgoing},
            .label = [](FlowKind flow) { return flow == FlowKind::incoming ? u"Own"_s : u"Vendor"_s; },
            .icon = [](FlowKind flow) { return MoveKindExt::toInvoiceIcon(flow).value().value_or(Icon()); },
            .toDesc = [](const std::optional<FlowKind>& flow) -> std::optional<QString> {
                return issuedByDesc(flow);
            },
        });
    out << FldStr::shortTxt(
        store(), key(),
        FldOpts<QString>{
            .key = u"no"_s,
            .initial = initial.no,
            .label = u"Invoice Number"_s,
            .validator = StringValidators::optionalShort,
            .onChanged =
                [this](const std::optional<QString>& v) { write([&](InvoiceModel& r) { r.no = v; }); },
        });
    // The due date is checked against the issue date the form holds now: the one just picked, else the
    // stored one.
    const Validator<QDateTime> dueCheck = [this](const std::optional<QDateTime>& due) {
        const BaseFormState<InvoiceModel>& form = notifier().state().form;
        const std::optional<QDateTime> issued = form.result.date ? form.result.date : form.initial.date;
        return DateValidators::afterDay(issued)(due);
    };
    out << new RowExp({
        FldDate::make(store(), key(),
                      FldOpts<QDateTime>{
                          .key = u"date"_s,
                          .initial = initial.date,
                          .label = u"Issue Date"_s,
                          .onChanged =
                              [this](const std::optional<QDateTime>& v) {
                                  write([&](InvoiceModel& r) { r.date = v; });
                              },
                      },
                      false),
        FldDate::make(
            store(), key(),
            FldOpts<QDateTime>{
                .key = u"due"_s,
                .initial = initial.due,
                .label = u"Due Date"_s,
                .validator = dueCheck,
                .onChanged =
                    [this](const std::optional<QDateTime>& v) { write([&](InvoiceModel& r) { r.due = v; }); },
            },
            false),
    });
    out << FldVendor::make(store(), key(), FldVendorSpec{.hasName = true, .compact = true},
                           FldOpts<VendorModel>{
                               .key = u"vendor"_s,
                               .initial = initial.vendor,
                               .label = u"Vendor"_s,
                               .onChanged =
                                   [this](const std::optional<VendorModel>& v) {
                                       write([&](InvoiceModel& r) { r.vendor = v; });
                                   },
                           });
    out << new RowExp({
        FldPerson::make(store(), key(),
                        FldOpts<PersonModel>{
                            .key = u"contactBill"_s,
                            .initial = initial.contactBill,
                            .label = u"Billing Contact"_s,
                            .onChanged =
                                [this](const std::optional<PersonModel>& v) {
                                    write([&](InvoiceModel& r) { r.contactBill = v; });
                                },
                        }),
        FldPerson::make(store(), key(),
                        FldOpts<PersonModel>{
                            .key = u"contactShip"_s,
                            .initial = initial.contactShip,
                            .label = u"Shipping Contact"_s,
                            .onChanged =
                                [this](const std::optional<PersonModel>& v) {
                                    write([&](InvoiceModel& r) { r.contactShip = v; });
                                },
                        }),
    });
    out << new RowExp({
        FldAddress::make(store(), key(), FldAddressSpec{},
                         FldOpts<AddressModel>{
                             .key = u"addrBill"_s,
                             .initial = initial.addrBill,
                             .label = u"Billing Address"_s,
                             .onChanged =
                                 [this](const std::optional<AddressModel>& v) {
                                     write([&](InvoiceModel& r) { r.addrBill = v; });
                                 },
                         }),
        FldAddress::make(store(), key(), FldAddressSpec{},
                         FldOpts<AddressModel>{
                             .key = u"addrShip"_s,
                             .initial = initial.addrShip,
                             .label = u"Shipping Address"_s,
                             .onChanged =
                                 [this](const std::optional<AddressModel>& v) {
                                     write([&](InvoiceModel& r) { r.addrShip = v; });
                                 },
                         }),
    });
    out << FldLineItems::make(
        store(), key(),
        FldOpts<FldLineItems::List>{
            .key = u"items"_s,
            .initial = initial.items,
            .label = u"Line Items"_s,
            .desc =
                u"Can be items that are linked to your catalgue for searching purposes. Linked item updates "
                u"will be propagated here until the invoice is archived."_s,
            .onChanged =
                [this](const std::optional<FldLineItems::List>& v) {
                    write([&](InvoiceModel& r) { r.items = v; });
                },
        });
    out << FldChargeItems::make(
        store(), key(),
        FldOpts<FldChargeItems::List>{
            .key = u"charges"_s,
            .initial = initial.charges,
            .label = u"Charge Items"_s,
            .desc = u"Fixed amount or rate charges that are applied to the subtotal, can be discounts."_s,
            .onChanged =
                [this](const std::optional<FldChargeItems::List>& v) {
                    write([&](InvoiceModel& r) { r.charges = v; });
                },
        });
    return out;
}
