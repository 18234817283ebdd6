#pragma once

#include "model/enums.h"

#include <QList>
#include <QString>

struct AppTheme;

// One text colour of the theme on one background it is drawn on, named by their roles.
struct ContrastPair final {
    QString text;
    QString ground;
    Argb fg = 0;
    Argb bg = 0;
    // Bold text of 14 points (18.67 pixels) and larger needs only the lower ratio.
    bool large = false;
};

/*
 * Contrast of text on its background, after the sRGB relative luminance: (lighter + 0.05) / (darker + 0.05),
 * from 1 to 21. Text needs 4.5, large text 3; a focus ring, like any other part of a control, 3.
 */
namespace Contrast {

inline constexpr double normalText = 4.5;
inline constexpr double largeText = 3;
inline constexpr double control = 3;

double luminance(Argb color);
// A translucent colour counts as drawn over the background; a translucent background as drawn over white.
double ratio(Argb fg, Argb bg);
double target(bool large);

// The colour with its lightness moved away from the backgrounds just as far as makes its ratio on every one
// of them reach `target`; unchanged when it does already, and the end of the lightness scale when nothing
// does.
Argb raise(Argb fg, const QList<Argb>& grounds, double target = normalText);

// Every text colour of the theme on each background the views draw it on.
QList<ContrastPair> pairs(const AppTheme& theme);

} // namespace Contrast
