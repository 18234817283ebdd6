/*
 * Derives a whole theme from one accent colour. light() and dark() first work out the colour roles
 * by changing hue, saturation and lightness or by blending, then optionally raise the text colours
 * for contrast, and last let fillStyles() copy the roles into styles, decorations and the toolkit
 * theme. That order matters, since styles hold copies and don't follow a role changed afterwards.
 * The notifier picks the theme from the settings and replaces it when they change.
 */
#include "state/app_theme.h"

#include "state/contrast.h"
#include "state/hsl_color.h"
#include "state/settings_noti.h"

using ColorExt::lerp;
using ColorExt::withAlpha;
using ColorExt::withOpacity;

namespace {

constexpr Argb white = 0xFFFFFFFF;

HslColor hsl(Argb color) {
    return HslColor::fromArgb(color);
}

// Copies t.text into the style, so the text role must be final before this is called.
TextStyle style(const AppTheme& t, qreal size, int weight = 400, bool italic = false) {
    return TextStyle{AppTheme::fontFamily(), size, weight, italic, t.text};
}

// Takes the style by value and returns the changed copy, so the style it starts from stays as it
// was.
TextStyle with(TextStyle s, auto change) {
    change(s);
    return s;
}

// The colours text is drawn in, each moved just clear of the grounds it is drawn on (Contrast::pairs).
void raiseTextRoles(AppTheme& t) {
    using Contrast::raise;
    // The same ground fillStyles() gives the container decorations, so primary is checked against
    // what it will really be drawn on.
    const Argb cont = t.isDark ? t.canvas : t.bg;
    // None of the grounds listed here is itself raised, so the order of these lines doesn't
    // matter. The hover grounds were blended from the colours before raising and aren't
    // recomputed, which keeps them fixed while the text moves.
    t.primary = raise(t.primary, {t.bg, cont, t.hover});
    t.primaryLight = raise(t.primaryLight, {t.bg, t.moduleBg, t.hover});
    t.textLight = raise(t.textLight, {t.bg, t.moduleBg});
    t.error = raise(t.error, {t.bg, t.errorHover});
    t.success = raise(t.success, {t.bg, t.successHover});
    t.secondary = raise(t.secondary, {t.bg, t.secondaryHover});
    t.warning = raise(t.warning, {t.bg});
}

// The text styles, decorations and toolkit theme follow from the colour roles alike in both themes.
void fillStyles(AppTheme& t, bool readable) {
    t.textBase = style(t, 11);
    t.textBtn = with(t.textBase, [](TextStyle& s) { s.weight = 700; });
    t.textLabel = style(t, 10, 700);
    t.textLabel2 = with(t.textLabel, [&](TextStyle& s) {
        s.weight = 400;
        s.italic = true;
        s.color = t.textLight;
    });
    t.textCode = with(t.textBase, [](TextStyle& s) { s.family = AppTheme::codeFamily(); });
    t.textMny = with(t.textCode, [](TextStyle& s) { s.italic = true; });
    t.textPay = with(t.textCode, [](TextStyle& s) { s.size = 12; });
    t.textField = t.textCode;
    t.textHeader = with(t.textBase, [](TextStyle& s) {
        s.weight = 700;
        s.size = 12;
    });
    t.textDisplay = style(t, 16, 700, true);
    t.textDisplay2 = style(t, 14);
    t.textItem = style(t, 9, 700);
    t.textItem2 = with(t.textItem, [](TextStyle& s) { s.size = 7; });
    t.textItem3 = with(style(t, 7), [&](TextStyle& s) { s.color = t.textLight; });
    t.textDrag = with(t.textItem, [](TextStyle& s) { s.size = 13; });
    t.textDrop = with(t.textHeader, [&](TextStyle& s) { s.color = t.primary; });
    t.textHint = with(style(t, 10, 400, true), [&](TextStyle& s) { s.color = t.textLightest; });
    // The notes mix the warning colour as the rules give it: a readable theme raises the mix itself, only as
    // far as its own ground needs.
    t.textFieldNote = with(t.textField, [&](TextStyle& s) {
        s.italic = true;
        // Moves 22.2% of the way from the text colour to the warning colour: a channel of 100 in
        // the text and 200 in the warning gives about 122. The info note below goes 55.5% of the
        // way, to about 156.
        s.color = lerp(t.text, AppTheme::warningColor, 0.222);
    });
    t.textInfoNote = with(t.textHint, [&](TextStyle& s) {
        s.italic = true;
        s.color = lerp(t.text, AppTheme::warningColor, 0.555);
    });
    if (readable) {
        // The ground of a field note: the input colour with the warning colour over it at
        // noteFillAlpha. Dividing by 255.0 keeps the fraction, where whole-number division would
        // give 0 for an alpha below 255.
        const Argb note = lerp(t.input, AppTheme::warningColor, AppTheme::noteFillAlpha / 255.0);
        // Raises the colour in the style only. The textLightest role also serves as the border and
        // selection colour, and those keep their paler shade.
        t.textHint.color = Contrast::raise(t.textHint.color, {t.bg, t.input});
        t.textInfoNote.color = Contrast::raise(t.textInfoNote.color, {t.bg});
        t.textFieldNote.color = Contrast::raise(t.textFieldNote.color, {note});
    }
    // Set here rather than with the other roles, so that it takes the raised primary in a readable
    // theme.
    t.focus = t.primary;

    const Argb ground = t.isDark ? t.canvas : t.bg;
    t.cont = BoxDeco{ground, AppTheme::borderRadius, false, std::nullopt, 0};
    t.cont2 = t.isDark ? BoxDeco{t.text, AppTheme::borderRadius, false, t.canvas, 1}
                       : BoxDeco{t.text, AppTheme::borderRadius, false, std::nullopt, 0};
    t.cont3 = BoxDeco{ground, 0, true, std::nullopt, 0};

    // Filled last because it copies finished values: the raised roles, the hint style for inputs
    // and the container decoration for tooltips.
    MatTheme& m = t.matTheme;
    m.fontFamily = AppTheme::fontFamily();
    m.dark = t.isDark;
    m.windowBg = t.canvas;
    m.iconSize = 16;
    m.iconColor = t.text;
    m.cursor = t.text;
    m.selectionHandle = t.text;
    m.selection = t.textLightest;
    m.divider = t.primaryLight;
    m.dividerSpace = 4;
    m.dividerThickness = 1;
    m.input = InputTheme{t.input, 4, 8, AppTheme::borderRadius, t.textHint};
    m.body = t.textField;
    m.tooltip = TooltipTheme{t.cont, with(t.textCode, [&](TextStyle& s) {
                                 s.color = t.primary;
                                 s.weight = 700;
                             })};
    m.scheme = ColorScheme{.primary = t.primary,
                           .secondary = t.secondary,
                           .error = t.error,
                           .errorContainer = t.error,
                           .surface = t.bg,
                           .onPrimary = t.text,
                           .onSecondary = t.bg,
                           .onError = t.bg,
                           .onErrorContainer = t.text,
                           .onSurface = t.text,
                           .outline = t.text};
}

} // namespace

AppTheme AppTheme::light(Argb color, bool readable) {
    AppTheme t;
    t.isDark = false;
    t.accent = color;
    t.primary = color;
    const HslColor base = hsl(color);
    t.bg = white;
    // Keeps the accent's hue and saturation and changes only the lightness, giving a faint tint. A
    // pure grey accent would give channels of about 249 (0.975 × 255).
    t.canvas = base.withLightness(0.975).toArgb();
    t.moduleBg = base.withLightness(0.944).toArgb();
    t.secondary = base.withHue(secondaryHue).withSaturation(1).toArgb();
    // A near-grey with a trace of the accent's hue: at lightness 0.4 and saturation 0.1 the
    // channels lie between about 92 and 112, whatever the accent.
    t.text = base.withSaturation(0.1).withLightness(0.4).toArgb();
    t.primaryLight = base.withLightness(0.85).toArgb();
    t.warningLight = hsl(t.warning).withLightness(0.82).toArgb();
    t.secondaryLight = hsl(t.secondary).withLightness(0.85).toArgb();
    t.input = lerp(t.bg, t.text, 0.044);
    t.textLight = hsl(t.text).withLightness(0.5).toArgb();
    t.textLightest = hsl(t.text).withLightness(0.7).toArgb();
    t.border = t.textLightest;
    t.hover = lerp(t.bg, t.primary, 0.05);
    t.textHover = hsl(t.text).withLightness(0.95).toArgb();
    t.errorHover = lerp(t.bg, t.error, 0.05);
    t.successHover = hsl(t.success).withLightness(0.95).toArgb();
    t.secondaryHover = hsl(t.secondary).withLightness(0.95).toArgb();
    t.splash = withOpacity(t.primary, 0.12);
    t.highlight = withOpacity(t.primary, 0.1);
    // Alpha here is out of 255, so 40 is about 16% opaque and 200 about 78%, while withOpacity()
    // above takes a fraction.
    t.disabledBg = withAlpha(t.text, 40);
    t.disabledFg = withAlpha(t.bg, 200);
    if (readable) {
        // Must follow the hover colours, which are among the grounds measured against, and precede
        // fillStyles(), which copies the results.
        raiseTextRoles(t);
    }
    fillStyles(t, readable);
    return t;
}

AppTheme AppTheme::dark(Argb color, bool readable) {
    AppTheme t;
    t.isDark = true;
    t.accent = color;
    t.primary = color;
    // The lowered saturation mutes the grounds derived from this base; primary keeps the accent as
    // given, and the roles that should stay vivid set their saturation back to 1.
    const HslColor base = hsl(color).withSaturation(0.3);
    t.bg = base.withLightness(0.3).toArgb();
    t.canvas = base.withLightness(0.22).toArgb();
    t.moduleBg = base.withLightness(0.25).toArgb();
    t.secondary = base.withHue(secondaryHue).withSaturation(1).toArgb();
    t.text = base.withSaturation(0.1).withLightness(0.88).toArgb();
    t.primaryLight = base.withSaturation(1).withLightness(0.85).toArgb();
    t.warningLight = hsl(t.warning).withSaturation(1).withLightness(0.82).toArgb();
    t.secondaryLight = hsl(t.secondary).withSaturation(1).withLightness(0.85).toArgb();
    // Blends start from the canvas here, not from bg as in the light theme. A canvas channel of 50
    // and a text channel of 220 give about 60 for the input and 186 for textLight.
    t.input = lerp(t.canvas, t.text, 0.06);
    t.textLight = lerp(t.canvas, t.text, 0.8);
    t.textLightest = lerp(t.canvas, t.text, 0.333);
    t.border = t.textLightest;
    t.hover = lerp(t.canvas, t.primary, 0.09);
    t.textHover = lerp(t.canvas, t.text, 0.09);
    t.errorHover = lerp(t.canvas, t.error, 0.09);
    t.successHover = lerp(t.canvas, t.success, 0.09);
    t.secondaryHover = lerp(t.canvas, t.secondary, 0.09);
    t.splash = withOpacity(t.primary, 0.12);
    t.highlight = withOpacity(t.primary, 0.1);
    t.disabledBg = withAlpha(t.text, 40);
    t.disabledFg = withAlpha(t.canvas, 200);
    if (readable) {
        raiseTextRoles(t);
    }
    fillStyles(t, readable);
    return t;
}

// Swaps a fixed status colour for this theme's version of it, which may have been raised. The
// match is on the exact value, alpha included, so a translucent or slightly different shade comes
// back unchanged.
Argb AppTheme::shown(Argb fixed) const {
    switch (fixed) {
    case successColor:
        return success;
    case errorColor:
        return error;
    case warningColor:
        return warning;
    default:
        return fixed;
    }
}

void AppThemeNoti::update(const SettingsModel& settings) {
    setState(SettingsModelExt::toTheme(settings));
}

AppTheme AppThemeNoti::build(Ref& ref) {
    // Later settings arrive through this listener, and the read below covers what is there now. A
    // state without data is ignored, so the current theme stays while settings load or after they
    // fail; the default light theme is used only when there is no data at build time.
    ref.listen(settingsProv, [this](const AsyncState<SettingsModel>& settings) {
        if (const SettingsModel* value = settings.dataPtr()) {
            update(*value);
        }
    });
    const AsyncState<SettingsModel> now = ref.read(settingsProv);
    return now.dataPtr() ? SettingsModelExt::toTheme(*now.dataPtr()) : AppTheme::light();
}
