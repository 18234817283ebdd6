/*
 * Maps each importable kind to the fields it reads; canImport derives from that list, so a kind
 * becomes importable by gaining a case in the switch.
 */
#include "model/import_record.h"

namespace ImportRecordExt {

bool canImport(EntityKind kind) {
    return !fields(kind).empty();
}

std::vector<ImportField> fields(EntityKind kind) {
    using F = ImportField;
    switch (kind) {
    case EntityKind::product:
    case EntityKind::material:
        return {F::created, F::name, F::units, F::warnQty, F::price, F::note};
    case EntityKind::vendor:
        return {F::created, F::name, F::note};
    // Only these two kinds read relation and vendor.
    case EntityKind::person:
    case EntityKind::address:
        return {F::created, F::name, F::relation, F::vendor, F::info, F::note};
    default:
        return {};
    }
}

} // namespace ImportRecordExt
