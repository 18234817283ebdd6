#include "state/app_theme.h"
#include "state/contrast.h"
#include "state/hsl_color.h"
#include "state/settings_noti.h"

#include <gtest/gtest.h>

// Expected colours are worked out by hand from the HSL rules, channels rounded to the nearest integer.

TEST(AppTheme, LightRolesFromTheDefaultAccent) {
    // 0xFFA67DE8 = (166, 125, 232): max 232 (blue), min 125, L = 357 / 510 = 0.7,
    // delta = 107 / 255, S = delta / (1 - |2L - 1|) = 0.69935, H = 60 * ((166 - 125) / 107 + 4) = 262.99.
    const AppTheme t = AppTheme::light(AppTheme::defaultPrimary, false);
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
    const AppTheme t = AppTheme::dark(0xFF2E7D32, false);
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

TEST(Contrast, RatiosFollowTheRelativeLuminance) {
    EXPECT_NEAR(Contrast::ratio(0xFF000000, 0xFFFFFFFF), 21, 1e-9);
    EXPECT_NEAR(Contrast::ratio(0xFFFFFFFF, 0xFFFFFFFF), 1, 1e-9);
    // Symmetric, and a colour at half alpha counts as drawn over its ground: mid grey on white.
    EXPECT_NEAR(Contrast::ratio(0xFF777777, 0xFFFFFFFF), Contrast::ratio(0xFFFFFFFF, 0xFF777777), 1e-12);
    EXPECT_NEAR(Contrast::ratio(0x80000000, 0xFFFFFFFF), Contrast::ratio(0xFF7F7F7F, 0xFFFFFFFF), 0.02);
    // #767676 on white is the lightest grey that passes 4.5.
    EXPECT_GE(Contrast::ratio(0xFF767676, 0xFFFFFFFF), 4.5);
    EXPECT_LT(Contrast::ratio(0xFF777777, 0xFFFFFFFF), 4.5);
    // A colour that passes stays; one that does not moves away from the ground just far enough.
    EXPECT_EQ(Contrast::raise(0xFF333333, {0xFFFFFFFF}), 0xFF333333u);
    const Argb raised = Contrast::raise(0xFFFF8188, {0xFFFFFFFF});
    EXPECT_GE(Contrast::ratio(raised, 0xFFFFFFFF), 4.5);
    EXPECT_LT(HslColor::fromArgb(raised).lightness, HslColor::fromArgb(0xFFFF8188).lightness);
    EXPECT_NEAR(HslColor::fromArgb(raised).hue, HslColor::fromArgb(0xFFFF8188).hue, 1);
    EXPECT_GE(Contrast::ratio(Contrast::raise(0xFF444455, {0xFF222233}), 0xFF222233), 4.5)
        << "lighter on dark";
}

// Every text colour on every ground it is drawn on reaches 4.5 in both themes and for each accent the
// settings offer, and each colour the readable theme moved sits just past the ratio: a step back fails on a
// ground.
TEST(Contrast, EveryTextPairIsReadableAndNoColourMovesFurtherThanNeeded) {
    const Argb accents[] = {0xFFA67DE8, 0xFFD67DE8, 0xFF7BA8FF, 0xFFFFAF7A, 0xFF329986};
    for (const bool dark : {false, true}) {
        for (const Argb accent : accents) {
            const AppTheme ruled = dark ? AppTheme::dark(accent, false) : AppTheme::light(accent, false);
            const AppTheme readable = dark ? AppTheme::dark(accent) : AppTheme::light(accent);
            EXPECT_EQ(readable.accent, accent);
            EXPECT_EQ(readable.hover, ruled.hover) << "fills come from the accent itself";
            const QList<ContrastPair> before = Contrast::pairs(ruled);
            const QList<ContrastPair> after = Contrast::pairs(readable);
            ASSERT_EQ(before.size(), after.size());
            for (qsizetype i = 0; i < after.size(); ++i) {
                const ContrastPair& p = after[i];
                const std::string where = (dark ? "dark " : "light ") +
                                          QString::number(accent, 16).toStdString() + " " +
                                          p.text.toStdString() + " on " + p.ground.toStdString();
                EXPECT_GE(Contrast::ratio(p.fg, p.bg), Contrast::target(p.large)) << where;
                if (p.fg == before[i].fg) {
                    continue;
                }
                // One step of lightness back towards the rules' colour fails on one of this colour's grounds.
                HslColor back = HslColor::fromArgb(p.fg);
                const double from = HslColor::fromArgb(before[i].fg).lightness;
                back.lightness += from > back.lightness ? 0.01 : -0.01;
                const Argb stepped = back.toArgb();
                bool fails = false;
                for (const ContrastPair& q : after) {
                    const double need = Contrast::target(q.large);
                    fails = fails || (q.fg == p.fg && Contrast::ratio(stepped, q.bg) < need) ||
                            (q.bg == p.fg && Contrast::ratio(q.fg, stepped) < need);
                }
                EXPECT_TRUE(fails) << where;
            }
        }
    }
    // The two that were reported: white on the error bars and the set dates' lavender, light default theme.
    const AppTheme light = AppTheme::light();
    const AppTheme rules = AppTheme::light(AppTheme::defaultPrimary, false);
    EXPECT_LT(Contrast::ratio(rules.bg, rules.error), 4.5);
    EXPECT_GE(Contrast::ratio(light.bg, light.error), 4.5);
    EXPECT_LT(Contrast::ratio(rules.primaryLight, rules.moduleBg), 4.5);
    EXPECT_GE(Contrast::ratio(light.primaryLight, light.moduleBg), 4.5);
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
