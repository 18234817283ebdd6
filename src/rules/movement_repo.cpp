/*
 * Saves movements and turns one that is not yet procured into stock changes. Saving stores the
 * movement with its items and leaves boxes and inventory alone; procurement is the step that
 * applies them. It loads the movement through info, validates the items, stores them as they were
 * judged, carries each one out according to its kind and sets the status last, all in one
 * transaction. Quantities of existing box and inventory rows change through changeQty, which adds
 * hundredths to the stored value. A procured status is final, and both update and writeStatus
 * refuse to touch such a movement.
 */
#include "rules/movement_repo.h"

#include "model/double_ext.h"
#include "model/msg.h"
#include "model/record_check.h"
#include "model/validators.h"
#include "rules/exact_math.h"
#include "rules/movement_ext.h"
#include "storage/item_queries.h"
#include "storage/repo_gen.h"
#include "storage/transaction.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

namespace {

QString itemsTable() {
    return QStringLiteral("movement_items");
}

QString procuredErr() {
    return QStringLiteral("Procured movements can't be edited.");
}

QString boxDeductErr() {
    return QStringLiteral("Couln't update box content quantity while deducting.");
}

QString missingBoxErr() {
    return QStringLiteral("Missing box id.");
}

QString boxName(const MovementItemModel& item) {
    // Falls back from the box's name to the item's content, then to an empty text; boxFrom has to
    // be present.
    return item.boxFrom->name.value_or(item.content.value_or(QString()));
}

// Only for items from a box: a box is neither emptied twice nor taken below nothing.
std::optional<QString> boxErr(const MovementItemModel& item, QSet<qint64>& seen) {
    // The caller checks isFromBox first, so both the box and its id are present.
    const qint64 id = *item.boxFrom->id;
    if (seen.contains(id)) {
        return QStringLiteral("Box ") + boxName(item) + QStringLiteral(" is listed more than once.");
    }
    seen.insert(id);
    // No quantity means the whole box moves, which needs no comparison.
    if (!item.qty) {
        return std::nullopt;
    }
    const auto wanted = ExactMath::toHundredths(*item.qty);
    const auto held = ExactMath::toHundredths(item.boxFrom->qty.value_or(0));
    // Taking exactly what the box holds is allowed, and 2.504 counts as 2.50. A box without a
    // quantity holds 0, so taking 1 from it is refused.
    if (!wanted || !held || *wanted > *held) {
        return QStringLiteral("Not enough content in box ") + boxName(item) + QLatin1Char('.');
    }
    return std::nullopt;
}

// Every item's failure, one a line under the heading; success when none fails.
template <typename Check>
ResV listedItems(const QString& heading, const std::vector<MovementItemModel>& items, Check check) {
    // The list is gathered in full rather than stopping at the first failure. check runs once per
    // item in list order, which boxErr relies on to tell a repeated box from its first mention.
    QString listed;
    for (const MovementItemModel& item : items) {
        if (const std::optional<QString> err = check(item)) {
            listed +=
                QStringLiteral("\n - ") + item.content.value_or(QString()) + QStringLiteral(": ") + *err;
        }
    }
    if (!listed.isEmpty()) {
        return resErr(heading + listed);
    }
    return resOk();
}

// The quantities and counts of the items a save carries, whatever the form let through, under the save's own
// heading: a quantity not above zero would raise stock where it takes it or make boxes of negative content,
// one beyond the limit stock that two decimals no longer hold.
ResV checkAmounts(const MovementModel& movement) {
    return movement.items
               ? listedItems(QStringLiteral("The movement can't be saved because of the following items:"),
                             *movement.items, RecordCheck::movementItem)
               : resOk();
}

// A moment to write, not the cleared date.
bool stamped(const std::optional<QDateTime>& date) {
    return date && date->isValid() && !DateTimeSqlExt::isEmpty(date);
}

QString onlyProcurementErr() {
    return QStringLiteral("Only procurement can mark a movement procured.");
}

// The stored status, nothing when the movement has none, or the fetch failure.
Res<std::optional<MovementStatus>> storedStatus(Database& db, qint64 id) {
    const auto rows = db.query(QStringLiteral("SELECT status FROM movements WHERE id = ?;"), {id});
    if (rows.isErr()) {
        return resErr(Msg::dbFetchModErr(EntityKind::movement, false));
    }
    if (rows.value()->empty()) {
        // No row and a row without a status give the same answer, so the caller cannot tell from
        // it whether the movement exists.
        return resOk(std::optional<MovementStatus>());
    }
    return resOk(SqlMapExt::movementStatusDb(rows.value()->front()));
}

// The names of the items' source boxes, which the item query does not read, so that messages can name them.
ResV nameSourceBoxes(Database& db, qint64 id, std::vector<MovementItemModel>& items) {
    const auto rows =
        db.query(QStringLiteral("SELECT entities.id AS id, entities.name AS name FROM movement_items "
                                "JOIN entities ON entities.id = movement_items.box_from_id "
                                "WHERE movement_items.movement_id = ?;"),
                 {id});
    if (rows.isErr()) {
        return resErr(QStringLiteral("Couldn't fetch items from database."));
    }
    QHash<qint64, QString> names;
    for (const Row& row : *rows.value()) {
        const auto boxId = SqlMapExt::intDb(row, QStringLiteral("id"));
        const auto name = SqlMapExt::strDb(row, QStringLiteral("name"));
        // A box without a name is skipped, so boxName falls back to the item's content for it.
        if (boxId && name) {
            names.insert(*boxId, *name);
        }
    }
    for (MovementItemModel& item : items) {
        if (item.boxFrom && item.boxFrom->id && names.contains(*item.boxFrom->id)) {
            item.boxFrom->name = names.value(*item.boxFrom->id);
        }
    }
    return resOk();
}

// The signed change in hundredths: the quantity at its stored two decimals.
std::optional<qint64> delta(double qty, MovementRepo::StockChange change) {
    const auto hundredths = ExactMath::toHundredths(qty);
    if (!hundredths) {
        return std::nullopt;
    }
    return change == MovementRepo::StockChange::add ? *hundredths : -*hundredths;
}

QString stockLimitErr() {
    return QStringLiteral("Stock would go beyond ") + Limits::qtyText() +
           QStringLiteral(", the largest quantity.");
}

// Changes the "qty" of the row by the hundredths, computed exactly from the stored value and written back
// with two decimals, so that no rounding builds up; a result beyond the limit changes nothing and fails with
// stockLimitErr(). A row that is not there is left alone.
ResV changeQty(Database& db, const QString& table, qint64 id, qint64 change, const QString& failure) {
    const auto rows =
        db.query(QStringLiteral("SELECT qty FROM ") + table + QStringLiteral(" WHERE id = ?;"), {id});
    if (rows.isErr()) {
        return resErr(failure);
    }
    if (rows.value()->empty()) {
        return resOk();
    }
    const std::optional<double> stored = SqlMapExt::dblDb(rows.value()->front(), QStringLiteral("qty"));
    // A NULL quantity counts as 0, while a stored value that does not convert stays empty and ends
    // in the limit failure below.
    const std::optional<qint64> held = stored ? ExactMath::toHundredths(*stored) : std::optional<qint64>(0);
    const std::optional<qint64> result = held ? ExactMath::add(*held, change) : std::nullopt;
    if (!result || !Limits::holdsQty(*result)) {
        return resErr(stockLimitErr());
    }
    if (db.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET qty = ? WHERE id = ?;"),
                   {DoubleExt::hundredthsText(*result), id})
            .isErr()) {
        return resErr(failure);
    }
    return resOk();
}

} // namespace

namespace MovementRepo {

ItemList itemList(const std::optional<std::vector<MovementItemModel>>& items, bool clearLinked) {
    InsItems<MovementItemModel>::OnEach onEach;
    if (clearLinked) {
        // Clears the content of items with a catalogue link, so a save does not store a name next
        // to the link; typed items keep theirs, as they have no link to take it from.
        onEach = [](MovementItemModel& item) {
            if (MovementItemExt::isLinked(item)) {
                item.content.reset();
            }
        };
    }
    return ItemList(InsItems<MovementItemModel>::process(
        items, onEach, [](qint64 ownerId, MovementItemModel& item) { item.movementId = ownerId; },
        itemsTable()));
}

Res<MovementModel> add(Database& db, MovementModel movement) {
    // A new movement is pending, and pending means neither shipped nor procured.
    movement.status = MovementStatus::pending;
    movement.shipped.reset();
    movement.procured.reset();
    MovementExt::updateFlow(movement);
    const ResV amounts = checkAmounts(movement);
    if (amounts.isErr()) {
        return amounts.upErr<MovementModel>();
    }
    // Built while the movement still holds its items, since the next statement moves it.
    ItemLists lists{itemList(movement.items, true)};
    return EntityRepo::addWithListsTxn(db, std::move(movement), std::move(lists));
}

Res<MovementModel> update(Database& db, MovementModel movement) {
    if (!movement.id) {
        return resErr(Msg::dbUpdateModErr(EntityKind::movement),
                      QStringLiteral("update of a movement without id"));
    }
    MovementExt::updateFlow(movement);
    const ResV amounts = checkAmounts(movement);
    if (amounts.isErr()) {
        return amounts.upErr<MovementModel>();
    }
    ItemLists lists{itemList(movement.items, true)};
    return txnRes(db, [&]() -> Res<MovementModel> {
        // The stored status decides, not the one in the record, which the caller may have left out
        // or changed.
        const auto stored = storedStatus(db, *movement.id);
        if (stored.isErr()) {
            return stored.upErr<MovementModel>();
        }
        if (*stored.value() == MovementStatus::procured) {
            return resErr(procuredErr());
        }
        // Procured means the stock has been applied; a save never applies it, nor stamps it.
        if (movement.status == MovementStatus::procured || stamped(movement.procured)) {
            return resErr(onlyProcurementErr());
        }
        // The shipped stamp belongs to shipping (status() sets and clears it).
        const std::optional<MovementStatus> status = movement.status ? movement.status : *stored.value();
        // An edit that leaves the status out is judged by the stored one, so a shipped time can be
        // corrected on a shipping movement without repeating its status.
        if (stamped(movement.shipped) && status != MovementStatus::shipping) {
            return resErr(QStringLiteral("Only a shipping movement has a shipped time."));
        }
        return EntityRepo::updateWithListsNoTxn(db, std::move(movement), lists);
    });
}

Res<MovementModel> info(Database& db, qint64 id) {
    Res<MovementModel> read = MovementRepoGen::info(db, id);
    // A movement that does not exist is passed on as a success without a value, which procure
    // reports with a message of its own.
    if (read.isErr() || !read.hasValue()) {
        return read;
    }
    MovementModel movement = *std::move(read).value();
    Res<std::vector<MovementItemModel>> items = ItemQueries::movementItems(db, id);
    if (items.isErr()) {
        return items.upErr<MovementModel>();
    }
    movement.items = *std::move(items).value();
    const ResV named = nameSourceBoxes(db, id, *movement.items);
    if (named.isErr()) {
        return named.upErr<MovementModel>();
    }
    // Recomputed from the addresses just read rather than taken from the stored flow; validation
    // and toKind rely on it.
    MovementExt::updateFlow(movement);
    return resOk(std::move(movement));
}

ResV procure(Database& db, const FileProv& files, qint64 id) {
    return txnRes(db, [&]() -> ResV {
        // Reading inside the transaction keeps the items that are validated the same ones that are
        // applied.
        const Res<MovementModel> read = info(db, id);
        if (read.isErr()) {
            return read.upErr<Unit>();
        }
        if (!read.hasValue()) {
            return resErr(Msg::dbFetchModErr(EntityKind::movement, false),
                          QStringLiteral("no movement to procure with id ") + QString::number(id));
        }
        const MovementModel& movement = *read.value();
        if (movement.status == MovementStatus::procured) {
            return resErr(QStringLiteral("This movement has already been procured."));
        }
        // The whole movement is validated before the first write, so no item is applied when
        // another is refused.
        const ResV valid = validate(movement);
        if (valid.isErr()) {
            return valid;
        }
        const ResV consolidated = consolidateItems(db, movement);
        if (consolidated.isErr()) {
            return consolidated;
        }
        // validate has made sure that the list is present and not empty. The items run in list
        // order, and the first failure ends the procurement.
        for (const MovementItemModel& item : *movement.items) {
            const ResV handled = handleItem(db, files, movement, item);
            if (handled.isErr()) {
                return handled;
            }
        }
        // The status comes last, after every item went through; the row count is dropped since
        // procure answers only success or failure.
        return writeStatus(db, id, MovementStatus::procured).up([](qint64) { return Unit{}; });
    });
}

Res<qint64> status(Database& db, qint64 id, MovementStatus status) {
    // Marking a movement procured without applying its stock would make procure refuse it later,
    // with the stock never changed.
    if (status == MovementStatus::procured) {
        return resErr(onlyProcurementErr());
    }
    return writeStatus(db, id, status);
}

Res<qint64> writeStatus(Database& db, qint64 id, MovementStatus status) {
    const DbValue now(QDateTime::currentDateTime().toMSecsSinceEpoch());
    QString sets = QStringLiteral("status = ?");
    std::vector<DbValue> args{enumPos(status)};
    switch (status) {
    // Going back to pending clears both stamps; the other two cases set their own and leave the
    // other one as stored, so a procured movement keeps its shipped time.
    case MovementStatus::pending:
        sets += QStringLiteral(", shipped = NULL, procured = NULL");
        break;
    case MovementStatus::shipping:
        sets += QStringLiteral(", shipped = ?");
        args.push_back(now);
        break;
    case MovementStatus::procured:
        sets += QStringLiteral(", procured = ?");
        args.push_back(now);
        break;
    }
    // Arguments follow the order of the placeholders: for shipping they are the status, the
    // moment, the id and the procured status.
    args.push_back(id);
    // Bound to the condition that shuts out a procured row. The NULL test stands beside it because
    // a comparison with NULL is not true in SQL, so a movement without a status would otherwise
    // not match.
    args.push_back(enumPos(MovementStatus::procured));
    // A procured movement is final: its stock has been applied, so it must never become procurable again.
    const Res<qint64> changed =
        db.execute(QStringLiteral("UPDATE movements SET ") + sets +
                       QStringLiteral(" WHERE id = ? AND (status IS NULL OR status <> ?);"),
                   args);
    if (changed.isErr()) {
        return resErr(Msg::dbUpdateModErr(EntityKind::movement));
    }
    // One changed row is the success; none means either a procured movement or no movement at all,
    // and the query below tells which.
    if (*changed.value() == 1) {
        return changed;
    }
    const auto stored = storedStatus(db, id);
    if (stored.isOk() && *stored.value() == MovementStatus::procured) {
        return resErr(procuredErr());
    }
    return resErr(Msg::dbUpdateModErr(EntityKind::movement), QStringLiteral("no movement with id ") +
                                                                 QString::number(id) +
                                                                 QStringLiteral(" to set status"));
}

ResV validate(const MovementModel& movement) {
    if (!movement.items || movement.items->empty()) {
        return resErr(QStringLiteral("There are no items to procure."));
    }
    // A movement read by info has its flow set; this covers one that never went through
    // updateFlow.
    if (!movement.flow) {
        return resErr(
            QStringLiteral("There are no specified Origin or Destination addresses in this entry."));
    }
    if (*movement.flow == FlowKind::invalid) {
        return resErr(QStringLiteral("Either the Origin or Destination needs to be user-owned in order to "
                                     "determine how to arrange stock."));
    }
    // Shared by all items of this one validation, so that a second item from the same box is
    // noticed.
    QSet<qint64> seenBoxes;
    return listedItems(
        QStringLiteral("Unable to procure items, the source address of the following items are not "
                       "located at the Origin:"),
        *movement.items, [&](const MovementItemModel& item) {
            // The checks run from placement to amounts to box content, and an item reports its
            // first failure. boxErr comes last because it marks the box as seen and compares a
            // quantity that was already checked.
            std::optional<QString> err = MovementItemExt::validate(item, movement);
            if (!err) {
                err = RecordCheck::movementItem(item);
            }
            if (!err && MovementItemExt::isFromBox(item)) {
                err = boxErr(item, seenBoxes);
            }
            return err;
        });
}

ResV consolidateItems(Database& db, const MovementModel& movement) {
    // Only the flow the items were judged by and the items themselves change; the rest of the row stays as
    // stored.
    MovementModel consolidated;
    consolidated.id = movement.id;
    consolidated.flow = movement.flow;
    // clearLinked is false, so linked items store the content they were read with instead of
    // having it cleared as in a save.
    const Res<MovementModel> updated =
        EntityRepo::updateWithListsNoTxn(db, std::move(consolidated), {itemList(movement.items, false)});
    return updated.isErr() ? updated.upErr<Unit>() : resOk();
}

ResV handleItem(Database& db, const FileProv& files, const MovementModel& movement,
                const MovementItemModel& item) {
    // For an item from a box this carries the source box's id but the item's quantity and the new
    // address, so each case below takes from it only what applies.
    const BoxModel box = MovementItemExt::toBox(item, movement);
    switch (MovementItemExt::toKind(item, movement)) {
    case MovementItemKind::none:
        return resOk();
    case MovementItemKind::create:
        return addNewBox(db, box);
    case MovementItemKind::split:
        // Passes the source box as well, since the deduction goes by its own inventory while the
        // new box takes the item's link.
        return splitBox(db, item, item.boxFrom, box);
    case MovementItemKind::transfer:
        return transferBox(db, movement, box);
    case MovementItemKind::remove:
        return removeBox(db, files, box);
    case MovementItemKind::deduct:
        return deductFromBox(db, box, item.qty);
    }
    return unimplementedCase(MovementItemExt::toKind(item, movement));
}

ResV addNewBox(Database& db, BoxModel box) {
    // In a split the box still carries the source's id; it is dropped so that a new box is added
    // rather than tied to the old one.
    box.id.reset();
    const Res<BoxModel> added = EntityRepo::addNoTxn(db, box);
    if (added.isErr()) {
        return added.upErr<Unit>();
    }
    return updateInventory(db, box, box.qty, StockChange::add);
}

ResV splitBox(Database& db, const MovementItemModel& item, const std::optional<BoxModel>& source,
              const BoxModel& box) {
    if (!source) {
        return resErr(QStringLiteral("Missing batch data, couldn't create a new allotment."));
    }
    // Splitting 2.5 off a box of 10 leaves 7.5 in it and makes a new box of 2.5. Where both link
    // the same inventory, its quantity goes down and up by 2.5 and ends unchanged.
    const ResV deducted = deductFromBox(db, *source, item.qty);
    if (deducted.isErr()) {
        return deducted;
    }
    return addNewBox(db, box);
}

ResV transferBox(Database& db, const MovementModel& movement, const BoxModel& box) {
    // Inventory is not touched here, because the whole box only changes place.
    if (!movement.addrTo) {
        return resErr(QStringLiteral("Missing destination address."));
    }
    if (!box.id) {
        return resErr(missingBoxErr());
    }
    // The box's entity row stays as it is; only where the box lies changes, by the reference rule: a
    // Destination without a record leaves it alone, a cleared one (id 0) empties it.
    const std::optional<qint64>& to = movement.addrTo->id;
    if (!to) {
        return resOk();
    }
    DbValue addr;
    if (*to != 0) {
        addr = *to;
    }
    if (db.execute(QStringLiteral("UPDATE boxes SET addr_id = ? WHERE id = ?;"), {addr, *box.id}).isErr()) {
        return resErr(Msg::dbUpdateModErr(EntityKind::box));
    }
    return resOk();
}

ResV removeBox(Database& db, const FileProv& files, const BoxModel& box) {
    if (!box.id) {
        return resErr(missingBoxErr());
    }
    return EntityRepo::deleteNoTxn(db, files, *box.id, EntityKind::box,
                                   [&]() { return updateInventory(db, box, box.qty, StockChange::deduct); });
}

ResV deductFromBox(Database& db, const BoxModel& box, const std::optional<double>& qty) {
    if (!box.id) {
        return resErr(missingBoxErr());
    }
    const std::optional<qint64> change = qty ? delta(*qty, StockChange::deduct) : std::nullopt;
    if (!change) {
        return resErr(boxDeductErr(), QStringLiteral("box deduction without a quantity that can be stored"));
    }
    const ResV updated = changeQty(db, QStringLiteral("boxes"), *box.id, *change, boxDeductErr());
    if (updated.isErr()) {
        return updated;
    }
    return updateInventory(db, box, qty, StockChange::deduct);
}

ResV updateInventory(Database& db, const BoxModel& box, const std::optional<double>& qty,
                     StockChange change) {
    // A box without a catalogue link is not counted in stock, so this is a success, not a failure.
    if (!box.inventory || !box.inventory->id) {
        logger().info(QStringLiteral("movement item is not linked to inventory"));
        return resOk();
    }
    // Zero is refused along with a missing quantity, as it would change nothing while the movement
    // is marked procured.
    if (!qty || *qty == 0.0) {
        return resErr(QStringLiteral("Box content quantity is missing."));
    }
    const QString failure = QStringLiteral("Couln't update stock count for catalogue item.");
    const std::optional<qint64> amount = delta(*qty, change);
    if (!amount) {
        return resErr(failure);
    }
    return changeQty(db, QStringLiteral("inventory"), *box.inventory->id, *amount, failure);
}

} // namespace MovementRepo
