#pragma once

#include "model/enums.h"

#include <QString>
#include <optional>

/*
 * The fixed sentences of titles and database failures. {item} is the given text or the word "item"; kinds are
 * named by their display names.
 */
namespace Msg {

QString addTitle(const QString& text);
QString addModTitle(EntityKind kind);
QString updateTitle(const QString& text, const QString& second);
// The record's kind and name: "Edit Product: Chair".
QString updateModTitle(EntityKind kind, const QString& name);
QString dbFetchErr(const std::optional<QString>& item = std::nullopt);
QString dbFetchModErr(EntityKind kind, bool plural);
QString dbInsertErr(const std::optional<QString>& item = std::nullopt);
QString dbInsertModErr(EntityKind kind);
QString dbUpdateErr(const std::optional<QString>& item = std::nullopt);
QString dbUpdateModErr(EntityKind kind);
QString dbDeleteErr(const std::optional<QString>& item = std::nullopt);
QString dbDeleteModErr(EntityKind kind);

} // namespace Msg
