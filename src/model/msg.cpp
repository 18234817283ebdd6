/*
 * Builds window titles and database failure sentences from fixed pieces. Functions taking an
 * EntityKind look up its display name and pass it to their text counterparts, so the wording of
 * each sentence stands in one place.
 */
#include "model/msg.h"

namespace Msg {

namespace {

// Replaces an absent text, as in "Couldn't fetch item from database."; an empty text counts as
// given and stays empty.
QString itemOr(const std::optional<QString>& item) {
    return item.value_or(QStringLiteral("item"));
}

} // namespace

QString addTitle(const QString& text) {
    // The blank at the end of the literal separates the words, as nothing is inserted between the
    // parts.
    return QStringLiteral("Create New ") + text;
}

QString addModTitle(EntityKind kind) {
    return addTitle(EntityKindExt::toDisplayName(kind));
}

QString updateTitle(const QString& text, const QString& second) {
    return QStringLiteral("Edit ") + text + QStringLiteral(": ") + second;
}

QString updateModTitle(EntityKind kind, const QString& name) {
    return updateTitle(EntityKindExt::toDisplayName(kind), name);
}

QString dbFetchErr(const std::optional<QString>& item) {
    return QStringLiteral("Couldn't fetch ") + itemOr(item) + QStringLiteral(" from database.");
}

QString dbFetchModErr(EntityKind kind, bool plural) {
    // plural selects the form of the display name, for failures that concern a list instead of one
    // record.
    return dbFetchErr(EntityKindExt::toDisplayName(kind, plural));
}

QString dbInsertErr(const std::optional<QString>& item) {
    return QStringLiteral("Couldn't add ") + itemOr(item) + QStringLiteral(" to database.");
}

QString dbInsertModErr(EntityKind kind) {
    return dbInsertErr(EntityKindExt::toDisplayName(kind));
}

QString dbUpdateErr(const std::optional<QString>& item) {
    return QStringLiteral("Couldn't update ") + itemOr(item) + QStringLiteral(" in database.");
}

QString dbUpdateModErr(EntityKind kind) {
    return dbUpdateErr(EntityKindExt::toDisplayName(kind));
}

QString dbDeleteErr(const std::optional<QString>& item) {
    return QStringLiteral("Couldn't delete ") + itemOr(item) + QStringLiteral(" from database.");
}

QString dbDeleteModErr(EntityKind kind) {
    return dbDeleteErr(EntityKindExt::toDisplayName(kind));
}

} // namespace Msg
