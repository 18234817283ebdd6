#pragma once

#include "ui/theme_ref.h"

#include <QWidget>

class IconView;
class Txt;

/*
 * A selectable text on a coloured box with the layout's corner radius and an inner margin of 5; with the icon
 * flag, a circle-info icon in the text colour stands 10 before it. The colours and the style are picked from
 * the theme.
 */
class TxtBox : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TxtBox)

public:
    TxtBox(Store& store, const QString& text, StyleFn style, ColorFn textColor, ColorFn boxColor, bool icon,
           QWidget* parent = nullptr);

    void setText(const QString& text);
    Txt* txt() const { return m_txt; }
    QColor boxColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeRef m_theme;
    ColorFn m_boxColor;
    Txt* m_txt;
};

/*
 * A message in a panel: code style at weight 700 in the background colour on a box of the primary colour,
 * after a circle-info icon when the icon flag is set.
 */
class TxtMsg final : public TxtBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TxtMsg)

public:
    TxtMsg(Store& store, const QString& message, bool icon = true, QWidget* parent = nullptr);
};
