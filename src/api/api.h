#pragma once

#include "core/fres.h"
#include "core/res.h"
#include "model/import_record.h"
#include "model/records.h"
#include "storage/agg_req.h"
#include "storage/company_backup.h"
#include "storage/company_lock.h"
#include "storage/file_prov.h"
#include "storage/list_req.h"

#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

// A company restored from a backup, and the files its records name that the backup did not hold.
struct RestoredCompany final {
    CompanyModel company;
    QStringList missingFiles;
};

/*
 * The list, single read, add and update of the records of one kind. Api serves them for every listed kind;
 * callers use Api's templates (api.list<ProductModel>(req)), which pick the kind's part by the record type.
 * The tag parameter keeps the reads of the different kinds apart inside the one object that serves them all.
 */
template <EntityRecord T>
class KindApi {
public:
    virtual ~KindApi() = default;

    virtual Res<std::vector<T>> listKind(std::type_identity<T>, const ListReq& req) = 0;
    virtual Res<T> getKind(std::type_identity<T>, qint64 id) = 0;
    virtual Res<T> addKind(T record) = 0;
    virtual Res<T> updateKind(T record) = 0;

protected:
    KindApi() = default;
    KindApi(const KindApi&) = default;
    KindApi& operator=(const KindApi&) = default;
};

// The kinds whose records the dashboard lists, written, read and deleted through the facade: the type list
// handed to a template that takes them all (Into<ProductModel, ..., MovementModel>).
template <template <typename...> class Into>
using WithListedKinds = Into<ProductModel, VariantModel, MaterialModel, VendorModel, PersonModel,
                             AddressModel, InvoiceModel, PaymentModel, BoxModel, MovementModel>;

template <EntityRecord... Ts>
class KindApis : public virtual KindApi<Ts>... {};

/*
 * The data facade: every read and write of company data, by the state layer, the views and the document
 * code. It holds the one open company database from loadCompany to unloadCompany; every operation except
 * the company list, creating, renaming (from the company list), deleting, loading and the default template
 * needs that company and fails with noCompanyErr() without it. Operations run on the user-interface thread,
 * one at a time, and answer synchronously; a write either stores all its rows or none.
 *
 * Records come back from add and update in their list-row form (EntityModel::strip); a read of an id that
 * no record has is a success with nothing.
 */
class Api : public WithListedKinds<KindApis> {
public:
    ~Api() override = default;

    template <EntityRecord T>
    Res<std::vector<T>> list(const ListReq& req) {
        return kindApi<T>().listKind({}, req);
    }
    // An invoice comes with its line and charge items, a movement with its items, in their order.
    template <EntityRecord T>
    Res<T> get(qint64 id) {
        return kindApi<T>().getKind({}, id);
    }
    template <EntityRecord T>
    Res<T> add(T record) {
        return kindApi<T>().addKind(std::move(record));
    }
    template <EntityRecord T>
    Res<T> update(T record) {
        return kindApi<T>().updateKind(std::move(record));
    }

    // The record and every row it owns; copies of its files on disk go once the deletion is committed.
    virtual ResV deleteEntity(qint64 id, EntityKind kind) = 0;

    // Companies: the folders of the application folder, with their list position as id.
    virtual Res<std::vector<CompanyModel>> getCompanies() = 0;
    // The company record with the id (1: the open company itself, named after its folder).
    virtual Res<CompanyModel> getCompany(qint64 id) = 0;
    // A new company folder and database; the company is not opened.
    virtual Res<CompanyModel> addCompany(CompanyModel company) = 0;
    // Without an old name: the open company's record (its name cannot change while it is open). With the
    // old name: a company that is not open, its folder renamed and its record updated.
    virtual Res<CompanyModel> updateCompany(CompanyModel company, const std::optional<QString>& oldName) = 0;
    // A company that is not open; "Missing company in request." without one.
    virtual ResV deleteCompany(const std::optional<CompanyModel>& company) = 0;
    // Opens the company's database as the current one (closing any other) and answers its own record, named
    // after its folder. One running copy of the application writes a company at a time: the open company's
    // folder holds a lock until it is closed, and a company locked by another copy that is still running is
    // refused (openElsewhereErr); the lock of a copy that ended without closing is taken over. A failure
    // leaves no company open.
    virtual Res<CompanyModel> loadCompany(const CompanyModel& company) = 0;
    // Closes the current database; always a success.
    virtual ResV unloadCompany() = 0;

    // Backups, written and restored on a worker thread; the answers settle on the user-interface thread.
    // The archive of the company's folder (CompanyBackup::write); the company may be open, here or in another
    // running copy.
    virtual FResV backUpCompany(const CompanyModel& company, const QString& archive) = 0;
    // What the archive says about itself: made by which version, from which company.
    virtual Res<BackupInfo> readBackup(const QString& archive) = 0;
    // The archive restored as a new company of the given name (CompanyBackup::restore), not opened, with the
    // files its records name that the archive lacked. A name that could not make a new company (invalid, or
    // the folder exists) fails at once: the answer is then already finished.
    virtual FRes<RestoredCompany> restoreCompany(const QString& archive, CompanyModel company) = 0;

    // Imports, stored on a worker thread through a connection of its own, so the window stays free and
    // reads the company as it was until the import commits. The rows (CsvImport), shared with the worker
    // rather than copied, are stored in one transaction (ImportRepo::importTxn), or none; rows with errors
    // are left out with `skipInvalid` and refuse the import without it. A cancelled import answers nothing.
    // Closing the company cancels a running import and waits for its rollback.
    virtual FRes<ImportResult> importRecords(EntityKind kind,
                                             std::shared_ptr<const std::vector<ImportRecord>> rows,
                                             bool skipInvalid, std::shared_ptr<ImportProgress> progress) = 0;
    // The names of the open company's vendors, read on a worker thread.
    virtual FRes<QSet<QString>> vendorNames() = 0;

    // Stores the picked image (the record's path) at the destination and makes it the company's logo.
    virtual Res<QString> uploadLogo(const FileModel& file, const QString& destination) = 0;
    virtual Res<SettingsModel> getSettings() = 0;
    virtual Res<SettingsModel> updateSettings(SettingsModel settings) = 0;

    // The rules' own operations, on the records as stored (the record gives the id).
    virtual Res<InvoiceModel> archiveInvoice(const InvoiceModel& invoice) = 0;
    virtual ResV procureMovement(const MovementModel& movement) = 0;
    // The number of rows changed: one.
    virtual Res<qint64> setMovementStatus(qint64 id, MovementStatus status) = 0;

    // The count, and a sum for some kinds, over every row the request selects.
    virtual Res<Aggregate> getAggregate(const ListReq& req, EntityKind kind) = 0;

    // The attachments and the codes of the request's owner (its id), newest first, paths resolved.
    virtual Res<std::vector<FileModel>> getFiles(const ListReq& req) = 0;
    virtual Res<std::vector<FileModel>> getCodes(const ListReq& req) = 0;
    virtual Res<FileModel> getFile(qint64 id) = 0;
    // The record carries the picked file's path, its kind and its owner.
    virtual Res<FileModel> addFile(FileModel file) = 0;
    // Renames: the record carries its id and the new name (without extension) in its path.
    virtual Res<FileModel> updateFile(FileModel file) = 0;
    virtual ResV deleteFile(qint64 id) = 0;

    // The open company's template of the kind.
    virtual Res<TemplateModel> getTemplate(DocKind kind) = 0;
    // Writes the content; a template without content writes nothing and answers nothing.
    virtual Res<TemplateModel> updateTemplate(TemplateModel tmpl) = 0;
    // The template every new company starts with.
    virtual Res<QString> getDefaultTemplate(DocKind kind) = 0;

    // Resolves stored file names in the open company and opens files and folders.
    virtual const FileProv& fileProv() const = 0;

    // The failure of an operation that needs an open company when none is open.
    static QString noCompanyErr() { return QStringLiteral("No company is open."); }
    // Renaming or deleting the open company (its folder holds the open database).
    static QString companyOpenErr() {
        return QStringLiteral("Close the company before renaming or deleting it.");
    }
    // Opening a company another running copy of the application holds.
    static QString openElsewhereErr() { return CompanyLock::heldErr(); }

    Api(const Api&) = delete;
    Api& operator=(const Api&) = delete;

protected:
    Api() = default;

private:
    template <EntityRecord T>
    KindApi<T>& kindApi() {
        static_assert(std::is_base_of_v<KindApi<T>, Api>, "the facade serves the listed kinds only");
        return *this;
    }
};
