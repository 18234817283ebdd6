/*
 * Serves data requests for the open company's database and for company folders that need not be
 * open. Requests on records, settings and files go through withDb, which hands the repositories
 * the open connection or fails when there is none. loadCompany sets the connection, the lock and
 * the folder name together, and unloadCompany ends running imports before clearing them. Imports
 * and the vendor lookup run on worker threads over a second connection, while backup and restore
 * work on folder paths. The folder name, not the stored record, names the open company and locates
 * its templates.
 */
#include "api/local_api.h"

#include "io/assets.h"
#include "io/files.h"
#include "io/paths.h"
#include "model/msg.h"
#include "storage/company_repo.h"
#include "storage/file_repo.h"
#include "storage/import_repo.h"
#include "storage/item_queries.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The id of the record that describes the company inside its own database. loadCompany requires it
// to be readable, and getCompany replaces the stored name for this id alone.
constexpr qint64 companyId = 1;

QString missingKindErr() {
    return QStringLiteral("Missing template kind");
}

// Runs the work on a worker thread over a connection of its own to the open company's database
// (Database::openDetached); fails at once with the facade's noCompanyErr() when no company is open.
template <typename F>
auto onDetached(const std::shared_ptr<Database>& open, F work)
    -> QFuture<std::invoke_result_t<F, Database&>> {
    using R = std::invoke_result_t<F, Database&>;
    if (!open) {
        // The failure comes back as a finished future, so callers handle it the same way as a
        // failed run.
        return FResExt::ready(R(resErr(Api::noCompanyErr())));
    }
    // The path is read here, on the calling thread, and the task keeps just that string. It holds
    // no share of the open connection, so a running task does not keep that connection alive after
    // unloadCompany.
    return QtConcurrent::run([path = open->path(), work = std::move(work)]() -> R {
        const Res<std::shared_ptr<Database>> db = Database::openDetached(path);
        if (db.isErr()) {
            return R(resErr(db.errorText()));
        }
        // The first star takes the shared pointer out of the result, the second the database out
        // of the pointer. The connection lives until this lambda returns, so the work must not
        // return anything that still refers to it.
        return work(**db.value());
    });
}

} // namespace

// No company is open yet: m_db stays null until loadCompany succeeds, and until then whatever goes
// through withDb fails with noCompanyErr().
LocalApi::LocalApi(const CurrentCompany& company, Platform& platform)
    : m_files(company, platform) {}

LocalApi::~LocalApi() {
    // Waits for running imports, so destruction can block. The class is final, so the virtual call
    // made here reaches this class's own version.
    unloadCompany();
}

ResV LocalApi::deleteEntity(qint64 id, EntityKind kind) {
    return withDb([&](Database& db) { return EntityRepo::deleteTxn(db, m_files, id, kind); });
}

Res<std::vector<CompanyModel>> LocalApi::getCompanies() {
    // Needs no open company, unlike the single read below.
    return CompanyRepo::getCompanies();
}

Res<CompanyModel> LocalApi::getCompany(qint64 id) {
    return withDb([&](Database& db) {
        Res<CompanyModel> company = CompanyRepo::getCompany(db, id);
        // Other ids, errors and empty results pass through unchanged; the company's own record
        // gets the folder name, because the name stored in it may differ.
        if (company.hasValue() && id == companyId) {
            CompanyModel named = *std::move(company).value();
            named.name = m_folder;
            return resOk(std::move(named));
        }
        return company;
    });
}

Res<CompanyModel> LocalApi::addCompany(CompanyModel company) {
    return CompanyRepo::add(std::move(company));
}

// Has two modes. With oldName it changes a company found by that name, which must not be the open
// one; without it, it updates the record in the open database and leaves the folder name alone.
Res<CompanyModel> LocalApi::updateCompany(CompanyModel company, const std::optional<QString>& oldName) {
    if (oldName) {
        if (isOpen(oldName)) {
            return resErr(companyOpenErr());
        }
        return CompanyRepo::updateCompany(std::move(company), *oldName);
    }
    // Both sides of the name check come from Paths::companyName, so they are compared in the same
    // form. With the folder "Acme" open, a record named "Acme" is accepted and one named "Acme
    // Ltd" is refused; a record without a name skips the check.
    return withDb([&](Database& db) -> Res<CompanyModel> {
        // The folder holds the open database, so the name that is the folder's cannot change now.
        if (company.name && Paths::companyName(*company.name).value() != m_folder) {
            return resErr(companyOpenErr());
        }
        return CompanyRepo::updateCompany(db, std::move(company));
    });
}

ResV LocalApi::deleteCompany(const std::optional<CompanyModel>& company) {
    if (!company) {
        return resErr(QStringLiteral("Missing company in request."));
    }
    // A company without a name never counts as open here, so it goes on to CompanyRepo.
    if (isOpen(company->name)) {
        return resErr(companyOpenErr());
    }
    return CompanyRepo::deleteCompany(*company);
}

Res<CompanyModel> LocalApi::loadCompany(const CompanyModel& company) {
    // The previous company is closed first, whatever happens next: if a later step fails, no
    // company is open. It also gives up the old lock before a new one is requested, which matters
    // when the same company is loaded again.
    unloadCompany();
    const auto opened = CompanyRepo::openDb(company);
    if (opened.isErr()) {
        return opened.upErr<CompanyModel>();
    }
    const std::shared_ptr<Database> db = *opened.value();
    // Taken once the folder is known to hold a company, so a folder that holds none is left as it was.
    Res<std::unique_ptr<CompanyLock>> lock = CompanyLock::take(QFileInfo(db->path()).path());
    if (lock.isErr()) {
        return lock.upErr<CompanyModel>();
    }
    Res<CompanyModel> own = CompanyRepo::getCompany(*db, companyId);
    if (own.isErr()) {
        // The connection closes with its last owner here: a folder without a company in it is not left
        // open, so that it can still be renamed or deleted.
        return own;
    }
    // The members are set after the last early return, so a failed load leaves none of them half
    // filled.
    m_db = db;
    m_lock = *std::move(lock).value();
    // openDb accepted the name, so it is a valid one; the folder, not the stored record, names the company.
    m_folder = *Paths::companyName(company.name.value_or(QString())).value();
    CompanyModel named = *std::move(own).value();
    named.name = m_folder;
    if (const ResV renewed = CompanyRepo::renewUneditedTemplates(named); renewed.isErr()) {
        // The company still opens; its templates stay as they were.
        logger().error(renewed.errorText());
    }
    return resOk(std::move(named));
}

// Can be called with nothing open: the loops have nothing to visit and the null database is
// skipped. The result is success even if closing fails, since that error is just logged and the
// state is cleared anyway.
ResV LocalApi::unloadCompany() {
    // All imports are told to cancel before the first wait, so they wind down side by side and not
    // one after another.
    for (RunningImport& running : m_imports) {
        running.progress->cancel = true;
    }
    for (RunningImport& running : m_imports) {
        // Blocks the calling thread until the import's task has ended, and with it the task's own
        // connection to the database.
        running.future.waitForFinished();
    }
    m_imports.clear();
    if (m_db && m_db->close().isErr()) {
        logger().error(QStringLiteral("Error while closing company database."));
    }
    // The database is dropped before the lock, so the folder stays locked until this object has
    // let go of the file.
    m_db.reset();
    m_lock.reset();
    m_folder.clear();
    return resOk();
}

FRes<ImportResult> LocalApi::importRecords(EntityKind kind,
                                           std::shared_ptr<const std::vector<ImportRecord>> rows,
                                           bool skipInvalid, std::shared_ptr<ImportProgress> progress) {
    // Finished runs are cleared out when the next import starts, which keeps the list from growing
    // with each import.
    std::erase_if(m_imports, [](const RunningImport& running) { return running.future.isFinished(); });
    // The rows and the progress are shared pointers captured by value, so they stay alive on the
    // worker even if the caller drops its own.
    FRes<ImportResult> future = onDetached(m_db, [kind, rows, skipInvalid, progress](Database& db) {
        return ImportRepo::importTxn(db, kind, *rows, skipInvalid, *progress);
    });
    // With no company open the future is already finished with an error, so there is nothing to
    // cancel later.
    if (m_db) {
        // The stored future is a copy that refers to the same run as the returned one, and the
        // progress is the object the worker uses. Setting cancel on it in unloadCompany therefore
        // reaches this import.
        m_imports.push_back({future, progress});
    }
    return future;
}

FRes<QSet<QString>> LocalApi::vendorNames() {
    return onDetached(m_db, [](Database& db) {
        // The names are the keys of the map; the ids are dropped.
        return ImportRepo::vendorIds(db).up([](const std::unordered_map<QString, qint64>& ids) {
            QSet<QString> names;
            names.reserve(static_cast<qsizetype>(ids.size()));
            for (const auto& [name, id] : ids) {
                names.insert(name);
            }
            return names;
        });
    });
}

// Works from the company's folder and does not ask for an open company. The folder is resolved
// before the task starts, so the worker gets plain strings and touches no member.
FResV LocalApi::backUpCompany(const CompanyModel& company, const QString& archive) {
    const Res<QDir> folder = Files::companyDir(company.name, false);
    if (folder.isErr()) {
        return FResExt::ready(folder.upErr<Unit>());
    }
    const QString path = folder.value()->path();
    // The last part of the path, so a folder ending in "/Acme" is backed up under the name "Acme".
    const QString name = QFileInfo(path).fileName();
    return QtConcurrent::run([path, name, archive] { return CompanyBackup::write(path, name, archive); });
}

Res<BackupInfo> LocalApi::readBackup(const QString& archive) {
    return CompanyBackup::read(archive);
}

FRes<RestoredCompany> LocalApi::restoreCompany(const QString& archive, CompanyModel company) {
    const Res<QDir> folder = Files::companyDir(company.name, true);
    if (folder.isErr()) {
        return FResExt::ready(folder.upErr<RestoredCompany>());
    }
    const QString target = folder.value()->path();
    // The returned company carries the name of the folder being restored into, even where that
    // differs from the name asked for.
    company.name = QFileInfo(target).fileName();
    return QtConcurrent::run([archive, target, company]() -> Res<RestoredCompany> {
        return CompanyBackup::restore(archive, target).up([&](const QStringList& missing) {
            return RestoredCompany{company, missing};
        });
    });
}

Res<QString> LocalApi::uploadLogo(const FileModel& file, const QString& destination) {
    return withDb([&](Database& db) { return CompanyRepo::uploadLogo(db, file, destination); });
}

Res<SettingsModel> LocalApi::getSettings() {
    return withDb([&](Database& db) {
        Res<SettingsModel> settings = CompanyRepo::getSettings(db);
        // Errors, empty results and settings that already have a theme are returned as read.
        if (!settings.hasValue() || settings.value()->themeKind) {
            return settings;
        }
        SettingsModel read = *std::move(settings).value();
        // The default is filled in on the returned copy and is not written to the database by this
        // read.
        read.themeKind = ThemeKind::light;
        return resOk(std::move(read));
    });
}

Res<SettingsModel> LocalApi::updateSettings(SettingsModel settings) {
    return withDb([&](Database& db) { return CompanyRepo::updateSettings(db, std::move(settings)); });
}

Res<InvoiceModel> LocalApi::archiveInvoice(const InvoiceModel& invoice) {
    return withDb([&](Database& db) -> Res<InvoiceModel> {
        // The id is the one field used; whatever else the caller changed in the model is ignored.
        if (!invoice.id) {
            return resErr(Msg::dbUpdateModErr(EntityKind::invoice),
                          QStringLiteral("archiving an invoice without id"));
        }
        return InvoiceRules::archive(db, *invoice.id);
    });
}

ResV LocalApi::procureMovement(const MovementModel& movement) {
    return withDb([&](Database& db) -> ResV {
        if (!movement.id) {
            return resErr(Msg::dbUpdateModErr(EntityKind::movement),
                          QStringLiteral("procuring a movement without id"));
        }
        return MovementRepo::procure(db, m_files, *movement.id);
    });
}

Res<qint64> LocalApi::setMovementStatus(qint64 id, MovementStatus status) {
    return withDb([&](Database& db) { return MovementRepo::status(db, id, status); });
}

Res<Aggregate> LocalApi::getAggregate(const ListReq& req, EntityKind kind) {
    return withDb([&](Database& db) { return EntityAgg::agg(db, req, AggReq::forKind(kind)); });
}

Res<std::vector<FileModel>> LocalApi::getFiles(const ListReq& req) {
    return withDb([&](Database& db) -> Res<std::vector<FileModel>> {
        // No owner owns nothing.
        if (!req.id) {
            return resOk(std::vector<FileModel>{});
        }
        return FileRepo::list(db, m_files, *req.id, req.limit);
    });
}

Res<std::vector<FileModel>> LocalApi::getCodes(const ListReq& req) {
    return withDb([&](Database& db) -> Res<std::vector<FileModel>> {
        // As in getFiles, a request without an owner gives an empty list and not an error.
        if (!req.id) {
            return resOk(std::vector<FileModel>{});
        }
        return FileRepo::listCodes(db, m_files, *req.id, req.limit);
    });
}

Res<FileModel> LocalApi::getFile(qint64 id) {
    return withDb([&](Database& db) { return FileRepo::info(db, m_files, id); });
}

Res<FileModel> LocalApi::addFile(FileModel file) {
    return withDb([&](Database& db) { return FileRepo::add(db, m_files, std::move(file)); });
}

Res<FileModel> LocalApi::updateFile(FileModel file) {
    return withDb([&](Database& db) { return FileRepo::update(db, m_files, std::move(file)); });
}

ResV LocalApi::deleteFile(qint64 id) {
    return withDb([&](Database& db) { return FileRepo::deleteFile(db, m_files, id); });
}

Res<TemplateModel> LocalApi::getTemplate(DocKind kind) {
    // The database itself is not used. withDb is here for its check, because templatePath builds
    // on m_folder, which is empty while no company is open.
    return withDb([&](Database&) -> Res<TemplateModel> {
        const Res<QString> path = templatePath(kind);
        if (path.isErr()) {
            return path.upErr<TemplateModel>();
        }
        if (const ResV made = CompanyRepo::ensureTemplate(*path.value()); made.isErr()) {
            return made.upErr<TemplateModel>();
        }
        QFile file(*path.value());
        if (!file.open(QIODevice::ReadOnly)) {
            return resErr(QStringLiteral("Couldn't read file at path ") + *path.value(), file.errorString());
        }
        const QByteArray bytes = file.readAll();
        // readAll has no error result: a failed read just gives fewer bytes. Without this check a
        // truncated template would be returned as a good one.
        if (file.error() != QFileDevice::NoError) {
            return resErr(QStringLiteral("Couldn't read file at path ") + *path.value(), file.errorString());
        }
        return resOk(TemplateModel{kind, QString::fromUtf8(bytes)});
    });
}

Res<TemplateModel> LocalApi::updateTemplate(TemplateModel tmpl) {
    return withDb([&](Database&) -> Res<TemplateModel> {
        // Missing content writes nothing and gives an empty success, while content that is present
        // but empty is an error. The file is therefore not replaced by an empty one here.
        if (!tmpl.content) {
            return resNull();
        }
        if (tmpl.content->isEmpty()) {
            return resErr(QStringLiteral("Template content is empty"));
        }
        const Res<QString> path = templatePath(tmpl.kind);
        if (path.isErr()) {
            return path.upErr<TemplateModel>();
        }
        // Written aside and moved into place, so a failed write leaves the template as it was.
        QSaveFile file(*path.value());
        // The size must be that of the encoded bytes, not of the text: "é" is one character but
        // two bytes in UTF-8, and write reports bytes.
        const QByteArray bytes = tmpl.content->toUtf8();
        // The order matters: commit is reached only after a complete write. If an earlier step
        // fails, the QSaveFile is destroyed uncommitted and its temporary file is discarded.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            return resErr(QStringLiteral("Couldn't write template to file system at path: \"") +
                              *path.value() + QStringLiteral("\"."),
                          file.errorString());
        }
        return resOk(std::move(tmpl));
    });
}

// Reads the bundled template and needs no open company, so it checks the kind itself and does not
// use templatePath.
Res<QString> LocalApi::getDefaultTemplate(DocKind kind) {
    if (kind == DocKind::none) {
        return resErr(missingKindErr());
    }
    const Res<QString> name = DocKindExt::toTmpl(kind);
    if (name.isErr()) {
        return name;
    }
    const Res<QString> text = Assets::loadText(QStringLiteral("assets/typst/") + *name.value());
    if (text.isErr()) {
        // The loader's own error is replaced by one that names the kind; a kind without a name
        // leaves the quotes empty.
        return resErr(QStringLiteral("Couln't load default template of type \"") +
                      DocKindExt::toName(kind).value().value_or(QString()) + QStringLiteral("\"."));
    }
    return text;
}

Res<InvoiceModel> LocalApi::readInvoice(Database& db, qint64 id) {
    Res<InvoiceModel> read = InvoiceRepoGen::info(db, id);
    // An error or an empty result ends the read here, before the item queries run.
    if (!read.hasValue()) {
        return read;
    }
    Res<std::vector<LineItemModel>> lines = ItemQueries::lineItems(db, id);
    // If either list fails, the whole read fails, so an invoice never comes back with some of its
    // rows silently left out.
    if (lines.isErr()) {
        return lines.upErr<InvoiceModel>();
    }
    Res<std::vector<ChargeItemModel>> charges = ItemQueries::chargeItems(db, id);
    if (charges.isErr()) {
        return charges.upErr<InvoiceModel>();
    }
    InvoiceModel invoice = *std::move(read).value();
    invoice.items = *std::move(lines).value();
    invoice.charges = *std::move(charges).value();
    return resOk(std::move(invoice));
}

bool LocalApi::isOpen(const std::optional<QString>& name) const {
    if (!m_db || !name) {
        return false;
    }
    // An invalid name gives no path and so no match. canonicalFilePath is empty for a file that
    // does not exist, so a name without a database file does not match either. The comparison
    // relies on m_db->path() being in canonical form too.
    const Res<QString> path = Paths::companyDb(*name);
    // The same file under another spelling of the name (letter case on a case-insensitive system) is the
    // same company.
    return path.isOk() && QFileInfo(*path.value()).canonicalFilePath() == m_db->path();
}

// Needs an open company, which its callers ensure by calling it inside withDb. DocKind::none is
// refused before a file name is looked up.
Res<QString> LocalApi::templatePath(DocKind kind) const {
    if (kind == DocKind::none) {
        return resErr(missingKindErr());
    }
    const Res<QString> name = DocKindExt::toTmpl(kind);
    if (name.isErr()) {
        return name;
    }
    return Paths::templatesDir(m_folder, *name.value());
}
