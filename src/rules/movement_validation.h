#pragma once

#include "core/res.h"
#include "model/movement_model.h"

/*
 * Whether a movement can be procured: it has items, a flow that says how to arrange stock, and every item is
 * valid (MovementItemExt::validate), takes its source box at most once and no more than that box holds.
 * Failing items are listed one a line under one message. Pure: it judges the movement as given, so
 * procurement runs it on the movement as re-read inside its transaction.
 */
namespace MovementValidation {

ResV validate(const MovementModel& movement);

} // namespace MovementValidation
