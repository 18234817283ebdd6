/*
 * Turns moments and numbers into display text. The absolute date functions each hand their
 * argument to one of six cached DateFormat objects, and the optional variants unwrap and delegate
 * to the plain ones, so a pattern changes in one place. Relative times take another path: rel
 * checks validity and picks the direction, relPhrase picks the wording from rounded distances, and
 * monthsBetween supplies the calendar months. Numbers go through the American locale or DoubleExt.
 */
#include "model/fmt.h"

#include "model/double_ext.h"

#include <QLocale>
#include <cmath>
#include <utility>

namespace Fmt {

namespace {

// A function-local static is built on first use, so a format that starts from here can't meet a
// locale that is not constructed yet.
const QLocale& us() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

const QLocale& gb() {
    static const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    return locale;
}

// A date pattern bound to its locale, built once per format.
class DateFormat final {
public:
    DateFormat(const QLocale& locale, QString pattern)
        : m_locale(locale)
        , m_pattern(std::move(pattern)) {}

    // The conversion happens here, so a caller may pass UTC or another zone and still print the
    // local day.
    QString format(const QDateTime& date) const { return m_locale.toString(date.toLocalTime(), m_pattern); }

private:
    QLocale m_locale;
    QString m_pattern;
};

const DateFormat& shortFormat() {
    static const DateFormat format(gb(), QStringLiteral("dd/MM/yy"));
    return format;
}

const DateFormat& noTimeFormat() {
    static const DateFormat format(us(), QStringLiteral("dddd d/M/yyyy"));
    return format;
}

const DateFormat& timeFormat() {
    // With the AP marker hh runs on the 12-hour clock, so 14:05 prints as 02:05 PM. Lower-case mm
    // is minutes, capital MM would be the month.
    static const DateFormat format(us(), QStringLiteral("dddd d/M/yyyy hh:mm AP"));
    return format;
}

const DateFormat& exportFormat() {
    static const DateFormat format(us(), QStringLiteral("dd/MM/yyyy HH:mm"));
    return format;
}

const DateFormat& mediumFormat() {
    static const DateFormat format(gb(), QStringLiteral("ddd, d MMM yyyy"));
    return format;
}

const DateFormat& boxNoFormat() {
    static const DateFormat format(gb(), QStringLiteral("dd-MM-yy-ss"));
    return format;
}

// The fractional number of calendar months from a to b. Whole months are counted with month-end clamping, and
// the remainder is the share of the month that b falls into, so the result rounds the same way near the ends
// of months whatever their length.
double monthsBetween(const QDateTime& a, const QDateTime& b) {
    // Puts the later day of the month first, so addMonths starts from the day that may need
    // clamping: 31 January plus one month lands on 28 February, and the result is exactly 1. The
    // swapped call can't swap again.
    if (a.date().day() < b.date().day()) {
        return -monthsBetween(b, a);
    }
    const int whole = (b.date().year() - a.date().year()) * 12 + (b.date().month() - a.date().month());
    const QDateTime anchor = a.addMonths(whole);
    const double past = static_cast<double>(anchor.msecsTo(b));
    // The month used as the measure lies on b's side of the anchor. From 18 February to 3 February
    // whole is 0 and past is -15 days, set against the 31 days back to 18 January: about -0.48.
    const QDateTime neighbour = a.addMonths(past < 0 ? whole - 1 : whole + 1);
    const double monthLength = std::abs(static_cast<double>(anchor.msecsTo(neighbour)));
    return whole + (monthLength > 0 ? past / monthLength : 0.0);
}

// Takes the first threshold that fits, from seconds up to years, so the order of the tests
// matters. The direction is dropped by abs and added again by rel.
QString relPhrase(const QDateTime& date, const QDateTime& now) {
    const double ms = static_cast<double>(now.msecsTo(date));
    const double s = std::round(std::abs(ms) / 1000.0);
    const double min = std::round(std::abs(ms) / 60000.0);
    const double h = std::round(std::abs(ms) / 3600000.0);
    const double d = std::round(std::abs(ms) / 86400000.0);
    const double months = std::abs(monthsBetween(now, date));
    const double mo = std::round(months);
    const double y = std::round(months / 12.0);
    const auto num = [](double v) { return QString::number(v, 'f', 0); };
    if (s <= 44) {
        return QStringLiteral("a few seconds");
    }
    if (s <= 89) {
        return QStringLiteral("a minute");
    }
    if (min <= 44) {
        return num(min) + u" minutes";
    }
    if (min <= 89) {
        return QStringLiteral("an hour");
    }
    if (h <= 23) {
        return num(h) + u" hours";
    }
    if (h <= 47) {
        return QStringLiteral("a day");
    }
    if (d <= 29) {
        return num(d) + u" days";
    }
    if (d <= 59) {
        return QStringLiteral("a month");
    }
    // Days choose the branch but calendar months give the number: 1 January to 2 March 2025 is 60
    // days and about 2.03 months, so "2 months".
    if (d <= 364) {
        return num(mo) + u" months";
    }
    // y comes from the unrounded months, so 18 months is 1.5 and already reads "2 years", while 17
    // months is "a year".
    if (y > 1) {
        return num(y) + u" years";
    }
    return QStringLiteral("a year");
}

} // namespace

QString dts(const QDateTime& date) {
    return shortFormat().format(date);
}

std::optional<QString> dtsOrNull(const std::optional<QDateTime>& date) {
    if (!date) {
        return std::nullopt;
    }
    return dts(*date);
}

QString dtsOrEmpty(const std::optional<QDateTime>& date) {
    return dtsOrNull(date).value_or(QString());
}

QString dtnt(const QDateTime& date) {
    return noTimeFormat().format(date);
}

QString dt(const QDateTime& date) {
    return timeFormat().format(date);
}

std::optional<QString> dtOrNull(const std::optional<QDateTime>& date, bool noTime) {
    if (!date) {
        return std::nullopt;
    }
    return noTime ? dtnt(*date) : dt(*date);
}

QString dte(const QDateTime& date) {
    return exportFormat().format(date);
}

std::optional<QString> dteOrNull(const std::optional<QDateTime>& date) {
    if (!date) {
        return std::nullopt;
    }
    return dte(*date);
}

QString m(const QDateTime& date) {
    return mediumFormat().format(date);
}

std::optional<QString> rel(const std::optional<QDateTime>& date) {
    return rel(date, QDateTime::currentDateTime());
}

std::optional<QString> rel(const std::optional<QDateTime>& date, const QDateTime& now) {
    if (!date || !date->isValid() || !now.isValid()) {
        return std::nullopt;
    }
    // monthsBetween compares calendar days and months, so both moments must be in the same zone
    // first.
    const QDateTime local = date->toLocalTime();
    const QDateTime localNow = now.toLocalTime();
    const QString phrase = relPhrase(local, localNow);
    // An equal moment counts as ahead: "in a few seconds".
    if (local >= localNow) {
        return u"in " + phrase;
    }
    return phrase + u" ago";
}

QString dbl(double value) {
    QString text = us().toString(value, 'f', 3);
    // Only text with a point is trimmed, so zeros of the whole part stay: 100.000 loses its
    // decimals, then the point, and leaves 100.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) {
            text.chop(1);
        }
        if (text.endsWith(u'.')) {
            text.chop(1);
        }
    }
    // A tiny negative such as -0.0004 rounds to zero but can keep its sign.
    if (text == u"-0") {
        return QStringLiteral("0");
    }
    return text;
}

std::optional<QString> dblOrNull(std::optional<double> value) {
    if (!value) {
        return std::nullopt;
    }
    return dbl(*value);
}

QString dblOrEmpty(std::optional<double> value) {
    return dblOrNull(value).value_or(QString());
}

std::optional<QString> qty(std::optional<double> value, const std::optional<QString>& unit) {
    // Negative zero compares equal to 0 and is caught here too.
    if (!value || *value == 0.0) {
        return std::nullopt;
    }
    const QString number = DoubleExt::toStringTrimmed(*value);
    if (!unit) {
        return number;
    }
    return number + u' ' + *unit;
}

QString boxNo(const QDateTime& date) {
    return boxNoFormat().format(date);
}

} // namespace Fmt
