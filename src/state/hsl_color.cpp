/*
 * Converts packed ARGB colours to hue, saturation and lightness and back, and blends or fades them
 * directly as bytes. channel takes a colour apart and pack puts it together, so both directions
 * share one layout: alpha from bit 24, then red, green and blue. The with methods store what they
 * are given in a copy; out-of-range values are brought into range only by toArgb.
 */
#include "state/hsl_color.h"

#include <algorithm>
#include <cmath>

namespace {

int channel(Argb color, int shift) {
    return static_cast<int>((color >> shift) & 0xFFu);
}

int toByte(double unit) {
    return static_cast<int>(std::lround(std::clamp(unit, 0.0, 1.0) * 255.0));
}

Argb pack(int a, int r, int g, int b) {
    const auto byte = [](int v) { return static_cast<Argb>(std::clamp(v, 0, 255)); };
    return (byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

} // namespace

HslColor HslColor::fromArgb(Argb color) {
    const double r = channel(color, 16) / 255.0;
    const double g = channel(color, 8) / 255.0;
    const double b = channel(color, 0) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    HslColor out;
    out.alpha = channel(color, 24);
    out.lightness = (max + min) / 2.0;
    // Greys leave here with hue and saturation 0. Past this point lightness lies strictly between
    // 0 and 1, so the saturation divisor is never 0.
    if (delta <= 0.0) {
        return out;
    }
    out.saturation = std::clamp(delta / (1.0 - std::abs(2.0 * out.lightness - 1.0)), 0.0, 1.0);
    double hue = 0;
    if (max == r) {
        hue = 60.0 * std::fmod((g - b) / delta, 6.0);
    } else if (max == g) {
        hue = 60.0 * ((b - r) / delta + 2.0);
    } else {
        hue = 60.0 * ((r - g) / delta + 4.0);
    }
    // Only the red case can go negative: 0xFFFF0080 gives (0 - 0.502) / 1, about -30 degrees,
    // which becomes 330.
    out.hue = hue < 0 ? hue + 360.0 : hue;
    return out;
}

Argb HslColor::toArgb() const {
    const double s = std::clamp(saturation, 0.0, 1.0);
    const double l = std::clamp(lightness, 0.0, 1.0);
    const double chroma = (1.0 - std::abs(2.0 * l - 1.0)) * s;
    // The double fmod wraps negative hues too: -30 becomes 330, sector 5.5, which picks red at
    // full chroma, no green and blue at half.
    const double sector = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) / 60.0;
    const double second = chroma * (1.0 - std::abs(std::fmod(sector, 2.0) - 1.0));
    struct Rgb {
        double r, g, b;
    };
    const Rgb rgb = sector < 1   ? Rgb{chroma, second, 0}
                    : sector < 2 ? Rgb{second, chroma, 0}
                    : sector < 3 ? Rgb{0, chroma, second}
                    : sector < 4 ? Rgb{0, second, chroma}
                    : sector < 5 ? Rgb{second, 0, chroma}
                                 : Rgb{chroma, 0, second};
    // Centres the channels on the lightness: the largest ends at l + chroma / 2, the smallest at l
    // - chroma / 2.
    const double m = l - chroma / 2.0;
    return pack(alpha, toByte(rgb.r + m), toByte(rgb.g + m), toByte(rgb.b + m));
}

HslColor HslColor::withHue(double value) const {
    HslColor out = *this;
    out.hue = value;
    return out;
}

HslColor HslColor::withSaturation(double value) const {
    HslColor out = *this;
    out.saturation = value;
    return out;
}

HslColor HslColor::withLightness(double value) const {
    HslColor out = *this;
    out.lightness = value;
    return out;
}

namespace ColorExt {

Argb lerp(Argb a, Argb b, double t) {
    const auto mix = [&](int shift) {
        const int from = channel(a, shift);
        const int to = channel(b, shift);
        return static_cast<int>(std::lround(from + (to - from) * t));
    };
    // A t outside 0 to 1 extrapolates, and pack clamps what leaves 0..255.
    return pack(mix(24), mix(16), mix(8), mix(0));
}

Argb withAlpha(Argb color, int alpha) {
    return pack(alpha, channel(color, 16), channel(color, 8), channel(color, 0));
}

Argb withOpacity(Argb color, double opacity) {
    return withAlpha(color, toByte(opacity));
}

} // namespace ColorExt
