#pragma once

#include "ui/forms/fld.h"

/*
 * Decimal numbers (quantities, rates, the warning level): a box of at most 20 characters through the decimal
 * keystroke filter (two decimals, the precision every stored real keeps), printed with grouped thousands. An
 * empty box reads as 0 when the field is required and as not set otherwise, so an optional value can be
 * removed again. A signed box takes a minus and colours its text: red below zero (and for a lone "-"), teal
 * otherwise.
 */
namespace FldDbl {
inline constexpr int maxLength = 20;
inline constexpr int decimals = 2;

// "" and "-" read as `empty`; otherwise the number with its commas removed, or nothing.
std::optional<double> parse(const QString& text, std::optional<double> empty);
// `wrap` puts the box in a control of its own (a row with buttons that fill it).
Fld<double>* make(Store& store, const FormKeyPtr& key, FldOpts<double> opts, bool isSigned = false,
                  const Fld<double>::Wrap& wrap = {});
} // namespace FldDbl

/*
 * Money: a box of at most 18 characters through the money keystroke filter with the company's minor units,
 * showing amounts as the company's format prints them without the symbol (a symbol in the box would stop the
 * filter from taking the next keystroke). Enter reprints the amount (a zero empties the box). Always
 * coloured: red below zero (and for a lone "-" in a signed box), teal otherwise. Empty reads as 0 when
 * required, as not set otherwise.
 */
namespace FldMny {
inline constexpr int maxLength = 18;

Fld<qint64>* make(Store& store, const FormKeyPtr& key, FldOpts<qint64> opts, bool isSigned = false);
} // namespace FldMny

// The colours of the number boxes.
namespace NumColors {
inline constexpr Argb negative = 0xFFFF8188;
inline constexpr Argb positive = 0xFF00BFB9;
// The box's fill: the text colour at opacity 0.07.
inline constexpr int fillAlpha = 18;
} // namespace NumColors
