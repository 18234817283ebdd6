/*
 * Maps a vendor between database rows and the model, merges an edit over a stored vendor, and
 * writes the reference by which another record names its vendor.
 */
#include "model/vendor_model.h"

using namespace Qt::StringLiterals;
using namespace SqlMapExt;

VendorModel VendorModel::fromMap(const Row& row, const Prefix& prefix) {
    VendorModel out;
    out.readEntity(row, prefix);
    out.taxNo = strDb(row, u"tax_no"_s, prefix);
    return out;
}

ColMap VendorModel::toMap() const {
    ColMap map;
    ColPut::integer(map, u"id"_s, id);
    ColPut::text(map, u"tax_no"_s, taxNo);
    return map;
}

VendorModel VendorModel::merge(const VendorModel& edit) const {
    VendorModel out;
    out.mergeEntity(*this, edit);
    out.taxNo = Merge::editOr(edit.taxNo, taxNo);
    return out;
}

VendorModel VendorModel::strip() const {
    VendorModel out = *this;
    out.stripEntity();
    return out;
}

void VendorModel::writeRef(ColMap& map, const std::optional<VendorModel>& vendor, bool withText) {
    const QString base = u"vendor"_s;
    if (withText) {
        // The presence flag goes along with the id and name because a vendor named by free text is
        // present without an id; an absent vendor gives false and two empty values.
        ColPut::refWithText(map, base, vendor.has_value(), vendor ? vendor->id : std::nullopt,
                            vendor ? vendor->name : std::nullopt);
    } else {
        ColPut::ref(map, base, vendor);
    }
}
