#include "storage/schema.h"

#include "storage/transaction.h"

#include <QFile>
#include <QtEndian>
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

} // namespace Schema
