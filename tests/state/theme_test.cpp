#include "state/app_theme.h"
#include "state/settings_noti.h"

#include <gtest/gtest.h>

// Expected colours are worked out by hand from the HSL rules, channels rounded to the nearest integer.

TEST(AppTheme, LightRolesFromTheDefaultAccent) {
    // 0xFFA67DE8 = (166, 125, 232): max 232 (blue), min 125, L = 357 / 510 = 0.7,
    // delta = 107 / 255, S = delta / (1 - |2L - 1|) = 0.69935, H = 60 * ((166 - 125) / 107 + 4) = 262.99.
    const AppTheme t = AppTheme::light();
    EXPECT_FALSE(t.isDark);
    EXPECT_EQ(t.primary, 0xFFA67DE8u);
    EXPECT_EQ(t.bg, 0xFFFFFFFFu);
    // canvas, L 0.975: C = 0.05 * 0.69935 = 0.034967; H / 60 = 4.38318 (blue-red sector),
    // X = C * 0.38318 = 0.013399; m = 0.975 - C / 2 = 0.957516;
    // (X + m, m, C + m) * 255 = (247.58, 244.17, 253.08).
    EXPECT_EQ(t.canvas, 0xFFF8F4FDu);
    // text, S 0.1, L 0.4: C = 0.8 * 0.1 = 0.08, X = 0.030654, m = 0.36; (99.62, 91.8, 112.2).
    EXPECT_EQ(t.text, 0xFF645C70u);
    // secondary, H 200, S 1, L 0.7: C = 0.6, H / 60 = 3.333 (green-blue sector), X = 0.6 * (1 - 0.333) = 0.4,
    // m = 0.4; (m, X + m, C + m) * 255 = (102, 204, 255).
    EXPECT_EQ(t.secondary, 0xFF66CCFFu);
    // input = lerp(white, text, 0.044): (255 - 155 * 0.044, 255 - 163 * 0.044, 255 - 143 * 0.044)
    // = (248.18, 247.83, 248.71).
    EXPECT_EQ(t.input, 0xFFF8F8F9u);
    // splash: alpha 255 * 0.12 = 30.6.
    EXPECT_EQ(t.splash, 0x1FA67DE8u);
    EXPECT_EQ(t.border, t.textLightest);
    EXPECT_EQ(t.disabledFg, 0xC8FFFFFFu);

    EXPECT_EQ(t.textBase, (TextStyle{QStringLiteral("Nunito Sans"), 11, 400, false, t.text}));
    EXPECT_EQ(t.textMny, (TextStyle{QStringLiteral("Consolas"), 11, 400, true, t.text}));
    EXPECT_EQ(t.textDrop, (TextStyle{QStringLiteral("Nunito Sans"), 12, 700, false, t.primary}));
    EXPECT_EQ(t.textHint.color, t.textLightest);
    EXPECT_EQ(t.cont, (BoxDeco{t.bg, 6, false, std::nullopt, 0}));
    EXPECT_EQ(t.cont2.border, std::nullopt);
}

TEST(AppTheme, DarkRolesFromAGreenAccent) {
    // 0xFF2E7D32 = (46, 125, 50): max 125 (green), min 46, H = 60 * ((50 - 46) / 79 + 2) = 123.04;
    // the dark base takes S 0.3. H / 60 = 2.050633 (green-blue sector): colour = (m, C + m, X + m),
    // X = C * 0.050633.
    const AppTheme t = AppTheme::dark(0xFF2E7D32);
    EXPECT_TRUE(t.isDark);
    // bg, L 0.3: C = 0.6 * 0.3 = 0.18, X = 0.009114, m = 0.21; (53.55, 99.45, 55.87).
    EXPECT_EQ(t.bg, 0xFF366338u);
    // canvas, L 0.22: C = 0.44 * 0.3 = 0.132, X = 0.006684, m = 0.154; (39.27, 72.93, 40.97).
    EXPECT_EQ(t.canvas, 0xFF274929u);
    // text, S 0.1, L 0.88: C = 0.24 * 0.1 = 0.024, X = 0.001215, m = 0.868; (221.34, 227.46, 221.65).
    EXPECT_EQ(t.text, 0xFFDDE3DEu);
    // textLight = lerp(canvas, text, 0.8): (39 + 182 * 0.8, 73 + 154 * 0.8, 41 + 181 * 0.8)
    // = (184.6, 196.2, 185.8).
    EXPECT_EQ(t.textLight, 0xFFB9C4BAu);
    // hover = lerp(canvas, primary, 0.09): (39 + 7 * 0.09, 73 + 52 * 0.09, 41 + 9 * 0.09) =
    // (39.63, 77.68, 41.81).
    EXPECT_EQ(t.hover, 0xFF284E2Au);
    EXPECT_EQ(t.disabledFg, 0xC8274929u);
    EXPECT_EQ(t.cont, (BoxDeco{t.canvas, 6, false, std::nullopt, 0}));
    EXPECT_EQ(t.cont2, (BoxDeco{t.text, 6, false, t.canvas, 1}));
    EXPECT_EQ(t.matTheme.windowBg, t.canvas);
}

TEST(ThemeState, TheThemeFollowsTheSettings) {
    // No colour and no brightness: the light theme with the default accent.
    EXPECT_EQ(SettingsModelExt::toTheme(SettingsModel{}), AppTheme::light());

    Store store;
    auto theme = store.watch(themeProv);
    EXPECT_EQ(theme.value(), AppTheme::light());
    auto& settings = store.notifier(settingsProv);

    settings.setThemeKind(ThemeKind::dark);
    EXPECT_EQ(theme.value(), AppTheme::dark(AppTheme::defaultPrimary));
    // A colour keeps the brightness, and the brightness keeps the colour.
    settings.setColor(0xFF2E7D32);
    EXPECT_EQ(theme.value(), AppTheme::dark(0xFF2E7D32));
    settings.setThemeKind(ThemeKind::light);
    EXPECT_EQ(theme.value(), AppTheme::light(0xFF2E7D32));
    // Null arguments change nothing.
    settings.setColor(std::nullopt);
    settings.setThemeKind(std::nullopt);
    EXPECT_EQ(theme.value(), AppTheme::light(0xFF2E7D32));
    EXPECT_EQ(store.read(settingsProv).dataPtr()->id, 1);
}
