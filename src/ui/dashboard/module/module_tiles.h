#pragma once

#include "model/records.h"
#include "ui/dashboard/module/module_item.h"

#include <QDateTime>
#include <optional>

/*
 * What each kind's tile shows: its icon, sub-labels, corners, trailing element and highlight, made from the
 * record as its cell holds it. The actions (press, Edit, Delete) are the module's to add; offersEdit says
 * whether a record's menu may carry Edit at all.
 */
namespace ModuleTiles {

inline constexpr char16_t boxIcon = 0xF466;
inline constexpr char16_t boxesStacked = 0xF468;
inline constexpr char16_t boxOpen = 0xF49E;
inline constexpr char16_t anglesRight = 0xF101;
inline constexpr qint64 dueSoonSecs = 604800;
inline constexpr int routeNameWidth = 50;

// The colour of a flow (the light text without one) and of a movement's status.
ColorFn flowColor(std::optional<FlowKind> flow);
ColorFn statusColor(MovementStatus status);
// An end of a route: the address's name, or its info on one line when it has none.
std::optional<QString> endName(const std::optional<AddressModel>& address);
// A box without an address is not counted as stock: its tile and data row show the "stock" dot.
bool untracked(const BoxModel& box);
// The status dot of an invoice that is due: nothing when none shows (archived, no due date, due later than a
// week from now); else whether it is the warning (due within the week) rather than the error (overdue).
std::optional<bool> dueWarning(const InvoiceModel& invoice, const QDateTime& now);
// Archived invoices and procured movements are final: highlighted, and never edited.
bool isFinal(const InvoiceModel& invoice);
bool isFinal(const MovementModel& movement);
// The icon of a movement's status (pending, shipping, procured) and of its flow (plus, minus, right-left
// arrows, ban), on tiles and data rows alike.
Icon statusIcon(MovementStatus status);
Icon flowIcon(FlowKind flow);

template <typename T>
bool offersEdit(const T&) {
    return true;
}
inline bool offersEdit(const InvoiceModel& invoice) {
    return !isFinal(invoice);
}
inline bool offersEdit(const MovementModel& movement) {
    return !isFinal(movement);
}

// The tile of a record; `now` is the moment due dates and relative times are measured from.
ModuleItemSpec spec(Store& store, const CompanyModel& company, const QDateTime& now);
ModuleItemSpec spec(Store& store, const ProductModel& product, const QDateTime& now);
ModuleItemSpec spec(Store& store, const VariantModel& variant, const QDateTime& now);
ModuleItemSpec spec(Store& store, const MaterialModel& material, const QDateTime& now);
ModuleItemSpec spec(Store& store, const VendorModel& vendor, const QDateTime& now);
ModuleItemSpec spec(Store& store, const PersonModel& person, const QDateTime& now);
ModuleItemSpec spec(Store& store, const AddressModel& address, const QDateTime& now);
ModuleItemSpec spec(Store& store, const InvoiceModel& invoice, const QDateTime& now);
ModuleItemSpec spec(Store& store, const PaymentModel& payment, const QDateTime& now);
ModuleItemSpec spec(Store& store, const BoxModel& box, const QDateTime& now);
ModuleItemSpec spec(Store& store, const MovementModel& movement, const QDateTime& now);

} // namespace ModuleTiles
