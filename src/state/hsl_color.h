#pragma once

#include "model/enums.h"

/*
 * A colour as hue (degrees, 0 to 360), saturation and lightness (0 to 1) with its alpha, for deriving the
 * theme's colour roles from the accent colour. Converting back rounds each channel to the nearest of 0..255.
 */
struct HslColor final {
    int alpha = 255;
    double hue = 0;
    double saturation = 0;
    double lightness = 0;

    static HslColor fromArgb(Argb color);
    Argb toArgb() const;

    HslColor withHue(double value) const;
    HslColor withSaturation(double value) const;
    HslColor withLightness(double value) const;
};

// Blending and transparency of ARGB colours; every channel rounds to the nearest integer.
namespace ColorExt {
// The linear blend from a to b by t (0 gives a, 1 gives b), alpha included.
Argb lerp(Argb a, Argb b, double t);
Argb withAlpha(Argb color, int alpha);
// Alpha = opacity (0 to 1) of 255.
Argb withOpacity(Argb color, double opacity);
} // namespace ColorExt
