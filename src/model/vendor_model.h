#pragma once

#include "model/entity_model.h"

/*
 * Another party: supplier or customer. Table "vendors" holds the id and the vendor's tax or VAT number,
 * printed on the invoices to it. Invoices may name a vendor by free text alone, kept on the invoice row.
 */
struct VendorModel final : EntityModel {
    static constexpr EntityKind entityKind = EntityKind::vendor;

    std::optional<QString> taxNo;

    VendorModel()
        : EntityModel(entityKind) {}

    static VendorModel fromMap(const Row& row, const Prefix& prefix = std::nullopt);
    // "id", "tax_no".
    ColMap toMap() const;
    VendorModel merge(const VendorModel& edit) const;
    VendorModel strip() const;

    // "vendor_id" by the reference rule; with `withText` also the free text "vendor" (the vendor's name).
    static void writeRef(ColMap& map, const std::optional<VendorModel>& vendor, bool withText);
};
static_assert(EntityRecord<VendorModel>);
