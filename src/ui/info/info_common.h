#pragma once

#include "model/records.h"
#include "ui/info/info_item.h"

#include <QList>

// The rows several panels share: linked addresses, people and vendors, the owner relation and the stock.
namespace InfoCommon {

// The address's name and info text, one a line, leaving out what it lacks (the fallback when it has
// neither); highlighted as linked when the address has an id.
InfoItem address(Store& store, const QString& label, const std::optional<AddressModel>& address,
                 const std::optional<QString>& fallback = std::nullopt);
InfoItem person(Store& store, const QString& label, const std::optional<PersonModel>& person);
// "Vendor": the vendor's name, highlighted as linked when the vendor has an id.
InfoItem vendor(Store& store, const std::optional<VendorModel>& vendor);
// "Relation": "Own" or "Other"; no row without a kind.
InfoItem relation(Store& store, const std::optional<RelationModel>& relation);
// "Unit Price", "In Stock" (in red, showing "0" without a quantity, while the stock is low) and
// "Warn Stock Level".
QList<InfoItem> inventory(Store& store, const std::optional<InventoryModel>& inventory);

} // namespace InfoCommon
