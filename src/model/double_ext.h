#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Number texts shared by the views, and the two-decimal rounding every stored quantity and rate goes through.
namespace DoubleExt {

// A whole number without decimals (5, -3); otherwise at most two decimals with trailing zeros dropped
// (2.5, 2.05, 0.33, and 2 for 1.999).
QString toStringTrimmed(double value);

// The value rounded to two decimals with halves away from zero, counted in hundredths. The rounding works on
// the shortest decimal text that reads back as the same double, which is the text the user typed: 1.005 is
// 101 although the nearest double lies just below 1.005. Nothing for a value that is not finite or whose
// hundredths do not fit a qint64.
std::optional<qint64> toHundredths(double value);

// Hundredths as their two-decimal text: 101 is "1.01", -50 is "-0.50".
QString hundredthsText(qint64 hundredths);

} // namespace DoubleExt
