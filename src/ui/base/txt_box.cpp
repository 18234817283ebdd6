/*
 * Puts a selectable, wrapping text and an optional icon in a row and paints a rounded box behind
 * them. The text and the icon pick their colour with the same function, and the box reads its own
 * at each paint. TxtMsg only supplies fixed style and colour functions.
 */
#include "ui/base/txt_box.h"

#include "ui/base/icon_view.h"
#include "ui/base/txt.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr char16_t infoIcon = 0xF05A;

} // namespace

TxtBox::TxtBox(Store& store, const QString& text, StyleFn style, ColorFn textColor, ColorFn boxColor,
               bool icon, QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this)
    , m_boxColor(std::move(boxColor))
    , m_txt(new Txt(store, TxtRole::custom, text,
                    TxtOpts{.maxLines = 0, .color = textColor, .sel = true, .style = std::move(style)})) {
    // The text and the icon are created without a parent; adding them to this layout makes the box
    // their owner.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(10);
    if (icon) {
        row->addWidget(new IconView(store, infoIcon, 12, textColor), 0, Qt::AlignTop);
    }
    // The stretch gives the text all the width the icon leaves, which decides where it wraps.
    row->addWidget(m_txt, 1);
}

void TxtBox::setText(const QString& text) {
    m_txt->setText(text);
}

QColor TxtBox::boxColor() const {
    // The theme's primary colour is the fallback handed to pick().
    return toQColor(pick(m_boxColor, m_theme.get(), m_theme->primary));
}

void TxtBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(boxColor());
    // Children are painted after their parent, so the text and the icon land on top of the box.
    painter.drawRoundedRect(QRectF(rect()), AppTheme::borderRadius, AppTheme::borderRadius);
}

TxtMsg::TxtMsg(Store& store, const QString& message, bool icon, QWidget* parent)
    : TxtBox(
          store, message,
          [](const AppTheme& t) {
              TextStyle s = t.textCode;
              s.weight = 700;
              return s;
          },
          [](const AppTheme& t) { return t.bg; }, [](const AppTheme& t) { return t.primary; }, icon, parent) {
}
