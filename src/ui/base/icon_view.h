#pragma once

#include "model/enums.h"
#include "ui/fonts.h"
#include "ui/theme_ref.h"

#include <QWidget>

class QPainter;

// Draws a glyph of the icon font centred in a box of `size` logical pixels.
void paintIcon(QPainter& painter, const QRectF& box, Icon icon, qreal size, const QColor& color,
               IconSet set = IconSet::solid);

/*
 * An icon: one code point of the icon font in its solid, regular or brands set, drawn in a square of its size
 * in a colour of the theme (the theme's text colour by default).
 */
class IconView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconView)

public:
    IconView(Store& store, Icon icon, qreal size = 16, ColorFn color = {}, IconSet set = IconSet::solid,
             QWidget* parent = nullptr);

    void setIcon(Icon icon, IconSet set = IconSet::solid);
    void setColor(ColorFn color);
    Icon icon() const { return m_icon; }
    QColor color() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeRef m_theme;
    Icon m_icon;
    qreal m_size;
    ColorFn m_color;
    IconSet m_set;
};
