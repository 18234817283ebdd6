/*
 * Turns a filter's three-state value into an SQL condition and steps it on; with just one of the
 * two conditions set, the NULL test applies.
 */
#include "storage/filter_req.h"

std::optional<QString> FilterReq::toCond() const {
    if (!state) {
        return std::nullopt;
    }
    if (onCond && offCond) {
        return column + QLatin1Char(' ') + (*state ? *onCond : *offCond);
    }
    return column + (*state ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
}

void FilterReq::toggle() {
    if (!state) {
        state = true;
    } else if (*state) {
        state = false;
    } else {
        state.reset();
    }
}
