#include "storage/schema.h"

#include "io/assets.h"
#include "storage/transaction.h"

#include <QFile>
#include <QtEndian>
#include <map>
#include <vector>

namespace Schema {

namespace {

// The statements that take a database from version n + 1 to n + 2, at index n.
const std::vector<QString>& steps() {
    static const std::vector<QString> all{
        // 1 -> 2: the seller's details printed on invoices, and a vendor's tax number.
        QStringLiteral("ALTER TABLE company ADD COLUMN address TEXT;"
                       "ALTER TABLE company ADD COLUMN tax_no TEXT;"
                       "ALTER TABLE company ADD COLUMN vat_no TEXT;"
                       "ALTER TABLE company ADD COLUMN reg_no TEXT;"
                       "ALTER TABLE company ADD COLUMN email TEXT;"
                       "ALTER TABLE company ADD COLUMN phone TEXT;"
                       "ALTER TABLE company ADD COLUMN website TEXT;"
                       "ALTER TABLE company ADD COLUMN bank_holder TEXT;"
                       "ALTER TABLE company ADD COLUMN iban TEXT;"
                       "ALTER TABLE company ADD COLUMN bic TEXT;"
                       "ALTER TABLE company ADD COLUMN pay_terms TEXT;"
                       "ALTER TABLE vendors ADD COLUMN tax_no TEXT;"),
    };
    return all;
}

Res<qint64> userVersion(Database& db) {
    const auto rows = db.query(QStringLiteral("PRAGMA user_version;"));
    if (rows.isErr()) {
        return rows.upErr<qint64>();
    }
    const DbValue value =
        rows.value()->empty() ? DbValue() : rows.value()->front().value(QStringLiteral("user_version"));
    if (const auto* number = std::get_if<qint64>(&value)) {
        return resOk(*number);
    }
    return resErr(QStringLiteral("The database has no version."));
}

// One schema object by kind and name: its table and its creation statement, normalised.
using Objects = std::map<std::pair<QString, QString>, std::pair<QString, QString>>;

bool isPunctuation(QChar c) {
    return c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',') || c == QLatin1Char(';');
}

// The statement without comments, with one space between words and none beside punctuation: a table made by
// the creation script and the same table grown by ALTER TABLE read the same. Quoted text is kept as written.
QString normalised(const QString& sql) {
    QString out;
    out.reserve(sql.size());
    bool gap = false;
    const auto put = [&](QStringView text) {
        if (gap && !out.isEmpty() && !isPunctuation(out.back()) && !isPunctuation(text.front())) {
            out += QLatin1Char(' ');
        }
        gap = false;
        out += text;
    };
    const qsizetype size = sql.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < size ? sql.at(i + 1) : QChar();
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? size : end;
            gap = true;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? size : end + 1;
            gap = true;
        } else if (c.isSpace()) {
            gap = true;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
                   c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype end = sql.indexOf(close, i + 1);
            // A doubled quote is one quote inside the text.
            while (end >= 0 && close != QLatin1Char(']') && end + 1 < size && sql.at(end + 1) == close) {
                end = sql.indexOf(close, end + 2);
            }
            end = end < 0 ? size - 1 : end;
            put(QStringView(sql).sliced(i, end - i + 1));
            i = end;
        } else {
            put(QStringView(&c, 1));
        }
    }
    return out;
}

Res<Objects> objects(Database& db) {
    const auto rows = db.query(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_schema;"));
    if (rows.isErr()) {
        return rows.upErr<Objects>();
    }
    Objects out;
    for (const Row& row : *rows.value()) {
        const auto text = [&](const char* label) {
            const DbValue value = row.value(QLatin1String(label));
            const auto* string = std::get_if<QString>(&value);
            return string ? *string : QString();
        };
        out[{text("type"), text("name")}] = {text("tbl_name"), normalised(text("sql"))};
    }
    return resOk(std::move(out));
}

// The objects the scripts make in a database of their own, in memory.
Res<Objects> objectsOf(const QStringList& scripts) {
    const Res<std::shared_ptr<Database>> db = Database::openInMemory();
    if (db.isErr()) {
        return db.upErr<Objects>();
    }
    for (const QString& script : scripts) {
        if (const ResV ran = (*db.value())->exec(script); ran.isErr()) {
            return ran.upErr<Objects>();
        }
    }
    return objects(**db.value());
}

// The objects a database of the version holds, each way this application makes one: the first release's
// tables brought up to it step by step, and for the current version also a company made today.
Res<std::vector<Objects>> expected(qint64 at) {
    const Res<QString> first = Assets::loadText(QStringLiteral("assets/sql/init_v1.sql"));
    if (first.isErr()) {
        return first.upErr<std::vector<Objects>>();
    }
    QStringList scripts{*first.value()};
    for (qint64 step = 1; step < at; ++step) {
        scripts << steps()[static_cast<size_t>(step - 1)];
    }
    std::vector<Objects> ways;
    if (at == version) {
        const Res<QString> current = Assets::loadText(QStringLiteral("assets/sql/init.sql"));
        if (current.isErr()) {
            return current.upErr<std::vector<Objects>>();
        }
        const Res<Objects> made = objectsOf({*current.value()});
        if (made.isErr()) {
            return made.upErr<std::vector<Objects>>();
        }
        ways.push_back(*made.value());
    }
    const Res<Objects> upgraded = objectsOf(scripts);
    if (upgraded.isErr()) {
        return upgraded.upErr<std::vector<Objects>>();
    }
    ways.push_back(*upgraded.value());
    return resOk(std::move(ways));
}

QString quoted(const QString& name) {
    constexpr qsizetype longest = 40;
    return QLatin1Char('"') + (name.size() > longest ? name.left(longest) + QChar(0x2026) : name) +
           QLatin1Char('"');
}

// The first difference between what the database holds and what it should.
QString difference(const Objects& found, const Objects& wanted) {
    for (const auto& [key, object] : found) {
        if (!wanted.contains(key)) {
            return QStringLiteral("The database holds the %1 %2, which Morvane doesn't make.")
                .arg(key.first, quoted(key.second));
        }
    }
    // Tables first: an index of a missing table is missing because the table is.
    for (const bool tables : {true, false}) {
        for (const auto& [key, object] : wanted) {
            if ((key.first == QStringLiteral("table")) != tables) {
                continue;
            }
            const auto it = found.find(key);
            if (it == found.end()) {
                return QStringLiteral("The database lacks the %1 %2.").arg(key.first, quoted(key.second));
            }
            if (it->second != object) {
                return QStringLiteral("The database's %1 %2 differs from the one Morvane makes.")
                    .arg(key.first, quoted(key.second));
            }
        }
    }
    return QString();
}

} // namespace

std::optional<qint64> fileVersion(const QString& path) {
    // SQLite's header: the magic text in its first 16 bytes, the user version big-endian at offset 60.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray header = file.read(64);
    if (header.size() < 64 || !header.startsWith("SQLite format 3")) {
        return std::nullopt;
    }
    return qFromBigEndian<qint32>(header.constData() + 60);
}

ResV migrate(Database& db) {
    const Res<qint64> current = userVersion(db);
    if (current.isErr()) {
        return current.upErr<Unit>();
    }
    const qint64 from = *current.value();
    if (from > version) {
        return resErr(newerErr());
    }
    // Version 0 is a database this application never made (no tables of its own): there is nothing to bring
    // up to date, and it is not written; reading the company from it fails as it would have.
    if (from == version || from == 0) {
        return resOk();
    }
    return txnRes(db, [&]() -> ResV {
        for (qint64 at = from; at < version; ++at) {
            if (const ResV step = db.exec(steps()[static_cast<size_t>(at - 1)]); step.isErr()) {
                return step;
            }
        }
        return db.exec(QStringLiteral("PRAGMA user_version = %1;").arg(version));
    });
}

ResV verify(Database& db) {
    const Res<qint64> at = userVersion(db);
    if (at.isErr()) {
        return at.upErr<Unit>();
    }
    if (*at.value() > version) {
        return resErr(newerErr());
    }
    if (*at.value() < 1) {
        return resErr(QStringLiteral("The database has no Morvane version: Morvane didn't make it."));
    }
    const Res<Objects> found = objects(db);
    if (found.isErr()) {
        return found.upErr<Unit>();
    }
    const Res<std::vector<Objects>> ways = expected(*at.value());
    if (ways.isErr()) {
        return ways.upErr<Unit>();
    }
    for (const Objects& wanted : *ways.value()) {
        if (*found.value() == wanted) {
            return resOk();
        }
    }
    return resErr(difference(*found.value(), ways.value()->front()));
}

} // namespace Schema
