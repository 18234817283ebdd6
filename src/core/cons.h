#pragma once

#include <QString>
#include <optional>

/*
 * Cons holds the small text builders shared by confirmations and warnings that are not database messages.
 */
struct Cons final {
    // Sets a record's name off inside a sentence: "[name]", or nothing when there is no name.
    static std::optional<QString> wrapName(const std::optional<QString>& name) {
        if (!name) {
            return std::nullopt;
        }
        return QLatin1Char('[') + *name + QLatin1Char(']');
    }
};
