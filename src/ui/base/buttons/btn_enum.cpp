/*
 * Paints a fixed-size choice button with its icon above its label, in colours that follow the
 * selection. The colour functions read m_selected when they are called, so setSelected changes the
 * flag and repaints without setting them again. The action runs on press-down and does not itself
 * change the selection; that is left to the caller.
 */
#include "ui/base/buttons/btn_enum.h"

#include "ui/base/accessible.h"
#include "ui/base/icon_view.h"

#include <QFontMetricsF>
#include <QPainter>

BtnEnum::BtnEnum(Store& store, bool selected, Icon icon, const QString& label, Action action, QWidget* parent)
    : BtnBase(store, BtnSpec{.submit = std::move(action), .icon = icon, .text = label}, parent)
    , m_selected(selected) {
    setColors([this](const AppTheme& t) { return m_selected ? t.primary : t.hover; },
              [this](const AppTheme& t) { return m_selected ? t.bg : t.primaryLight; });
}

void BtnEnum::setSelected(bool selected) {
    if (selected != m_selected) {
        m_selected = selected;
        // Sent only on a real change and after the flag is set, so checkedState() already gives
        // the new value.
        A11y::checkedChanged(this);
    }
    update();
}

QSize BtnEnum::sizeHint() const {
    return {enumWidth, enumHeight};
}

void BtnEnum::paintContent(QPainter& painter, const QRectF& box, const QColor& fg) {
    constexpr qreal iconSide = 24;
    constexpr qreal gap = 5;
    const QFont font = Fonts::font(theme().textBtn);
    const QFontMetricsF fm(font);
    // Icon, gap and label are centred as one block: with a text height of 15 it is 44 high, and
    // starts 8 down in a box of 60.
    const qreal column = iconSide + gap + fm.height();
    const qreal top = box.top() + (box.height() - column) / 2;
    const QRectF iconBox(box.left(), top, box.width(), iconSide);
    paintIcon(painter, iconBox, spec().icon.value_or(QChar()), iconSide, fg, spec().iconSet);
    painter.setFont(font);
    painter.setPen(fg);
    const QRectF textBox(box.left() + 4, top + iconSide + gap, box.width() - 8, fm.height());
    painter.drawText(textBox, Qt::AlignCenter, fm.elidedText(spec().text, Qt::ElideRight, textBox.width()));
}
