#pragma once

#include "model/vendor_model.h"

/*
 * Who an address or a person belongs to: the company itself (own) or a vendor (other). Table "relations", one
 * row per address or person, keyed by its entity id.
 */
struct RelationModel final : BaseModel {
    // The address or person; its id is written as "id".
    std::optional<EntityModel> entity;
    // The vendor the address or person belongs to when the kind is other.
    std::optional<VendorModel> vendor;
    // Absent reads as own.
    std::optional<RelationKind> kind;

    // "id", "kind" under `prefix`; the entity from "enti"; the vendor from "vend".
    static RelationModel fromMap(const Row& row, const Prefix& prefix = std::nullopt);
    // "id" (the entity's), "vendor_id", "kind".
    ColMap toMap() const;
    // The entity by EntityNullExt::merge, the vendor as a sub-record, kind edit-first; the result has no id.
    RelationModel merge(const RelationModel& edit) const;
};
