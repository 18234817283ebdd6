/*
 * Stores spreadsheet rows as records of one kind inside a single transaction. importTxn refuses
 * unsuitable input before the transaction starts, then passes the valid rows one by one to store,
 * which builds the model for the kind and inserts it through EntityRepo's NoTxn calls, since the
 * transaction is already open. Address and person rows share one Vendors lookup, which links
 * vendor names to ids and inserts missing vendors as it meets them. A failed row or a cancellation
 * leaves as an error result, and that is what makes the transaction roll back.
 */
#include "storage/import_repo.h"

#include "model/msg.h"
#include "model/records.h"
#include "storage/entity_repo.h"
#include "storage/transaction.h"

#include <algorithm>
#include <unordered_map>

namespace {

// The failure a cancelled import rolls back with; answered as nothing.
QString cancelledMarker() {
    return QStringLiteral("The import was cancelled.");
}

template <typename T>
T entity(const ImportRecord& row, const QDateTime& now) {
    T out;
    out.created = row.created ? row.created : now;
    out.name = row.name;
    out.note = row.note;
    return out;
}

// Units, warning quantity and price come from the row; other inventory fields keep the model's
// defaults.
template <typename T>
T withInventory(const ImportRecord& row, const QDateTime& now) {
    T out = entity<T>(row, now);
    InventoryModel inventory;
    inventory.mu = row.units;
    inventory.warnQty = row.warnQty;
    inventory.price = row.price;
    out.inventory = inventory;
    return out;
}

// The vendors of the company by name, and the ones the import made.
class Vendors final {
public:
    explicit Vendors(Database& db)
        : m_db(db) {}

    // The id of the vendor with the name, made when there is none.
    Res<qint64> idOf(const QString& name, ImportResult& result) {
        // Read at the first row that names a vendor, so an import without vendor names runs no
        // query. The flag is set after a successful read, so a failed one doesn't leave an empty
        // map that looks loaded.
        if (!m_loaded) {
            Res<std::unordered_map<QString, qint64>> ids = ImportRepo::vendorIds(m_db);
            if (ids.isErr()) {
                return ids.upErr<qint64>();
            }
            m_ids = *std::move(ids).value();
            m_loaded = true;
        }
        if (const auto it = m_ids.find(name); it != m_ids.end()) {
            return resOk(it->second);
        }
        VendorModel vendor;
        vendor.name = name;
        const Res<VendorModel> added = EntityRepo::addNoTxn(m_db, std::move(vendor));
        if (added.isErr()) {
            return added.upErr<qint64>();
        }
        const std::optional<qint64> id = added.value()->id;
        if (!id) {
            return resErr(Msg::dbInsertModErr(EntityKind::vendor));
        }
        // Remembering the new id is what keeps later rows from adding the vendor again: three rows
        // with the same unknown name make one vendor and raise vendorsCreated by 1.
        ++result.vendorsCreated;
        m_ids.emplace(name, *id);
        return resOk(*id);
    }

private:
    Database& m_db;
    bool m_loaded = false;
    std::unordered_map<QString, qint64> m_ids;
};

// May insert a vendor before the record itself, because the relation needs the vendor's id. If the
// record then fails, the vendor goes with the same rollback.
template <typename T>
Res<T> withRelation(const ImportRecord& row, const QDateTime& now, Vendors& vendors, ImportResult& result) {
    T out = entity<T>(row, now);
    out.info = row.info;
    RelationModel relation;
    relation.kind = row.relation;
    if (row.vendor) {
        const Res<qint64> id = vendors.idOf(*row.vendor, result);
        if (id.isErr()) {
            return id.upErr<T>();
        }
        VendorModel vendor;
        vendor.id = id.value();
        relation.vendor = vendor;
    }
    out.relation = relation;
    return resOk(std::move(out));
}

ResV store(Database& db, EntityKind kind, const ImportRecord& row, const QDateTime& now, Vendors& vendors,
           ImportResult& result) {
    const auto done = [](const auto& added) {
        return added.isErr() ? added.template upErr<Unit>() : resOk();
    };
    switch (kind) {
    case EntityKind::product:
        return done(EntityRepo::addWithInventoryNoTxn(db, withInventory<ProductModel>(row, now)));
    case EntityKind::material:
        return done(EntityRepo::addWithInventoryNoTxn(db, withInventory<MaterialModel>(row, now)));
    case EntityKind::vendor:
        // Imported vendors bypass the Vendors lookup, so they count as records and not in
        // vendorsCreated.
        return done(EntityRepo::addNoTxn(db, entity<VendorModel>(row, now)));
    case EntityKind::person: {
        Res<PersonModel> person = withRelation<PersonModel>(row, now, vendors, result);
        return person.isErr() ? done(person)
                              : done(EntityRepo::addWithRelationNoTxn(db, *std::move(person).value()));
    }
    case EntityKind::address: {
        Res<AddressModel> address = withRelation<AddressModel>(row, now, vendors, result);
        return address.isErr() ? done(address)
                               : done(EntityRepo::addWithRelationNoTxn(db, *std::move(address).value()));
    }
    default:
        return resErr(ImportRepo::notImportableErr());
    }
}

} // namespace

Res<std::unordered_map<QString, qint64>> ImportRepo::vendorIds(Database& db) {
    // The order by id together with try_emplace keeps the lowest id of a repeated name: with ids 4
    // and 9 under one name, 4 stays.
    const auto rows = db.query(QStringLiteral("SELECT id, name FROM entities WHERE kind = ? ORDER BY id"),
                               {DbValue(enumPos(EntityKind::vendor))});
    if (rows.isErr()) {
        return rows.upErr<std::unordered_map<QString, qint64>>();
    }
    std::unordered_map<QString, qint64> out;
    for (const Row& row : *rows.value()) {
        const DbValue name = row.value(QStringLiteral("name"));
        const DbValue id = row.value(QStringLiteral("id"));
        if (std::holds_alternative<QString>(name) && std::holds_alternative<qint64>(id)) {
            out.try_emplace(std::get<QString>(name), std::get<qint64>(id));
        }
    }
    return resOk(std::move(out));
}

QString ImportRepo::rowErr(qsizetype rowNo, const QString& reason) {
    // The reason is filled in last, so a "%1" inside it is left as it is.
    return QStringLiteral("Row %1: %2").arg(rowNo).arg(reason);
}

Res<ImportResult> ImportRepo::importTxn(Database& db, EntityKind kind, const std::vector<ImportRecord>& rows,
                                        bool skipInvalid, ImportProgress& progress) {
    if (!ImportRecordExt::canImport(kind)) {
        return resErr(notImportableErr());
    }
    // Checked before the transaction opens, so a refusal has written nothing.
    if (!skipInvalid &&
        std::any_of(rows.cbegin(), rows.cend(), [](const ImportRecord& row) { return !row.isValid(); })) {
        return resErr(invalidRowsErr());
    }
    // One moment for every row without its own, in universal time: asking the local time zone once per row
    // would cost more than storing the row.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Res<ImportResult> out = txnRes(db, [&]() -> Res<ImportResult> {
        ImportResult result;
        // Lives inside the transaction's function, so ids of vendors that were rolled back can't
        // reach another import.
        Vendors vendors(db);
        for (const ImportRecord& row : rows) {
            if (progress.cancel.load(std::memory_order_relaxed)) {
                return resErr(cancelledMarker());
            }
            // Reached with skipInvalid alone. Of three rows with the second invalid, records and
            // progress.done both grow by 2.
            if (!row.isValid()) {
                continue;
            }
            const ResV stored = store(db, kind, row, now, vendors, result);
            if (stored.isErr()) {
                return resErr(rowErr(row.rowNo, stored.errorText()));
            }
            ++result.records;
            progress.done.fetch_add(1, std::memory_order_relaxed);
        }
        return resOk(result);
    });
    // The text tells a cancellation from a row's failure, which begins with "Row" and so can't
    // equal the marker. A cancel that arrives after the last row's check doesn't stop the import,
    // and its result is returned as usual.
    if (out.isErr() && progress.cancel.load() && out.errorText() == cancelledMarker()) {
        return resNull();
    }
    return out;
}
