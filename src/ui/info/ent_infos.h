#pragma once

#include "state/store.h"

class BodyViews;

namespace EntInfos {

// Registers the view of the info slot's body (InfoBody) and the info panel the actions open for each record
// type: the kind panels, and the generic one for vendors.
void registerViews(Store& store, BodyViews& views);

} // namespace EntInfos
