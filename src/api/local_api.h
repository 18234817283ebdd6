#pragma once

#include "api/api.h"
#include "io/platform.h"
#include "rules/invoice_rules.h"
#include "rules/movement_repo.h"
#include "storage/current_company.h"
#include "storage/database.h"
#include "storage/entity_repo.h"
#include "storage/file_prov.h"
#include "storage/repo_gen.h"

#include <QString>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// How a record is written together with the rows it owns.
enum class WritePath {
    // Not written through the facade's record operations.
    none,
    // The "entities" row and the kind's row.
    plain,
    // With its inventory row: catalogue records.
    inventory,
    // With its relations row: people and addresses.
    relation,
    // Totals computed and the item lists written (InvoiceRules).
    invoiceRules,
    // Flow, status and items (MovementRepo).
    movementRules,
};

// The write path of each kind. A box refers to a catalogue record's inventory but owns none, so the path is
// chosen by kind, not by the fields a record has.
constexpr WritePath writePath(EntityKind kind) {
    switch (kind) {
    case EntityKind::product:
    case EntityKind::variant:
    case EntityKind::material:
        return WritePath::inventory;
    case EntityKind::person:
    case EntityKind::address:
        return WritePath::relation;
    case EntityKind::invoice:
        return WritePath::invoiceRules;
    case EntityKind::movement:
        return WritePath::movementRules;
    case EntityKind::vendor:
    case EntityKind::payment:
    case EntityKind::box:
        return WritePath::plain;
    case EntityKind::entity:
    case EntityKind::company:
        break;
    }
    return WritePath::none;
}

/*
 * The implementation of one kind's part of the facade: it forwards to the generic operations of Self
 * (LocalApi), so that every kind is served by the same code.
 */
template <typename Self, EntityRecord T>
class LocalKindApi : public virtual KindApi<T> {
public:
    Res<std::vector<T>> listKind(std::type_identity<T>, const ListReq& req) final {
        return self().template readList<T>(req);
    }
    Res<T> getKind(std::type_identity<T>, qint64 id) final { return self().template readRecord<T>(id); }
    Res<T> addKind(T record) final { return self().template addRecord<T>(std::move(record)); }
    Res<T> updateKind(T record) final { return self().template updateRecord<T>(std::move(record)); }

private:
    Self& self() { return static_cast<Self&>(*this); }
};

template <typename Self, EntityRecord... Ts>
class LocalKindApis : public LocalKindApi<Self, Ts>... {};

class LocalApi;
template <typename... Ts>
using LocalApiKinds = LocalKindApis<LocalApi, Ts...>;

/*
 * The data facade over the company folders and the open company's SQLite database. Owns that database from
 * loadCompany to unloadCompany (and the file service over the current company); the state layer creates one
 * for the life of the application. Each operation picks the repository path that writes a record's rows
 * together (writePath), the list and single reads, and the stock and accounting rules.
 */
class LocalApi final : public Api, public WithListedKinds<LocalApiKinds> {
public:
    // The current company as the state layer holds it, and the desktop, for the file service.
    LocalApi(const CurrentCompany& company, Platform& platform);
    ~LocalApi() override;
    LocalApi(const LocalApi&) = delete;
    LocalApi& operator=(const LocalApi&) = delete;

    ResV deleteEntity(qint64 id, EntityKind kind) override;

    Res<std::vector<CompanyModel>> getCompanies() override;
    Res<CompanyModel> getCompany(qint64 id) override;
    Res<CompanyModel> addCompany(CompanyModel company) override;
    Res<CompanyModel> updateCompany(CompanyModel company, const std::optional<QString>& oldName) override;
    ResV deleteCompany(const std::optional<CompanyModel>& company) override;
    Res<CompanyModel> loadCompany(const CompanyModel& company) override;
    ResV unloadCompany() override;
    FResV backUpCompany(const CompanyModel& company, const QString& archive) override;
    Res<BackupInfo> readBackup(const QString& archive) override;
    FRes<RestoredCompany> restoreCompany(const QString& archive, CompanyModel company) override;

    FRes<ImportResult> importRecords(EntityKind kind, std::shared_ptr<const std::vector<ImportRecord>> rows,
                                     bool skipInvalid, std::shared_ptr<ImportProgress> progress) override;
    FRes<QSet<QString>> vendorNames() override;

    Res<QString> uploadLogo(const FileModel& file, const QString& destination) override;
    Res<SettingsModel> getSettings() override;
    Res<SettingsModel> updateSettings(SettingsModel settings) override;

    Res<InvoiceModel> archiveInvoice(const InvoiceModel& invoice) override;
    ResV procureMovement(const MovementModel& movement) override;
    Res<qint64> setMovementStatus(qint64 id, MovementStatus status) override;

    Res<Aggregate> getAggregate(const ListReq& req, EntityKind kind) override;

    Res<std::vector<FileModel>> getFiles(const ListReq& req) override;
    Res<std::vector<FileModel>> getCodes(const ListReq& req) override;
    Res<FileModel> getFile(qint64 id) override;
    Res<FileModel> addFile(FileModel file) override;
    Res<FileModel> updateFile(FileModel file) override;
    ResV deleteFile(qint64 id) override;

    Res<TemplateModel> getTemplate(DocKind kind) override;
    Res<TemplateModel> updateTemplate(TemplateModel tmpl) override;
    Res<QString> getDefaultTemplate(DocKind kind) override;

    const FileProv& fileProv() const override { return m_files; }

private:
    template <typename S, EntityRecord U>
    friend class LocalKindApi;

    template <EntityRecord T>
    Res<std::vector<T>> readList(const ListReq& req) {
        return withDb([&](Database& db) { return RepoGen<T>::list(db, req); });
    }

    template <EntityRecord T>
    Res<T> readRecord(qint64 id) {
        return withDb([&](Database& db) -> Res<T> {
            if constexpr (T::entityKind == EntityKind::invoice) {
                return readInvoice(db, id);
            } else if constexpr (T::entityKind == EntityKind::movement) {
                return MovementRepo::info(db, id);
            } else {
                return RepoGen<T>::info(db, id);
            }
        });
    }

    template <EntityRecord T>
    Res<T> addRecord(T record) {
        constexpr WritePath path = writePath(T::entityKind);
        static_assert(path != WritePath::none, "the kind has no write path");
        return withDb([&](Database& db) -> Res<T> {
            if constexpr (path == WritePath::inventory) {
                return EntityRepo::addWithInventoryTxn(db, std::move(record));
            } else if constexpr (path == WritePath::relation) {
                return EntityRepo::addWithRelationTxn(db, std::move(record));
            } else if constexpr (path == WritePath::invoiceRules) {
                return InvoiceRules::add(db, std::move(record));
            } else if constexpr (path == WritePath::movementRules) {
                return MovementRepo::add(db, std::move(record));
            } else {
                return EntityRepo::addTxn(db, std::move(record));
            }
        });
    }

    template <EntityRecord T>
    Res<T> updateRecord(T record) {
        constexpr WritePath path = writePath(T::entityKind);
        static_assert(path != WritePath::none, "the kind has no write path");
        return withDb([&](Database& db) -> Res<T> {
            if constexpr (path == WritePath::inventory) {
                return EntityRepo::updateWithInventoryTxn(db, std::move(record));
            } else if constexpr (path == WritePath::relation) {
                return EntityRepo::updateWithRelationTxn(db, std::move(record));
            } else if constexpr (path == WritePath::invoiceRules) {
                return InvoiceRules::update(db, std::move(record));
            } else if constexpr (path == WritePath::movementRules) {
                return MovementRepo::update(db, std::move(record));
            } else {
                return EntityRepo::updateTxn(db, std::move(record));
            }
        });
    }

    // Runs the work on the open database, or fails with noCompanyErr() when no company is open.
    template <typename F>
    auto withDb(F&& work) -> std::invoke_result_t<F, Database&> {
        if (!m_db) {
            return resErr(noCompanyErr());
        }
        return std::forward<F>(work)(*m_db);
    }

    // The invoice with its line items and charge items in their order.
    static Res<InvoiceModel> readInvoice(Database& db, qint64 id);
    // Whether the named company's database is the open one.
    bool isOpen(const std::optional<QString>& name) const;
    // The open company's template file of the kind.
    Res<QString> templatePath(DocKind kind) const;

    FileProv m_files;
    std::shared_ptr<Database> m_db;
    // Held while the company is open.
    std::unique_ptr<CompanyLock> m_lock;
    // The open company's folder name: its identity, whatever name its record holds.
    QString m_folder;
    // The imports running on the open company, cancelled and waited for when it closes.
    struct RunningImport final {
        QFuture<Res<ImportResult>> future;
        std::shared_ptr<ImportProgress> progress;
    };
    std::vector<RunningImport> m_imports;
};
