#pragma once

#include "core/res.h"
#include "model/company_model.h"
#include "model/entity_model.h"
#include "model/settings_model.h"
#include "storage/company_lock.h"
#include "storage/database.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

/*
 * The companies: each is a folder of the application folder named after the company, holding its database,
 * its Templates and its Files. Creates, lists, opens, renames and deletes them, and reads and writes the
 * company's own record (entity 1), its logo and its settings row (id 1). Names are trimmed and must be
 * portable folder names (Paths::companyName). Holds no state: the data facade keeps the current company's
 * connection; a company being created or renamed has its database opened and closed here.
 */
struct CompanyRepo final {
    // Runs the creation script "assets/sql/init.sql" on a new database in one transaction.
    static ResV createSchema(Database& db);
    // Writes the default template of the path's file name there when there is no file yet: a company made
    // before a kind of document existed gets its template on first use.
    static ResV ensureTemplate(const QString& path);
    // Replaces each template of the company that is still, byte for byte, a default an earlier version
    // wrote with today's default, so that a company that never edited its templates prints what they print
    // now; an edited template is left as it is.
    static ResV renewUneditedTemplates(const CompanyModel& company);

    // The folder, its Templates with the default invoice template, the database made by `schema`, the
    // settings row, the company as entity 1 and the own address "Headquarters". A failure once the database
    // is being made removes the whole folder. The new company's connection is closed again: it is not the
    // current company.
    static Res<CompanyModel> add(CompanyModel company, const Database::CreationStep& schema = createSchema);
    // Renames the folder {oldName} to the company's (trimmed) name; refused when that folder exists, and
    // with CompanyLock::heldErr() while a running copy has the company open. The company comes back with the
    // trimmed name.
    static Res<CompanyModel> renameDirectory(CompanyModel company, const QString& oldName);
    // Deletes the company's folder with everything in it, holding its lock (CompanyLock::heldErr() while a
    // running copy has it open); a symbolic link is never followed.
    static ResV deleteCompany(const CompanyModel& company);

    // The folder names that are companies: every name but those starting with a dot, which no company name
    // does and half-built companies always do, whether or not the system hides them.
    static QStringList companyNames(QStringList folders);
    // The folders of the application folder, sorted by name ignoring case, with their list position as id.
    // Files and symbolic links are no companies. The half-made companies left by a copy that ended while
    // making or restoring them (hidden ".creating-" and ".restoring-" folders untouched for
    // abandonedAfterSecs) are removed first.
    static Res<std::vector<CompanyModel>> getCompanies();
    // A staging folder whose lock cannot be read, or that has none, is abandoned once untouched this long.
    static constexpr qint64 abandonedAfterSecs = 600;
    static QString stagingPrefix() { return QStringLiteral(".creating-"); }
    // The company's existing database; a folder without one fails and is left as it was, and a file SQLite
    // cannot open fails with SQLite's reason after the fixed message.
    static Res<std::shared_ptr<Database>> openDb(const CompanyModel& company);
    // The company record with the id (1: the company itself) from the database.
    static Res<CompanyModel> getCompany(Database& db, qint64 id);
    // Updates the company record in the given (current) database.
    static Res<CompanyModel> updateCompany(Database& db, CompanyModel company);
    // A company that is not open, edited from the company list: renames its folder from the old name, then
    // updates the record in its own database, which is closed again, all under the company's lock. Any
    // failure after the rename renames the folder back.
    static Res<CompanyModel> updateCompany(CompanyModel company, const QString& oldName);

    // Stores the picked image (the record's path) at the destination, resized, replacing what is there, and
    // points the company to it; the destination's path. The logo name rolls back when the copy fails.
    static Res<QString> uploadLogo(Database& db, const FileModel& file, const QString& destination);
    static Res<SettingsModel> getSettings(Database& db);
    // Success with nothing when there is nothing to write.
    static Res<SettingsModel> updateSettings(Database& db, SettingsModel settings);

private:
    // renameDirectory, handing out the company's lock, taken before anything changes, in `lock`.
    static Res<CompanyModel> renameLocked(CompanyModel company, const QString& oldName,
                                          std::unique_ptr<CompanyLock>& lock);
};
