/*
 * Turns optional model parts into label/value rows for the info panels. The row functions unwrap
 * their optional and hand an optional text or amount on to InfoItem, so an absent record, or one
 * lacking the field, gives a row without a value, which the panel then leaves out. Addresses and
 * people go through one shared helper; vendors, relations and stock pick their fields themselves.
 */
#include "ui/info/info_common.h"

#include "model/fmt.h"
#include "ui/dashboard/module/module_item.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace InfoCommon {

namespace {

// An id of 0 counts as unlinked, just like an absent one.
bool linked(const std::optional<qint64>& id) {
    return id.value_or(0) != 0;
}

// Name and info text, one a line; nothing when both are absent.
template <typename T>
InfoItem named(Store& store, const QString& label, const std::optional<T>& record,
               const std::optional<QString>& fallback) {
    QStringList lines;
    if (record && record->name) {
        lines << *record->name;
    }
    if (record && record->info) {
        lines << *record->info;
    }
    // Stays empty when no line was added, so that str can take the fallback; an empty string would
    // count as text and hide it.
    const std::optional<QString> text = lines.isEmpty() ? std::nullopt : std::optional(lines.join(u'\n'));
    // Unlinked gives nothing rather than false, since false would colour the label in the error
    // red.
    const std::optional<bool> highlight = record && linked(record->id) ? std::optional(true) : std::nullopt;
    return InfoItem::str(store, label, text, highlight, {}, fallback);
}

} // namespace

InfoItem address(Store& store, const QString& label, const std::optional<AddressModel>& address,
                 const std::optional<QString>& fallback) {
    return named(store, label, address, fallback);
}

InfoItem person(Store& store, const QString& label, const std::optional<PersonModel>& person) {
    return named(store, label, person, std::nullopt);
}

InfoItem vendor(Store& store, const std::optional<VendorModel>& vendor) {
    const std::optional<bool> highlight = vendor && linked(vendor->id) ? std::optional(true) : std::nullopt;
    return InfoItem::str(store, u"Vendor"_s, vendor ? vendor->name : std::nullopt, highlight);
}

InfoItem relation(Store& store, const std::optional<RelationModel>& relation) {
    const std::optional<RelationKind> kind = relation ? relation->kind : std::nullopt;
    return InfoItem::str(store, u"Relation"_s,
                         kind ? std::optional(RelationKindExt::toLabel(*kind)) : std::nullopt);
}

QList<InfoItem> inventory(Store& store, const std::optional<InventoryModel>& inventory) {
    const std::optional<QString> unit = inventory ? inventory->mu : std::nullopt;
    const std::optional<double> qty = inventory ? inventory->qty : std::nullopt;
    const bool low = ModuleItemInventory::lowStock(inventory);
    std::optional<QString> stock = Fmt::qty(qty, unit);
    // Without this, a low stock whose quantity formats to nothing would lose its row, and the red
    // label with it.
    if (low && !stock) {
        stock = u"0"_s;
    }
    return {InfoItem::mny(store, u"Unit Price"_s, inventory ? inventory->price : std::nullopt),
            InfoItem::str(store, u"In Stock"_s, stock, low ? std::optional(false) : std::nullopt),
            InfoItem::str(store, u"Warn Stock Level"_s,
                          Fmt::qty(inventory ? inventory->warnQty : std::nullopt, unit))};
}

} // namespace InfoCommon
