#pragma once

#include <QString>

// Number texts shared by the views.
namespace DoubleExt {

// A whole number without decimals (5, -3); otherwise at most two decimals with trailing zeros dropped
// (2.5, 2.05, 0.33, and 2 for 1.999).
QString toStringTrimmed(double value);

} // namespace DoubleExt
