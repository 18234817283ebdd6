#pragma once

#include "model/address_model.h"
#include "model/charge_item_model.h"
#include "model/entity_model.h"
#include "model/inventory_model.h"
#include "model/variant_model.h"
#include "model/vendor_model.h"

#include <QString>
#include <optional>

/*
 * The display helpers the views share: full names of variants and charges, one-line contact texts, and the
 * names and icons of attached files.
 */

namespace VariantExt {
// "{product} [{variant}]".
QString toFullName(const VariantModel& variant);
} // namespace VariantExt

namespace PersonExt {
// The info with every line break replaced by " - "; nothing without info. Serves addresses too.
template <typename T>
std::optional<QString> toOneLineInfo(const T& record) {
    if (!record.info) {
        return std::nullopt;
    }
    QString text = *record.info;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" - "));
    text.replace(QLatin1Char('\n'), QStringLiteral(" - "));
    return text;
}
} // namespace PersonExt

namespace AddressExt {
// The address's name, or its info on one line when it has none.
std::optional<QString> toLabel(const AddressModel& address);
} // namespace AddressExt

namespace PersonNullExt {
template <typename T>
QString orEmpty(const std::optional<T>& record) {
    return record ? record->info.value_or(QString()) : QString();
}
} // namespace PersonNullExt

namespace VendorNullExt {
QString orEmpty(const std::optional<VendorModel>& vendor);
} // namespace VendorNullExt

namespace ChargeItemExt {
// The name, and with a rate " ({rate}%)".
QString toName(const ChargeItemModel& charge);
} // namespace ChargeItemExt

namespace FileModelExt {
// ".pdf"; empty without extension or path.
QString toExt(const FileModel& file);
QString toFileName(const FileModel& file);
QString toFileNameExt(const FileModel& file);
bool isImage(const FileModel& file);
// A regular-style icon by extension.
Icon toIcon(const FileModel& file);
} // namespace FileModelExt

namespace Fmt {
// The inventory's quantity with its unit.
std::optional<QString> qtyInv(const std::optional<InventoryModel>& inventory);
} // namespace Fmt
