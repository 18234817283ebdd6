#pragma once

#include <QString>
#include <functional>
#include <optional>

/*
 * One three-state filter of a module list: off (no condition), true or false. The module defines its filters;
 * the list request carries those that are not off. The column and the conditions are fixed texts of the
 * application, never typed by the user.
 */
struct FilterReq final {
    // The filter's position among its module's filters; a module finds its filter again by it.
    int slot = 0;
    // The tested column, unqualified ("vendor_id", "arch", "amt").
    QString column{};
    // The text of the filter's button for a state.
    std::function<QString(std::optional<bool> state)> label{};
    // Used when the state is true ("> 0"); with offCond, replaces the set / not set test.
    std::optional<QString> onCond{};
    // Used when the state is false ("<= 0").
    std::optional<QString> offCond{};
    // Nothing: the filter is off.
    std::optional<bool> state{};

    // Nothing when off; "{column} {onCond|offCond}" when both conditions are given; else "{column} IS NOT
    // NULL" for true and "{column} IS NULL" for false.
    std::optional<QString> toCond() const;
    // Off, true, false, off again.
    void toggle();
};
