#pragma once

#include "core/res.h"
#include "model/entity_model.h"
#include "storage/database.h"
#include "storage/dto.h"
#include "storage/joins.h"
#include "storage/sql.h"

#include <QString>
#include <QStringList>
#include <concepts>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

// Work that runs inside the same transaction once a record's main rows are written; it receives the stored
// record (with its id) and may change it. Its failure fails, and rolls back, the whole operation. Success
// with nothing tells an update that the step had nothing to write.
template <typename T>
using AfterStep = std::function<ResV(T& record)>;
// Work that runs first, inside the same transaction (deletes).
using BeforeStep = std::function<ResV()>;

// A record that writes one row of a table.
template <typename T>
concept RowRecord = std::derived_from<T, BaseModel> && requires(const T& record) {
    { record.toMap() } -> std::same_as<ColMap>;
};

/*
 * Rows of one table that have no "entities" row: the settings row, relations rows and file rows. Holds no
 * state; every operation works on the connection it is given, on the user-interface thread. The file
 * operations open their own transaction where the name ends in Txn.
 */
struct Repo final {
    // Inserts the record's map; the record comes back with the new row id.
    template <RowRecord T>
    static Res<T> add(Database& db, const QString& table, T record) {
        const Dto dto = Dto::insert(record.toMap(), table);
        const Res<qint64> id = db.insert(dto.sql(), dto.args());
        if (id.isErr()) {
            return resErr(QStringLiteral("Couldn't add item to database."));
        }
        record.id = *id.value();
        return resOk(std::move(record));
    }

    // Writes the record's map to its row; success with nothing when there is nothing to write.
    template <RowRecord T>
    static Res<T> update(Database& db, const QString& table, T record) {
        const Res<qint64> changed = updateRow(db, table, record.id, record.toMap());
        if (changed.isErr()) {
            return changed.template upErr<T>();
        }
        if (!changed.hasValue()) {
            return resNull();
        }
        return resOk(std::move(record));
    }

    // The row with the id read by `read` (without prefix); success with nothing when there is none.
    template <typename Reader>
    static auto info(Database& db, const QString& table, qint64 id, Reader read,
                     const QStringList& cols = {QStringLiteral("*")}, const Joins::List& joins = {})
        -> Res<std::invoke_result_t<Reader&, const Row&>> {
        const auto rows = db.query(Sql(table).select({cols, {}, joins}).whereId().limit1().build(), {id});
        if (rows.isErr()) {
            return resErr(fetchErr());
        }
        if (rows.value()->empty()) {
            return resNull();
        }
        return resOk(read(rows.value()->front()));
    }

    // Runs the first step on the record, inserts it as a row of "files", then runs the last step, in one
    // transaction.
    static Res<FileModel> addFileTxn(Database& db, FileModel file, const AfterStep<FileModel>& before,
                                     const AfterStep<FileModel>& after);
    // Writes a row of "files", then runs the step, in one transaction.
    static Res<FileModel> updateFileTxn(Database& db, FileModel file, const AfterStep<FileModel>& after);
    static ResV deleteFile(Database& db, qint64 id);
    // Deletes a row of "files", then runs the step, in one transaction.
    static ResV deleteFileTxn(Database& db, qint64 id, const BeforeStep& after);
    // The file rows of one owner (id, src, kind, newest first) with the joins, under the extra conditions.
    // A limit of 0 reads every row; nothing reads the default page.
    static Res<std::vector<FileModel>> listFiles(Database& db, qint64 ownerId, std::optional<qint64> limit,
                                                 const Joins::List& joins, const QStringList& conditions);

    // The number of rows changed by writing the map to the row with the id, or nothing without a statement
    // (nothing but the id to write). "Couldn't update item in database." on failure or without an id.
    static Res<qint64> updateRow(Database& db, const QString& table, const std::optional<qint64>& id,
                                 const ColMap& map);
    static QString fetchErr();
};
