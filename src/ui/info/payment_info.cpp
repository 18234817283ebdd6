/*
 * Shows a payment as three rows, its amount and the name and number of its invoice.
 */
#include "ui/info/payment_info.h"

using namespace Qt::StringLiterals;

PaymentInfo::PaymentInfo(Store& store, const PaymentModel& record, QWidget* parent)
    : EntityInfo<PaymentModel>(store, record, std::nullopt, parent) {
    start();
}

QList<InfoItem> PaymentInfo::itemBuilder(const PaymentModel& record) {
    const std::optional<InvoiceModel>& invoice = record.invoice;
    // Without an invoice both invoice rows are still created, but with no value, so nothing is
    // read through an empty optional.
    return {InfoItem::mny(m_store, u"Amount"_s, record.amt, PaymentExt::toFlow(record)),
            InfoItem::str(m_store, u"Invoice Name"_s, invoice ? invoice->name : std::nullopt),
            InfoItem::str(m_store, u"Invoice Number"_s, invoice ? invoice->no : std::nullopt)};
}
