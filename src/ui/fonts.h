#pragma once

#include "core/res.h"
#include "model/enums.h"
#include "state/app_theme.h"

#include <QFont>
#include <QString>

// The three glyph sets of the bundled icon font.
enum class IconSet { solid, regular, brands };

/*
 * The fonts the views draw with: Nunito Sans for text, the icon font in its solid, regular and brands sets,
 * and a monospace family for code text. They are compiled in as resources; load() registers them once per
 * process, before the first view is made.
 */
namespace Fonts {

// Registers the bundled fonts and maps the theme's code family onto the monospace family on this system.
ResV load();

// The font of a text style; sizes are logical pixels.
QFont font(const TextStyle& style);

// The icon font of a set at a size in logical pixels.
QFont icon(IconSet set, qreal size);

// The monospace family that stands in for the theme's code family when the system lacks it.
QString monoFamily();

} // namespace Fonts
