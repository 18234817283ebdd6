/*
 * Turns a kind known only at run time into the actions compiled for its record type, and holds the
 * texts and log lines the action templates share.
 */
#include "state/ent_acts.h"

#include "state/kind_dispatch.h"

using namespace Qt::StringLiterals;

namespace ActsText {

QString missingId() {
    return u"Missing Entity ID"_s;
}

QString dataTitle(EntityKind kind) {
    return EntityKindExt::toDisplayName(kind) + u" Data"_s;
}

void logNoView(EntityKind kind, const char* role) {
    logger().error(u"No "_s + QLatin1String(role) + u" view registered for "_s + enumText(kind));
}

} // namespace ActsText

void KindActs::logWrongRecord(EntityKind kind, const AnyRecord& record) {
    logger().error(u"Actions of "_s + enumText(kind) + u" given a record of "_s + enumText(record.kind()));
}

// The generic lambda receives the record type as an empty tag, so T alone selects which EntActs is
// built behind the KindActs interface.
Res<std::unique_ptr<KindActs>> toActs(const Scope& scope, EntityKind kind) {
    std::unique_ptr<KindActs> out;
    visitKind(kind, [&]<typename T>(std::type_identity<T>) { out = std::make_unique<EntActs<T>>(scope); });
    if (!out) {
        // The pointer is still null when visitKind called the lambda for no type; callers then get
        // an error, not an ok result holding null.
        return resErr(u"toActs()"_s, u"toActs() for "_s + enumText(kind));
    }
    return resOk(std::move(out));
}
