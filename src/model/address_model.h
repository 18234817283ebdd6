#pragma once

#include "model/relation_model.h"

/*
 * Addresses and people: two entity kinds of the same shape, an info text (address lines or contact details)
 * and the relation that says who owns them. Tables "addresses" and "people" hold "id" and "info"; the
 * relation is its own row in "relations".
 *
 * Referring rows (invoices, movements) may hold an address or contact typed by hand: a record without id
 * whose info is kept as free text beside the reference.
 */
template <typename T, EntityKind K>
struct InfoEntityModel : EntityModel {
    static constexpr EntityKind entityKind = K;

    std::optional<RelationModel> relation;
    std::optional<QString> info;

    InfoEntityModel()
        : EntityModel(K) {}

    // The relation from "{p}_rela", p being `prefix` or the kind's own prefix (inside an invoice:
    // addrB_rela).
    static T fromMap(const Row& row, const Prefix& prefix = std::nullopt);
    // "id", "info".
    ColMap toMap() const;
    T merge(const T& edit) const;
    T strip() const;

    // "{base}_id" by the reference rule; with `withText` also the free text "{base}" (the info).
    static void writeRef(ColMap& map, const QString& base, const std::optional<T>& record, bool withText);
};

struct AddressModel final : InfoEntityModel<AddressModel, EntityKind::address> {};
struct PersonModel final : InfoEntityModel<PersonModel, EntityKind::person> {};

extern template struct InfoEntityModel<AddressModel, EntityKind::address>;
extern template struct InfoEntityModel<PersonModel, EntityKind::person>;

static_assert(EntityRecord<AddressModel>);
static_assert(EntityRecord<PersonModel>);

namespace AddressExt {
// The address icon when the address has an id and is owned; otherwise the building.
Icon toIcon(const AddressModel& address);
} // namespace AddressExt

// Ownership and emptiness of the two ends decide the direction of a stock movement.
namespace AddressNullExt {
// Its relation's kind is own; an absent address or relation is not owned.
bool isOwned(const std::optional<AddressModel>& address);
// Absent, or neither a name nor an info text.
bool isEmpty(const std::optional<AddressModel>& address);
bool isNotEmpty(const std::optional<AddressModel>& address);
} // namespace AddressNullExt
