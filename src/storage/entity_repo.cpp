/*
 * Writes and deletes entity records through SQL, in the parts that don't depend on a record type;
 * the header's templates call into it. Adding starts with the "entities" row, whose new id keys
 * whatever follows; replacing an item list deletes the owner's rows and inserts the new ones. A
 * failing step hands its error back at once and undoes nothing itself, so partial writes are left
 * to the surrounding transaction to roll back.
 */
#include "storage/entity_repo.h"

#include "io/files.h"
#include "io/paths.h"
#include "storage/dto_list.h"

#include <QDateTime>

Res<EntityModel> EntityRepo::addBaseEntity(Database& db, EntityModel entity) {
    // Every record has a creation time: lists page by it.
    if (!entity.created || DateTimeSqlExt::isEmpty(entity.created)) {
        entity.created = QDateTime::currentDateTime();
    }
    const Dto dto = Dto::insert(entity.toEntityMap(true), entitiesTable());
    const Res<qint64> id = db.insert(dto.sql(), dto.args());
    if (id.isErr()) {
        return resErr(Msg::dbInsertModErr(entity.kind()));
    }
    // The id must be set before strip(): addEntity copies id and created from the returned record
    // into its own.
    entity.id = *id.value();
    return resOk(entity.strip());
}

ResV EntityRepo::addLists(Database& db, const ItemLists& lists, const std::optional<qint64>& ownerId) {
    if (!ownerId) {
        return resErr(QStringLiteral("Couldn't add items to database."));
    }
    for (const ItemList& items : lists) {
        const ResV added = addItems(db, items, *ownerId);
        if (added.isErr()) {
            return added;
        }
    }
    return resOk();
}

ResV EntityRepo::addItems(Database& db, const ItemList& items, qint64 ownerId) {
    if (items.isEmpty()) {
        logger().warning(QStringLiteral("addItems() items list for table \"") + items.table() +
                         QStringLiteral("\" is null or empty, ignoring"));
        return resOk();
    }
    const DtoList dto(items.table(), items.rows(ownerId));
    if (db.execute(dto.sql(), dto.args()).isErr()) {
        return resErr(Msg::dbInsertErr(items.table() + QStringLiteral(" records")));
    }
    return resOk();
}

ResV EntityRepo::updateInventory(Database& db, const InventoryModel& inventory, qint64 ownerId) {
    if (const std::optional<QString> refused = RecordCheck::inventory(inventory)) {
        return resErr(*refused);
    }
    const Res<qint64> changed = Repo::updateRow(db, inventoryTable(), ownerId, inventory.toMap());
    if (changed.isErr()) {
        return resErr(QStringLiteral("Couldn't update Inventory in database."));
    }
    // No value means the map held nothing to write. Passing that on as nothing, not as plain
    // success, lets updateNoTxn tell an after step that wrote from one that didn't.
    if (!changed.hasValue()) {
        return resNull();
    }
    return resOk();
}

Res<MovementModel> EntityRepo::updateWithListsNoTxn(Database& db, MovementModel movement, ItemLists lists) {
    return updateWithLists(db, std::move(movement), QStringLiteral("movement_id"), lists);
}

// Tries the update first and lets its row count decide: 1 ends here, 0 is taken to mean that no
// relations row has this id yet, so the record is inserted. An update with nothing to write comes
// back as nothing, without trying the insert.
ResV EntityRepo::upsertRelation(Database& db, const RelationModel& relation) {
    const Res<qint64> changed = Repo::updateRow(db, relationsTable(), relation.id, relation.toMap());
    if (changed.isErr() || !changed.hasValue()) {
        return changed.isErr() ? changed.upErr<Unit>() : ResV(resNull());
    }
    if (*changed.value() > 0) {
        return resOk();
    }
    return Repo::add(db, relationsTable(), relation).up([](const RelationModel&) { return Unit{}; });
}

ResV EntityRepo::updateLists(Database& db, const QString& ownerColumn, qint64 ownerId,
                             const ItemLists& lists) {
    for (const ItemList& items : lists) {
        const ResV updated = updateItems(db, ownerColumn, ownerId, items);
        if (updated.isErr()) {
            return updated;
        }
    }
    return resOk();
}

ResV EntityRepo::updateItems(Database& db, const QString& ownerColumn, qint64 ownerId,
                             const ItemList& items) {
    // The deletion has to come first: the other way round it would remove the new items too, as
    // they carry the same owner id. With items A and B stored, a list holding only C leaves C, an
    // empty list leaves none, and a null list, skipped by both steps, leaves A and B.
    const ResV deleted = deleteItems(db, items, ownerColumn, ownerId);
    if (deleted.isErr()) {
        return deleted;
    }
    return addItems(db, items, ownerId);
}

ResV EntityRepo::deleteItems(Database& db, const ItemList& items, const QString& ownerColumn,
                             qint64 ownerId) {
    if (items.isNull()) {
        logger().warning(QStringLiteral("deleteItems() items list is empty, ignoring"));
        return resOk();
    }
    // Table and column come from the code, never from input.
    const QString sql = QStringLiteral("DELETE FROM ") + items.table() + QStringLiteral(" WHERE ") +
                        ownerColumn + QStringLiteral(" = ?;");
    if (db.execute(sql, {ownerId}).isErr()) {
        return resErr(Msg::dbDeleteErr(items.table() + QStringLiteral(" records")));
    }
    return resOk();
}

ResV EntityRepo::deleteNoTxn(Database& db, const FileProv& files, qint64 id, EntityKind kind,
                             const BeforeStep& before) {
    // A delete names its kind: an id of another kind (the company's own record, say) is never deleted by it.
    const auto stored = db.query(QStringLiteral("SELECT kind FROM entities WHERE id = ?;"), {id});
    // An id without a row passes this check, and the DELETE below then matches nothing and
    // succeeds. The error test must stay first, since the rows are read right after it.
    if (stored.isErr() ||
        (!stored.value()->empty() && SqlMapExt::entityKindDb(stored.value()->front()) != kind)) {
        return resErr(Msg::dbDeleteModErr(kind));
    }
    if (before) {
        const ResV step = before();
        if (step.isErr()) {
            return step;
        }
    }
    // Runs before the DELETE, which takes the file rows with it: afterwards the names of the
    // copies could no longer be read.
    const ResV linked = deleteLinkedFiles(db, files, id);
    if (linked.isErr()) {
        return linked;
    }
    if (db.execute(QStringLiteral("DELETE FROM entities WHERE id = ?;"), {id}).isErr()) {
        return resErr(Msg::dbDeleteModErr(kind));
    }
    return resOk();
}

ResV EntityRepo::deleteTxn(Database& db, const FileProv& files, qint64 id, EntityKind kind,
                           const BeforeStep& before) {
    return txnRes(db, [&] { return deleteNoTxn(db, files, id, kind, before); });
}

ResV EntityRepo::deleteLinkedFiles(Database& db, const FileProv& files, qint64 ownerId) {
    const QString sql = Sql(QStringLiteral("files"))
                            .select({{QStringLiteral("id"), QStringLiteral("src"), QStringLiteral("kind")},
                                     {},
                                     {Joins::entityKind()}})
                            .where({QStringLiteral("files.entity_id = ?")})
                            .build();
    const auto rows = db.query(sql, {ownerId});
    if (rows.isErr()) {
        return resErr(QStringLiteral("Couldn't fetch linked files from database."));
    }
    QStringList copies;
    for (const Row& row : *rows.value()) {
        FileModel file = FileModel::fromMap(row);
        if (!file.path) {
            logger().warning(QStringLiteral("file src is null"));
            continue;
        }
        // Kept because resolveFile() overwrites file.path, and clears it on failure, while the
        // check below needs the name as stored.
        const QString stored = *file.path;
        const Res<QString> path = files.resolveFile(file);
        if (path.isOk()) {
            copies << *path.value();
        } else if (!Paths::isPlainName(stored)) {
            // Never joined into a path: the row goes, whatever it pointed at stays.
            logger().error(QStringLiteral("not deleting a copy with a stored name that is no file name: ") +
                           stored);
        } else {
            // A plain name that still can't be resolved stops the whole delete. Going on would
            // remove the row and leave its copy in the folder with nothing pointing at it.
            return resErr(QStringLiteral("Error while deleting linked files."), path.errorText());
        }
    }
    if (copies.isEmpty()) {
        return resOk();
    }
    // The list is captured by value because the callback runs after this function has returned.
    // The rows are committed as deleted by then, so a copy that can't be removed is only logged
    // and the rest are still tried.
    db.afterCommit([copies] {
        for (const QString& copy : copies) {
            logger().info(QStringLiteral("deleting ") + copy);
            const ResV deleted = Files::deleteFile(copy);
            if (deleted.isErr()) {
                logger().error(deleted.errorText());
            }
        }
    });
    return resOk();
}
