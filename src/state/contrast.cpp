/*
 * Measures how well a colour reads on a ground and shifts colours that fall short. Both colours
 * are first flattened to opaque ones, then turned into luminances, whose ratio is compared with a
 * target. The adjustment searches along HSL lightness and uses the same ratio as its test, so what
 * it accepts is what a later measurement reports. The list of pairs feeds such measurements with a
 * theme's text and ground colours.
 */
#include "state/contrast.h"

#include "state/app_theme.h"
#include "state/hsl_color.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Undoes the sRGB curve for one channel from 0 to 255. Channels up to 10 (10 / 255 = 0.039) take
// the straight part, the rest the power; 0 gives 0 and 255 gives 1.
double linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int alphaOf(Argb color) {
    return static_cast<int>(color >> 24);
}

// The colour drawn over an opaque ground.
Argb over(Argb color, Argb ground) {
    // The alpha becomes the share of the colour in the mix: 33 gives 33 / 255, about 13 percent.
    const double a = alphaOf(color) / 255.0;
    const Argb opaque = ColorExt::withAlpha(color, 255);
    return ColorExt::lerp(ColorExt::withAlpha(ground, 255), opaque, a);
}

bool passes(Argb fg, const QList<Argb>& grounds, double target) {
    return std::all_of(grounds.cbegin(), grounds.cend(),
                       [&](Argb ground) { return Contrast::ratio(fg, ground) >= target; });
}

} // namespace

namespace Contrast {

double luminance(Argb color) {
    return 0.2126 * linear(static_cast<int>((color >> 16) & 0xFFu)) +
           0.7152 * linear(static_cast<int>((color >> 8) & 0xFFu)) +
           0.0722 * linear(static_cast<int>(color & 0xFFu));
}

double ratio(Argb fg, Argb bg) {
    // The ground is flattened first, since the text is then laid over the result. White on black
    // gives 1.05 / 0.05 = 21, and swapping two opaque colours gives the same.
    const Argb ground = over(bg, 0xFFFFFFFF);
    const double a = luminance(over(fg, ground));
    const double b = luminance(ground);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

double target(bool large) {
    return large ? largeText : normalText;
}

Argb raise(Argb fg, const QList<Argb>& grounds, double target) {
    if (grounds.isEmpty() || passes(fg, grounds, target)) {
        return fg;
    }
    // With several grounds their mean luminance picks one direction for the whole search.
    double groundLuminance = 0;
    for (const Argb ground : grounds) {
        groundLuminance += luminance(over(ground, 0xFFFFFFFF)) / grounds.size();
    }
    const HslColor colour = HslColor::fromArgb(fg);
    // Darker on light grounds, lighter on dark ones.
    double near = colour.lightness;
    double far = luminance(fg) <= groundLuminance ? 0 : 1;
    // The search needs an end that passes; without one, the end itself is the answer.
    if (!passes(colour.withLightness(far).toArgb(), grounds, target)) {
        return colour.withLightness(far).toArgb();
    }
    // Halves the span while `far` keeps passing. From lightness 0.6 towards 0 the first try is
    // 0.3; if it passes, 0.45 is next, otherwise 0.15. Returning `far` means the result has been
    // tested on every ground.
    for (int i = 0; i < 32; ++i) {
        const double mid = (near + far) / 2;
        (passes(colour.withLightness(mid).toArgb(), grounds, target) ? far : near) = mid;
    }
    return colour.withLightness(far).toArgb();
}

QList<ContrastPair> pairs(const AppTheme& t) {
    const Argb note = over(ColorExt::withAlpha(AppTheme::warningColor, AppTheme::noteFillAlpha), t.input);
    QList<ContrastPair> out;
    // The rows and their order do not depend on the theme's colours, so the lists of two themes
    // can be matched by index.
    const auto add = [&out](const QString& text, Argb fg, const QList<std::pair<QString, Argb>>& grounds) {
        for (const auto& [name, bg] : grounds) {
            out.append(ContrastPair{text, name, fg, bg, false});
        }
    };
    const std::pair<QString, Argb> bg{u"bg"_s, t.bg};
    const std::pair<QString, Argb> canvas{u"canvas"_s, t.canvas};
    const std::pair<QString, Argb> module{u"moduleBg"_s, t.moduleBg};
    const std::pair<QString, Argb> input{u"input"_s, t.input};
    const std::pair<QString, Argb> hover{u"hover"_s, t.hover};
    add(u"text"_s, t.text, {bg, canvas, module, input, hover});
    add(u"textLight (labels, sub-labels)"_s, t.textLight, {bg, module});
    add(u"textHint"_s, t.textHint.color, {bg, input});
    add(u"textInfoNote"_s, t.textInfoNote.color, {bg});
    add(u"textFieldNote"_s, t.textFieldNote.color, {{u"note box"_s, note}});
    add(u"primary (tooltips, buttons)"_s, t.primary, {{u"cont"_s, t.cont.fill}, hover});
    add(u"bg"_s, t.bg, {{u"primary (filled)"_s, t.primary}});
    add(u"primaryLight (set dates, choices)"_s, t.primaryLight, {bg, module, hover});
    add(u"error (amounts, required mark)"_s, t.error, {bg, {u"errorHover"_s, t.errorHover}});
    add(u"bg"_s, t.bg, {{u"error (error bars)"_s, t.error}});
    add(u"success (amounts)"_s, t.success, {bg, {u"successHover"_s, t.successHover}});
    add(u"bg"_s, t.bg, {{u"success (filled)"_s, t.success}});
    add(u"secondary"_s, t.secondary, {bg, {u"secondaryHover"_s, t.secondaryHover}});
    add(u"bg"_s, t.bg, {{u"secondary (filled)"_s, t.secondary}});
    add(u"textDisplay"_s, t.textDisplay.color, {canvas, module});
    add(u"warning (note label)"_s, t.warning, {bg});
    return out;
}

} // namespace Contrast
