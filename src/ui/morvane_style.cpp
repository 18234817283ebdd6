/*
 * Lays Morvane's own look over Fusion for text boxes, scroll bars, tooltips and menu frames; what
 * it does not handle goes on to QProxyStyle. lookOf() reduces a theme to a Look, setLook() stores
 * it in m_look, and the measuring and painting overrides read it from there. Measuring and
 * painting have to agree: inputPadding() feeds the size hint, the text rectangle and the frame
 * width, while subControlRect() serves both the mouse and the painting of the scroll handle.
 * Change one side alone and text slides under the focus ring, or the handle is drawn where it
 * cannot be grabbed.
 */
#include "ui/morvane_style.h"

#include "ui/theme_ref.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// The casts match subclasses too, so a QTextBrowser counts as a text area, and a null widget gives
// false.
bool isTextArea(const QWidget* widget) {
    return qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

} // namespace

MorvaneStyle::MorvaneStyle()
    : QProxyStyle(QStyleFactory::create(u"Fusion"_s)) {}

// Works from its argument alone, so a look can be made before it is set. The theme's paddings are
// fractional and are rounded here, because the style measures in whole pixels.
MorvaneStyle::Look MorvaneStyle::lookOf(const AppTheme& theme) {
    const MatTheme& m = theme.matTheme;
    return Look{
        .focus = theme.focus,
        .border = theme.border,
        .scrollHandle = theme.textLightest,
        .scrollHandleHover = theme.textLight,
        .menuFill = theme.isDark ? theme.canvas : theme.bg,
        .inputRadius = m.input.radius,
        .inputPaddingH = qRound(m.input.paddingH),
        .inputPaddingV = qRound(m.input.paddingV),
        .tooltipRadius = m.tooltip.box.radius,
    };
}

// Just stores the values: nothing here repaints or measures again, so a control on screen shows
// the new look when it is next painted or laid out.
void MorvaneStyle::setLook(const Look& look) {
    m_look = look;
}

// Neither side falls below the ring's 2 pixels, or the text would run under the ring. The initial
// look gives 4 at the sides and 8 above and below; a dense box gets 4 and 2.
QSize MorvaneStyle::inputPadding(const QWidget* widget) const {
    if (widget && widget->property("denseInput").toBool()) {
        return {focusRing + 2, focusRing};
    }
    return {qMax(focusRing, m_look.inputPaddingH), qMax(focusRing, m_look.inputPaddingV)};
}

int MorvaneStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const {
    switch (hint) {
    case SH_ToolTip_WakeUpDelay:
    case SH_ToolTip_FallAsleepDelay:
        return 0;
    case SH_ToolTip_Mask:
        // Rounded corners on the tooltip's window.
        if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData); mask && option) {
            // The rounded outline is flattened to a whole-pixel polygon, which is what a QRegion
            // can hold. Returning 1 tells the tooltip that the region was filled in; 0 leaves its
            // window unmasked.
            QPainterPath path;
            path.addRoundedRect(QRectF(option->rect), m_look.tooltipRadius, m_look.tooltipRadius);
            mask->region = QRegion(path.toFillPolygon().toPolygon());
            return 1;
        }
        return 0;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

int MorvaneStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_ScrollBarExtent:
        return scrollBarWidth;
    case PM_ScrollBarSliderMin:
        return scrollHandleMin;
    case PM_ToolTipLabelFrameWidth:
        return 4;
    case PM_DefaultFrameWidth:
        if (qobject_cast<const QLineEdit*>(widget)) {
            return focusRing;
        }
        // A frame has one width for its four sides, so the side padding also serves above and
        // below a text area, and inputPaddingV plays no part there.
        if (isTextArea(widget)) {
            return inputPadding(widget).width();
        }
        break;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize MorvaneStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                     const QWidget* widget) const {
    // Padding counts twice, once for each side: with the initial look, contents of 100 by 16 make
    // a box of 108 by 32.
    if (type == CT_LineEdit) {
        const QSize pad = inputPadding(widget);
        return size + QSize(2 * pad.width(), 2 * pad.height());
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

QRect MorvaneStyle::subElementRect(SubElement element, const QStyleOption* option,
                                   const QWidget* widget) const {
    if (element == SE_LineEditContents) {
        const QSize pad = inputPadding(widget);
        QRect r = option->rect.adjusted(pad.width(), 0, -pad.width(), 0);
        // Never so little height left that the text is cut.
        const int spare = qMax(0, r.height() - option->fontMetrics.height());
        // The vertical padding gives way before the text does. With a font 16 high and a padding
        // of 8, a box of 32 keeps the 8, a box of 24 has 8 spare and keeps 4, and a box of 16 or
        // less keeps none.
        const int v = qMin(pad.height(), spare / 2);
        return r.adjusted(0, v, 0, -v);
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

QRect MorvaneStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                   const QWidget* widget) const {
    const auto* bar =
        control == CC_ScrollBar ? qstyleoption_cast<const QStyleOptionSlider*>(option) : nullptr;
    if (!bar) {
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }
    // No arrows: the groove is the whole bar, the handle's length in proportion to the page.
    const QRect r = bar->rect;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int length = horizontal ? r.width() : r.height();
    // Widened before subtracting: the distance between two ints can overflow an int.
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    int handle = length;
    if (range > 0) {
        const qint64 page = qMax(1, bar->pageStep);
        // The handle takes the page's share of the whole content: a 200 pixel bar with a page of
        // 100 and a range of 300 gets 200 * 100 / 400 = 50.
        const qint64 share = qint64(length) * page / (range + page);
        // A share under 24 pixels is raised to 24 so it can still be grabbed. On a bar shorter
        // than that the lower bound drops to the bar's length, which keeps qBound's limits in
        // order.
        handle = int(qBound(qint64(qMin(scrollHandleMin, length)), share, qint64(length)));
    }
    // The handle travels over the length it does not cover: in the example above 150 pixels, so
    // position 150 of 300 starts it at 75.
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                              length - handle, bar->upsideDown);
    const auto span = [&](int from, int size) {
        return horizontal ? QRect(r.x() + from, r.y(), size, r.height())
                          : QRect(r.x(), r.y() + from, r.width(), size);
    };
    // The three parts tile the bar without gaps: in the example 0 to 75, 75 to 125 and 125 to 200.
    // The arrows fall to the default and get an empty rectangle, so they take no clicks.
    switch (sub) {
    case SC_ScrollBarSlider:
        return span(start, handle);
    case SC_ScrollBarSubPage:
        return span(0, start);
    case SC_ScrollBarAddPage:
        return span(start + handle, length - start - handle);
    case SC_ScrollBarGroove:
        return r;
    default:
        return {};
    }
}

void MorvaneStyle::drawInputPanel(const QStyleOption* option, QPainter* painter, const QRectF& rect) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(option->palette.brush(QPalette::Base));
    painter->drawRoundedRect(rect, m_look.inputRadius, m_look.inputRadius);
    if ((option->state & State_HasFocus) && (option->state & State_Enabled)) {
        // A pen is centred on its path, so the path moves in by half the ring; the ring's outer
        // edge then meets the edge of the fill instead of being clipped.
        const qreal inset = focusRing / 2.0;
        painter->setPen(QPen(toQColor(m_look.focus), focusRing));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), m_look.inputRadius - inset,
                                 m_look.inputRadius - inset);
    }
    painter->restore();
}

void MorvaneStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    switch (element) {
    case PE_PanelLineEdit:
        drawInputPanel(option, painter, option->rect);
        return;
    // Left empty because the panel above already draws the ring; Fusion's own frame would come on
    // top of it.
    case PE_FrameLineEdit:
        return;
    case PE_PanelTipLabel: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(toQColor(m_look.border), 1));
        painter->setBrush(option->palette.brush(QPalette::ToolTipBase));
        const qreal radius = m_look.tooltipRadius;
        // Half a pixel in puts the 1 pixel pen on pixel centres, which keeps the straight edges
        // sharp under antialiasing.
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter->restore();
        return;
    }
    case PE_FrameMenu:
        painter->save();
        painter->setPen(toQColor(m_look.border));
        painter->setBrush(Qt::NoBrush);
        // drawRect() with a 1 pixel pen covers one pixel more than the rectangle's size, hence the
        // shorter right and bottom.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void MorvaneStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    if (element == CE_ShapedFrame && isTextArea(widget)) {
        drawInputPanel(option, painter, option->rect);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void MorvaneStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const {
    const auto* bar =
        control == CC_ScrollBar ? qstyleoption_cast<const QStyleOptionSlider*>(option) : nullptr;
    if (!bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // With nothing to scroll the bar stays blank, though subControlRect() would give a handle of
    // full length.
    if (bar->maximum <= bar->minimum) {
        return;
    }
    const bool active =
        (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & (State_MouseOver | State_Sunken));
    // One pixel of air on each side leaves 6 of the bar's 8 pixels, so the radius of 3 gives fully
    // round ends.
    const QRectF handle =
        QRectF(subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget)).adjusted(1, 1, -1, -1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(toQColor(active ? m_look.scrollHandleHover : m_look.scrollHandle));
    painter->drawRoundedRect(handle, 3, 3);
    painter->restore();
}

void MorvaneStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget); area && isTextArea(widget)) {
        // The frame paints the rounded fill behind the text.
        area->viewport()->setAutoFillBackground(false);
    }
}
