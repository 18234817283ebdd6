#pragma once

#include "core/res.h"
#include "model/import_record.h"
#include "storage/database.h"

#include <QString>
#include <unordered_map>
#include <vector>

/*
 * Stores the records read from a spreadsheet (CsvImport) through the same repository paths as the forms:
 * each row becomes a record of the kind with its inventory or relation row, all in one transaction, so an
 * import adds every row or none. A vendor named in an address or person row is linked by its exact name;
 * a name no vendor has makes a new vendor, once.
 */
struct ImportRepo final {
    // Rows with errors (ImportRecord::isValid) are left out with `skipInvalid`; without it, any such row
    // refuses the whole import. Rows without a creation time are made at the time the import starts. Counts
    // the stored rows in `progress.done` and checks `progress.cancel` before each row: a cancelled import
    // rolls back and answers nothing. Any failure rolls back and names the row it stopped at.
    static Res<ImportResult> importTxn(Database& db, EntityKind kind, const std::vector<ImportRecord>& rows,
                                       bool skipInvalid, ImportProgress& progress);

    // The ids of the company's vendors by name (the first of several with one name).
    static Res<std::unordered_map<QString, qint64>> vendorIds(Database& db);

    // "Row {n}: {reason}"
    static QString rowErr(qsizetype rowNo, const QString& reason);
    static QString invalidRowsErr() { return QStringLiteral("The import holds rows with errors."); }
    static QString notImportableErr() { return QStringLiteral("This kind of record can't be imported."); }
};
