/*
 * Lays out the invoice's fields from top to bottom and ties each to one slot of the invoice.
 * slotOpts gives a field its start value from the loaded record and a callback that writes into
 * the same slot of the form's result, so the loaded record stays as it was. The due date is the
 * one field that looks at another: its validator reads the form's live state to find the issue
 * date.
 */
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
    // An empty flow equals neither value, so it ends at the prompt below, as transfer and invalid
    // do.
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
    // slotOpts sets the key, start value, label and write-back. Whatever else a field needs must
    // be set before its options are moved into make.
    FldOpts<FlowKind> issuedBy = slotOpts(&InvoiceModel::flow, initial, u"flow"_s, u"Issued By"_s);
    issuedBy.required = true;
    issuedBy.desc = issuedByDesc(initial.flow);
    issuedBy.validator = GenericValidators::required<FlowKind>;
    // Just two flows are offered, so the label can take anything but incoming as the vendor's.
    // toDesc works out the help text from the flow it is handed, while desc above is fixed to the
    // loaded one.
    out << FldEnum::make<FlowKind>(
        store(), key(), std::move(issuedBy),
        FldEnumSpec<FlowKind>{
            .values = {FlowKind::incoming, FlowKind::outgoing},
            .label = [](FlowKind flow) { return flow == FlowKind::incoming ? u"Own"_s : u"Vendor"_s; },
            .icon = [](FlowKind flow) { return MoveKindExt::toInvoiceIcon(flow).value().value_or(Icon()); },
            .toDesc = [](const std::optional<FlowKind>& flow) -> std::optional<QString> {
                return issuedByDesc(flow);
            },
        });
    FldOpts<QString> no = slotOpts(&InvoiceModel::no, initial, u"no"_s, u"Invoice Number"_s);
    no.validator = StringValidators::optionalShort;
    out << FldStr::shortTxt(store(), key(), std::move(no));
    // The due date is checked against the issue date the form holds now: the one just picked, else the
    // stored one.
    FldOpts<QDateTime> due = slotOpts(&InvoiceModel::due, initial, u"due"_s, u"Due Date"_s);
    // The state is read when the check runs, since the one passed to buildEntFields would miss
    // later picks. With a stored issue date of the 3rd and the 10th just picked, the due date is
    // checked against the 10th; with nothing picked, against the 3rd. With neither, an empty date
    // goes to afterDay.
    due.validator = [this](const std::optional<QDateTime>& value) {
        const BaseFormState<InvoiceModel>& form = notifier().state().form;
        const std::optional<QDateTime> issued = form.result.date ? form.result.date : form.initial.date;
        return DateValidators::afterDay(issued)(value);
    };
    out << new RowExp({
        FldDate::make(store(), key(), slotOpts(&InvoiceModel::date, initial, u"date"_s, u"Issue Date"_s),
                      false),
        FldDate::make(store(), key(), std::move(due), false),
    });
    out << FldVendor::make(store(), key(), FldVendorSpec{.hasName = true, .compact = true},
                           slotOpts(&InvoiceModel::vendor, initial, u"vendor"_s, u"Vendor"_s));
    out << new RowExp({
        FldPerson::make(
            store(), key(),
            slotOpts(&InvoiceModel::contactBill, initial, u"contactBill"_s, u"Billing Contact"_s)),
        FldPerson::make(
            store(), key(),
            slotOpts(&InvoiceModel::contactShip, initial, u"contactShip"_s, u"Shipping Contact"_s)),
    });
    out << new RowExp({
        FldAddress::make(store(), key(), FldAddressSpec{},
                         slotOpts(&InvoiceModel::addrBill, initial, u"addrBill"_s, u"Billing Address"_s)),
        FldAddress::make(store(), key(), FldAddressSpec{},
                         slotOpts(&InvoiceModel::addrShip, initial, u"addrShip"_s, u"Shipping Address"_s)),
    });
    // The slot holds the whole list, so a change to it replaces the complete list in the result,
    // as with the charges below.
    FldOpts<FldLineItems::List> items = slotOpts(&InvoiceModel::items, initial, u"items"_s, u"Line Items"_s);
    items.desc =
        u"Can be items that are linked to your catalgue for searching purposes. Linked item updates will "
        u"be propagated here until the invoice is archived."_s;
    out << FldLineItems::make(store(), key(), std::move(items));
    FldOpts<FldChargeItems::List> charges =
        slotOpts(&InvoiceModel::charges, initial, u"charges"_s, u"Charge Items"_s);
    charges.desc = u"Fixed amount or rate charges that are applied to the subtotal, can be discounts."_s;
    out << FldChargeItems::make(store(), key(), std::move(charges));
    return out;
}
