#pragma once

#include <QRect>
#include <QSize>

class QWidget;

/*
 * Where the main window opens: where it was when the application last closed (the toolkit keeps a restored
 * window on a screen that is still there), else at 1280 × 800, made smaller to fit a smaller screen, in the
 * middle of the screen. Kept in the user's settings of the application, not in a company.
 */
namespace WindowPlacement {
// 1280 × 800, or 90 % of the screen's free area in either direction where that is less.
QSize firstSize(QSize available);
// Places the window before it is first shown.
void restore(QWidget& window);
// Keeps the window's place for the next start.
void save(const QWidget& window);
} // namespace WindowPlacement
