#include "docs/csv.h"

namespace Csv {

QString guard(const QString& text) {
    if (text.isEmpty()) {
        return text;
    }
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
        if (field) {
            appendField(out, *field);
        }
    }
    out += QStringLiteral("\r\n");
}

} // namespace Csv
