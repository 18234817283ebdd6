/*
 * Keeps the display settings of the open company in step with their stored row, and holds the
 * visibility and last error of the settings panel. A setter copies the held record with one field
 * replaced; save() publishes the copy, writes it through apiOf and sends a failure to the log and
 * to settingsModalProv. In the other direction, a listener on compProv reads the row again and
 * publishes it through setValue(), which writes nothing back.
 */
#include "state/settings_noti.h"

#include "state/api_noti.h"
#include "state/company_noti.h"
#include "state/modal_notifier.h"

namespace SettingsModelExt {

// Null means keep, so a colour once set can be replaced through this function but not cleared.
SettingsModel copyWith(const SettingsModel& settings, std::optional<Argb> color,
                       std::optional<ThemeKind> themeKind) {
    SettingsModel out = settings;
    if (color) {
        out.color = color;
    }
    if (themeKind) {
        out.themeKind = themeKind;
    }
    return out;
}

AppTheme toTheme(const SettingsModel& settings) {
    const Argb color = settings.color.value_or(AppTheme::defaultPrimary);
    return settings.themeKind == ThemeKind::dark ? AppTheme::dark(color) : AppTheme::light(color);
}

} // namespace SettingsModelExt

SettingsModel SettingsNoti::defaults() {
    SettingsModel out;
    out.id = 1;
    out.color = AppTheme::defaultPrimary;
    out.themeKind = ThemeKind::light;
    return out;
}

void SettingsNoti::setColor(std::optional<Argb> color) {
    if (color) {
        save(SettingsModelExt::copyWith(current(), color));
    }
}

void SettingsNoti::setThemeKind(std::optional<ThemeKind> kind) {
    if (kind) {
        save(SettingsModelExt::copyWith(current(), std::nullopt, kind));
    }
}

void SettingsNoti::save(const SettingsModel& settings) {
    // Published before the write, so watchers already hold the new settings when a failed write
    // reports its error.
    setValue(settings);
    const Res<SettingsModel> saved = apiOf(ref()).updateSettings(settings);
    if (saved.isErr()) {
        logger().error(*saved.error());
        ref().notifier(settingsModalProv).error(*saved.error());
    }
}

void SettingsNoti::setValue(const SettingsModel& settings) {
    setState(AsyncState<SettingsModel>::data(settings));
}

AsyncState<SettingsModel> SettingsNoti::build(Ref& ref) {
    // The listener runs only on later changes and does not make this cell stale, so the held
    // settings last until a read succeeds.
    ref.listen(compProv, [this](const CompanyModel&) {
        const Res<SettingsModel> read = apiOf(this->ref()).getSettings();
        if (read.hasValue()) {
            setValue(*read.value());
        } else if (read.isErr()) {
            logger().error(*read.error());
        }
    });
    // A company already open when the settings are first used: its settings, read now.
    if (ref.read(compProv).id) {
        const Res<SettingsModel> read = apiOf(ref).getSettings();
        if (read.hasValue()) {
            return AsyncState<SettingsModel>::data(*read.value());
        }
    }
    // Reached without an open company, and also when the read above gave no value.
    return AsyncState<SettingsModel>::data(defaults());
}

SettingsModel SettingsNoti::current() const {
    const SettingsModel* value = state().dataPtr();
    return value ? *value : defaults();
}

SettingsModalState SettingsModalState::copyWith(std::optional<QString> newError,
                                                std::optional<bool> newShown) const {
    return SettingsModalState{newShown.value_or(shown), std::move(newError)};
}

void SettingsModalNoti::toggle() {
    const bool nowShown = !state().shown;
    // The null error clears the old message on opening and on closing alike.
    setState(state().copyWith(std::nullopt, nowShown));
    if (nowShown) {
        closeTrivialModals(ref());
    }
}

void SettingsModalNoti::hide() {
    // When already hidden, watchers are not told and a recorded error stays.
    if (state().shown) {
        setState(state().copyWith(std::nullopt, false));
    }
}

void SettingsModalNoti::error(const QString& message) {
    setState(state().copyWith(message));
}

SettingsModalState SettingsModalNoti::build(Ref&) {
    return SettingsModalState{};
}
