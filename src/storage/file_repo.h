#pragma once

#include "core/res.h"
#include "model/entity_model.h"
#include "storage/database.h"
#include "storage/file_prov.h"

#include <optional>
#include <vector>

/*
 * The files attached to records: a row of "files" and a stored copy in the company's Files folder, changed
 * together, each change in one transaction (a failed disk step rolls the row back). Nothing on disk is
 * renamed or deleted before the row's change is committed, and a copy made for a row that did not commit is
 * removed again. Attachments keep the
 * picked file's name, or, when a file or row of that name is in the folder already (every record of a kind
 * shares one), the first free "{name} ({n}){extension}", reserved inside the row's transaction
 * (Files::reserveFreeName); existing copies never move. Codes get a new version 7 UUID name with the picked
 * extension. Holds no state; the file service resolves stored names to paths.
 */
struct FileRepo final {
    // The record carries the picked file's path in `path`, its kind and its owner. The stored record comes
    // back with the stored copy's path.
    static Res<FileModel> add(Database& db, const FileProv& files, FileModel file);
    // The owner's attachments, newest first, paths resolved. A limit of 0 reads all; nothing the default
    // page.
    static Res<std::vector<FileModel>> list(Database& db, const FileProv& files, qint64 ownerId,
                                            std::optional<qint64> limit);
    // The owner's codes, newest first, paths resolved.
    static Res<std::vector<FileModel>> listCodes(Database& db, const FileProv& files, qint64 ownerId,
                                                 std::optional<qint64> limit);
    // The file row with its owner's kind, path resolved; success with nothing when there is none.
    static Res<FileModel> info(Database& db, const FileProv& files, qint64 id);
    // Renames: the record carries its id and the new name (without extension) in `path`; the extension stays.
    static Res<FileModel> update(Database& db, const FileProv& files, FileModel file);
    // The row and its copy; a copy that is already gone is no error.
    static ResV deleteFile(Database& db, const FileProv& files, qint64 id);
};
