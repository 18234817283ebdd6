#include "storage/company_backup.h"

#include "io/files.h"
#include "io/paths.h"
#include "model/company_model.h"
#include "model/entity_model.h"
#include "storage/company_lock.h"
#include "storage/database.h"
#include "storage/joins.h"
#include "storage/schema.h"
#include "storage/sql.h"
#include "storage/staging.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace {

constexpr int backupBusyMs = 10000;
// Kept free on the disk a restore writes to, beyond what the archive expands to.
constexpr qint64 spareBytes = qint64{64} << 20;
constexpr qint64 readChunk = qint64{1} << 20;
constexpr zip_int64_t maxEntries = zip_int64_t{1} << 24;

QString dbName() {
    return QStringLiteral("database.db");
}

// Files of the company folder that are no part of a backup: the database is copied through SQLite, its
// journals and the lock belong to the running copy that has the company open, and the data a document export
// writes beside the templates for the typesetter is made again at each export.
bool isLiveFile(const QString& relative) {
    return relative == dbName() || relative == QStringLiteral("Templates/temp.json") ||
           relative == QStringLiteral("database.db-wal") || relative == QStringLiteral("database.db-shm") ||
           relative == QStringLiteral("database.db-journal") || relative.startsWith(CompanyLock::fileName());
}

// Pictures, documents and archives are compressed already: storing them spares the time for nothing.
bool isCompressed(const QString& name) {
    static const QStringList suffixes = {
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp"),
        QStringLiteral("gif"),  QStringLiteral("heic"), QStringLiteral("pdf"), QStringLiteral("zip"),
        QStringLiteral("gz"),   QStringLiteral("xz"),   QStringLiteral("7z"),  QStringLiteral("mp4"),
        QStringLiteral("docx"), QStringLiteral("xlsx"), QStringLiteral("odt"), QStringLiteral("ods")};
    return suffixes.contains(QFileInfo(name).suffix(), Qt::CaseInsensitive);
}

QString writeErr() {
    return QStringLiteral("Couldn't write the backup.");
}

QString zipText(zip_t* zip) {
    return QString::fromUtf8(zip_strerror(zip));
}

QString zipCodeText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

struct ZipClose {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipClose>;

struct SqliteClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqlitePtr = std::unique_ptr<sqlite3, SqliteClose>;

Res<SqlitePtr> openSqlite(const QString& path, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    SqlitePtr db(raw);
    if (rc != SQLITE_OK || !Database::harden(raw)) {
        return resErr(QStringLiteral("Couldn't open the database."),
                      path + QStringLiteral(": ") +
                          (raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QStringLiteral("out of memory")));
    }
    sqlite3_busy_timeout(raw, backupBusyMs);
    return resOk(std::move(db));
}

// The rows of a one-column statement as text.
Res<QStringList> column(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        return resErr(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    QStringList rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        return resErr(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    return resOk(rows);
}

// A consistent copy of the database as one file: everything committed when the copy began, in one read.
ResV copyDatabase(const QString& from, const QString& to) {
    const Res<SqlitePtr> source = openSqlite(from, SQLITE_OPEN_READWRITE);
    if (source.isErr()) {
        return source.upErr<Unit>();
    }
    const Res<SqlitePtr> target = openSqlite(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (target.isErr()) {
        return target.upErr<Unit>();
    }
    sqlite3* dest = target.value()->get();
    sqlite3_backup* backup = sqlite3_backup_init(dest, "main", source.value()->get(), "main");
    if (!backup) {
        return resErr(writeErr(), QString::fromUtf8(sqlite3_errmsg(dest)));
    }
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK) {
        return resErr(writeErr(),
                      QStringLiteral("database copy: ") + QString::fromUtf8(sqlite3_errstr(stepped)));
    }
    // The copy stands alone: no write-ahead log beside it.
    if (const Res<QStringList> mode = column(dest, "PRAGMA journal_mode = DELETE;"); mode.isErr()) {
        return resErr(writeErr(), *mode.error());
    }
    return resOk();
}

QByteArray manifest(const QString& company) {
    QJsonObject object;
    object.insert(QStringLiteral("format"), QStringLiteral("morvane-backup"));
    object.insert(QStringLiteral("formatVersion"), CompanyBackup::formatVersion);
    object.insert(QStringLiteral("appVersion"), QStringLiteral(MORVANE_VERSION));
    object.insert(QStringLiteral("company"), company);
    object.insert(QStringLiteral("created"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    return QJsonDocument(object).toJson();
}

// Adds a file of the disk under the entry name; the file is read when the archive is closed.
ResV addFile(zip_t* zip, const QString& path, const QString& entry, bool compress) {
    zip_source_t* source = zip_source_file(zip, QFile::encodeName(path).constData(), 0, -1);
    if (!source) {
        return resErr(writeErr(), path + QStringLiteral(": ") + zipText(zip));
    }
    const zip_int64_t index = zip_file_add(zip, entry.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return resErr(writeErr(), entry + QStringLiteral(": ") + zipText(zip));
    }
    zip_set_file_compression(zip, zip_uint64_t(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                             compress ? 1 : 0);
    return resOk();
}

// Every folder and regular file of the company folder but the live database files, links never followed.
ResV addFolder(zip_t* zip, const QString& folder) {
    const QDir root(folder);
    QDirIterator it(folder, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = root.relativeFilePath(path);
        if (info.isSymLink() || isLiveFile(relative)) {
            continue;
        }
        if (info.isDir()) {
            if (zip_dir_add(zip, relative.toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0) {
                return resErr(writeErr(), relative + QStringLiteral(": ") + zipText(zip));
            }
            continue;
        }
        if (!info.isFile()) {
            continue;
        }
        if (const ResV added = addFile(zip, path, relative, !isCompressed(relative)); added.isErr()) {
            return added;
        }
    }
    return resOk();
}

QString notBackupErr() {
    return QStringLiteral("This file is not a Morvane backup.");
}

QString damagedErr() {
    return QStringLiteral("The backup is damaged and can't be restored.");
}

QString restoreErr(const QString& why) {
    return QStringLiteral("The backup can't be restored. ") + why;
}

QString newerErr(const BackupInfo& info) {
    // The version comes from the archive: shown only as long as a version number can be.
    constexpr qsizetype longest = 20;
    const QString version = info.appVersion.simplified();
    return QStringLiteral("This backup was made by a newer version of Morvane (") +
           (version.size() > longest ? version.left(longest) + QChar(0x2026) : version) +
           QStringLiteral("). Update Morvane to restore it.");
}

Res<ZipPtr> openArchive(const QString& archive) {
    int code = 0;
    zip_t* raw = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!raw) {
        return resErr(code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS ? notBackupErr() : damagedErr(),
                      archive + QStringLiteral(": ") + zipCodeText(code));
    }
    return resOk(ZipPtr(raw));
}

Res<BackupInfo> readManifest(zip_t* zip) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    const QByteArray name = CompanyBackup::manifestName().toUtf8();
    constexpr zip_uint64_t maxManifest = 65536;
    if (zip_stat(zip, name.constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        stat.size > maxManifest) {
        return resErr(notBackupErr(), QStringLiteral("no manifest"));
    }
    zip_file_t* file = zip_fopen(zip, name.constData(), 0);
    if (!file) {
        return resErr(damagedErr(), zipText(zip));
    }
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    if (read != zip_int64_t(stat.size)) {
        return resErr(damagedErr(), QStringLiteral("manifest unreadable"));
    }
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    if (object.value(QStringLiteral("format")).toString() != QStringLiteral("morvane-backup")) {
        return resErr(notBackupErr(), QStringLiteral("not a backup manifest"));
    }
    BackupInfo info;
    info.formatVersion = object.value(QStringLiteral("formatVersion")).toInt();
    info.appVersion = object.value(QStringLiteral("appVersion")).toString();
    info.company = object.value(QStringLiteral("company")).toString();
    info.created =
        QDateTime::fromString(object.value(QStringLiteral("created")).toString(), Qt::ISODateWithMs);
    if (info.formatVersion < 1) {
        return resErr(notBackupErr(), QStringLiteral("no format version"));
    }
    if (info.formatVersion > CompanyBackup::formatVersion) {
        return resErr(newerErr(info));
    }
    return resOk(std::move(info));
}

// An entry to write, by its checked relative name.
struct Entry {
    zip_uint64_t index;
    QString name;
    bool folder;
    zip_uint64_t size;
};

QString unsafeErr(const QString& name) {
    return QStringLiteral("The backup holds an entry that can't be restored safely: \"") + name +
           QStringLiteral("\".");
}

// The name as a relative path inside the new folder, or why it is refused.
Res<Entry> checkEntry(zip_t* zip, zip_uint64_t index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
        !(stat.valid & ZIP_STAT_SIZE)) {
        return resErr(damagedErr(), zipText(zip));
    }
    const QString name = QString::fromUtf8(stat.name);
    const bool folder = name.endsWith(QLatin1Char('/'));
    const QString path = folder ? name.chopped(1) : name;
    const QStringList parts = path.split(QLatin1Char('/'));
    const bool badPart = std::any_of(parts.cbegin(), parts.cend(), [](const QString& part) {
        return part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral("..");
    });
    // Only "/" separates folders here: a backslash or a colon is part of a name, as the backup found it.
    const bool absolute = name.startsWith(QLatin1Char('/')) || name.contains(QChar());
    if (path.isEmpty() || badPart || absolute) {
        return resErr(unsafeErr(name));
    }
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0) {
        return resErr(damagedErr(), zipText(zip));
    }
    if (system == ZIP_OPSYS_UNIX) {
        const mode_t type = mode_t(attributes >> 16) & S_IFMT;
        if (type != 0 && type != S_IFREG && type != S_IFDIR) {
            return resErr(unsafeErr(name));
        }
    }
    return resOk(Entry{index, path, folder, stat.size});
}

// Writes the entry through the buffer, which every entry of a restore shares.
ResV extract(zip_t* zip, const Entry& entry, const QString& path, std::vector<char>& buffer) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return resErr(damagedErr(), path + QStringLiteral(": ") + out.errorString());
    }
    zip_file_t* file = zip_fopen_index(zip, entry.index, 0);
    if (!file) {
        return resErr(damagedErr(), entry.name + QStringLiteral(": ") + zipText(zip));
    }
    zip_uint64_t total = 0;
    zip_int64_t read = 0;
    while ((read = zip_fread(file, buffer.data(), buffer.size())) > 0) {
        total += zip_uint64_t(read);
        // The reader stops at the size the archive states; more would be a damaged entry.
        if (total > entry.size || out.write(buffer.data(), read) != read) {
            zip_fclose(file);
            return resErr(damagedErr(), entry.name + QStringLiteral(": ") + out.errorString());
        }
    }
    const QString failure = read < 0 ? QString::fromUtf8(zip_file_strerror(file)) : QString();
    zip_fclose(file);
    if (read < 0 || total != entry.size) {
        return resErr(damagedErr(), entry.name + QStringLiteral(": ") + failure);
    }
    return out.flush() ? resOk() : resErr(damagedErr(), out.errorString());
}

// The attachments, codes and logo the database names that the restored folder does not hold, relative to
// it; `company` is the name the folder takes.
Res<QStringList> missingFiles(Database& db, const QString& folder, const QString& company) {
    const Res<QString> home = Paths::companyDir(company);
    if (home.isErr()) {
        return home.upErr<QStringList>();
    }
    const QDir root(*home.value());
    QStringList stored;
    const auto files =
        db.query(Sql(QStringLiteral("files"))
                     .select({{QStringLiteral("id"), QStringLiteral("src"), QStringLiteral("kind")},
                              {},
                              {Joins::entityKind()}})
                     .orderBy(QStringLiteral("files.id"))
                     .build());
    const auto logo = db.query(QStringLiteral("SELECT logo_src FROM company WHERE id = 1;"));
    if (files.isErr() || logo.isErr()) {
        return resErr(QStringLiteral("The backed up database is damaged and can't be restored."),
                      files.errorText() + logo.errorText());
    }
    for (const Row& row : *files.value()) {
        const FileModel file = FileModel::fromMap(row);
        const Res<QString> dir = Paths::filesDir(
            company, file.entity ? std::optional<EntityKind>(file.entity->kind()) : std::nullopt, file.kind);
        const Res<QString> path =
            dir.isErr() ? dir : Paths::joinStored(*dir.value(), file.path.value_or(QString()));
        // A stored name that leads out of its folder names nothing the restore could hold.
        stored << (path.isOk() ? root.relativeFilePath(*path.value()) : file.path.value_or(QString()));
    }
    for (const Row& row : *logo.value()) {
        CompanyModel named;
        named.name = company;
        named.logoSrc = CompanyModel::fromMap(row).logoSrc;
        if (const std::optional<QString> relative = Paths::logoRelative(named)) {
            stored << relative->mid(1);
        }
    }
    QStringList missing;
    for (const QString& relative : stored) {
        if (!QFileInfo(QDir(folder).filePath(relative)).isFile() && !missing.contains(relative)) {
            missing << relative;
        }
    }
    return resOk(missing);
}

// Whether the restored database is whole and exactly a company this application makes for its version;
// the files it names that the folder lacks.
Res<QStringList> checkDatabase(const QString& folder, const QString& company, const BackupInfo& info) {
    const QString path = QDir(folder).filePath(dbName());
    if (!QFileInfo(path).isFile()) {
        return resErr(notBackupErr(), QStringLiteral("no database in the archive"));
    }
    const Res<std::shared_ptr<Database>> opened = Database::openDetached(path);
    if (opened.isErr()) {
        return resErr(QStringLiteral("The backed up database is damaged and can't be restored."),
                      opened.errorText());
    }
    Database& db = **opened.value();
    const auto check = db.query(QStringLiteral("PRAGMA integrity_check;"));
    QStringList problems;
    for (const Row& row : check.value().value_or(std::vector<Row>{})) {
        const DbValue said = row.value(QStringLiteral("integrity_check"));
        const auto* text = std::get_if<QString>(&said);
        problems << (text ? *text : QString());
    }
    if (check.isErr() || problems != QStringList{QStringLiteral("ok")}) {
        return resErr(QStringLiteral("The backed up database is damaged and can't be restored."),
                      check.isErr() ? check.errorText() : problems.join(QLatin1Char('\n')));
    }
    if (const ResV ours = Schema::verify(db); ours.isErr()) {
        return resErr(*ours.error() == Schema::newerErr() ? newerErr(info) : restoreErr(ours.errorText()));
    }
    const auto own = db.query(QStringLiteral("SELECT id FROM company WHERE id = 1;"));
    if (own.isErr() || own.value()->empty()) {
        return resErr(notBackupErr(), QStringLiteral("no company record"));
    }
    Res<QStringList> missing = missingFiles(db, folder, company);
    if (const ResV closed = db.close(); closed.isErr()) {
        return resErr(QStringLiteral("The backed up database is damaged and can't be restored."),
                      closed.errorText());
    }
    return missing;
}

} // namespace

ResV CompanyBackup::write(const QString& companyFolder, const QString& company, const QString& archive) {
    // The copy of the database waits in the system's temporary folder, never in the user's folders, where a
    // copy that ended half-way would leave it.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        return resErr(writeErr(), scratch.errorString());
    }
    const QString copy = scratch.filePath(dbName());
    if (const ResV copied = copyDatabase(QDir(companyFolder).filePath(dbName()), copy); copied.isErr()) {
        return copied;
    }

    int code = 0;
    ZipPtr zip(zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!zip) {
        return resErr(writeErr(), archive + QStringLiteral(": ") + zipCodeText(code));
    }
    const QByteArray about = manifest(company);
    zip_source_t* aboutSource =
        zip_source_buffer(zip.get(), about.constData(), zip_uint64_t(about.size()), 0);
    if (!aboutSource ||
        zip_file_add(zip.get(), manifestName().toUtf8().constData(), aboutSource, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(aboutSource);
        return resErr(writeErr(), zipText(zip.get()));
    }
    // Stored as it is: deflating a large database takes several times as long as copying it.
    if (const ResV added = addFile(zip.get(), copy, dbName(), false); added.isErr()) {
        return added;
    }
    if (const ResV added = addFolder(zip.get(), companyFolder); added.isErr()) {
        return added;
    }
    // The archive is written to a temporary file beside it and renamed over the path when complete.
    if (zip_close(zip.get()) != 0) {
        return resErr(writeErr(), archive + QStringLiteral(": ") + zipText(zip.get()));
    }
    static_cast<void>(zip.release());
    return resOk();
}

Res<BackupInfo> CompanyBackup::read(const QString& archive) {
    const Res<ZipPtr> zip = openArchive(archive);
    if (zip.isErr()) {
        return zip.upErr<BackupInfo>();
    }
    return readManifest(zip.value()->get());
}

Res<QStringList> CompanyBackup::restore(const QString& archive, const QString& target, qint64 limit) {
    const Res<ZipPtr> opened = openArchive(archive);
    if (opened.isErr()) {
        return opened.upErr<QStringList>();
    }
    zip_t* zip = opened.value()->get();
    const Res<BackupInfo> info = readManifest(zip);
    if (info.isErr()) {
        return info.upErr<QStringList>();
    }

    // Every entry is checked before anything is written.
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    std::vector<Entry> entries;
    entries.reserve(size_t(std::max<zip_int64_t>(count, 0)));
    if (count > maxEntries) {
        return resErr(QStringLiteral("The backup holds too many files to be restored."),
                      QStringLiteral("%1 entries").arg(count));
    }
    // Each size counts at most twice the largest restorable backup: the sum of up to maxEntries cannot
    // overflow.
    zip_uint64_t expanded = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        Res<Entry> entry = checkEntry(zip, zip_uint64_t(i));
        if (entry.isErr()) {
            return entry.upErr<QStringList>();
        }
        // The manifest stays in the archive; journals or a lock of the running copy that made it are no data.
        const QString& name = entry.value()->name;
        if (name == manifestName() || (name != dbName() && isLiveFile(name))) {
            continue;
        }
        expanded += std::min<zip_uint64_t>(entry.value()->size, zip_uint64_t(maxExpandedBytes) * 2);
        entries.push_back(std::move(*entry.value()));
    }
    const QString parent = QFileInfo(target).absolutePath();
    const qint64 free = QStorageInfo(parent).bytesAvailable();
    if (expanded > zip_uint64_t(limit) || (free >= 0 && expanded + spareBytes > zip_uint64_t(free))) {
        return resErr(QStringLiteral("The backup would expand to %1 MB, more than can be restored here.")
                          .arg(expanded >> 20),
                      QStringLiteral("%1 bytes free").arg(free));
    }
    // Refused before anything is unpacked; the rename into place checks again.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        return resErr(Files::takenErr(target));
    }

    Staging staging(parent, stagingPrefix());
    if (!staging.isValid()) {
        return resErr(QStringLiteral("Could not create Company directory at: ") + target + QLatin1Char('.'));
    }
    const QDir root(staging.path());
    // One buffer for every entry, no larger than the largest entry needs.
    zip_uint64_t largest = 0;
    for (const Entry& entry : entries) {
        largest = std::max(largest, entry.size);
    }
    std::vector<char> buffer(size_t(std::clamp<zip_uint64_t>(largest, 1, readChunk)));
    for (const Entry& entry : entries) {
        const QString path = root.filePath(entry.name);
        if (entry.folder) {
            if (!QDir().mkpath(path)) {
                return resErr(damagedErr(), QStringLiteral("couldn't make folder ") + path);
            }
            continue;
        }
        if (!QDir().mkpath(QFileInfo(path).path())) {
            return resErr(damagedErr(), QStringLiteral("couldn't make folder for ") + path);
        }
        if (const ResV written = extract(zip, entry, path, buffer); written.isErr()) {
            return written.upErr<QStringList>();
        }
    }
    Res<QStringList> missing = checkDatabase(staging.path(), QFileInfo(target).fileName(), *info.value());
    if (missing.isErr()) {
        return missing;
    }
    if (!staging.moveTo(target)) {
        return resErr(Files::takenErr(target));
    }
    return missing;
}
