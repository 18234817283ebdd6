#pragma once

#include "core/res.h"
#include "model/records.h"
#include "storage/database.h"

#include <QString>
#include <vector>

namespace VariantExt {
// The product's name followed by the variant's name in square brackets: "Chair [Oak]".
QString toFullName(const QString& productName, const QString& variantName);
} // namespace VariantExt

/*
 * The item lists that invoices and movements own, read in their stored order (idx). A line or movement item
 * linked to a catalogue record and storing no text of its own shows the record's name, and for a variant its
 * full name (VariantExt::toFullName); text stored on the item is shown as stored.
 */
namespace ItemQueries {
Res<std::vector<LineItemModel>> lineItems(Database& db, qint64 invoiceId);
Res<std::vector<ChargeItemModel>> chargeItems(Database& db, qint64 invoiceId);
// With each item's source box and that box's address.
Res<std::vector<MovementItemModel>> movementItems(Database& db, qint64 movementId);
} // namespace ItemQueries
