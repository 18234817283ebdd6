#pragma once

#include "model/db_value.h"
#include "model/enums.h"

#include <QDateTime>
#include <QString>
#include <optional>

/*
 * How values are stored in a company database and read back from result rows. Dates are integer milliseconds
 * since the epoch (the epoch itself is the cleared date and is stored as NULL), quantities and rates
 * two-decimal texts into real columns, colours 32-bit ARGB integers, enumerations their position, texts
 * trimmed with an empty text stored as NULL. Joined columns are read by the label colName(column, prefix).
 */

using Prefix = std::optional<QString>;

// The label a column carries: the column alone, or prefix + "_" + column.
QString colName(const QString& column, const Prefix& prefix = std::nullopt);

namespace SqlMapExt {
/*
 * The sub-record that the columns labelled with `prefix` describe. List rows leave out the sub-records their
 * tiles do not show; such a sub-record reads as the record of no columns, built once, instead of looking up
 * every one of its columns in vain.
 */
template <typename T>
T subDb(const Row& row, const QString& prefix) {
    if (row.hasPrefix(prefix)) {
        return T::fromMap(row, prefix);
    }
    static const T none = T::fromMap(Row{}, prefix);
    return none;
}

std::optional<qint64> intDb(const Row& row, const QString& column, const Prefix& prefix = std::nullopt);
std::optional<QString> strDb(const Row& row, const QString& column, const Prefix& prefix = std::nullopt);
// Rounded to four decimals through its four-decimal text.
std::optional<double> dblDb(const Row& row, const QString& column, const Prefix& prefix = std::nullopt);
std::optional<bool> boolDb(const Row& row, const QString& column, const Prefix& prefix = std::nullopt);
// The local date-time of the stored milliseconds.
std::optional<QDateTime> timeDb(const Row& row, const QString& column, const Prefix& prefix = std::nullopt);
// Reads "color".
std::optional<Argb> colDb(const Row& row, const Prefix& prefix = std::nullopt);
// Reads "kind"; the generic kind when nothing is stored.
EntityKind entityKindDb(const Row& row, const Prefix& prefix = std::nullopt);
// Reads "kind"; own when nothing is stored.
RelationKind relationKindDb(const Row& row, const Prefix& prefix = std::nullopt);
// Reads "kind".
std::optional<FileKind> fileKindDb(const Row& row, const Prefix& prefix = std::nullopt);
// Reads "flow".
std::optional<FlowKind> flowKindDb(const Row& row, const Prefix& prefix = std::nullopt);
// Reads "status" without prefix.
std::optional<MovementStatus> movementStatusDb(const Row& row);
// Reads "method" without prefix.
std::optional<PaymentMethod> paymentMethodDb(const Row& row);
// Reads "theme_kind"; light when nothing is stored.
ThemeKind themeKindDb(const Row& row, const Prefix& prefix = std::nullopt);
} // namespace SqlMapExt

namespace StringSqlExt {
// Trimmed; NULL for nothing and for a text that trims to empty.
DbValue toDb(const std::optional<QString>& text);
} // namespace StringSqlExt

namespace DateTimeSqlExt {
// The cleared date: exactly 0 milliseconds since the epoch.
QDateTime empty();
DbValue toDb(const std::optional<QDateTime>& date);
// True only for the cleared date; a missing date is not empty.
bool isEmpty(const std::optional<QDateTime>& date);
// Nothing for the cleared date, the date when present, else the fallback.
std::optional<QDateTime> emptyOr(const std::optional<QDateTime>& date,
                                 const std::optional<QDateTime>& fallback);
} // namespace DateTimeSqlExt

namespace DoubleSqlExt {
// The two-decimal text ("12.50"); NULL for nothing and for zero.
DbValue toDb(const std::optional<double>& value);
} // namespace DoubleSqlExt

namespace ColorSqlExt {
DbValue toDb(const std::optional<Argb>& color);
} // namespace ColorSqlExt

// An enumeration's position, or NULL for nothing.
template <typename E>
DbValue enumDb(const std::optional<E>& value) {
    return value ? DbValue(enumPos(*value)) : DbValue();
}
