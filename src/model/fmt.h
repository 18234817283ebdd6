#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

/*
 * The formats every view, document and export prints dates and numbers with, so that the same value reads the
 * same everywhere. The locales are fixed (American English, and British English where named) and never follow
 * the system's. Dates print in local time.
 */
namespace Fmt {

// "dd/MM/yy", British: 03/02/25.
QString dts(const QDateTime& date);
std::optional<QString> dtsOrNull(const std::optional<QDateTime>& date);
QString dtsOrEmpty(const std::optional<QDateTime>& date);

// Weekday, then day/month/year without leading zeros: Monday 3/2/2025.
QString dtnt(const QDateTime& date);
// As dtnt followed by the 12-hour time and the marker: Monday 3/2/2025 02:05 PM.
QString dt(const QDateTime& date);
// dtnt when noTime, else dt.
std::optional<QString> dtOrNull(const std::optional<QDateTime>& date, bool noTime = false);

// "dd/MM/yyyy HH:mm" on the 24-hour clock; the export format.
QString dte(const QDateTime& date);
std::optional<QString> dteOrNull(const std::optional<QDateTime>& date);

// Abbreviated weekday, day, abbreviated month and year, British: Mon, 3 Feb 2025.
QString m(const QDateTime& date);

// The distance from now in words: "3 days ago", "in an hour".
std::optional<QString> rel(const std::optional<QDateTime>& date);
// As rel, measured from the given moment instead of the clock.
std::optional<QString> rel(const std::optional<QDateTime>& date, const QDateTime& now);

// Grouped with commas, at most three decimals, no trailing zeros: 1,234.5.
QString dbl(double value);
std::optional<QString> dblOrNull(std::optional<double> value);
QString dblOrEmpty(std::optional<double> value);

// Nothing for no quantity and for 0, so an empty stock shows nothing; else the trimmed number and the unit.
std::optional<QString> qty(std::optional<double> value, const std::optional<QString>& unit = std::nullopt);

// "dd-MM-yy-ss", British: the generated number of a storage box.
QString boxNo(const QDateTime& date);

} // namespace Fmt
