/*
 * Maps a payment to and from its row, merges edits, and derives its icon and direction. The
 * clearMethod flag travels in an edit: merge and toMap both test it before looking at the method.
 */
#include "model/payment_model.h"

using namespace Qt::StringLiterals;
using namespace SqlMapExt;

PaymentModel PaymentModel::fromMap(const Row& row, const Prefix& prefix) {
    PaymentModel out;
    out.readEntity(row, prefix);
    out.invoice = InvoiceModel::fromMap(row, u"invo"_s);
    // Converted by hand because paymentMethodDb takes no prefix.
    const auto method = intDb(row, u"method"_s, prefix);
    out.method = method ? enumAt<PaymentMethod>(*method) : std::nullopt;
    out.amt = intDb(row, u"amt"_s, prefix);
    return out;
}

ColMap PaymentModel::toMap() const {
    ColMap map;
    ColPut::integer(map, u"id"_s, id);
    InvoiceModel::writeRef(map, invoice);
    if (clearMethod) {
        map.set(u"method"_s, DbValue());
    } else {
        ColPut::enumeration(map, u"method"_s, method);
    }
    ColPut::integer(map, u"amt"_s, amt);
    return map;
}

PaymentModel PaymentModel::merge(const PaymentModel& edit) const {
    PaymentModel out;
    out.mergeEntity(*this, edit);
    out.invoice = Merge::sub(invoice, edit.invoice);
    // The flag wins even if the edit also names a method. It is not copied to the result, whose
    // own flag stays false.
    out.method = edit.clearMethod ? std::nullopt : Merge::editOr(edit.method, method);
    out.amt = Merge::editOr(edit.amt, amt);
    return out;
}

PaymentModel PaymentModel::strip() const {
    PaymentModel out = *this;
    out.stripEntity();
    return out;
}

namespace PaymentExt {

Icon toIcon(const PaymentModel& payment) {
    return payment.method ? PaymentMethodExt::toIcon(*payment.method)
                          : EntityKindExt::toIcon(EntityKind::payment);
}

FlowKind toFlow(const PaymentModel& payment) {
    // A missing amount counts as 0, so 1 is incoming while 0, -500 and none are outgoing.
    return payment.amt.value_or(0) >= 1 ? FlowKind::incoming : FlowKind::outgoing;
}

} // namespace PaymentExt
