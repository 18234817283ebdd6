/*
 * Builds a panel of two fields that write each choice straight to the settings notifier, with no
 * save step between. The change comes back through the watch on settingsProv, which hands the new
 * settings to the host along with the function that builds the fields. A second watch copies the
 * error of the panel's own state into the frame.
 */
#include "ui/settings/settings_modal.h"

#include "ui/base/base_when.h"
#include "ui/base/fit_scroll.h"
#include "ui/forms/fld_enum.h"
#include "ui/settings/fld_color.h"

#include <QVBoxLayout>

SetttingsModal::SetttingsModal(Store& store, QWidget* parent)
    : ModalBase(store, parent)
    , m_host(new WhenHost(true)) {
    setObjectName(QStringLiteral("settings"));
    setHeader(Icon(wrenchIcon), QStringLiteral("Settings"));
    Store* const s = &store;
    // Captures the Store pointer and not the panel, as do the fields' handlers below.
    setCloseAction([s] { s->notifier(settingsModalProv).toggle(); });
    setBody(new FitScroll(m_host));
    m_settings = store.watch(settingsProv, [this] { followSettings(); });
    m_state = store.watch(settingsModalProv, [this] { setError(m_state.value().error); });
    // The watches report later changes; these two calls fill the panel with the present settings
    // and error.
    followSettings();
    setError(m_state.value().error);
}

void SetttingsModal::followSettings() {
    m_host->show(store(), m_settings.value(),
                 [this](const SettingsModel& settings) { return content(settings); });
}

QWidget* SetttingsModal::content(const SettingsModel& settings) {
    // The local name hides the member function store(), hence the this->.
    Store& store = this->store();
    Store* const s = &store;
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The form key is empty: the value leaves through onChanged and isn't collected by a form.
    layout->addWidget(FldColor::make(store, {},
                                     FldOpts<Argb>{.key = QStringLiteral("color"),
                                                   .initial = settings.color,
                                                   .label = QStringLiteral("Color"),
                                                   .onChanged = [s](const std::optional<Argb>& color) {
                                                       s->notifier(settingsProv).setColor(color);
                                                   }}));
    layout->addSpacing(10);
    // Settings without a brightness show as light, since the choice is required and needs a value
    // to start from.
    layout->addWidget(FldEnum::make<ThemeKind>(
        store, {},
        FldOpts<ThemeKind>{
            .key = QStringLiteral("themeKind"),
            .initial = settings.themeKind.value_or(ThemeKind::light),
            .label = QStringLiteral("Brightness"),
            .onChanged =
                [s](const std::optional<ThemeKind>& kind) { s->notifier(settingsProv).setThemeKind(kind); }},
        FldEnumSpec<ThemeKind>{
            .values = {ThemeKind::light, ThemeKind::dark},
            .label = [](ThemeKind kind) { return ThemeKindExt::toLabel(kind); },
            .icon = [](ThemeKind kind) { return Icon(kind == ThemeKind::dark ? moonIcon : sunIcon); },
            .required = true}));
    return column;
}
