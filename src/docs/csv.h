#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

/*
 * CSV text after RFC 4180: fields separated by commas, quoted only when they hold a comma, a double quote, CR
 * or LF (inner quotes doubled), rows ending in CR LF, an empty field for a missing value.
 */
namespace Csv {

// A text that a person typed, made safe for spreadsheets: one that begins with "=", "+", "-", "@", a tab or a
// carriage return would be run as a formula there, so it gets a leading apostrophe.
QString guard(const QString& text);
std::optional<QString> guard(const std::optional<QString>& text);

// Appends one field, quoted when needed.
void appendField(QString& out, QStringView field);
// Appends the fields as one row with its CR LF.
void appendRow(QString& out, const std::vector<std::optional<QString>>& fields);

} // namespace Csv
