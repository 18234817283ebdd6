/*
 * Reads the display settings and writes them back without the id, using the shared column readers
 * and writers for the colour and the theme.
 */
#include "model/settings_model.h"

using namespace Qt::StringLiterals;
using namespace SqlMapExt;

SettingsModel SettingsModel::fromMap(const Row& row, const Prefix& prefix) {
    SettingsModel out;
    out.id = intDb(row, u"id"_s, prefix);
    out.color = colDb(row, prefix);
    out.themeKind = themeKindDb(row, prefix);
    return out;
}

ColMap SettingsModel::toMap() const {
    ColMap map;
    ColPut::color(map, u"color"_s, color);
    ColPut::enumeration(map, u"theme_kind"_s, themeKind);
    return map;
}
