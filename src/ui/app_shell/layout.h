#pragma once

#include "state/app_theme.h"

// Shared layout constants of the window.
namespace Layout {
// The corner radius of the application's boxes, on all four corners.
inline constexpr qreal borderRadius = AppTheme::borderRadius;
} // namespace Layout
