/*
 * Keeps each company as one folder holding a database and its templates, and creates, lists,
 * opens, renames and deletes these folders. The folder name and the company name in the database
 * must agree, so the methods that create or rename take the name back from the resolved folder
 * path before storing it. A new company is assembled in a staging folder and moved into place
 * last. Renaming and deleting take the folder's CompanyLock before changing anything. Opening goes
 * through openDb, which migrates older databases, and a connection handed out there is the
 * caller's to close. Failures travel back as Res values, so each step checks the one before it.
 */
#include "storage/company_repo.h"

#include "core/logger.h"
#include "io/assets.h"
#include "io/files.h"
#include "io/paths.h"
#include "model/address_model.h"
#include "model/msg.h"
#include "storage/company_backup.h"
#include "storage/company_lock.h"
#include "storage/entity_repo.h"
#include "storage/joins.h"
#include "storage/repo.h"
#include "storage/schema.h"
#include "storage/sql.h"
#include "storage/staging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace {

constexpr Argb defaultColor = 0xFFA67DE8;
// The row uploadLogo writes to. The ids getCompanies hands out are list positions and have nothing
// to do with it.
constexpr qint64 companyId = 1;
constexpr qint64 settingsId = 1;

QString templatesFolder() {
    return QStringLiteral("Templates");
}

QString dirErr(const QString& path) {
    return QStringLiteral("Could not create Company directory at: ") + path + QLatin1Char('.');
}

QString companyIdMissing() {
    return QStringLiteral("Company id is missing");
}

// The default template of that file name, written to the path.
ResV writeTemplate(const QString& path) {
    // The bundled default is picked by the last part of the target path, so the path must end in a
    // file name that exists among the assets: ".../Templates/invoice.typ" loads
    // "assets/typst/invoice.typ".
    const Res<QByteArray> bytes = Assets::load(QStringLiteral("assets/typst/") + QFileInfo(path).fileName());
    if (bytes.isErr()) {
        return bytes.upErr<Unit>();
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves a template that was already there untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes.value()) != bytes.value()->size() ||
        !file.commit()) {
        return resErr(QStringLiteral("Couldn't write template file at: ") + path + QLatin1Char('.'),
                      file.errorString());
    }
    return resOk();
}

// Each name serves three times: as the asset to load, as the file name in the company's folder and
// as the key into retiredDefaults.
QStringList templateNames() {
    return {QStringLiteral("invoice.typ"), QStringLiteral("delivery_note.typ")};
}

// The SHA-256 of the default templates earlier versions wrote, by file name.
const QHash<QString, QList<QByteArray>>& retiredDefaults() {
    // Decoded from hex because QCryptographicHash::result() returns the 32 raw bytes, and the
    // comparison is byte for byte. When a default template changes, the hash of the outgoing text
    // has to be added here, or the unedited copies of it will not be renewed.
    static const QHash<QString, QList<QByteArray>> all{
        {QStringLiteral("invoice.typ"),
         {QByteArray::fromHex("ba2568419c81844786f6066f95617e98c363efd7d35237c54132e0d29b81f7f9"),
          QByteArray::fromHex("d0fee6d8a37dd2617fd3d2abe10088d5cc72f51ef12572dc85c01b715245fe37")}},
        {QStringLiteral("delivery_note.typ"),
         {QByteArray::fromHex("b0b5e12153dbdaeeef71562f2f109862af7bdf5efbe6599b25471c0800299ccd"),
          QByteArray::fromHex("57a8535147eb35817defaa078cf90efb4cb003dc859c7a3d22f2c26d6d66eab1")}},
    };
    return all;
}

// Writes the default templates into the new company's Templates folder.
ResV writeTemplates(const QString& templatesDir) {
    for (const QString& name : templateNames()) {
        const ResV written = writeTemplate(templatesDir + QLatin1Char('/') + name);
        if (written.isErr()) {
            return written;
        }
    }
    return resOk();
}

AddressModel headquarters() {
    AddressModel address;
    address.name = QStringLiteral("Headquarters");
    address.note = QStringLiteral("This your main physical address of operation!");
    RelationModel own;
    own.kind = RelationKind::own;
    address.relation = own;
    return address;
}

} // namespace

// A file that exists is left alone whatever it holds, so this never overwrites a user's edits;
// replacing old defaults is the job of renewUneditedTemplates.
ResV CompanyRepo::ensureTemplate(const QString& path) {
    if (QFileInfo::exists(path)) {
        return resOk();
    }
    // QSaveFile does not create folders, so the parent has to exist before the template is
    // written. mkpath also succeeds when it already does.
    if (!QDir().mkpath(QFileInfo(path).path())) {
        return resErr(QStringLiteral("Couldn't write template file at: ") + path + QLatin1Char('.'));
    }
    return writeTemplate(path);
}

// Tells an untouched template from an edited one by its content alone: a file whose SHA-256 is
// listed in retiredDefaults is byte for byte an old default and may be replaced. With any other
// hash it stays, so a change of a single character is enough to keep it. The first read or write
// error ends the loop, and templates renewed before it stay renewed.
ResV CompanyRepo::renewUneditedTemplates(const CompanyModel& company) {
    for (const QString& name : templateNames()) {
        const Res<QString> path = Paths::templatesDir(company.name.value_or(QString()), name);
        if (path.isErr()) {
            return path.upErr<Unit>();
        }
        QFile file(*path.value());
        if (!file.open(QIODevice::ReadOnly)) {
            // Not made yet: ensureTemplate writes today's default on first use.
            continue;
        }
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!hash.addData(&file)) {
            return resErr(QStringLiteral("Couldn't read file at path ") + *path.value(), file.errorString());
        }
        // Closed before writeTemplate replaces the file, since some systems refuse to replace one
        // that is still open.
        file.close();
        // A name without an entry yields an empty list, which contains nothing, so such a template
        // is never overwritten.
        if (retiredDefaults().value(name).contains(hash.result())) {
            if (const ResV written = writeTemplate(*path.value()); written.isErr()) {
                return written;
            }
            logger().info(QStringLiteral("Unedited template renewed: ") + *path.value());
        }
    }
    return resOk();
}

// Runs the whole script as one transaction, so the database gets either the full schema or none of
// it. The script must not begin or commit a transaction itself, because SQLite does not nest them.
ResV CompanyRepo::createSchema(Database& db) {
    const Res<QString> script = Assets::loadText(QStringLiteral("assets/sql/init.sql"));
    if (script.isErr()) {
        return resErr(QStringLiteral("Could not load database initialization from root bundle."));
    }
    if (db.exec(QStringLiteral("BEGIN IMMEDIATE;\n") + *script.value() + QStringLiteral("\nCOMMIT;"))
            .isErr()) {
        // If BEGIN itself failed there is no transaction, and a ROLLBACK would be an error of its
        // own. A statement failing midway leaves one open, which has to be undone here.
        if (db.inTransaction()) {
            db.exec(QStringLiteral("ROLLBACK;"));
        }
        return resErr(QStringLiteral("Could not execute initial database migration."));
    }
    return resOk();
}

Res<CompanyModel> CompanyRepo::add(CompanyModel company, const Database::CreationStep& schema) {
    const Res<QDir> folder = Files::companyDir(company.name, true);
    if (folder.isErr()) {
        return folder.upErr<CompanyModel>();
    }
    const QString dir = folder.value()->path();
    // The resolved folder decides the name, so the record stored below matches the folder even if
    // resolving changed what was asked for.
    company.name = QFileInfo(dir).fileName();
    // The company is built in a hidden folder beside its final place and renamed into place when complete, so
    // an interrupted creation never leaves a company that lists but cannot be opened. Folders whose name
    // starts with a dot are not listed as companies.
    Staging staging(QFileInfo(dir).path(), stagingPrefix());
    if (!staging.isValid()) {
        return resErr(dirErr(dir));
    }
    const QString templates = staging.path() + QLatin1Char('/') + templatesFolder();
    if (!QDir().mkpath(templates)) {
        // The error names the final path rather than the staging one, which is hidden and means
        // nothing to the user.
        return resErr(dirErr(dir + QLatin1Char('/') + templatesFolder()));
    }
    const ResV written = writeTemplates(templates);
    if (written.isErr()) {
        return written.upErr<CompanyModel>();
    }

    const auto opened = Database::open(staging.path() + QStringLiteral("/database.db"), schema);
    if (opened.isErr()) {
        return resErr(
            QStringLiteral("Could not create company database, possible database initialization error."));
    }
    const std::shared_ptr<Database> db = *opened.value();
    // For failures while the database is open: closes the connection first, so no open file is
    // left in the staging folder when the function returns.
    const auto fail = [&](const QString& message) -> Res<CompanyModel> {
        db->close();
        return resErr(message);
    };

    SettingsModel settings;
    settings.color = defaultColor;
    const Res<SettingsModel> storedSettings = Repo::add(*db, QStringLiteral("settings"), settings);
    if (storedSettings.isErr()) {
        return fail(storedSettings.errorText());
    }
    const Res<CompanyModel> stored = EntityRepo::addTxn(*db, company);
    if (stored.isErr()) {
        return fail(stored.errorText());
    }
    // The address reads as own without a relations row.
    const Res<AddressModel> address = EntityRepo::addTxn(*db, headquarters());
    if (address.isErr()) {
        return fail(address.errorText());
    }
    // Closed before the move because SQLite finds its journal files by the path the database was
    // opened with, and that path is gone once the folder is renamed.
    if (db->close().isErr()) {
        return fail(QStringLiteral("Error while closing company database."));
    }
    if (!staging.moveTo(dir)) {
        return resErr(dirErr(dir));
    }
    return stored;
}

// The lock lives only in this call, so it is let go as soon as the rename has succeeded or failed.
// updateCompany calls renameLocked directly because it needs the lock for longer.
Res<CompanyModel> CompanyRepo::renameDirectory(CompanyModel company, const QString& oldName) {
    std::unique_ptr<CompanyLock> lock;
    return renameLocked(std::move(company), oldName, lock);
}

// Hands the lock to the caller through `lock`, also when the name is unchanged or the rename then
// fails; it stays empty only if an error comes before or while taking it. The returned company
// carries the name of the resolved folder, which may differ from the name passed in.
Res<CompanyModel> CompanyRepo::renameLocked(CompanyModel company, const QString& oldName,
                                            std::unique_ptr<CompanyLock>& lock) {
    if (!company.name || company.name->trimmed().isEmpty()) {
        return resErr(QStringLiteral("New company name is missing"));
    }
    const Res<QString> from = Paths::companyDir(oldName);
    if (from.isErr()) {
        return from.upErr<CompanyModel>();
    }
    const Res<QString> to = Paths::companyDir(*company.name);
    if (to.isErr()) {
        return to.upErr<CompanyModel>();
    }
    company.name = QFileInfo(*to.value()).fileName();
    // Taken before anything changes and kept by the caller: no running copy has the company open meanwhile.
    Res<std::unique_ptr<CompanyLock>> locked = CompanyLock::take(*from.value());
    if (locked.isErr()) {
        return locked.upErr<CompanyModel>();
    }
    lock = *std::move(locked).value();
    if (*from.value() == *to.value()) {
        return resOk(std::move(company));
    }
    // A name that differs only in case is the same folder on a case-insensitive file system.
    const QFileInfo target(*to.value());
    const bool sameFolder =
        target.exists() && target.canonicalFilePath() == QFileInfo(*from.value()).canonicalFilePath();
    // exists() follows links and is false for a dangling one, so isSymLink() is asked as well: a
    // broken link still occupies the name. Renaming "Acme" to "ACME" where "ACME" is a separate
    // folder gives two canonical paths, so sameFolder is false and the rename is refused.
    if ((target.exists() || target.isSymLink()) && !sameFolder) {
        return resErr(Files::takenErr(*to.value()));
    }
    if (!QDir().rename(*from.value(), *to.value())) {
        return resErr(QStringLiteral("Couldn't rename company folder in file system, it may be open or in "
                                     "use by another process."),
                      *from.value() + QStringLiteral(" -> ") + *to.value());
    }
    return resOk(std::move(company));
}

// Deletes in two passes around the lock. An error in the first pass returns at once: what was
// removed stays removed, the rest remains, and the lock is let go as it leaves scope.
ResV CompanyRepo::deleteCompany(const CompanyModel& company) {
    const Res<QDir> folder = Files::companyDir(company.name, false);
    if (folder.isErr()) {
        return folder.upErr<Unit>();
    }
    const QString dir = folder.value()->path();
    // A link is not a company folder: deleting through it would delete whatever it points at.
    if (QFileInfo(dir).isSymLink()) {
        return resErr(QStringLiteral("Company directoy doesn't exist at path: ") + dir,
                      QStringLiteral("refused to delete through a symbolic link: ") + dir);
    }
    const Res<std::unique_ptr<CompanyLock>> lock = CompanyLock::take(dir);
    if (lock.isErr()) {
        return lock.upErr<Unit>();
    }
    const QString failed = QStringLiteral("Couldn't delete company directory at path: ") + dir +
                           QStringLiteral(", it could be used by another process.");
    // Everything but the lock goes while it is held, so no running copy opens the company half-deleted; the
    // folder itself goes once the lock has gone with it.
    const QFileInfoList entries = QDir(dir).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    // The listing asks for hidden and system entries too, which takes in dot files and broken
    // links; without them the first pass would leave these behind.
    for (const QFileInfo& entry : entries) {
        if (entry.fileName() == CompanyLock::fileName()) {
            continue;
        }
        // isDir() follows links, so a link to a folder counts as one. The isSymLink() check sends
        // it to QFile::remove, which deletes the link and not the contents of the folder it points
        // at.
        const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                 : QFile::remove(entry.filePath());
        if (!removed) {
            return resErr(failed, entry.filePath());
        }
    }
    (*lock.value())->release();
    // Normally only the empty folder is left by now; removing recursively also takes whatever
    // appeared in it since the listing.
    if (!QDir(dir).removeRecursively()) {
        return resErr(failed);
    }
    return resOk();
}

QStringList CompanyRepo::companyNames(QStringList folders) {
    // No company name starts with a dot, and half-built companies (".creating-…") are named so on purpose.
    folders.removeIf([](const QString& name) { return name.startsWith(QLatin1Char('.')); });
    return folders;
}

// Lists companies by folder name alone, without opening a database, so a folder that holds none is
// listed too and fails only in openDb.
Res<std::vector<CompanyModel>> CompanyRepo::getCompanies() {
    const Res<QDir> docs = Files::docsDir();
    if (docs.isErr()) {
        return docs.upErr<std::vector<CompanyModel>>();
    }
    // Hidden folders are read too: whether a folder is hidden depends on the system, its name does not.
    const QStringList folders = docs.value()->entryList(
        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::NoSort);
    Staging::removeAbandoned(*docs.value(), {stagingPrefix(), CompanyBackup::stagingPrefix()},
                             abandonedAfterSecs);
    QStringList names = companyNames(folders);
    // Ignores case first, then falls back to the exact comparison so that names differing only in
    // case have a fixed order although the listing is unsorted. "beta", "alpha", "Alpha" becomes
    // "Alpha", "alpha", "beta": the first two tie without case, and "A" (65) sorts before "a"
    // (97).
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    std::vector<CompanyModel> companies;
    companies.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        CompanyModel company;
        // A position in this list, starting at 0, and not the id of a database row. It shifts when
        // a company is added or removed, and getCompany and updateCompany take 0 as a missing id.
        company.id = i;
        company.name = names.at(i);
        companies.push_back(std::move(company));
    }
    return resOk(std::move(companies));
}

Res<std::shared_ptr<Database>> CompanyRepo::openDb(const CompanyModel& company) {
    const Res<QString> path = Paths::companyDb(company.name.value_or(QString()));
    if (path.isErr()) {
        return path.upErr<std::shared_ptr<Database>>();
    }
    // Opening never creates a database: a folder without one is left as it was.
    const QFileInfo file(*path.value());
    if (!file.isFile()) {
        return resErr(QStringLiteral("No company database in folder at path: ") + file.absolutePath());
    }
    // Read from the file's header first: a database of a newer version is left exactly as it is.
    if (const std::optional<qint64> version = Schema::fileVersion(*path.value());
        version && *version > Schema::version) {
        return resErr(Schema::newerErr());
    }
    const auto opened = Database::openExisting(*path.value());
    if (opened.isErr()) {
        return resErr(QStringLiteral("Could't open company database. SQLite: ") + opened.errorText());
    }
    if (const ResV migrated = Schema::migrate(**opened.value()); migrated.isErr()) {
        return migrated.upErr<std::shared_ptr<Database>>();
    }
    return opened;
}

// A failed query and an absent row give the same error, so callers cannot tell them apart.
Res<CompanyModel> CompanyRepo::getCompany(Database& db, qint64 id) {
    if (id == 0) {
        return resErr(companyIdMissing());
    }
    const QString sql =
        Sql(QStringLiteral("company"), EntityKindExt::toPrefix(EntityKind::company))
            .select({{QStringLiteral("*")}, {}, EntityKindExt::toJoins(EntityKind::company, true)})
            .whereId()
            .limit1()
            .build();
    const auto rows = db.query(sql, {id});
    if (rows.isErr() || rows.value()->empty()) {
        return resErr(Msg::dbFetchModErr(EntityKind::company, false));
    }
    return resOk(CompanyModel::fromMap(rows.value()->front()));
}

// Writes the record only, through a connection that is already open, and leaves the folder alone.
// A changed name has to go through the overload taking the old name, or folder and record drift
// apart.
Res<CompanyModel> CompanyRepo::updateCompany(Database& db, CompanyModel company) {
    if (company.id.value_or(0) == 0) {
        return resErr(companyIdMissing());
    }
    return EntityRepo::updateTxn(db, std::move(company));
}

// Renames the folder first, then writes the record into the database at its new place. The two
// cannot share one transaction, so a failure after the rename is answered by moving the folder
// back. Since the lock is taken here, the company must not already be open in this or another
// running copy.
Res<CompanyModel> CompanyRepo::updateCompany(CompanyModel company, const QString& oldName) {
    if (company.id.value_or(0) == 0) {
        return resErr(companyIdMissing());
    }
    // Held until the record is written and the folder, if need be, renamed back.
    std::unique_ptr<CompanyLock> lock;
    const Res<CompanyModel> renamed = renameLocked(company, oldName, lock);
    if (renamed.isErr()) {
        return renamed;
    }
    // Does nothing when both names resolve to the same folder, as no move took place then. A
    // failure to move back is only logged, so the caller still receives the error that caused it.
    const auto renameBack = [&] {
        const Res<QString> from = Paths::companyDir(*renamed.value()->name);
        const Res<QString> to = Paths::companyDir(oldName);
        if (from.isOk() && to.isOk() && *from.value() != *to.value() &&
            !QDir().rename(*from.value(), *to.value())) {
            logger().error(QStringLiteral("Couldn't rename company folder back to ") + *to.value());
        }
    };
    // The name as resolved, needed both for openDb to find the renamed folder and for the record
    // to match it.
    company.name = renamed.value()->name;
    const auto opened = openDb(company);
    if (opened.isErr()) {
        renameBack();
        return opened.upErr<CompanyModel>();
    }
    const std::shared_ptr<Database> db = *opened.value();
    const Res<CompanyModel> updated = EntityRepo::updateTxn(*db, company);
    // Closed before a possible renameBack, so the folder does not move under an open database. A
    // close error is only logged, because the outcome of the update is already known.
    if (db->close().isErr()) {
        logger().error(QStringLiteral("Error while closing company database."));
    }
    if (updated.isErr()) {
        renameBack();
    }
    return updated;
}

Res<QString> CompanyRepo::uploadLogo(Database& db, const FileModel& file, const QString& destination) {
    if (!file.path || file.path->isEmpty()) {
        return resErr(QStringLiteral("Missing local image path."));
    }
    CompanyModel logo;
    logo.id = companyId;
    // Only the file name is stored, without its folder, so the entry stays right when the company
    // folder is renamed.
    logo.logoSrc = QFileInfo(destination).fileName();
    const Res<CompanyModel> updated = EntityRepo::updateTxn<CompanyModel>(db, logo, [&](CompanyModel&) {
        // Waited for inside the transaction: the logo name must roll back when the copy fails.
        return Files::uploadNow(*file.path, destination, true, true);
    });
    if (updated.isErr()) {
        return updated.upErr<QString>();
    }
    return resOk(destination);
}

// Settings are a single row with a fixed id, the one add() stores when the company is created.
Res<SettingsModel> CompanyRepo::getSettings(Database& db) {
    return Repo::info(db, QStringLiteral("settings"), settingsId,
                      [](const Row& row) { return SettingsModel::fromMap(row); });
}

Res<SettingsModel> CompanyRepo::updateSettings(Database& db, SettingsModel settings) {
    return Repo::update(db, QStringLiteral("settings"), std::move(settings));
}
