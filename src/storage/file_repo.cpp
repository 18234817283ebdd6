#include "storage/file_repo.h"

#include "io/files.h"
#include "model/msg.h"
#include "storage/joins.h"
#include "storage/repo.h"
#include "storage/uuid.h"

#include <QFileInfo>

namespace {

// ".png" for "scan.png"; nothing for "README" or ".hidden".
QString extensionOf(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.mid(dot) : QString();
}

Res<std::vector<FileModel>> listOf(Database& db, const FileProv& files, qint64 ownerId,
                                   std::optional<qint64> limit, const QString& condition) {
    Res<std::vector<FileModel>> listed =
        Repo::listFiles(db, ownerId, limit, {Joins::entityKind()}, {condition});
    if (listed.isErr()) {
        return listed;
    }
    std::vector<FileModel> records = *std::move(listed).value();
    files.resolveAllFiles(records);
    return resOk(std::move(records));
}

} // namespace

Res<FileModel> FileRepo::add(Database& db, const FileProv& files, FileModel file) {
    if (!file.path || file.path->isEmpty()) {
        return resErr(QStringLiteral("Missing paths needed to save a copy of the attached file."));
    }
    const QString picked = *file.path;
    // Attachments are stored with no kind at all.
    if (file.kind == FileKind::none) {
        file.kind.reset();
    }
    const QString pickedName = QFileInfo(picked).fileName();
    file.path = file.kind == FileKind::code ? Uuid::v7() + extensionOf(pickedName) : pickedName;
    // The copy's path once its name is reserved: an empty file only this attachment writes.
    std::optional<QString> reserved;
    Res<FileModel> added = Repo::addFileTxn(
        db, std::move(file),
        [&](FileModel& row) -> ResV {
            if (const ResV readable = Files::checkSource(picked); readable.isErr()) {
                return readable;
            }
            // Every record of a kind shares one folder, so a name another attachment has is given a free
            // variant (photo (2).jpg) rather than refused; names of stored rows count as taken even when
            // their copy has gone, so that no two rows share a copy.
            FileModel probe = row;
            const Res<QString> wanted = files.resolveFile(probe);
            if (wanted.isErr()) {
                return wanted.upErr<Unit>();
            }
            const QString dir = QFileInfo(*wanted.value()).path();
            const Res<QString> name = Files::reserveFreeName(dir, *row.path, [&db](const QString& candidate) {
                const auto rows = db.query(
                    QStringLiteral("SELECT 1 AS taken FROM files WHERE src = ? LIMIT 1;"), {candidate});
                return rows.isErr() || !rows.value()->empty();
            });
            if (name.isErr()) {
                return name.upErr<Unit>();
            }
            row.path = *name.value();
            reserved = QFileInfo(dir + QLatin1Char('/') + *name.value()).filePath();
            return resOk();
        },
        [&](FileModel& stored) -> ResV {
            const Res<QString> destination = files.resolveFile(stored);
            if (destination.isErr()) {
                return destination.upErr<Unit>();
            }
            // Inside the transaction: a failed copy rolls the row back.
            return Files::uploadNow(picked, *destination.value(), Files::isImagePath(picked), true);
        });
    // A reserved name whose row did not commit would stand empty in the folder.
    if (added.isErr() && reserved) {
        Files::deleteFile(*reserved);
    }
    return added;
}

Res<std::vector<FileModel>> FileRepo::list(Database& db, const FileProv& files, qint64 ownerId,
                                           std::optional<qint64> limit) {
    return listOf(db, files, ownerId, limit, QStringLiteral("files.kind IS NULL"));
}

Res<std::vector<FileModel>> FileRepo::listCodes(Database& db, const FileProv& files, qint64 ownerId,
                                                std::optional<qint64> limit) {
    return listOf(db, files, ownerId, limit, QStringLiteral("files.kind = 1"));
}

Res<FileModel> FileRepo::info(Database& db, const FileProv& files, qint64 id) {
    Res<FileModel> found = Repo::info(
        db, QStringLiteral("files"), id, [](const Row& row) { return FileModel::fromMap(row); },
        {QStringLiteral("id"), QStringLiteral("src"), QStringLiteral("kind")}, {Joins::entityKind()});
    if (found.isErr() || !found.hasValue()) {
        return found;
    }
    FileModel file = *std::move(found).value();
    files.resolveFile(file);
    return resOk(std::move(file));
}

Res<FileModel> FileRepo::update(Database& db, const FileProv& files, FileModel file) {
    const QString missing = QStringLiteral("Missing original path needed to rename the file.");
    if (!file.id) {
        return resErr(missing);
    }
    const Res<FileModel> stored = info(db, files, *file.id);
    if (stored.isErr()) {
        return stored;
    }
    if (!stored.hasValue() || !stored.value()->path) {
        return resErr(missing);
    }
    const QString oldPath = *stored.value()->path;
    const Res<QString> newPath = Files::getRenamePath(oldPath, file.path.value_or(QString()));
    if (newPath.isErr()) {
        return newPath.upErr<FileModel>();
    }
    const auto named = [&](const QString& path) {
        FileModel row;
        row.id = file.id;
        row.path = QFileInfo(path).fileName();
        return row;
    };
    QString destination;
    Res<FileModel> updated = Repo::updateFileTxn(db, named(*newPath.value()), [&](FileModel& row) -> ResV {
        row.kind = stored.value()->kind;
        row.entity = stored.value()->entity;
        const Res<QString> resolved = files.resolveFile(row);
        if (resolved.isErr()) {
            return resolved.upErr<Unit>();
        }
        destination = *resolved.value();
        // What would make the rename fail rolls the row back; the copy itself moves once the row is
        // committed.
        return Files::canRename(oldPath, destination);
    });
    if (updated.isErr()) {
        return updated;
    }
    const ResV moved = Files::rename(oldPath, destination);
    if (moved.isErr()) {
        // The copy kept its name, so the row takes it back.
        Repo::updateFileTxn(db, named(oldPath), [](FileModel&) { return resOk(); });
        return moved.upErr<FileModel>();
    }
    return updated;
}

ResV FileRepo::deleteFile(Database& db, const FileProv& files, qint64 id) {
    const Res<FileModel> stored = info(db, files, id);
    if (stored.isErr()) {
        return stored.upErr<Unit>();
    }
    if (!stored.hasValue()) {
        return resErr(Repo::fetchErr());
    }
    if (const auto& path = stored.value()->path) {
        // The copy goes once the row's deletion is committed, never before.
        const ResV deleted = Repo::deleteFileTxn(db, id, [] { return resOk(); });
        return deleted.isErr() ? deleted : Files::deleteFile(*path);
    }
    const ResV deleted = Repo::deleteFile(db, id);
    if (deleted.isErr()) {
        return deleted;
    }
    return resErr(QStringLiteral("Missing path needed to delete the file, only deleted the database entry."));
}
