/*
 * Updates, deletes and lists table rows, and ties file changes to the caller's steps. Each Txn
 * function runs its statement and those steps inside one txnRes call and returns at the first
 * failure, so later steps don't run and the writes stand or fall together.
 */
#include "storage/repo.h"

#include "storage/transaction.h"

namespace {

QString updateErr() {
    return QStringLiteral("Couldn't update item in database.");
}

QString filesTable() {
    return QStringLiteral("files");
}

} // namespace

QString Repo::fetchErr() {
    return QStringLiteral("Couldn't fetch item from database.");
}

Res<qint64> Repo::updateRow(Database& db, const QString& table, const std::optional<qint64>& id,
                            const ColMap& map) {
    if (!id) {
        return resErr(updateErr(), QStringLiteral("update of a row without id in ") + table);
    }
    const Dto dto = Dto::update(*id, map, table);
    // An empty Dto leaves no statement to run. Success with nothing keeps this apart from a count
    // of 0, where the statement ran but no row had the id.
    if (dto.isEmpty()) {
        return resNull();
    }
    const Res<qint64> changed = db.execute(dto.sql(), dto.args());
    if (changed.isErr()) {
        return resErr(updateErr());
    }
    return changed;
}

Res<FileModel> Repo::addFileTxn(Database& db, FileModel file, const AfterStep<FileModel>& before,
                                const AfterStep<FileModel>& after) {
    return txnRes(db, [&]() -> Res<FileModel> {
        // Runs ahead of the insert so that changes it makes to the file reach the row.
        if (const ResV prepared = before(file); prepared.isErr()) {
            return prepared.upErr<FileModel>();
        }
        Res<FileModel> added = add(db, filesTable(), std::move(file));
        if (added.isErr()) {
            return added;
        }
        FileModel stored = *std::move(added).value();
        // The step sees the new id. What it changes in the record goes back to the caller but is
        // not written to the row here.
        const ResV step = after(stored);
        if (step.isErr()) {
            return step.upErr<FileModel>();
        }
        return resOk(std::move(stored));
    });
}

Res<FileModel> Repo::updateFileTxn(Database& db, FileModel file, const AfterStep<FileModel>& after) {
    return txnRes(db, [&]() -> Res<FileModel> {
        const Res<qint64> changed = updateRow(db, filesTable(), file.id, file.toMap());
        // Only an error stops here: with nothing to write, or an id that matches no row, the step
        // still runs.
        if (changed.isErr()) {
            return changed.upErr<FileModel>();
        }
        const ResV step = after(file);
        if (step.isErr()) {
            return step.upErr<FileModel>();
        }
        return resOk(std::move(file));
    });
}

ResV Repo::deleteFile(Database& db, qint64 id) {
    // An id without a row deletes nothing and still counts as success.
    if (db.execute(QStringLiteral("DELETE FROM files WHERE id = ?;"), {id}).isErr()) {
        return resErr(QStringLiteral("Couldn't delete item from database."));
    }
    return resOk();
}

ResV Repo::deleteFileTxn(Database& db, qint64 id, const BeforeStep& after) {
    return txnRes(db, [&]() -> ResV {
        const ResV deleted = deleteFile(db, id);
        if (deleted.isErr()) {
            return deleted;
        }
        return after();
    });
}

Res<std::vector<FileModel>> Repo::listFiles(Database& db, qint64 ownerId, std::optional<qint64> limit,
                                            const Joins::List& joins, const QStringList& conditions) {
    // The owner's id is the only bound argument, so the joins and extra conditions must not bring
    // a "?" of their own.
    const QString sql =
        Sql(filesTable())
            .select({{QStringLiteral("id"), QStringLiteral("src"), QStringLiteral("kind")}, {}, joins})
            .where(QStringList{QStringLiteral("files.entity_id = ?")} + conditions)
            .orderBy(QStringLiteral("files.id DESC"))
            .limit(limit)
            .build();
    const auto rows = db.query(sql, {ownerId});
    if (rows.isErr()) {
        return resErr(fetchErr());
    }
    std::vector<FileModel> files;
    files.reserve(rows.value()->size());
    for (const Row& row : *rows.value()) {
        files.push_back(FileModel::fromMap(row));
    }
    return resOk(std::move(files));
}
