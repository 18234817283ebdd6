#pragma once

#include "api/api.h"
#include "core/res.h"
#include "model/records.h"
#include "state/info_noti.h"
#include "state/list_mixin.h"
#include "state/store.h"

#include <type_traits>

/*
 * From an entity kind to its record type and its cells: the one place where a kind becomes a type. The kinds
 * are the company and the kinds the facade lists; visitKind calls f(std::type_identity<T>{}) for the kind's
 * record type T and answers whether the kind has one (the generic kind `entity` has not).
 */
template <typename... Ts>
struct KindTypes final {
    template <typename F>
    static bool visit(EntityKind kind, F&& f) {
        return ((Ts::entityKind == kind && (static_cast<void>(f(std::type_identity<Ts>{})), true)) || ...);
    }
    // f for every kind's record type, in order.
    template <typename F>
    static void each(F&& f) {
        (static_cast<void>(f(std::type_identity<Ts>{})), ...);
    }
};

template <typename... Ts>
using WithCompany = KindTypes<CompanyModel, Ts...>;
using StateKinds = WithListedKinds<WithCompany>;

template <typename F>
bool visitKind(EntityKind kind, F&& f) {
    return StateKinds::visit(kind, std::forward<F>(f));
}

// The kind's module list (listProv) and data list (dataListProv), built; the kind `entity` fails with the
// operation's name.
Res<ListOps*> toListProv(const Scope& scope, EntityKind kind);
Res<ListOps*> toDataListProv(const Scope& scope, EntityKind kind);
// The info cell of the kind's record with that id (infoProv), built.
Res<InfoOps*> toInfoProv(const Scope& scope, EntityKind kind, qint64 id);
// Every info cell of every kind reads its record again: after a change that may touch the record an open
// panel shows, directly or through a related one (a rename, a delete that cascades, a procurement's stock).
// Only the cells that exist are read, and the info slot shows one panel at a time.
void invalidateInfos(const Scope& scope);
