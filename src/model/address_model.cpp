/*
 * Reads, writes and merges the two record kinds made of an info text and a relation, through one
 * template instantiated here for both. The relation travels with its record through fromMap and
 * merge, but toMap leaves it out and emits id and info alone. The functions after the template
 * derive an icon, ownership and emptiness from the loaded relation and texts.
 */
#include "model/address_model.h"

using namespace Qt::StringLiterals;
using namespace SqlMapExt;

template <typename T, EntityKind K>
T InfoEntityModel<T, K>::fromMap(const Row& row, const Prefix& prefix) {
    T out;
    out.readEntity(row, prefix);
    out.info = strDb(row, u"info"_s, prefix);
    // Only the relation falls back to the kind's own prefix; id and info are read with the prefix
    // as it was passed, absent included.
    out.relation = RelationModel::fromMap(row, prefix.value_or(EntityKindExt::toPrefix(K)) + u"_rela"_s);
    return out;
}

template <typename T, EntityKind K>
ColMap InfoEntityModel<T, K>::toMap() const {
    ColMap map;
    ColPut::integer(map, u"id"_s, id);
    ColPut::text(map, u"info"_s, info);
    return map;
}

template <typename T, EntityKind K>
T InfoEntityModel<T, K>::merge(const T& edit) const {
    T out;
    out.mergeEntity(*this, edit);
    // The merged record holds a relation even when neither side had one, so its presence proves
    // nothing; isOwned looks at the kind as well.
    out.relation = Merge::sub(relation, edit.relation);
    out.info = Merge::editOr(edit.info, info);
    return out;
}

template <typename T, EntityKind K>
T InfoEntityModel<T, K>::strip() const {
    // The downcast holds because T derives from this very instantiation; a bare InfoEntityModel
    // object must not be stripped.
    T out = static_cast<const T&>(*this);
    out.stripEntity();
    return out;
}

template <typename T, EntityKind K>
void InfoEntityModel<T, K>::writeRef(ColMap& map, const QString& base, const std::optional<T>& record,
                                     bool withText) {
    if (withText) {
        ColPut::refWithText(map, base, record.has_value(), record ? record->id : std::nullopt,
                            record ? record->info : std::nullopt);
    } else {
        ColPut::ref(map, base, record);
    }
}

// The header declares these instantiations extern and the member bodies are visible only here, so
// a further kind needs a line in both places or it fails to link.
template struct InfoEntityModel<AddressModel, EntityKind::address>;
template struct InfoEntityModel<PersonModel, EntityKind::person>;

namespace AddressExt {

Icon toIcon(const AddressModel& address) {
    const bool owned = address.relation && address.relation->kind == RelationKind::own;
    return Icon(address.id && owned ? Icons::address : Icons::building);
}

} // namespace AddressExt

namespace AddressNullExt {

namespace {

// Text of spaces alone counts as blank, in line with the column writer, which stores it as NULL.
bool blank(const std::optional<QString>& text) {
    return !text || text->trimmed().isEmpty();
}

} // namespace

bool isOwned(const std::optional<AddressModel>& address) {
    return address && address->relation && address->relation->kind == RelationKind::own;
}

bool isEmpty(const std::optional<AddressModel>& address) {
    return !address || (blank(address->name) && blank(address->info));
}

bool isNotEmpty(const std::optional<AddressModel>& address) {
    return !isEmpty(address);
}

} // namespace AddressNullExt
