#pragma once

#include "core/res.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

/*
 * CSV text after RFC 4180: fields separated by commas, quoted only when they hold a comma, a double quote, CR
 * or LF (inner quotes doubled), rows ending in CR LF, an empty field for a missing value. Read back with the
 * separators spreadsheets write (",", ";" or tab) and any line ending.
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

// Reading back. The text of a file's bytes: UTF-8, a leading byte order mark dropped; notUtf8Err() when the
// bytes are not UTF-8.
Res<QString> decode(const QByteArray& bytes);
inline QString notUtf8Err() {
    return QStringLiteral("The file is not UTF-8 text. Save it as \"CSV UTF-8\" and try again.");
}
// The separator of the text: of ",", ";" and tab, the one found most often outside quotes in its first row;
// "," when none is.
QChar separator(QStringView text);
// The rows of the text, each a list of its fields: fields may be quoted (holding separators, line breaks and
// doubled quotes), rows end in CR LF, LF or CR, and a line break at the end makes no empty row. An empty line
// is a row of one empty field. A quote left open fails with the row it began in; a field longer than
// maxField fails as soon as it passes that length, and a NUL character (which no text may hold) at once,
// each with its row.
Res<std::vector<QStringList>> parse(QStringView text, QChar separator);
// Far longer than any field the import takes (a note holds 5,000 characters).
inline constexpr qsizetype maxField = 65536;
// Undoes guard(): the apostrophe it put before a text that a spreadsheet would run. A text that itself began
// with an apostrophe before such a sign loses that apostrophe too: the two cannot be told apart.
QString unguard(const QString& text);

} // namespace Csv
