/*
 * Builds the payment's invoice, method and amount fields and checks the amount's sign against the
 * invoice. Changes go into the form's result, and the amount's validator reads the invoice back
 * from the form's live state through invoice(). signError then compares the direction with the
 * sign. It is static and works on its arguments alone, so it can be used without a form.
 */
#include "ui/forms/ent_forms/payment_form.h"

#include "ui/forms/fld_ent.h"
#include "ui/forms/fld_enum.h"
#include "ui/forms/fld_num.h"

using namespace Qt::StringLiterals;

PaymentForm::PaymentForm(Store& store, QWidget* parent)
    : EntityForm<PaymentModel>(store, EntityFormOpts{.showCreated = true}, parent) {
    start();
}

BodyPtr PaymentForm::body() {
    return std::make_shared<FormBody>([](Store& store) { return new PaymentForm(store); });
}

QString PaymentForm::mustBePositive() {
    return u"Payments towards invoices must be positive."_s;
}

QString PaymentForm::mustBeNegative() {
    return u"Payments towards vendor invoices must be negative."_s;
}

ValidationMsg PaymentForm::signError(const std::optional<InvoiceModel>& invoice, qint64 amount) {
    // Must come first, since the code below reads through the optional. A payment without a linked
    // invoice may have either sign.
    if (!FldEnt::isLinked(invoice)) {
        return std::nullopt;
    }
    // An invoice of unknown direction is the company's own unless it names a vendor.
    const bool known = invoice->flow == FlowKind::incoming || invoice->flow == FlowKind::outgoing;
    // A flow of incoming or outgoing decides alone, whatever the vendor says. Otherwise the
    // vendor's name does: with no flow and a named vendor the invoice is not the company's own, so
    // 500 is refused and -500 passes. With no vendor, or one with an empty name, it is the other
    // way round.
    const bool own = known ? invoice->flow == FlowKind::incoming
                           : !invoice->vendor || invoice->vendor->name.value_or(QString()).isEmpty();
    // Zero passes both sign checks; refusing it is left to requiredNotZero in the amount's
    // validator.
    if (own && amount < 0) {
        return mustBePositive();
    }
    if (!own && amount > 0) {
        return mustBeNegative();
    }
    return std::nullopt;
}

std::optional<InvoiceModel> PaymentForm::invoice() const {
    const BaseFormState<PaymentModel>& form = notifier().state().form;
    const std::optional<InvoiceModel>& current = form.result.invoice;
    // An invoice in the result counts only if it has an id; without one the stored invoice is
    // used.
    return current && current->id ? current : form.initial.invoice;
}

QList<QWidget*> PaymentForm::buildEntFields(const BaseFormState<PaymentModel>& state) {
    QWidget* invoice = FldEnt::make(store(), key(),
                                    FldOpts<InvoiceModel>{
                                        .key = u"invoice"_s,
                                        .initial = state.initial.invoice,
                                        .label = EntityKindExt::toLinkLabel(EntityKind::invoice),
                                        .onChanged =
                                            [this](const std::optional<InvoiceModel>& v) {
                                                write([&](PaymentModel& p) { p.invoice = v; });
                                            },
                                    },
                                    FldEntSpec<InvoiceModel>{
                                        .chipText = [](const InvoiceModel& linked) -> std::optional<QString> {
                                            // The inner check is needed because a linked invoice
                                            // may have no vendor, and then there is no name to
                                            // show.
                                            return linked.vendor ? linked.vendor->name : std::nullopt;
                                        },
                                    });
    QWidget* method = FldEnum::make(store(), key(),
                                    FldOpts<PaymentMethod>{
                                        .key = u"method"_s,
                                        .initial = state.initial.method,
                                        .label = u"Payment Method"_s,
                                        .onChanged =
                                            [this](const std::optional<PaymentMethod>& v) {
                                                // An empty method in the result looks just like one
                                                // that was never touched, so clearMethod records
                                                // that it was taken away. Picking a method again
                                                // sets the flag back to false in the same write.
                                                write([&](PaymentModel& p) {
                                                    p.method = v;
                                                    p.clearMethod = !v;
                                                });
                                            },
                                    },
                                    FldEnumSpec<PaymentMethod>{
                                        .values = {PaymentMethod::cash, PaymentMethod::card,
                                                   PaymentMethod::transfer, PaymentMethod::cheque},
                                        .label = PaymentMethodExt::toLabel,
                                        .icon = PaymentMethodExt::toIcon,
                                    });
    QWidget* amount = FldMny::make(
        store(), key(),
        FldOpts<qint64>{
            .required = true,
            .key = u"amt"_s,
            .initial = state.initial.amt,
            .label = u"Amount"_s,
            .validator =
                [this](const std::optional<qint64>& amt) {
                    // Has to run before the sign check, which reads through amt and so needs a
                    // value there.
                    if (ValidationMsg error = MoneyValidators::requiredNotZero(amt)) {
                        return error;
                    }
                    // The this-> is required: inside this function the local widget pointer named
                    // invoice hides the method. Asking at check time makes the sign follow a newly
                    // picked invoice rather than the loaded one.
                    return signError(this->invoice(), *amt);
                },
            .onChanged =
                [this](const std::optional<qint64>& v) { write([&](PaymentModel& p) { p.amt = v; }); },
        },
        true);
    return {invoice, method, amount};
}
