#pragma once

#include <QDateTime>
#include <QString>
#include <concepts>
#include <functional>
#include <optional>
#include <utility>

/*
 * What a form field checks its value with: a validator is a function from the field's value (nothing when the
 * field is empty) to the message shown under the field, or to nothing when the value is acceptable. Every
 * form names one of the ready-made validators below, so the same rule reads the same everywhere.
 *
 * They are built from a small chain: Validated wraps the value as required (nothing or an empty text fails
 * with "Required" at once) or optional (nothing passes without any rule), and each rule runs only while no
 * earlier one has failed, so the first failure's message is the one shown.
 */

using ValidationMsg = std::optional<QString>;

// A field's validator over values of type T.
template <typename T>
using Validator = std::function<ValidationMsg(const std::optional<T>&)>;

// A rule: the message when the value breaks it.
template <typename T>
using Rule = std::function<ValidationMsg(const T&)>;

// The wrapped value under test and its first failure.
template <typename T>
class Validated final {
public:
    static Validated required(const std::optional<T>& value) {
        Validated out(value);
        bool missing = !value.has_value();
        if constexpr (std::same_as<T, QString>) {
            missing = missing || value->isEmpty();
        }
        if (missing) {
            out.m_value.reset();
            out.m_error = requiredMsg();
        }
        return out;
    }
    static Validated optional(const std::optional<T>& value) { return Validated(value); }

    static QString requiredMsg() { return QStringLiteral("Required"); }

    // Runs the rule unless an earlier one failed or an optional value is absent (a required one that is
    // absent has failed already).
    Validated& validate(const Rule<T>& rule) {
        if (!m_error && m_value) {
            m_error = rule(*m_value);
        }
        return *this;
    }

    bool hasNullValue() const { return !m_value.has_value(); }
    const ValidationMsg& error() const { return m_error; }

private:
    explicit Validated(std::optional<T> value)
        : m_value(std::move(value)) {}

    std::optional<T> m_value;
    ValidationMsg m_error;
};

/*
 * The largest values a record holds. Quantities and rates are stored as reals with two decimals: up to
 * 999,999,999,999.99 every such value, and the sum or difference of any two of them, rounds back to its exact
 * hundredths (a double carries 53 bits; the hundredths of 2e12 need 48, leaving room for the rounding of a
 * sum). Money is a whole number of minor units; the largest amount leaves room for the sums of many.
 */
namespace Limits {
inline constexpr qint64 qtyHundredths = 99999999999999;
inline constexpr qint64 money = 9999999999999999;
// The largest quantity as the messages print it: "999,999,999,999.99".
QString qtyText();
// Whether a quantity in hundredths, or an amount of money, lies within its limit either way.
constexpr bool holdsQty(qint64 hundredths) {
    return hundredths >= -qtyHundredths && hundredths <= qtyHundredths;
}
constexpr bool holdsMoney(qint64 amount) {
    return amount >= -money && amount <= money;
}
} // namespace Limits

// The rules, grouped by the type of value they apply to. Money is a whole number of minor units.
namespace StringRules {
Rule<QString> max(int length);
} // namespace StringRules

namespace IntRules {
Rule<qint64> between(qint64 upper);
Rule<qint64> moreThanZero();
Rule<qint64> notNegative();
} // namespace IntRules

namespace DoubleRules {
Rule<double> moreThanZero();
Rule<double> notZero();
// Judged as stored: -0.004 is 0.00 and passes.
Rule<double> notNegative();
// Passes everything without a bound.
Rule<double> max(std::optional<double> bound);
// Beyond Limits::qtyHundredths either way, at the two decimals the value is stored with.
Rule<double> limitMax();
// A double as the messages print it: with its fraction, so 5 reads "5.0".
QString text(double value);
} // namespace DoubleRules

namespace MoneyRules {
Rule<qint64> notZero();
Rule<qint64> moreThanZero();
Rule<qint64> notNegative();
// Beyond Limits::money either way.
Rule<qint64> limit100Billion();
} // namespace MoneyRules

// The ready-made validators.
namespace GenericValidators {
template <typename T>
ValidationMsg required(const std::optional<T>& value) {
    return Validated<T>::required(value).error();
}
} // namespace GenericValidators

// A required reference to another record counts only when it links one: the empty record a form starts from
// and the unlinked marker (id 0) a removed link leaves are "Required".
namespace RefValidators {
template <typename T>
ValidationMsg required(const std::optional<T>& value) {
    const bool linked = value && value->id && *value->id != 0;
    return GenericValidators::required(linked ? value : std::nullopt);
}
} // namespace RefValidators

namespace StringValidators {
ValidationMsg requiredShort(const std::optional<QString>& value);
ValidationMsg optionalShort(const std::optional<QString>& value);
ValidationMsg optionalLong(const std::optional<QString>& value);
ValidationMsg optionalUnits(const std::optional<QString>& value);
ValidationMsg optionalSymbol(const std::optional<QString>& value);
// An international bank account number (ISO 13616): blanks anywhere, letters in either case; the country's
// length where it is known, and the check digits by the mod-97 rule.
ValidationMsg optionalIban(const std::optional<QString>& value);
// A bank identifier code (ISO 9362): 8 or 11 letters and digits, the bank and country parts letters.
ValidationMsg optionalBic(const std::optional<QString>& value);
// An email address by its shape: a name, "@", a domain with a dot.
ValidationMsg optionalEmail(const std::optional<QString>& value);
} // namespace StringValidators

// Bank numbers as they are printed, whatever blanks and case they were typed with.
namespace BankNumberExt {
// Capitals in groups of four: "DE89 3704 0044 0532 0130 00".
QString ibanPrinted(const QString& iban);
// Capitals without blanks: "COBADEFFXXX".
QString bicPrinted(const QString& bic);
} // namespace BankNumberExt

namespace IntValidators {
ValidationMsg requiredCurrencyMinorUnits(const std::optional<qint64>& value);
ValidationMsg minute(const std::optional<qint64>& value);
ValidationMsg hour12(const std::optional<qint64>& value);
ValidationMsg optionalMoreThanZero(const std::optional<qint64>& value);
ValidationMsg optionalNotNegative(const std::optional<qint64>& value);
} // namespace IntValidators

namespace DoubleValidators {
ValidationMsg optionalMoreThanZero(const std::optional<double>& value);
ValidationMsg requiredMoreThanZero(const std::optional<double>& value);
ValidationMsg requiredNotZero(const std::optional<double>& value);
// A stock count: nothing, 0 or more.
ValidationMsg optionalNotNegative(const std::optional<double>& value);
// A level where 0 stands for none: nothing, 0, or more than zero.
ValidationMsg optionalLevel(const std::optional<double>& value);
// A quantity taken from a box holding `qty`; without a quantity only the other rules apply.
Validator<double> requiredMax(std::optional<double> qty);
} // namespace DoubleValidators

namespace MoneyValidators {
ValidationMsg requiredNotZero(const std::optional<qint64>& value);
ValidationMsg requiredMoreThanZero(const std::optional<qint64>& value);
// A catalogue price, where 0 stands for none: nothing, 0 or more.
ValidationMsg optionalNotNegative(const std::optional<qint64>& value);
} // namespace MoneyValidators

/*
 * The two ends of a date range. Each passes while either date is unset (nothing, or the epoch start that
 * stands for a cleared date); the other date is printed in the short date form.
 */
namespace DateValidators {
// A required date: a cleared one is "Required" too.
ValidationMsg required(const std::optional<QDateTime>& value);
// The end of a range: fails when it lies before `from`.
Validator<QDateTime> after(std::optional<QDateTime> from);
// The start of a range: fails when it lies after `to`.
Validator<QDateTime> before(std::optional<QDateTime> to);
// The end of a range of dates without times: fails only when its local calendar day lies before `from`'s,
// whatever times of day the two carry.
Validator<QDateTime> afterDay(std::optional<QDateTime> from);
} // namespace DateValidators
