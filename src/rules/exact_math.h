#pragma once

#include <QtGlobal>
#include <optional>

/*
 * Exact integer arithmetic for money and two-decimal quantities. Quantities and rates are kept as their
 * stored two-decimal value counted in hundredths, so a figure computed here always agrees with what the
 * database holds and the documents print. Every step that would leave the signed 64-bit range answers nothing
 * rather than wrapping.
 */
namespace ExactMath {

// The value rounded to two decimals exactly as it is written to the database ("0.29" is 29), or nothing for a
// value that is not finite or does not fit.
std::optional<qint64> toHundredths(double value);

// The two-decimal value back as a real: 29 is 0.29.
double fromHundredths(qint64 hundredths);

// a × b, or nothing on overflow.
std::optional<qint64> mul(qint64 a, qint64 b);

// a + b, or nothing on overflow.
std::optional<qint64> add(qint64 a, qint64 b);

// n / d rounded to the nearest integer, halves away from zero. d must be positive.
qint64 divRound(qint64 n, qint64 d);

// Whether two quantities are equal at their stored precision; values that cannot be stored compare as reals.
bool sameQty(double a, double b);

} // namespace ExactMath
