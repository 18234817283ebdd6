#pragma once

#include "ui/forms/fld.h"

#include <QDateTime>

class BtnBase;

/*
 * A date (with or without its time): unset (nothing, or the epoch start, the stored form of a cleared date)
 * it is the calendar icon button alone, "Set date and time" or "Set date"; set it is the date as button text
 * ("Monday 3/2/2025 02:05 PM", or the date alone) before the icon button. Either button opens the date picker
 * in the date slot with the value, the field's validator and the time or not; what the picker finishes with
 * becomes the value, a cleared date the epoch start.
 */
namespace FldDate {
inline constexpr char16_t calendarIcon = 0xF073;

bool isUnset(const std::optional<QDateTime>& value);
// The value a cleared date is stored as.
QDateTime cleared();
// The help text follows the value through toDesc when it is given.
Fld<QDateTime>* make(Store& store, const FormKeyPtr& key, FldOpts<QDateTime> opts, bool withTime = true,
                     std::optional<QString> title = std::nullopt, Fld<QDateTime>::ToDesc toDesc = {});
} // namespace FldDate
