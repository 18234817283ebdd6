#pragma once

#include "model/movement_model.h"

#include <QString>
#include <optional>

/*
 * The stock rules of one movement that need no database: the flow that follows from which ends the company
 * owns, and for each item its validity, the kind of stock change it makes and the box it produces.
 */
namespace MovementExt {

// Not empty, linked to an address record (id present and not 0) and owned. A typed address is never owned.
bool isOwnedEnd(const std::optional<AddressModel>& address);

// transfer when both ends are owned, outgoing when only the Origin is, incoming when only the Destination is,
// else invalid (also when both ends are empty).
FlowKind toFlow(const MovementModel& movement);

// Sets the flow in place; applied on every add, update and load.
void updateFlow(MovementModel& movement);

} // namespace MovementExt

namespace MovementItemExt {

// Its source box has an id that is not 0.
bool isFromBox(const MovementItemModel& item);

// Its catalogue link has an id that is not 0.
bool isLinked(const MovementItemModel& item);

// Why the item cannot be procured within the movement, or nothing when it can.
std::optional<QString> validate(const MovementItemModel& item, const MovementModel& movement);

// The stock change the item makes within the movement.
MovementItemKind toKind(const MovementItemModel& item, const MovementModel& movement);

// The box the item produces or moves: the source box's id, the item's content, quantity, count, expiry date
// and number, at the movement's Destination, holding the item's catalogue link, with the source box's batch.
BoxModel toBox(const MovementItemModel& item, const MovementModel& movement);

// box for an item from a box; the linked record's kind for a linked item; nothing otherwise.
std::optional<EntityKind> toEntKind(const MovementItemModel& item);

} // namespace MovementItemExt
