#pragma once

#include "api/api.h"
#include "core/res.h"
#include "model/records.h"
#include "storage/list_req.h"

#include <type_traits>
#include <vector>

/*
 * The facade's list and single read of each kind that the state layer lists. Companies are the folders of the
 * application folder (the whole list at once, numbered by position) and, inside the open one, its own record;
 * every other kind goes through the facade's per-kind operations.
 */
namespace KindFetch {

template <EntityRecord T>
Res<std::vector<T>> list(Api& api, const ListReq& req) {
    if constexpr (std::is_same_v<T, CompanyModel>) {
        return api.getCompanies();
    } else {
        return api.list<T>(req);
    }
}

template <EntityRecord T>
Res<T> get(Api& api, qint64 id) {
    if constexpr (std::is_same_v<T, CompanyModel>) {
        return api.getCompany(id);
    } else {
        return api.get<T>(id);
    }
}

} // namespace KindFetch

// How many records one fetch of each list asks for.
namespace PageSize {

constexpr qint64 module(EntityKind kind) {
    switch (kind) {
    case EntityKind::company:
        return 30;
    case EntityKind::invoice:
    case EntityKind::payment:
    case EntityKind::movement:
        return 4;
    case EntityKind::entity:
    case EntityKind::product:
    case EntityKind::variant:
    case EntityKind::material:
    case EntityKind::vendor:
    case EntityKind::person:
    case EntityKind::address:
    case EntityKind::box:
        break;
    }
    return 6;
}

inline constexpr qint64 data = 28;
inline constexpr qint64 files = 20;
inline constexpr qint64 codes = 4;

} // namespace PageSize
