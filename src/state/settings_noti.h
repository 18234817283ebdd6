#pragma once

#include "core/async_state.h"
#include "model/settings_model.h"
#include "state/app_theme.h"
#include "state/store.h"

#include <QString>
#include <optional>

namespace SettingsModelExt {
// A copy with the values given; a value not given, and the id, stay as they are.
SettingsModel copyWith(const SettingsModel& settings, std::optional<Argb> color = std::nullopt,
                       std::optional<ThemeKind> themeKind = std::nullopt);
// The dark theme when the brightness is dark, else the light one; the default accent when no colour is set.
AppTheme toTheme(const SettingsModel& settings);
} // namespace SettingsModelExt

/*
 * settingsProv's notifier: the display settings of the current company (accent colour and brightness), which
 * themeProv follows. It starts from the defaults (row 1, the default accent, light) and reads the settings
 * row through the data facade whenever the current company (compProv) changes; a failed read keeps what it
 * held. Each change is saved at once; a failed save shows in the settings panel and the change stays in
 * effect until the settings are read again. Lives as long as the store.
 */
class SettingsNoti final : public Notifier<AsyncState<SettingsModel>> {
public:
    static SettingsModel defaults();

    // Null arguments are ignored; the other setting is kept. Saved.
    void setColor(std::optional<Argb> color);
    void setThemeKind(std::optional<ThemeKind> kind);
    // Not saved.
    void setValue(const SettingsModel& settings);

protected:
    AsyncState<SettingsModel> build(Ref& ref) override;

private:
    // The record now held, or the defaults while none is.
    SettingsModel current() const;
    void save(const SettingsModel& settings);
};

inline constexpr Prov<SettingsNoti> settingsProv{Life::keepAlive};

// The settings panel: whether it is shown and the error of the last failed save.
struct SettingsModalState final {
    bool shown = false;
    std::optional<QString> error;

    // The error is always replaced (nothing clears it); `shown` only when given.
    SettingsModalState copyWith(std::optional<QString> newError,
                                std::optional<bool> newShown = std::nullopt) const;

    friend bool operator==(const SettingsModalState&, const SettingsModalState&) = default;
};

/*
 * settingsModalProv's notifier: shows and hides the settings panel. Opening it tidies the other panels away
 * (closeTrivialModals); every other panel that opens hides it. Lives as long as the store.
 */
class SettingsModalNoti final : public Notifier<SettingsModalState> {
public:
    void toggle();
    void hide();
    void error(const QString& message);

protected:
    SettingsModalState build(Ref& ref) override;
};

inline constexpr Prov<SettingsModalNoti> settingsModalProv{Life::keepAlive};
