#pragma once

#include <QString>

class QWidget;

// Tooltips show what they are given literally: user data never becomes markup.
namespace Tip {

// The tooltip form of a plain text (escaped, line breaks kept).
QString plain(const QString& text);

// Shows a plain-text tooltip centred above the widget, its lower edge `offset` above the widget's centre.
void showAbove(QWidget* widget, const QString& text, int offset);

} // namespace Tip
