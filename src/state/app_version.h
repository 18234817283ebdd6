#pragma once

#include "core/res.h"

#include <QString>
#include <optional>

/*
 * The outcome of the version check the home view shows: the running version and the latest published one.
 * A failed check counts as up to date and carries its message, so the view offers no download then.
 */
struct AppVersion final {
    QString current{};
    // Empty when the check failed.
    QString latest{};
    std::optional<QString> errMsg{};
    bool upToDate = true;

    // From the running version and the published one as the server answered it (compared to the letter).
    static AppVersion of(const QString& current, const Res<QString>& latest);

    friend bool operator==(const AppVersion&, const AppVersion&) = default;
};
