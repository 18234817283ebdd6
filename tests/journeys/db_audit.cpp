/*
 * Audits a database file through a read-only connection of its own, turning every broken rule it
 * finds into a line of text. A helper runs the SQL and hands back rows as strings, adding a line
 * to the same list if a query cannot be prepared, so a check that could not run is not mistaken
 * for one that passed. Stock and box rules are settled from the rows alone, while invoices and
 * files go from the row's id to the api. A fault does not stop the audit; only a database that
 * cannot be opened does.
 */
#include "db_audit.h"

#include "api/api.h"
#include "rules/invoice_ext.h"

#include <QFileInfo>
#include <cmath>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace DbAudit {

namespace {

// The rows of a query as texts, one list per row; a failing query is one fault.
std::vector<QStringList> rows(sqlite3* db, const char* sql, QStringList& faults) {
    std::vector<QStringList> out;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        faults << u"query failed: "_s + QString::fromUtf8(sqlite3_errmsg(db));
        return out;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            // SQLite's text pointer holds only until the next step, so it is copied here. NULL
            // becomes a null QString, which equals an empty one; the invoice check relies on that.
            row << (text ? QString::fromUtf8(text) : QString());
        }
        out.push_back(row);
    }
    // Needed before the connection closes: sqlite3_close refuses while a statement is still open.
    sqlite3_finalize(statement);
    return out;
}

} // namespace

QStringList check(const QString& databasePath, Api& api) {
    QStringList faults;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite hands out a connection even when opening fails, and it has to be released as
        // well.
        sqlite3_close(db);
        return {u"cannot open "_s + databasePath};
    }
    const std::vector<QStringList> integrity = rows(db, "PRAGMA integrity_check;", faults);
    // A sound database answers with the single row "ok"; otherwise there is a row per problem, of
    // which the first is reported.
    if (integrity.size() != 1 || integrity.front().value(0) != u"ok"_s) {
        faults << u"integrity_check: "_s + (integrity.empty() ? QString() : integrity.front().join(u' '));
    }
    for (const QStringList& row : rows(db, "PRAGMA foreign_key_check;", faults)) {
        faults << u"foreign key: "_s + row.join(u' ');
    }
    // Items without boxes are left out and may hold any stock. An item of 40 with boxes of 25 and
    // 15 passes; at 41 it is a fault.
    for (const QStringList& row :
         rows(db,
              "SELECT i.id, COALESCE(i.qty, 0), (SELECT SUM(qty) FROM boxes b WHERE b.inventory_id = i.id) "
              "FROM inventory i WHERE EXISTS (SELECT 1 FROM boxes b WHERE b.inventory_id = i.id);",
              faults)) {
        // Quantities are floating point, so sums such as 0.1 + 0.2 need a tolerance.
        if (std::abs(row.value(1).toDouble() - row.value(2).toDouble()) > 1e-9) {
            faults << u"stock of %1 is %2, its boxes hold %3"_s.arg(row.value(0), row.value(1), row.value(2));
        }
    }
    for (const QStringList& row : rows(db, "SELECT id, qty FROM boxes WHERE qty < 0;", faults)) {
        faults << u"box %1 holds %2"_s.arg(row.value(0), row.value(1));
    }
    for (const QStringList& row : rows(db, "SELECT id, subtotal, total FROM invoices;", faults)) {
        const Res<InvoiceModel> stored = api.get<InvoiceModel>(row.value(0).toLongLong());
        if (!stored.hasValue()) {
            faults << u"invoice %1 unreadable"_s.arg(row.value(0));
            continue;
        }
        InvoiceModel computed = *stored.value();
        // Cleared so that the figures compared below come from the calculation and not from what
        // was stored.
        computed.subtotal.reset();
        computed.total.reset();
        if (InvoiceExt::calc(computed).isErr()) {
            faults << u"invoice %1 cannot be computed"_s.arg(row.value(0));
            continue;
        }
        // Both sides are compared as text, where an unset figure is empty and so matches a stored
        // NULL.
        const QString subtotal = computed.subtotal ? QString::number(*computed.subtotal) : QString();
        const QString total = computed.total ? QString::number(*computed.total) : QString();
        if (row.value(1) != subtotal || row.value(2) != total) {
            faults << u"invoice %1 stores %2/%3, computes %4/%5"_s.arg(row.value(0), row.value(1),
                                                                       row.value(2), subtotal, total);
        }
    }
    for (const QStringList& row : rows(db, "SELECT id FROM files;", faults)) {
        const Res<FileModel> file = api.getFile(row.value(0).toLongLong());
        // The order matters: the path is looked at only once the file is known to be there. A
        // folder at that path does not count as a copy.
        if (!file.hasValue() || !file.value()->path || !QFileInfo(*file.value()->path).isFile()) {
            faults << u"file %1 has no copy"_s.arg(row.value(0));
        }
    }
    sqlite3_close(db);
    return faults;
}

} // namespace DbAudit
