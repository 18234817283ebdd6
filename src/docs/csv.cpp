/*
 * Builds CSV text and reads it back. For writing, rows are appended to a string the caller owns;
 * appendRow() does not call guard(), so typed texts must be guarded before they are passed in. For
 * reading, the bytes go through decode(), the text through separator() and then parse(), and
 * unguard() is applied to single fields afterwards. The functions keep no state between calls.
 */
#include "docs/csv.h"

#include <QStringDecoder>

namespace Csv {

QString guard(const QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    // Only the first character decides: "-5" becomes "'-5", while "5-3" stays as it is.
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return QLatin1Char('\'') + text;
    default:
        return text;
    }
}

std::optional<QString> guard(const std::optional<QString>& text) {
    if (!text) {
        return std::nullopt;
    }
    return guard(*text);
}

void appendField(QString& out, QStringView field) {
    bool quote = false;
    for (const QChar ch : field) {
        const char16_t c = ch.unicode();
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') {
            quote = true;
            break;
        }
    }
    // A plain field is copied whole. Otherwise it is wrapped and its quotes doubled: a"b is
    // written as "a""b".
    if (!quote) {
        out += field;
        return;
    }
    out += QLatin1Char('"');
    for (const QChar ch : field) {
        if (ch == u'"') {
            out += QLatin1Char('"');
        }
        out += ch;
    }
    out += QLatin1Char('"');
}

void appendRow(QString& out, const std::vector<std::optional<QString>>& fields) {
    bool first = true;
    for (const std::optional<QString>& field : fields) {
        if (!first) {
            out += QLatin1Char(',');
        }
        first = false;
        // A missing value writes nothing between its commas, so a, nothing, b gives "a,,b"; an
        // empty text looks the same.
        if (field) {
            appendField(out, *field);
        }
    }
    out += QStringLiteral("\r\n");
}

Res<QString> decode(const QByteArray& bytes) {
    // Stateless, because the bytes are the whole file: a character cut off at the end counts as an
    // error instead of waiting for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return resErr(notUtf8Err());
    }
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    return resOk(std::move(text));
}

QChar separator(QStringView text) {
    int commas = 0;
    int semicolons = 0;
    int tabs = 0;
    bool quoted = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'"') {
            // A doubled quote flips this twice and so leaves it as it was.
            quoted = !quoted;
        } else if (!quoted && (c == u'\n' || c == u'\r')) {
            break;
        } else if (!quoted) {
            commas += c == u',';
            semicolons += c == u';';
            tabs += c == u'\t';
        }
    }
    // On a tie the comma wins over both others, and the semicolon over the tab: two semicolons,
    // two tabs and one comma give ";".
    if (semicolons > commas && semicolons >= tabs) {
        return QLatin1Char(';');
    }
    if (tabs > commas && tabs > semicolons) {
        return QLatin1Char('\t');
    }
    return QLatin1Char(',');
}

Res<std::vector<QStringList>> parse(QStringView text, QChar separator) {
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    // Whether the field began with a quote, and the row the open quote began in (counted from 1).
    bool wasQuoted = false;
    qsizetype quoteRow = 0;
    const auto endField = [&] {
        row << field;
        field.clear();
        wasQuoted = false;
    };
    const auto endRow = [&] {
        endField();
        rows.push_back(std::move(row));
        // The old row was moved from, so a fresh one is assigned before it is used again.
        row = QStringList();
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text[i];
        // Checked before the field grows: a huge field is never built.
        if (field.size() > maxField) {
            return resErr(
                QStringLiteral("Row %1 has a field longer than %2 characters, more than any field can "
                               "hold.")
                    .arg(qsizetype(rows.size()) + 1)
                    .arg(maxField));
        }
        if (ch.isNull()) {
            return resErr(QStringLiteral("Row %1 holds a NUL character, which no text can hold.")
                              .arg(qsizetype(rows.size()) + 1));
        }
        if (quoted) {
            if (ch != QLatin1Char('"')) {
                field += ch;
            } else if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                field += ch;
                ++i;
            } else {
                // Text after the closing quote joins the same field: "ab"c is read as abc.
                quoted = false;
            }
            continue;
        }
        if (ch == QLatin1Char('"') && field.isEmpty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
            quoteRow = qsizetype(rows.size()) + 1;
        } else if (ch == separator) {
            endField();
        } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            // CR LF is one line break; taken as two it would add an empty row after each row.
            if (ch == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) {
                ++i;
            }
            endRow();
        } else {
            // A quote inside an unquoted field is taken as it is, as spreadsheets do.
            field += ch;
        }
    }
    if (quoted) {
        return resErr(QStringLiteral("Row %1 has a quote that is never closed.").arg(quoteRow));
    }
    // Adds a last row that has no line break. wasQuoted covers a text ending in "", whose lone
    // empty field would otherwise be lost.
    if (!field.isEmpty() || !row.isEmpty() || wasQuoted) {
        endRow();
    }
    return resOk(std::move(rows));
}

QString unguard(const QString& text) {
    if (text.size() < 2 || text.front() != QLatin1Char('\'')) {
        return text;
    }
    const QString rest = text.mid(1);
    // The apostrophe goes only if guard() would have put it there: "'=1" becomes "=1", but "'tis"
    // stays.
    return guard(rest) == text ? rest : text;
}

} // namespace Csv
