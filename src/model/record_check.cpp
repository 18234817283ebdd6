/*
 * Checks the quantities and money of a record against the shared validators and reports one
 * failure as text. Each function feeds fields to a FirstErr in a fixed order, and that order
 * decides which failure is reported when several fields are bad. Values that a partial record
 * leaves out must not fail, so a field is either given to an optional validator or skipped when
 * absent.
 */
#include "model/record_check.h"

#include "model/validators.h"

namespace {

// The first failing field as "{label}: {message}.".
class FirstErr final {
public:
    template <typename T>
    FirstErr& check(const QString& label, const std::optional<T>& value, const Validator<T>& validator) {
        // Once an error is held, later validators are not run and can't replace it.
        if (!m_err) {
            if (const ValidationMsg msg = validator(value)) {
                m_err = label + QStringLiteral(": ") + *msg + QLatin1Char('.');
            }
        }
        // Returning the object itself lets calls be chained, on a temporary as well as on a named
        // variable.
        return *this;
    }

    // The reference points into this object. The callers return an optional by value, so the text
    // is copied before a temporary FirstErr is destroyed.
    const std::optional<QString>& err() const { return m_err; }

private:
    std::optional<QString> m_err;
};

} // namespace

namespace RecordCheck {

std::optional<QString> inventory(const InventoryModel& inventory) {
    return FirstErr()
        .check<double>(QStringLiteral("Stock"), inventory.qty, DoubleValidators::optionalNotNegative)
        .check<double>(QStringLiteral("Warning Stock Level"), inventory.warnQty,
                       DoubleValidators::optionalLevel)
        .check<qint64>(QStringLiteral("Unit Price"), inventory.price, MoneyValidators::optionalNotNegative)
        .err();
}

std::optional<QString> box(const BoxModel& box) {
    return FirstErr()
        .check<double>(QStringLiteral("Qty"), box.qty, DoubleValidators::optionalMoreThanZero)
        .check<qint64>(QStringLiteral("Box Count"), box.count, IntValidators::optionalNotNegative)
        .err();
}

std::optional<QString> payment(const PaymentModel& payment) {
    // The validator below requires a value, so an amount left out has to be passed over here.
    if (!payment.amt) {
        return std::nullopt;
    }
    return FirstErr()
        .check<qint64>(QStringLiteral("Amount"), payment.amt, MoneyValidators::requiredNotZero)
        .err();
}

std::optional<QString> lineItem(const LineItemModel& item) {
    FirstErr out;
    if (item.qty) {
        out.check<double>(QStringLiteral("Qty"), item.qty, DoubleValidators::requiredMoreThanZero);
    }
    if (item.price) {
        out.check<qint64>(QStringLiteral("Price"), item.price, MoneyValidators::requiredMoreThanZero);
    }
    return out.err();
}

std::optional<QString> chargeItem(const ChargeItemModel& item) {
    // The rate takes precedence: an item with both a rate and an amount is judged by the rate
    // alone.
    if (item.rate) {
        return FirstErr()
            .check<double>(QStringLiteral("Rate"), item.rate, DoubleValidators::requiredNotZero)
            .err();
    }
    if (item.amt) {
        return FirstErr()
            .check<qint64>(QStringLiteral("Amount"), item.amt, MoneyValidators::requiredNotZero)
            .err();
    }
    return std::nullopt;
}

std::optional<QString> movementItem(const MovementItemModel& item) {
    FirstErr out;
    if (item.qty) {
        out.check<double>(QStringLiteral("Qty"), item.qty, DoubleValidators::optionalMoreThanZero);
    }
    // Runs whether or not a quantity was present; an absent count goes to the validator, which
    // treats the value as optional.
    return out.check<qint64>(QStringLiteral("Box Count"), item.count, IntValidators::optionalNotNegative)
        .err();
}

} // namespace RecordCheck
