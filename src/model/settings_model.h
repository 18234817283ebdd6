#pragma once

#include "model/base_model.h"

/*
 * The company's display settings: accent colour and brightness. Table "settings", a single row with id 1
 * created with the company; the id is therefore never written.
 */
struct SettingsModel final : BaseModel {
    std::optional<Argb> color;
    // Absent reads as light.
    std::optional<ThemeKind> themeKind;

    // "id", "color", "theme_kind" under `prefix` (the settings repository reads them without).
    static SettingsModel fromMap(const Row& row, const Prefix& prefix = std::nullopt);
    // "color", "theme_kind".
    ColMap toMap() const;
};
