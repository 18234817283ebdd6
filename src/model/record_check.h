#pragma once

#include "model/records.h"

#include <QString>
#include <concepts>
#include <optional>

/*
 * The forms' rules for quantities and money, held again where records enter the library: a record saved
 * without a form (an import, a caller of the facade, procurement) obeys the same validators before any row is
 * written. Each check answers the first failing field as "{label}: {the form's message}." or nothing. Only
 * what the record carries is checked: a value it leaves out keeps the stored one.
 */
namespace RecordCheck {

// Stock 0 or more, a warning level of 0 (none) or more than zero, a price 0 (none) or more; all within
// the limits.
std::optional<QString> inventory(const InventoryModel& inventory);
// A quantity above zero, a box count not negative.
std::optional<QString> box(const BoxModel& box);
// An amount that is not zero, of either sign.
std::optional<QString> payment(const PaymentModel& payment);
// A quantity and a unit price above zero.
std::optional<QString> lineItem(const LineItemModel& item);
// A rate (a percentage, of either sign) or a fixed amount that is not zero.
std::optional<QString> chargeItem(const ChargeItemModel& item);
// A quantity above zero, a box count not negative.
std::optional<QString> movementItem(const MovementItemModel& item);

// The check of the record's own fields by its type; nothing for kinds without quantities or money.
template <typename T>
std::optional<QString> record(const T& record) {
    if constexpr (std::same_as<T, BoxModel>) {
        return box(record);
    } else if constexpr (std::same_as<T, PaymentModel>) {
        return payment(record);
    } else {
        return std::nullopt;
    }
}

} // namespace RecordCheck
