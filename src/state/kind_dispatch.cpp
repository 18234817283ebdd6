/*
 * Turns a kind known only at run time into the typed list or info cell for it, handed out through
 * the ListOps or InfoOps interface. Each lookup lets visitKind pick the record type and store the
 * cell's address; a pointer still null afterwards means that no type matched, and becomes an
 * error.
 */
#include "state/kind_dispatch.h"

#include "state/ent_list_notifier.h"

using namespace Qt::StringLiterals;

namespace {

// The failure of a dispatch for a kind without a record type: a programming error, logged.
ResFailure noKind(const QString& operation, EntityKind kind) {
    return resErr(operation, operation + u" for "_s + enumText(kind));
}

} // namespace

Res<ListOps*> toListProv(const Scope& scope, EntityKind kind) {
    ListOps* out = nullptr;
    visitKind(kind, [&]<typename T>(std::type_identity<T>) { out = &scope.notifier(listProv<T>); });
    if (!out) {
        return noKind(u"toListProv()"_s, kind);
    }
    return resOk(out);
}

Res<ListOps*> toDataListProv(const Scope& scope, EntityKind kind) {
    ListOps* out = nullptr;
    visitKind(kind, [&]<typename T>(std::type_identity<T>) { out = &scope.notifier(dataListProv<T>); });
    if (!out) {
        return noKind(u"toDataListProv()"_s, kind);
    }
    return resOk(out);
}

// Success says only that the kind has a record type: a failed read of the record is held in the
// cell's own state.
Res<InfoOps*> toInfoProv(const Scope& scope, EntityKind kind, qint64 id) {
    InfoOps* out = nullptr;
    visitKind(kind, [&]<typename T>(std::type_identity<T>) { out = &scope.notifier(infoProv<T>(id)); });
    if (!out) {
        return noKind(u"toInfoProv()"_s, kind);
    }
    return resOk(out);
}

void invalidateInfos(const Scope& scope) {
    // Names the whole family without an id, so the caller needn't know which record is open.
    StateKinds::each([&]<typename T>(std::type_identity<T>) { scope.invalidate(infoProv<T>); });
}
