/*
 * Maps the ownership row of an address or person and merges edits to it. toMap takes the row's id
 * from the entity, not from the relation's own id, so a merged relation can be written although
 * merge leaves that id unset.
 */
#include "model/relation_model.h"

using namespace Qt::StringLiterals;
using namespace SqlMapExt;

RelationModel RelationModel::fromMap(const Row& row, const Prefix& prefix) {
    RelationModel out;
    out.id = intDb(row, u"id"_s, prefix);
    out.kind = relationKindDb(row, prefix);
    out.entity = EntityModel::fromMap(row, u"enti"_s);
    out.vendor = VendorModel::fromMap(row, u"vend"_s);
    return out;
}

ColMap RelationModel::toMap() const {
    ColMap map;
    if (entity) {
        ColPut::integer(map, u"id"_s, entity->id);
    }
    VendorModel::writeRef(map, vendor, false);
    ColPut::enumeration(map, u"kind"_s, kind);
    return map;
}

RelationModel RelationModel::merge(const RelationModel& edit) const {
    RelationModel out;
    out.entity = EntityNullExt::merge(entity, edit.entity);
    out.vendor = Merge::sub(vendor, edit.vendor);
    out.kind = Merge::editOr(edit.kind, kind);
    return out;
}
