#pragma once

#include "core/fres.h"
#include "core/res.h"
#include "io/platform.h"
#include "model/company_model.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

/*
 * Files makes, copies, resizes, renames, deletes and opens the application's folders and files, each with its
 * fixed message on failure. Everything runs on the user-interface thread; only the scaling and encoding of an
 * uploaded image runs on a worker, which is why upload and processImg answer with a future.
 */
struct Files final {
    // The longer side of an uploaded image after resizing.
    static constexpr int maxImageSide = 1440;

    // The application folder, created with its parents when missing.
    static Res<QDir> docsDir();
    // "Company directory already exists at path: {dir}": a new or renamed company's folder is taken.
    static QString takenErr(const QString& dir);
    // The company's folder under its trimmed name: when isNew it must not exist yet, otherwise it must exist.
    // Nothing is created.
    static Res<QDir> companyDir(const std::optional<QString>& name, bool isNew);
    // The company's Templates folder; whether it exists is not checked.
    static Res<QDir> templatesDir(const CompanyModel& company);
    // Refuses, with a message naming it, a path that names something other than a regular file that can be
    // read: a folder, a socket, a pipe, a device, an unreadable file. A missing file is left to the copy.
    static ResV checkSource(const QString& path);
    // Creates the folder with its parents when missing.
    static ResV ensureDir(const QString& path);

    // A name for a new file in the folder (made when missing): the name itself when it is free, else the
    // first free "{base} ({n}){extension}" from n = 2 (photo (2).jpg), its base shortened so that a copy can
    // be written under it. A name
    // counts as free when `taken` does not claim it and no file of that name, in any letter case the system
    // tells apart, is there; the name is then reserved at once by creating an empty file exclusively, so
    // nothing else (another program, another copy of this one) can take it before it is written. The name
    // must be a plain base name (Paths::isPlainName): the file stays in the folder.
    static Res<QString> reserveFreeName(const QString& dir, const QString& name,
                                        const std::function<bool(const QString&)>& taken);
    // Copies the source (refused as checkSource refuses it) to the destination, through processImg when
    // resizing. Without overwrite an existing destination is left as it is and the upload fails. The copy is
    // written with plain permissions (never executable), whatever the source's or a replaced file's.
    static FResV upload(const QString& source, const QString& destination, bool resize, bool overwrite);
    // As upload, but returns once the image work is done, waiting on the worker itself rather than on the
    // event loop. For callers inside an open database transaction: waiting on upload's future there would
    // need the event loop, which would run other work (and other writes) in the middle of the transaction.
    static ResV uploadNow(const QString& source, const QString& destination, bool resize, bool overwrite);
    // Stores the image at the destination with its longer side at most maxImageSide, in the format named by
    // the destination's extension. Images that are small enough, and destinations in a format that can be
    // read but not written, get the source's bytes unchanged.
    static FResV processImg(const QString& source, const QString& destination);

    // The path with its file name replaced by the new name (trimmed) and the old extension. The new name
    // must be a portable file name (Paths::fileName): it may not lead into another folder.
    static Res<QString> getRenamePath(const QString& path, const QString& newName);
    // Whether rename() would find the old file and no file at the new path; its messages.
    static ResV canRename(const QString& oldPath, const QString& newPath);
    static ResV rename(const QString& oldPath, const QString& newPath);
    // Deleting a file that is not there is no error.
    static ResV deleteFile(const QString& path);

    // Opens the file or folder with its default handler. Returns the text to show the user when that fails;
    // the reason goes to the log only.
    static std::optional<QString> launch(Platform& platform, const QString& path, bool isFolder);

    // Lower-case, with the dot.
    static QStringList imageExtensions();
    static bool isImagePath(const QString& path);
};
