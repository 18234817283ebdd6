#pragma once

#include "core/res.h"
#include "model/invoice_model.h"

/*
 * Invoice totals in minor units. Quantities and rates count at their stored two-decimal precision, and every
 * figure is computed in exact integer arithmetic with halves rounded away from zero, so the totals a list,
 * an aggregate or a printed document shows always equal the sum of the stored lines.
 */
namespace LineItemExt {

// The unit price times the quantity in minor units. An absent price or quantity counts as 0 (both are stored
// as NULL when 0). Fails when the figure does not fit a signed 64-bit count.
Res<qint64> calcLineTotal(const LineItemModel& item);

} // namespace LineItemExt

namespace InvoiceExt {

// The message of an invoice whose figures do not fit a signed 64-bit count, or go beyond the largest amount
// the forms accept (Limits::money).
QString tooLargeErr();

// Rounds the quantities and rates to their stored precision, then sets the subtotal, the amounts of the rate
// charges and the total, in place. Fails with tooLargeErr() when the subtotal, a charge or the total (also
// on the way, in list order) goes beyond Limits::money. On failure the invoice is left as it was.
ResV calc(InvoiceModel& invoice);

} // namespace InvoiceExt
