#pragma once

#include "model/enums.h"

#include <QDateTime>
#include <QString>
#include <atomic>
#include <optional>
#include <utility>
#include <vector>

// The fields an imported row can fill. Which of them a kind has: ImportRecordExt::fields.
enum class ImportField { created, name, note, units, warnQty, price, relation, vendor, info };

/*
 * One row of a spreadsheet, read for import: the values it gives each field of a record, already checked
 * by the rules of the record's form, and the messages of the fields it gave a value that breaks them. The
 * same shape serves every kind that can be imported; the kind picks the fields it reads.
 */
struct ImportRecord final {
    // The row's number in the file, counting from 1 over every row (description lines, the header).
    qsizetype rowNo = 0;
    // Nothing: now.
    std::optional<QDateTime> created;
    std::optional<QString> name;
    std::optional<QString> note;
    std::optional<QString> units;
    std::optional<double> warnQty;
    // In minor units.
    std::optional<qint64> price;
    RelationKind relation = RelationKind::own;
    // The name of the vendor an address or person belongs to: linked to the vendor of that exact name, which
    // the import creates when there is none.
    std::optional<QString> vendor;
    std::optional<QString> info;
    // The fields whose text was refused, with the reason.
    std::vector<std::pair<ImportField, QString>> errors;

    bool isValid() const { return errors.empty(); }
};

// What a running import shares with the one watching it. Either side may read it at any time.
struct ImportProgress final {
    // The rows stored so far (not yet committed).
    std::atomic<qint64> done{0};
    // Set to stop: the import rolls back and answers nothing.
    std::atomic<bool> cancel{false};
};

// What a finished import stored.
struct ImportResult final {
    qint64 records = 0;
    // The vendors made for names no vendor had.
    qint64 vendorsCreated = 0;

    friend bool operator==(const ImportResult&, const ImportResult&) = default;
};

namespace ImportRecordExt {
// The kinds a spreadsheet can be imported into: products, materials, vendors, addresses and people.
bool canImport(EntityKind kind);
// The fields a kind reads, in the order the import panel lists them; none for the other kinds.
std::vector<ImportField> fields(EntityKind kind);
} // namespace ImportRecordExt
