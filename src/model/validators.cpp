/*
 * Builds the checks that turn a form field's value into an error message or nothing, and formats
 * bank numbers for print. The rule factories return lambdas that hold their bounds by value, and
 * the validators chain those rules through Validated, so the order of the chain decides which
 * message is shown. Double rules, apart from the caller-supplied bound, judge the value in
 * hundredths instead of the raw double. Bank number and email checks work on a normalised copy and
 * hand back a message, never the changed text. The state kept between calls is constant: the
 * country table and the patterns, each built on first use.
 */
#include "model/validators.h"

#include "model/double_ext.h"
#include "model/fmt.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

// Shared by the integer and double rules, so both show the same wording.
QString mustBeMoreThanZero() {
    return QStringLiteral("Must be greater than zero");
}

QString cantBeZero() {
    return QStringLiteral("Can't be zero");
}

QString cantBeNegative() {
    return QStringLiteral("Can't be negative");
}

// The IBAN lengths of the countries in the registry of ISO 13616.
const QHash<QString, int>& ibanLengths() {
    static const QHash<QString, int> lengths = [] {
        QHash<QString, int> out;
        // Adjacent literals join into one string, so every line but the last must end with a
        // blank. Without it two entries would fuse, as in "EE20EG29": the number would fail to
        // parse as 0 and both countries would lose their length check.
        const char* const table =
            "AD24 AE23 AL28 AT20 AZ28 BA20 BE16 BG22 BH22 BR29 BY28 CH21 CR22 CY28 CZ24 DE22 DK18 DO28 EE20 "
            "EG29 ES24 FI18 FO18 FR27 GB22 GE22 GI23 GL18 GR27 GT28 HR21 HU28 IE22 IL23 IQ23 IS26 IT27 JO30 "
            "KW30 KZ20 LB28 LC32 LI21 LT20 LU20 LV21 MC27 MD24 ME22 MK19 MR27 MT31 MU30 NL18 NO15 PK24 PL28 "
            "PS29 PT25 QA29 RO24 RS22 SA24 SC31 SE24 SI19 SK24 SM27 ST25 SV28 TL23 TN24 TR26 UA29 VA22 VG24 "
            "XK20";
        for (const QString& entry : QString::fromLatin1(table).split(u' ')) {
            // "DE22" is stored as DE with 22. The length counts the whole number, country code and
            // check digits included, because it is compared with the size of the complete
            // compacted text.
            out.insert(entry.left(2), entry.mid(2).toInt());
        }
        return out;
    }();
    return lengths;
}

// The text without blanks, in capitals.
QString compact(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Drops tabs and no-break spaces as well as plain blanks, so a number pasted in printed
        // groups compares like one typed without gaps.
        if (!c.isSpace()) {
            out += c.toUpper();
        }
    }
    return out;
}

// The remainder of the number (country and check digits moved to the end, letters as 10..35) by 97.
int ibanRemainder(const QString& iban) {
    // "DE89 3704 ..." is read as "3704 ... DE89". At least four characters are expected;
    // optionalIban makes sure of that with its pattern before calling.
    const QString moved = iban.mid(4) + iban.left(4);
    int remainder = 0;
    for (const QChar c : moved) {
        // Holds only for digits and the capitals A to Z, so the text must have been compacted and
        // matched first. 'D' gives 13.
        const int value = c.isDigit() ? c.digitValue() : c.unicode() - u'A' + 10;
        // A letter adds two decimal digits and so shifts by 100, a digit by 10. With remainder 5,
        // 'D' makes 5 * 100 + 13 = 513, which leaves 28. Reducing at every character keeps the
        // number within an int, however long the account number is.
        remainder = (value >= 10 ? remainder * 100 : remainder * 10) + value;
        remainder %= 97;
    }
    return remainder;
}

// The one test for "no date" in the validators below. The order matters: presence is checked
// before the date is dereferenced, and an invalid date is caught before its milliseconds are read.
bool unset(const std::optional<QDateTime>& date) {
    return !date || !date->isValid() || date->toMSecsSinceEpoch() == 0;
}

} // namespace

namespace Limits {
// Written out by hand to match Limits::qtyHundredths; change the two together or the messages will
// name a wrong limit.
QString qtyText() {
    return QStringLiteral("999,999,999,999.99");
}
} // namespace Limits

namespace StringRules {
// Counts UTF-16 units, as QString does, so a character outside the basic plane, such as many
// emoji, counts as two. A text of exactly the given length passes.
Rule<QString> max(int length) {
    return [length](const QString& value) -> ValidationMsg {
        if (value.length() > length) {
            return QStringLiteral("Must be %1 characters or less").arg(length);
        }
        return std::nullopt;
    };
}
} // namespace StringRules

namespace IntRules {
// Both ends are allowed: between(59) accepts 0 and 59 and refuses -1 and 60.
Rule<qint64> between(qint64 upper) {
    return [upper](const qint64& value) -> ValidationMsg {
        if (value < 0 || value > upper) {
            return QStringLiteral("Must be between 0 and %1").arg(upper);
        }
        return std::nullopt;
    };
}

Rule<qint64> moreThanZero() {
    return [](const qint64& value) -> ValidationMsg {
        // The message is wrapped in ValidationMsg because a bare QString and std::nullopt have no
        // common type for the conditional.
        return value <= 0 ? ValidationMsg(mustBeMoreThanZero()) : std::nullopt;
    };
}

Rule<qint64> notNegative() {
    return [](const qint64& value) -> ValidationMsg {
        return value < 0 ? ValidationMsg(cantBeNegative()) : std::nullopt;
    };
}
} // namespace IntRules

namespace DoubleRules {
// Quantities and rates are stored with two decimals, so they are judged as stored: 0.004 is 0.00.
Rule<double> moreThanZero() {
    return [](const double& value) -> ValidationMsg {
        // When no hundredths can be given, the raw value is judged instead. The validators below
        // end their chains with limitMax, which refuses such a value in any case.
        const std::optional<qint64> stored = DoubleExt::toHundredths(value);
        return (stored ? *stored <= 0 : value <= 0) ? ValidationMsg(mustBeMoreThanZero()) : std::nullopt;
    };
}

Rule<double> notZero() {
    return [](const double& value) -> ValidationMsg {
        const std::optional<qint64> stored = DoubleExt::toHundredths(value);
        return (stored ? *stored == 0 : value == 0) ? ValidationMsg(cantBeZero()) : std::nullopt;
    };
}

Rule<double> notNegative() {
    return [](const double& value) -> ValidationMsg {
        const std::optional<qint64> stored = DoubleExt::toHundredths(value);
        return (stored ? *stored < 0 : value < 0) ? ValidationMsg(cantBeNegative()) : std::nullopt;
    };
}

Rule<double> max(std::optional<double> bound) {
    return [bound](const double& value) -> ValidationMsg {
        // Compares the raw double, not its hundredths, and lets a value equal to the bound
        // through. With a bound of 5, 5.5 fails with "Must be less than 5.0".
        if (bound && value > *bound) {
            return QStringLiteral("Must be less than ") + text(*bound);
        }
        return std::nullopt;
    };
}

Rule<double> limitMax() {
    return [](const double& value) -> ValidationMsg {
        const std::optional<qint64> stored = DoubleExt::toHundredths(value);
        // 999999999999.99 is 99999999999999 hundredths and just passes; 1000000000000 does not. A
        // value without hundredths falls through to the messages as well.
        if (stored && Limits::holdsQty(*stored)) {
            return std::nullopt;
        }
        if (value < 0) {
            return QStringLiteral("Must be -") + Limits::qtyText() + QStringLiteral(" or more");
        }
        return QStringLiteral("Must be ") + Limits::qtyText() + QStringLiteral(" or less");
    };
}

QString text(double value) {
    // Infinity and NaN have no fraction, so they are returned before ".0" could be appended to
    // them.
    if (!std::isfinite(value)) {
        return QString::number(value);
    }
    // The shortest digits that read back as the same double, without an exponent: 0.1 stays "0.1",
    // and 5 gives "5", which gets its ".0" below.
    QString out = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!out.contains(QLatin1Char('.'))) {
        out += QStringLiteral(".0");
    }
    return out;
}
} // namespace DoubleRules

namespace MoneyRules {
Rule<qint64> notZero() {
    return [](const qint64& value) -> ValidationMsg {
        return value == 0 ? ValidationMsg(cantBeZero()) : std::nullopt;
    };
}

Rule<qint64> moreThanZero() {
    return [](const qint64& value) -> ValidationMsg {
        return value <= 0 ? ValidationMsg(QStringLiteral("Must be greater then zero")) : std::nullopt;
    };
}

Rule<qint64> notNegative() {
    return [](const qint64& value) -> ValidationMsg {
        return value < 0 ? ValidationMsg(cantBeNegative()) : std::nullopt;
    };
}

Rule<qint64> limit100Billion() {
    // The limit counts minor units whatever the currency, and applies to negative amounts too.
    return [](const qint64& value) -> ValidationMsg {
        return Limits::holdsMoney(value) ? std::nullopt : ValidationMsg(QStringLiteral("Too large"));
    };
}
} // namespace MoneyRules

namespace StringValidators {
ValidationMsg requiredShort(const std::optional<QString>& value) {
    // error() refers into the temporary chain; returning by value copies the message before that
    // temporary is destroyed. The other validators rely on the same.
    return Validated<QString>::required(value).validate(StringRules::max(200)).error();
}

ValidationMsg optionalShort(const std::optional<QString>& value) {
    return Validated<QString>::optional(value).validate(StringRules::max(200)).error();
}

ValidationMsg optionalLong(const std::optional<QString>& value) {
    return Validated<QString>::optional(value).validate(StringRules::max(5000)).error();
}

ValidationMsg optionalUnits(const std::optional<QString>& value) {
    return Validated<QString>::optional(value).validate(StringRules::max(20)).error();
}

ValidationMsg optionalSymbol(const std::optional<QString>& value) {
    return Validated<QString>::optional(value).validate(StringRules::max(5)).error();
}

ValidationMsg optionalIban(const std::optional<QString>& value) {
    return Validated<QString>::optional(value)
        .validate([](const QString& text) -> ValidationMsg {
            // Two letters, two digits and 11 to 30 more characters, 15 to 34 in all. Being limited
            // to ASCII capitals and digits, it also guarantees what ibanRemainder needs, so it
            // must run before the checksum.
            static const QRegularExpression shape(QStringLiteral("^[A-Z]{2}[0-9]{2}[A-Z0-9]{11,30}$"));
            const QString iban = compact(text);
            // A text of blanks alone counts as an empty field and passes.
            if (iban.isEmpty()) {
                return std::nullopt;
            }
            if (!shape.match(iban).hasMatch()) {
                return QStringLiteral("Must be a country code, two check digits and the account number");
            }
            // 0 means the country is not in the table; its length is then left unchecked and the
            // check digits alone decide.
            const int length = ibanLengths().value(iban.left(2), 0);
            if (length != 0 && iban.size() != length) {
                return QStringLiteral("Must be %1 characters for %2").arg(length).arg(iban.left(2));
            }
            // Comes last, so that a missing character is reported as a wrong length and not as a
            // failed checksum.
            if (ibanRemainder(iban) != 1) {
                return QStringLiteral("The check digits don't match: look for a typing error");
            }
            return std::nullopt;
        })
        .error();
}

ValidationMsg optionalBic(const std::optional<QString>& value) {
    return Validated<QString>::optional(value)
        .validate([](const QString& text) -> ValidationMsg {
            static const QRegularExpression shape(QStringLiteral("^[A-Z]{6}[A-Z0-9]{2}([A-Z0-9]{3})?$"));
            // Only outer blanks are dropped here, so a blank inside the code fails the pattern.
            const QString bic = text.trimmed().toUpper();
            if (bic.isEmpty() || shape.match(bic).hasMatch()) {
                return std::nullopt;
            }
            return QStringLiteral("Must be 8 or 11 letters and digits, e.g. DEUTDEFF");
        })
        .error();
}

ValidationMsg optionalEmail(const std::optional<QString>& value) {
    return Validated<QString>::optional(value)
        .validate([](const QString& text) -> ValidationMsg {
            static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
            const QString email = text.trimmed();
            if (email.isEmpty() || shape.match(email).hasMatch()) {
                return std::nullopt;
            }
            return QStringLiteral("Must be an email address, e.g. name@example.com");
        })
        .error();
}
} // namespace StringValidators

namespace IntValidators {
ValidationMsg requiredCurrencyMinorUnits(const std::optional<qint64>& value) {
    return Validated<qint64>::required(value).validate(IntRules::between(4)).error();
}

ValidationMsg minute(const std::optional<qint64>& value) {
    return Validated<qint64>::required(value).validate(IntRules::between(59)).error();
}

ValidationMsg hour12(const std::optional<qint64>& value) {
    return Validated<qint64>::required(value).validate(IntRules::between(12)).error();
}

ValidationMsg optionalMoreThanZero(const std::optional<qint64>& value) {
    return Validated<qint64>::optional(value).validate(IntRules::moreThanZero()).error();
}

ValidationMsg optionalNotNegative(const std::optional<qint64>& value) {
    return Validated<qint64>::optional(value).validate(IntRules::notNegative()).error();
}
} // namespace IntValidators

namespace DoubleValidators {
ValidationMsg optionalMoreThanZero(const std::optional<double>& value) {
    return Validated<double>::optional(value)
        .validate(DoubleRules::moreThanZero())
        .validate(DoubleRules::limitMax())
        .error();
}

ValidationMsg requiredMoreThanZero(const std::optional<double>& value) {
    return Validated<double>::required(value)
        .validate(DoubleRules::moreThanZero())
        .validate(DoubleRules::limitMax())
        .error();
}

ValidationMsg requiredNotZero(const std::optional<double>& value) {
    return Validated<double>::required(value)
        .validate(DoubleRules::notZero())
        .validate(DoubleRules::limitMax())
        .error();
}

ValidationMsg optionalNotNegative(const std::optional<double>& value) {
    return Validated<double>::optional(value)
        .validate(DoubleRules::notNegative())
        .validate(DoubleRules::limitMax())
        .error();
}

ValidationMsg optionalLevel(const std::optional<double>& value) {
    // An absent value does not equal 0.0, so it goes on to optionalMoreThanZero, which passes it.
    // 0.004 is not 0.0 either, but is judged there as 0.00 and fails.
    return value == 0.0 ? std::nullopt : optionalMoreThanZero(value);
}

Validator<double> requiredMax(std::optional<double> qty) {
    // Keeps its own copy of the quantity, so a later change to the source needs a new validator. A
    // value of zero or less is reported before the bound is looked at.
    return [qty](const std::optional<double>& value) {
        return Validated<double>::required(value)
            .validate(DoubleRules::moreThanZero())
            .validate(DoubleRules::max(qty))
            .validate(DoubleRules::limitMax())
            .error();
    };
}
} // namespace DoubleValidators

namespace MoneyValidators {
ValidationMsg requiredNotZero(const std::optional<qint64>& value) {
    return Validated<qint64>::required(value)
        .validate(MoneyRules::notZero())
        .validate(MoneyRules::limit100Billion())
        .error();
}

ValidationMsg requiredMoreThanZero(const std::optional<qint64>& value) {
    return Validated<qint64>::required(value)
        .validate(MoneyRules::moreThanZero())
        .validate(MoneyRules::limit100Billion())
        .error();
}

ValidationMsg optionalNotNegative(const std::optional<qint64>& value) {
    return Validated<qint64>::optional(value)
        .validate(MoneyRules::notNegative())
        .validate(MoneyRules::limit100Billion())
        .error();
}
} // namespace MoneyValidators

namespace DateValidators {
ValidationMsg required(const std::optional<QDateTime>& value) {
    // Turns an invalid or cleared date into nothing first, because the generic check looks only at
    // presence.
    return GenericValidators::required(unset(value) ? std::nullopt : value);
}

Validator<QDateTime> after(std::optional<QDateTime> from) {
    return [from = std::move(from)](const std::optional<QDateTime>& value) -> ValidationMsg {
        // The unset tests stand first because they guard both dereferences. Equal moments pass.
        if (unset(from) || unset(value) || !(*value < *from)) {
            return std::nullopt;
        }
        return QStringLiteral("Must be after %1.").arg(Fmt::dts(*from));
    };
}

Validator<QDateTime> before(std::optional<QDateTime> to) {
    return [to = std::move(to)](const std::optional<QDateTime>& value) -> ValidationMsg {
        // The mirror of after, with the operands swapped; equal moments pass here too.
        if (unset(to) || unset(value) || !(*to < *value)) {
            return std::nullopt;
        }
        return QStringLiteral("Must be before %1.").arg(Fmt::dts(*to));
    };
}

Validator<QDateTime> afterDay(std::optional<QDateTime> from) {
    return [from = std::move(from)](const std::optional<QDateTime>& value) -> ValidationMsg {
        // Both moments are converted to local time before their days are taken, since the same
        // moment can fall on different days in different zones. From 23:00 to 08:00 on the same
        // day passes, where after would fail.
        if (unset(from) || unset(value) || !(value->toLocalTime().date() < from->toLocalTime().date())) {
            return std::nullopt;
        }
        return QStringLiteral("Must be after %1.").arg(Fmt::dts(*from));
    };
}
} // namespace DateValidators

namespace BankNumberExt {

QString ibanPrinted(const QString& iban) {
    const QString bare = compact(iban);
    QStringList groups;
    // The last group takes what is left: 22 characters give five groups of four and one of two. An
    // empty text gives no groups and so an empty result.
    for (qsizetype at = 0; at < bare.size(); at += 4) {
        groups << bare.mid(at, 4);
    }
    return groups.join(QLatin1Char(' '));
}

QString bicPrinted(const QString& bic) {
    return compact(bic);
}

} // namespace BankNumberExt
