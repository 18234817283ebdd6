#pragma once

#include "state/store.h"

class BodyViews;

namespace FormViews {

// Registers the view of the form slot's body (FormBody), through which every form shows, and the forms the
// actions open for each record type.
void registerViews(Store& store, BodyViews& views);

} // namespace FormViews
