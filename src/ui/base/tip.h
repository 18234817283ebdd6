#pragma once

#include <QRect>
#include <QString>

class QWidget;

// Tooltips show what they are given literally: user data never becomes markup.
namespace Tip {

// The tooltip form of a plain text (escaped, line breaks kept).
QString plain(const QString& text);

// Where the widget shows on the screen, in global coordinates. A widget embedded in a graphics view (the
// dashboard's canvas) is mapped through the view, so the rectangle follows its zoom and pan.
QRect screenRect(const QWidget* widget);

// Shows a plain-text tooltip centred above the widget as it shows, its lower edge `offset` above the widget's
// centre (and at least clear of its top edge). Where that would leave the window the widget is shown in, the
// tooltip goes below the widget instead and is moved sideways into the window.
void showAbove(QWidget* widget, const QString& text, int offset);

// Hides the tooltip at once, without the toolkit's delay.
void hide();

// The tooltip shown now, or null.
QWidget* shown();

} // namespace Tip
