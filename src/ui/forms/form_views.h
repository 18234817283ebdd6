#pragma once

class BodyViews;

namespace FormViews {

// Registers the view of the form slot's body (FormBody): every form shows through it.
void registerViews(BodyViews& views);

} // namespace FormViews
