#pragma once

#include "ui/forms/fld.h"

#include <array>

/*
 * The colour field: a strip 54 high of five square swatches 54 wide, 10 apart, each filled with one of the
 * offered accent colours; pressing one sets it. The current colour's swatch carries a check mark.
 */
namespace FldColor {

inline constexpr int side = 54;
inline constexpr int spacing = 10;
inline constexpr std::array<Argb, 5> colors{0xFFA67DE8, 0xFFD67DE8, 0xFF7BA8FF, 0xFFFFAF7A, 0xFF329986};

Fld<Argb>* make(Store& store, const FormKeyPtr& key, FldOpts<Argb> opts);

} // namespace FldColor
