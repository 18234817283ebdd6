#pragma once

#include "core/res.h"

#include <QDateTime>
#include <QString>

// What a backup archive says about itself (its manifest).
struct BackupInfo final {
    int formatVersion = 0;
    QString appVersion;
    QString company;
    QDateTime created;
};

/*
 * Backups of a company: one zip archive holding a manifest, a consistent copy of the database (SQLite's
 * online backup, so the company may be open and written meanwhile) and every other file of the company
 * folder (templates, attachments, codes, logo). Restoring reads such an archive into a new company folder.
 * Both run on any thread (a worker, so that a large company does not hold up the window); they touch no
 * connection of the Database registry.
 */
struct CompanyBackup final {
    static constexpr int formatVersion = 1;
    static QString manifestName() { return QStringLiteral("morvane-backup.json"); }
    // A backup never expands beyond this, whatever the free space.
    static constexpr qint64 maxExpandedBytes = qint64{64} << 30;

    // Writes the archive of the company folder at `archive` (replacing a file there only once the archive is
    // complete); nothing is left at that path when it fails.
    static ResV write(const QString& companyFolder, const QString& company, const QString& archive);

    // The manifest of the archive; fails when it is no backup or one of a newer format.
    static Res<BackupInfo> read(const QString& archive);

    // Restores the archive into the new folder `target` (which must not exist), through a hidden staging
    // folder beside it that is renamed into place once the database passed its checks: whole (SQLite's
    // integrity check) and holding exactly the schema this application makes for the database's version
    // (Schema::verify), nothing more. Refuses, before writing anything, an archive with an entry that would
    // land outside the folder (an absolute path, "..", a symbolic link or another special file) or that
    // would expand beyond the limit or the free space. A failure leaves nothing behind. The answer lists the
    // attachments, codes and logo the database names that the archive did not hold (relative to the folder):
    // the company is restored without them.
    static Res<QStringList> restore(const QString& archive, const QString& target,
                                    qint64 limit = maxExpandedBytes);

    // The prefix of the hidden folders restores stage in.
    static QString stagingPrefix() { return QStringLiteral(".restoring-"); }
};
