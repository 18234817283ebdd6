#pragma once

#include "state/settings_noti.h"
#include "ui/modal/modal_base.h"

class WhenHost;

/*
 * The settings panel: a panel frame titled "Settings" with the wrench icon, placed by the modal layer at its
 * top right while settingsModalProv says it is shown. It shows the current company's accent colour as colour
 * swatches and its brightness as a required light/dark choice; each choice is saved at once (settingsProv),
 * and the theme, and with it the whole window, follows. A failed save shows as the frame's error until the
 * panel is hidden or toggled; the close button toggles the panel. Owned by the modal layer.
 */
class SetttingsModal final : public ModalBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetttingsModal)

public:
    static constexpr char16_t wrenchIcon = 0xF0AD;
    static constexpr char16_t sunIcon = 0xF185;
    static constexpr char16_t moonIcon = 0xF186;

    explicit SetttingsModal(Store& store, QWidget* parent = nullptr);

private:
    void followSettings();
    QWidget* content(const SettingsModel& settings);

    WhenHost* m_host;
    Watch<SettingsNoti> m_settings;
    Watch<SettingsModalNoti> m_state;
};
