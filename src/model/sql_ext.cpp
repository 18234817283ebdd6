/*
 * Converts between loosely typed database cells and the optional values the models hold. Readers
 * find a cell by its label, accept integer, real or text storage where a conversion exists, and
 * answer nothing for a missing or unusable cell; a few enum readers then fall back to a default
 * kind. intDb is the base for booleans, dates, colours and enum positions, so its rules hold for
 * them too. The toDb writers go the other way and store NULL for values that count as empty.
 */
#include "model/sql_ext.h"

#include "model/double_ext.h"

#include <cmath>

// Prefix "addr" and column "id" give "addr_id"; without a prefix the column name is used as it
// stands.
QString colName(const QString& column, const Prefix& prefix) {
    return prefix ? *prefix + QLatin1Char('_') + column : column;
}

namespace SqlMapExt {

namespace {

// The result points to a value held by the row, so it must not outlive the row; it is null when
// the label is not found.
const DbValue* cell(const Row& row, const QString& column, const Prefix& prefix) {
    if (!prefix) {
        return row.find(column);
    }
    // Readers look up a few dozen labels per row: the label is put together in one reused buffer rather
    // than in a new string each time.
    thread_local QString label;
    // Empties the text but keeps its memory for the next lookup, which clear() would release.
    label.resize(0);
    label.append(*prefix).append(QLatin1Char('_')).append(column);
    return row.find(label);
}

template <typename E>
std::optional<E> enumDbAt(const Row& row, const QString& column, const Prefix& prefix) {
    const auto pos = intDb(row, column, prefix);
    return pos ? enumAt<E>(*pos) : std::nullopt;
}

} // namespace

std::optional<qint64> intDb(const Row& row, const QString& column, const Prefix& prefix) {
    const DbValue* v = cell(row, column, prefix);
    if (!v) {
        return std::nullopt;
    }
    if (const auto* i = std::get_if<qint64>(v)) {
        return *i;
    }
    if (const auto* d = std::get_if<double>(v)) {
        // The bound lies just below 2^63, about 9.223e18, so llround can't leave the range of a
        // qint64. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        if (std::isfinite(*d) && std::abs(*d) < 9.2e18) {
            return static_cast<qint64>(std::llround(*d));
        }
        return std::nullopt;
    }
    if (const auto* s = std::get_if<QString>(v)) {
        bool ok = false;
        // Text must be a whole number: "12" reads as 12, while "12.5" gives nothing, unlike a real
        // cell holding 12.5.
        const qint64 parsed = s->toLongLong(&ok);
        return ok ? std::optional<qint64>(parsed) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> strDb(const Row& row, const QString& column, const Prefix& prefix) {
    const DbValue* v = cell(row, column, prefix);
    // NULL has to be ruled out here, because the std::get at the end throws unless the cell holds
    // a double.
    if (!v || isNull(*v)) {
        return std::nullopt;
    }
    if (const auto* s = std::get_if<QString>(v)) {
        return *s;
    }
    if (const auto* i = std::get_if<qint64>(v)) {
        return QString::number(*i);
    }
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 prints as 0.3.
    return QString::number(std::get<double>(*v), 'g', 15);
}

std::optional<double> dblDb(const Row& row, const QString& column, const Prefix& prefix) {
    const DbValue* v = cell(row, column, prefix);
    if (!v) {
        return std::nullopt;
    }
    std::optional<double> raw;
    if (const auto* d = std::get_if<double>(v)) {
        raw = *d;
    } else if (const auto* i = std::get_if<qint64>(v)) {
        raw = static_cast<double>(*i);
    } else if (const auto* s = std::get_if<QString>(v)) {
        bool ok = false;
        const double parsed = s->toDouble(&ok);
        if (ok) {
            raw = parsed;
        }
    }
    if (!raw || !std::isfinite(*raw)) {
        return std::nullopt;
    }
    // Rounds to four decimals by way of text, so 0.30000000000000004 becomes 0.3 and repeated sums
    // don't carry noise into comparisons.
    return QString::number(*raw, 'f', 4).toDouble();
}

std::optional<bool> boolDb(const Row& row, const QString& column, const Prefix& prefix) {
    const auto i = intDb(row, column, prefix);
    return i ? std::optional<bool>(*i != 0) : std::nullopt;
}

std::optional<QDateTime> timeDb(const Row& row, const QString& column, const Prefix& prefix) {
    const auto ms = intDb(row, column, prefix);
    return ms ? std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(*ms)) : std::nullopt;
}

std::optional<Argb> colDb(const Row& row, const Prefix& prefix) {
    const auto i = intDb(row, QStringLiteral("color"), prefix);
    // Keeps the low 32 bits, so a colour stored as a negative number still reads: -1 becomes
    // 0xFFFFFFFF.
    return i ? std::optional<Argb>(static_cast<Argb>(static_cast<quint64>(*i) & 0xFFFFFFFFu)) : std::nullopt;
}

EntityKind entityKindDb(const Row& row, const Prefix& prefix) {
    // A missing or unreadable kind becomes the general entity kind, so callers need not handle an
    // absent value.
    return enumDbAt<EntityKind>(row, QStringLiteral("kind"), prefix).value_or(EntityKind::entity);
}

RelationKind relationKindDb(const Row& row, const Prefix& prefix) {
    return enumDbAt<RelationKind>(row, QStringLiteral("kind"), prefix).value_or(RelationKind::own);
}

std::optional<FileKind> fileKindDb(const Row& row, const Prefix& prefix) {
    return enumDbAt<FileKind>(row, QStringLiteral("kind"), prefix);
}

std::optional<FlowKind> flowKindDb(const Row& row, const Prefix& prefix) {
    return enumDbAt<FlowKind>(row, QStringLiteral("flow"), prefix);
}

std::optional<MovementStatus> movementStatusDb(const Row& row) {
    return enumDbAt<MovementStatus>(row, QStringLiteral("status"), std::nullopt);
}

std::optional<PaymentMethod> paymentMethodDb(const Row& row) {
    return enumDbAt<PaymentMethod>(row, QStringLiteral("method"), std::nullopt);
}

ThemeKind themeKindDb(const Row& row, const Prefix& prefix) {
    return enumDbAt<ThemeKind>(row, QStringLiteral("theme_kind"), prefix).value_or(ThemeKind::light);
}

} // namespace SqlMapExt

namespace StringSqlExt {

DbValue toDb(const std::optional<QString>& text) {
    if (!text) {
        return {};
    }
    // Text made up of blanks is stored as NULL, and other text loses its outer blanks.
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? DbValue() : DbValue(trimmed);
}

} // namespace StringSqlExt

namespace DateTimeSqlExt {

// The epoch serves as a marker meaning "clear this date", which an absent optional can't express
// because it means "keep the stored one".
QDateTime empty() {
    return QDateTime::fromMSecsSinceEpoch(0);
}

DbValue toDb(const std::optional<QDateTime>& date) {
    if (!date || !date->isValid()) {
        return {};
    }
    const qint64 ms = date->toMSecsSinceEpoch();
    // The marker is stored as NULL, so a real date of exactly the epoch can't be stored.
    return ms == 0 ? DbValue() : DbValue(ms);
}

bool isEmpty(const std::optional<QDateTime>& date) {
    return date && date->isValid() && date->toMSecsSinceEpoch() == 0;
}

std::optional<QDateTime> emptyOr(const std::optional<QDateTime>& date,
                                 const std::optional<QDateTime>& fallback) {
    // The marker has to be tested first, since it is itself a present date and would otherwise be
    // returned. A present but invalid date is not the marker: it replaces the fallback, and toDb
    // stores it as NULL.
    if (isEmpty(date)) {
        return std::nullopt;
    }
    return date ? date : fallback;
}

} // namespace DateTimeSqlExt

namespace DoubleSqlExt {

DbValue toDb(const std::optional<double>& value) {
    // Zero is stored as NULL, so a quantity of 0 reads back as absent.
    if (!value || *value == 0.0 || !std::isfinite(*value)) {
        return {};
    }
    // Rounded from the text that was typed (1.005 is stored as 1.01); values too large for hundredths carry
    // no decimals worth rounding.
    const std::optional<qint64> hundredths = DoubleExt::toHundredths(*value);
    return hundredths ? DoubleExt::hundredthsText(*hundredths) : QString::number(*value, 'f', 2);
}

} // namespace DoubleSqlExt

namespace ColorSqlExt {

DbValue toDb(const std::optional<Argb>& color) {
    // Stored as an integer; colDb restores the colour from its low 32 bits.
    return color ? DbValue(static_cast<qint64>(*color)) : DbValue();
}

} // namespace ColorSqlExt
