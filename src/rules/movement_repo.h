#pragma once

#include "core/res.h"
#include "model/movement_model.h"
#include "storage/database.h"
#include "storage/entity_repo.h"
#include "storage/file_prov.h"

#include <optional>

/*
 * Stock movements in the database: saving and loading a movement with its items, its status, and procurement,
 * which applies every item to the boxes and the catalogue's stock in one transaction. Stateless functions
 * over the open company connection, run on the user-interface thread one at a time. The data facade calls
 * add, update, info, procure and status; the item steps are exposed for the procurement's own use and its
 * tests.
 */
namespace MovementRepo {

// Pending without stamps, with its flow, its item rows numbered and linked items stored without a text of
// their own. Items whose quantity is not above zero or beyond the limit, or whose box count is negative, are
// refused (RecordCheck::movementItem), listed as validate() lists them.
Res<MovementModel> add(Database& db, MovementModel movement);
// The rows and, when the record carries an item list, the items replaced by it, checked as add() checks
// them. A procured movement is an immutable log entry: "Procured movements can't be edited."; a save that
// would set procured, or carries a procured time, is refused as status() refuses it; a shipped time only goes
// with the shipping status (the record's, else the stored one): "Only a shipping movement has a shipped
// time."
Res<MovementModel> update(Database& db, MovementModel movement);
// The movement with its joins and items, its flow applied; success with nothing when no movement has the id.
Res<MovementModel> info(Database& db, qint64 id);
// Validates and applies the movement as stored (re-read inside the transaction, so a copy loaded earlier
// never writes stale items), then marks it procured; any failure leaves everything as it was. The copies on
// disk of boxes it removes are deleted once it commits.
ResV procure(Database& db, const FileProv& files, qint64 id);
// Ship or back to pending: shipping stamps shipped, pending clears both stamps. Only procurement marks a
// movement procured ("Only procurement can mark a movement procured."). One row or an error: a movement that
// no longer exists, or a procured one ("Procured movements can't be edited.").
Res<qint64> status(Database& db, qint64 id, MovementStatus status);
// Any status with its stamps, procured stamping procured; procurement's last step.
Res<qint64> writeStatus(Database& db, qint64 id, MovementStatus status);

// Whether the movement can be procured: it has items, a flow that says how to arrange stock, and every item
// is valid, has a quantity above zero (when it has one) and a box count that is not negative, takes its
// source box at most once and no more than that box holds. Failing items are listed one a
// line under one message. Pure: procurement runs it on the movement as re-read inside its transaction.
ResV validate(const MovementModel& movement);

// The items as the "movement_items" rows of their owner, numbered in list order; with `clearLinked`, linked
// items carry no text of their own, so the item query shows the linked record's current name.
ItemList itemList(const std::optional<std::vector<MovementItemModel>>& items, bool clearLinked);

// The steps of procurement; each runs inside the caller's transaction.
ResV consolidateItems(Database& db, const MovementModel& movement);
ResV handleItem(Database& db, const FileProv& files, const MovementModel& movement,
                const MovementItemModel& item);
ResV addNewBox(Database& db, BoxModel box);
ResV splitBox(Database& db, const MovementItemModel& item, const std::optional<BoxModel>& source,
              const BoxModel& box);
ResV transferBox(Database& db, const MovementModel& movement, const BoxModel& box);
ResV removeBox(Database& db, const FileProv& files, const BoxModel& box);
// The box's and the stock's quantities change exactly, at two decimals; a stock that would go beyond the
// limit (Limits::qtyHundredths) fails the procurement: "Stock would go beyond 999,999,999,999.99, the largest
// quantity."
ResV deductFromBox(Database& db, const BoxModel& box, const std::optional<double>& qty);

enum class StockChange { add, deduct };
ResV updateInventory(Database& db, const BoxModel& box, const std::optional<double>& qty, StockChange change);

} // namespace MovementRepo
