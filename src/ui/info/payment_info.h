#pragma once

#include "ui/info/entity_info.h"

// The panel of a payment: its amount (green when received, red when paid) and the invoice it pays.
class PaymentInfo final : public EntityInfo<PaymentModel> {
public:
    PaymentInfo(Store& store, const PaymentModel& record, QWidget* parent = nullptr);

protected:
    QList<InfoItem> itemBuilder(const PaymentModel& record) override;
};
