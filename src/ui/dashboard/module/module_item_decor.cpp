/*
 * Paints the small marks placed on record tiles: a status dot with an optional label, a corner
 * text with an optional icon, and the file and note badges. The dot and the badge draw themselves
 * and state their own fixed size, so sizeHint() and paintEvent() must use the same measures. The
 * corner text instead leaves size and drawing to a row layout. All three let mouse events through,
 * so presses reach the tile beneath them.
 */
#include "ui/dashboard/module/module_item_decor.h"

#include "ui/app_shell/layout.h"
#include "ui/base/icon_view.h"
#include "ui/base/txt.h"
#include "ui/fonts.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

ModuleItemIndicator::ModuleItemIndicator(Store& store, bool visible, bool warning, bool compact,
                                         QString label, QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this, [this] { updateGeometry(); })
    , m_on(visible)
    , m_warning(warning)
    , m_compact(compact)
    , m_label(std::move(label)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // An explicit hide, which code that adopts the widget can detect with isHidden() and leave as
    // it is.
    if (!m_on) {
        hide();
    }
}

QSize ModuleItemIndicator::sizeHint() const {
    const qreal dot = dotSide();
    if (!showsLabel()) {
        return {qCeil(dot), qCeil(dot)};
    }
    const QFontMetricsF metrics(Fonts::font(m_theme->textItem3));
    const qreal width = metrics.horizontalAdvance(m_label) + labelGap + dot;
    // Rounded up so that fractions are not cut off: a label 30.2 wide with 12 for gap and dot asks
    // for 43. The height is that of the taller of dot and text.
    return {qCeil(width), qCeil(qMax(dot, metrics.height()))};
}

void ModuleItemIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal dot = dotSide();
    // The dot sits against the right edge, centred in height, and the label ends labelGap before
    // it. A widget wider than its hint leaves the spare room on the left.
    const QRectF circle(width() - dot, (height() - dot) / 2, dot, dot);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dotColor());
    painter.drawEllipse(circle);
    if (showsLabel()) {
        painter.setFont(Fonts::font(m_theme->textItem3));
        painter.setPen(dotColor());
        const QRectF text(0, 0, circle.left() - labelGap, height());
        painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, m_label);
    }
}

ModuleItemCornerLabel::ModuleItemCornerLabel(Store& store, const std::optional<QString>& text,
                                             Qt::Alignment align, std::optional<Icon> icon, ColorFn color,
                                             QWidget* parent)
    : QWidget(parent)
    , m_text(text.value_or(QString())) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(iconGap);
    // Missing and empty text are treated alike: the widget stays as an empty row, and neither text
    // nor icon is created.
    if (m_text.isEmpty()) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        return;
    }
    m_txt = Txt::item3(store, m_text, std::move(color), align);
    if (icon) {
        // Equal stretches on both sides keep icon and text together in the middle of any spare
        // width; without an icon the text takes the whole width and its alignment decides where it
        // stands.
        row->addStretch(1);
        row->addWidget(new IconView(store, *icon, iconSize, [](const AppTheme& t) { return t.textLight; }), 0,
                       Qt::AlignVCenter);
        row->addWidget(m_txt, 0, Qt::AlignVCenter);
        row->addStretch(1);
    } else {
        row->addWidget(m_txt, 1);
    }
}

ModuleItemBadge::ModuleItemBadge(Store& store, Icon icon, ColorFn color, bool filled, QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this)
    , m_icon(icon)
    , m_color(std::move(color))
    , m_filled(filled) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ModuleItemBadge* ModuleItemBadge::files(Store& store, bool filled, QWidget* parent) {
    return new ModuleItemBadge(
        store, Icon(paperclip), [](const AppTheme& t) { return t.secondaryLight; }, filled, parent);
}

ModuleItemBadge* ModuleItemBadge::note(Store& store, bool filled, QWidget* parent) {
    return new ModuleItemBadge(
        store, Icon(noteSticky), [](const AppTheme& t) { return t.warningLight; }, filled, parent);
}

QColor ModuleItemBadge::color() const {
    // The theme's text colour is the fallback handed to pick() for a badge without its own colour.
    return toQColor(pick(m_color, m_theme.get(), m_theme->text));
}

QSize ModuleItemBadge::sizeHint() const {
    // The side depends on the same flag that paintEvent() tests; the plain icon's side is rounded
    // up to whole pixels.
    const int side = m_filled ? filledSide : qCeil(plainIcon);
    return {side, side};
}

void ModuleItemBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The badge's colour changes its role here: a plain badge draws the icon in it, while a filled
    // one uses it for the box and draws the icon in the theme's background colour.
    if (!m_filled) {
        paintIcon(painter, rect(), m_icon, plainIcon, color());
        return;
    }
    const QRectF box(rect());
    QPainterPath path;
    path.addRoundedRect(box, Layout::borderRadius / 2, Layout::borderRadius / 2);
    painter.fillPath(path, color());
    paintIcon(painter, box, m_icon, filledIcon, toQColor(m_theme->bg));
}
