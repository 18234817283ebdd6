#include "ui/base/tip.h"

#include <QFontMetrics>
#include <QToolTip>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace Tip {

QString plain(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    return u"<p style='white-space:pre'>"_s + text.toHtmlEscaped() + u"</p>"_s;
}

void showAbove(QWidget* widget, const QString& text, int offset) {
    if (text.isEmpty()) {
        return;
    }
    // The tooltip is placed below and right of the point it is given; aim so that it ends above the widget.
    const QFontMetrics fm(QToolTip::font());
    const int height = fm.height() + 10;
    const int width = fm.horizontalAdvance(text) + 16;
    const QPoint centre = widget->rect().center();
    const QPoint target(centre.x() - width / 2 - 2, centre.y() - offset - height - 16);
    QToolTip::showText(widget->mapToGlobal(target), plain(text), widget);
}

} // namespace Tip
