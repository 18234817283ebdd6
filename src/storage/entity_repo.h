#pragma once

#include "core/res.h"
#include "model/msg.h"
#include "model/record_check.h"
#include "model/records.h"
#include "storage/database.h"
#include "storage/dto.h"
#include "storage/file_prov.h"
#include "storage/ins_items.h"
#include "storage/repo.h"
#include "storage/transaction.h"

#include <QString>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

/*
 * One item list of an owner (an invoice's line items, its charges, a movement's items), whatever the item
 * type: the type-erased form of InsItems, so that lists of different item types travel in one vector.
 * Plain value.
 */
class ItemList final {
public:
    template <ItemRecord T>
    explicit ItemList(InsItems<T> items)
        : m_table(items.table())
        , m_isNull(!items.items().has_value())
        , m_isEmpty(!items.items() || items.items()->empty())
        , m_rows([items = std::move(items)](qint64 ownerId) {
            // A copy per call: the list itself keeps no owner id.
            InsItems<T> owned = items;
            owned.setIds(ownerId);
            std::vector<ColMap> rows;
            if (owned.items()) {
                rows.reserve(owned.items()->size());
                for (const T& item : *owned.items()) {
                    rows.push_back(item.toMap());
                }
            }
            return rows;
        }) {}

    const QString& table() const { return m_table; }
    // Nothing: the owner keeps the items it has stored.
    bool isNull() const { return m_isNull; }
    // Nothing or no item.
    bool isEmpty() const { return m_isEmpty; }
    // The items' column maps, the owner's id written into each.
    std::vector<ColMap> rows(qint64 ownerId) const { return m_rows(ownerId); }

private:
    QString m_table;
    bool m_isNull;
    bool m_isEmpty;
    std::function<std::vector<ColMap>(qint64)> m_rows;
};

using ItemLists = std::vector<ItemList>;

// Catalogue records, written with their inventory row.
template <typename T>
concept InventoryRecord = EntityRecord<T> && requires(T& record) {
    { record.inventory } -> std::same_as<std::optional<InventoryModel>&>;
};

// Addresses and people, written with their relations row.
template <typename T>
concept RelationRecord = EntityRecord<T> && requires(T& record) {
    { record.relation } -> std::same_as<std::optional<RelationModel>&>;
};

/*
 * Writes and deletes the records of the entity kinds: the shared "entities" row, the row of the kind's table
 * (EntityKindExt::toTable) under the same id, and, by kind, the inventory row, the relations row or the item
 * lists. Operations ending in Txn run in one transaction of their own; the NoTxn variants run inside a
 * transaction the caller opened. Every operation is written once for all kinds. Holds no state; records are
 * taken by value and come back stored (id, created) and stripped to their list-row form.
 */
struct EntityRepo final {
    // Inserts the "entities" row (created now when not set or cleared); the stripped entity with its new id.
    static Res<EntityModel> addBaseEntity(Database& db, EntityModel entity);

    template <EntityRecord T>
    static Res<T> addEntity(Database& db, T record) {
        const Res<EntityModel> base = addBaseEntity(db, record.toEnt());
        if (base.isErr()) {
            return base.upErr<T>();
        }
        record.id = base.value()->id;
        record.created = base.value()->created;
        return resOk(record.strip());
    }

    template <EntityRecord T>
    static Res<T> addNoTxn(Database& db, T record, const AfterStep<T>& after = {}) {
        if (const std::optional<QString> refused = RecordCheck::record(record)) {
            return resErr(*refused);
        }
        Res<T> added = addEntity(db, record);
        if (added.isErr()) {
            return added;
        }
        // The kind's row is written from the unstripped record; what comes back is the list-row form.
        record.id = added.value()->id;
        record.created = added.value()->created;
        const Dto dto = Dto::insert(record.toMap(), table<T>());
        if (db.insert(dto.sql(), dto.args()).isErr()) {
            return resErr(Msg::dbInsertModErr(T::entityKind));
        }
        T stored = record.strip();
        if (after) {
            const ResV step = after(stored);
            if (step.isErr()) {
                return step.upErr<T>();
            }
        }
        return resOk(std::move(stored));
    }

    template <EntityRecord T>
    static Res<T> addTxn(Database& db, T record, const AfterStep<T>& after = {}) {
        return txnRes(db, [&] { return addNoTxn(db, std::move(record), after); });
    }

    // The record, its row and its inventory row (the record's inventory, or an empty one); the record comes
    // back holding the stored inventory. Records whose quantities or money break the forms' rules
    // (RecordCheck) are refused before anything is written, here and in every add and update below.
    template <InventoryRecord T>
    static Res<T> addWithInventoryTxn(Database& db, T record) {
        return txnRes(db, [&] { return addWithInventoryNoTxn(db, std::move(record)); });
    }
    // The same inside the caller's transaction.
    template <InventoryRecord T>
    static Res<T> addWithInventoryNoTxn(Database& db, T record) {
        InventoryModel inventory = record.inventory.value_or(InventoryModel{});
        if (const std::optional<QString> refused = RecordCheck::inventory(inventory)) {
            return resErr(*refused);
        }
        return addNoTxn<T>(db, std::move(record), [&db, inventory](T& stored) mutable -> ResV {
            inventory.entity = stored.toEnt();
            const Dto dto = Dto::insert(inventory.toMap(), inventoryTable());
            const Res<qint64> id = db.insert(dto.sql(), dto.args());
            if (id.isErr()) {
                return resErr(QStringLiteral("Couldn't add Inventory to database."));
            }
            inventory.id = *id.value();
            stored.inventory = inventory;
            return resOk();
        });
    }

    // The record, then each item list in order.
    template <EntityRecord T>
    static Res<T> addWithListsTxn(Database& db, T record, ItemLists lists) {
        return addTxn<T>(db, std::move(record), [&db, lists = std::move(lists)](T& stored) {
            return addLists(db, lists, stored.id);
        });
    }

    // The record, then its relations row when it carries a relation (none reads as own).
    template <RelationRecord T>
    static Res<T> addWithRelationTxn(Database& db, T record) {
        return txnRes(db, [&] { return addWithRelationNoTxn(db, std::move(record)); });
    }
    // The same inside the caller's transaction.
    template <RelationRecord T>
    static Res<T> addWithRelationNoTxn(Database& db, T record) {
        return addNoTxn<T>(db, std::move(record), [&db](T& stored) -> ResV {
            if (!stored.relation) {
                return resOk();
            }
            RelationModel relation = *stored.relation;
            relation.entity = stored.toEnt();
            Res<RelationModel> added = Repo::add(db, relationsTable(), relation);
            if (added.isErr()) {
                return added.upErr<Unit>();
            }
            stored.relation = *std::move(added).value();
            return resOk();
        });
    }

    // Stops at the first failure. Without an owner id: "Couldn't add items to database."
    static ResV addLists(Database& db, const ItemLists& lists, const std::optional<qint64>& ownerId);
    // One statement for all items; nothing or no item writes nothing.
    static ResV addItems(Database& db, const ItemList& items, qint64 ownerId);

    // The "entities" row without its kind. Success with nothing, and no statement, when there is nothing but
    // the id to write. A cleared creation time is refused: "The creation time can't be cleared."
    template <EntityRecord T>
    static Res<T> updateEntity(Database& db, T record) {
        // Lists page by the creation time, so it may change but never go.
        if (DateTimeSqlExt::isEmpty(record.created)) {
            return resErr(QStringLiteral("The creation time can't be cleared."));
        }
        const Res<qint64> changed =
            Repo::updateRow(db, entitiesTable(), record.id, record.toEnt().toEntityMap(false));
        if (changed.isErr()) {
            return resErr(QStringLiteral("Couldn't update Entity in database."));
        }
        if (!changed.hasValue()) {
            return resNull();
        }
        return resOk(record.strip());
    }

    // The "entities" row, the after step, then the kind's row. Success with nothing only when none of them
    // had anything to write and an after step was given.
    template <EntityRecord T>
    static Res<T> updateNoTxn(Database& db, T record, const AfterStep<T>& after = {}) {
        if (const std::optional<QString> refused = RecordCheck::record(record)) {
            return resErr(*refused);
        }
        const Res<T> entity = updateEntity(db, record);
        if (entity.isErr()) {
            return entity;
        }
        bool afterWroteNothing = false;
        if (after) {
            const ResV step = after(record);
            if (step.isErr()) {
                return step.upErr<T>();
            }
            afterWroteNothing = !step.hasValue();
        }
        const Dto dto = Dto::update(*record.id, record.toMap(), table<T>());
        if (dto.isEmpty()) {
            if (!entity.hasValue() && after && afterWroteNothing) {
                return resNull();
            }
            return resOk(record.strip());
        }
        if (db.execute(dto.sql(), dto.args()).isErr()) {
            return resErr(Msg::dbUpdateModErr(T::entityKind));
        }
        return resOk(record.strip());
    }

    template <EntityRecord T>
    static Res<T> updateTxn(Database& db, T record, const AfterStep<T>& after = {}) {
        return txnRes(db, [&] { return updateNoTxn(db, std::move(record), after); });
    }

    // The record and, when it carries one, its inventory record.
    template <InventoryRecord T>
    static Res<T> updateWithInventoryTxn(Database& db, T record) {
        return updateTxn<T>(db, std::move(record), [&db](T& stored) -> ResV {
            if (!stored.inventory) {
                return resNull();
            }
            return updateInventory(db, *stored.inventory, *stored.id);
        });
    }

    // The inventory row of the owner; success with nothing, and no statement, when there is nothing to
    // write.
    static ResV updateInventory(Database& db, const InventoryModel& inventory, qint64 ownerId);

    // The record, then each item list replaced as a whole (a list that is nothing is left alone).
    template <EntityRecord T>
    static Res<T> updateWithListsTxn(Database& db, T record, const QString& ownerColumn, ItemLists lists) {
        return txnRes(db, [&] { return updateWithLists(db, std::move(record), ownerColumn, lists); });
    }

    // A movement and its items, inside the caller's transaction.
    static Res<MovementModel> updateWithListsNoTxn(Database& db, MovementModel movement, ItemLists lists);

    // The record, then its relations row: written when it exists, inserted when it does not (the
    // "Headquarters" address starts without one).
    template <RelationRecord T>
    static Res<T> updateWithRelationTxn(Database& db, T record) {
        return updateTxn<T>(db, std::move(record), [&db](T& stored) -> ResV {
            if (!stored.relation) {
                return resNull();
            }
            RelationModel relation = *stored.relation;
            relation.id = stored.id;
            relation.entity = stored.toEnt();
            return upsertRelation(db, relation);
        });
    }

    static ResV updateLists(Database& db, const QString& ownerColumn, qint64 ownerId, const ItemLists& lists);
    // deleteItems, then addItems: the items are renumbered from 0 in list order.
    static ResV updateItems(Database& db, const QString& ownerColumn, qint64 ownerId, const ItemList& items);
    // Deletes the owner's rows of the list's table, unless the list is nothing.
    static ResV deleteItems(Database& db, const ItemList& items, const QString& ownerColumn, qint64 ownerId);

    // The before step, the copies of the record's files (deleted once the transaction commits), then the
    // "entities" row, which takes every row that belongs to the record with it.
    static ResV deleteNoTxn(Database& db, const FileProv& files, qint64 id, EntityKind kind,
                            const BeforeStep& before = {});
    static ResV deleteTxn(Database& db, const FileProv& files, qint64 id, EntityKind kind,
                          const BeforeStep& before = {});
    // Reads the owner's file rows and queues the deletion of their copies for after the commit, so that a
    // rollback never leaves rows pointing at deleted copies.
    static ResV deleteLinkedFiles(Database& db, const FileProv& files, qint64 ownerId);

private:
    template <EntityRecord T>
    static QString table() {
        return EntityKindExt::toTable(T::entityKind);
    }
    static QString entitiesTable() { return QStringLiteral("entities"); }
    static QString inventoryTable() { return QStringLiteral("inventory"); }
    static QString relationsTable() { return QStringLiteral("relations"); }

    template <EntityRecord T>
    static Res<T> updateWithLists(Database& db, T record, const QString& ownerColumn,
                                  const ItemLists& lists) {
        return updateNoTxn<T>(db, std::move(record),
                              [&](T& stored) { return updateLists(db, ownerColumn, *stored.id, lists); });
    }

    static ResV upsertRelation(Database& db, const RelationModel& relation);
};
