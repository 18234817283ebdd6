#pragma once

#include "state/app_theme.h"

#include <QProxyStyle>

/*
 * The application's style: Fusion, with tooltips that come and go at once, and our own look for the native
 * controls the views use as they are: filled, rounded text boxes ringed in the focus colour while they have
 * the keyboard focus, thin scroll bars with a rounded handle and no arrows, rounded tooltips with a border,
 * and the copy menu of selectable text. Everything is painted from the palette and the look, never through a
 * style sheet: a style sheet makes every widget of the window match its rules when it is polished, which
 * costs more than the widget itself.
 *
 * A text box paints its palette's Base as its fill and its Text as its text, so a field tints one box by its
 * own palette. A text box with the property `denseInput` set keeps only a narrow padding at its sides and
 * none above and below.
 */
class MorvaneStyle final : public QProxyStyle {
    Q_OBJECT

public:
    // What the style takes from the theme.
    struct Look final {
        Argb focus = 0;
        Argb border = 0;
        Argb scrollHandle = 0;
        Argb scrollHandleHover = 0;
        Argb menuFill = 0;
        qreal inputRadius = 6;
        int inputPaddingH = 4;
        int inputPaddingV = 8;
        qreal tooltipRadius = 4;
    };

    // The width of the ring around the text box with the keyboard focus.
    static constexpr int focusRing = 2;
    static constexpr int scrollBarWidth = 8;
    static constexpr int scrollHandleMin = 24;

    MorvaneStyle();

    static Look lookOf(const AppTheme& theme);
    void setLook(const Look& look);

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;

private:
    // The padding inside a text box's ring, at its sides and above and below.
    QSize inputPadding(const QWidget* widget) const;
    void drawInputPanel(const QStyleOption* option, QPainter* painter, const QRectF& rect) const;

    Look m_look;
};
