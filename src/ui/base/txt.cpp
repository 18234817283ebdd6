/*
 * Draws themed text with a line limit and an ellipsis, or leaves the drawing to QLabel when the
 * text must be selectable. The whole text stays in m_full, while the string QLabel holds may be a
 * shortened one. For text drawn here, painting, height for width and the cut check all go through
 * lay(), so measured and drawn lines agree. A change of theme, colour, text or width ends in
 * fit(), which renews the tooltip and reports a changed cut state. fit() measures with the
 * widget's font, so restyle() has to set the font first.
 */
#include "ui/base/txt.h"

#include "ui/base/tip.h"
#include "ui/fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

TextStyle roleStyle(const AppTheme& t, TxtRole role) {
    switch (role) {
    case TxtRole::std:
        return t.textBase;
    case TxtRole::code:
        return t.textCode;
    case TxtRole::mny:
        return t.textMny;
    case TxtRole::btn:
        return t.textBtn;
    case TxtRole::header:
        return t.textHeader;
    case TxtRole::note:
        return t.textInfoNote;
    case TxtRole::label:
        return t.textLabel;
    case TxtRole::label2:
        return t.textLabel2;
    case TxtRole::item:
        return t.textItem;
    case TxtRole::item3:
        return t.textItem3;
    case TxtRole::display:
        return t.textDisplay;
    case TxtRole::display2:
        return t.textDisplay2;
    case TxtRole::pay:
        return t.textPay;
    case TxtRole::hint:
        return t.textHint;
    case TxtRole::custom:
        break;
    }
    // Reached by the custom role, which makes the base style the fallback for a custom text
    // without a style function.
    return t.textBase;
}

// One line of text: line breaks become spaces.
QString flat(QString text) {
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QChar::LineSeparator, QLatin1Char(' '));
    return text;
}

// Without a parent the result belongs to the caller until a layout or a later setParent() takes it
// over.
Txt* made(Store& store, TxtRole role, const QString& text, TxtOpts opts, QWidget* parent) {
    return new Txt(store, role, text, std::move(opts), parent);
}

} // namespace

Txt::Txt(Store& store, TxtRole role, const QString& text, TxtOpts opts, QWidget* parent)
    : QLabel(parent)
    , m_theme(store, this, [this] { restyle(); })
    , m_role(role)
    , m_opts(std::move(opts))
    , m_full(text) {
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TranslucentBackground);
    // The base call is needed: m_full already holds this text, so Txt::setText() would return
    // early and leave the label empty.
    QLabel::setText(text);
    // QLabel draws selectable text itself, so it needs its own wrapping and alignment; text drawn
    // here gets both in lay() and paintEvent().
    if (m_opts.sel) {
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setWordWrap(m_opts.maxLines != 1);
        setAlignment((m_opts.align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    }
    // One line has a fixed height. With any other limit the wrapping decides the height, so
    // layouts are told to ask for it by width.
    QSizePolicy policy(QSizePolicy::Preferred,
                       m_opts.maxLines == 1 ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    policy.setHeightForWidth(m_opts.maxLines != 1);
    setSizePolicy(policy);
    restyle();
}

Txt* Txt::std(Store& store, const QString& text, QWidget* parent) {
    // A limit of 0 lets the text take as many lines as its width demands.
    return made(store, TxtRole::std, text, TxtOpts{.maxLines = 0}, parent);
}

Txt* Txt::code(Store& store, const std::optional<QString>& text, CodeOpts opts, QWidget* parent) {
    return made(store, TxtRole::code, text.value_or(QString()),
                TxtOpts{.maxLines = opts.maxLines,
                        .align = opts.textAlign,
                        .color = std::move(opts.col),
                        .weight = opts.fontWeight,
                        .sel = opts.sel},
                parent);
}

Txt* Txt::mny(Store& store, const std::optional<QString>& text, std::optional<FlowKind> flow,
              std::optional<int> weight, Qt::Alignment align, QWidget* parent) {
    return made(store, TxtRole::mny, text.value_or(QString()),
                TxtOpts{.maxLines = 1, .align = align, .weight = weight, .flow = flow}, parent);
}

Txt* Txt::btn(Store& store, const QString& text, ColorFn color, QWidget* parent) {
    return made(store, TxtRole::btn, text,
                TxtOpts{.maxLines = 1, .align = Qt::AlignHCenter, .color = std::move(color)}, parent);
}

Txt* Txt::header(Store& store, const QString& text, Qt::Alignment align, QWidget* parent) {
    return made(store, TxtRole::header, text, TxtOpts{.maxLines = 1, .align = align}, parent);
}

Txt* Txt::note(Store& store, const QString& text, QWidget* parent) {
    return made(store, TxtRole::note, text, TxtOpts{}, parent);
}

Txt* Txt::label(Store& store, const QString& text, ColorFn recolor, int maxLines, QWidget* parent) {
    return made(store, TxtRole::label, text, TxtOpts{.maxLines = maxLines, .color = std::move(recolor)},
                parent);
}

Txt* Txt::label2(Store& store, const QString& text, int maxLines, Qt::Alignment align, QWidget* parent) {
    return made(store, TxtRole::label2, text, TxtOpts{.maxLines = maxLines, .align = align}, parent);
}

Txt* Txt::item(Store& store, const QString& text, Qt::Alignment align, QWidget* parent) {
    return made(store, TxtRole::item, text, TxtOpts{.maxLines = 2, .align = align}, parent);
}

Txt* Txt::item3(Store& store, const QString& text, ColorFn color, Qt::Alignment align, QWidget* parent) {
    return made(store, TxtRole::item3, text,
                TxtOpts{.maxLines = 1, .align = align, .color = std::move(color)}, parent);
}

Txt* Txt::display(Store& store, const QString& text, Qt::Alignment align, QWidget* parent) {
    return made(store, TxtRole::display, text, TxtOpts{.maxLines = 1, .align = align}, parent);
}

Txt* Txt::display2(Store& store, const QString& text, QWidget* parent) {
    return made(store, TxtRole::display2, text, TxtOpts{}, parent);
}

Txt* Txt::pay(Store& store, const QString& text, ColorFn color, QWidget* parent) {
    return made(store, TxtRole::pay, text, TxtOpts{.color = std::move(color)}, parent);
}

Txt* Txt::hint(Store& store, const QString& text, QWidget* parent) {
    return made(store, TxtRole::hint, text, TxtOpts{}, parent);
}

Argb Txt::mnyColor(const QString& text, std::optional<FlowKind> flow, Argb styleColor, Argb textLight) {
    if (text.isEmpty()) {
        return styleColor;
    }
    // A given flow outranks the sign: "-5" with a flow takes the flow's colour, without one the
    // error colour. "0" without a flow counts as success.
    if (flow) {
        return MoveKindExt::toColor(*flow, textLight);
    }
    return text.startsWith(QLatin1Char('-')) ? Colors::error : Colors::success;
}

void Txt::setText(const QString& text) {
    if (text == m_full) {
        return;
    }
    m_full = text;
    // The label gets the whole text first; fit() then shortens it again if it is a selectable
    // one-line text.
    QLabel::setText(text);
    // Only the money colour depends on the text, through its sign or its being empty, so other
    // roles keep their palette.
    if (m_role == TxtRole::mny) {
        restyle();
    }
    fit();
    updateGeometry();
    update();
}

TextStyle Txt::textStyle() const {
    const AppTheme& theme = m_theme.get();
    // The order matters: the role's style comes first, then the weight, then the money colour, and
    // last the colour option, which therefore overrides the money rule too.
    TextStyle style =
        m_role == TxtRole::custom && m_opts.style ? m_opts.style(theme) : roleStyle(theme, m_role);
    if (m_opts.weight) {
        style.weight = *m_opts.weight;
    }
    if (m_role == TxtRole::mny) {
        style.color = theme.shown(mnyColor(text(), m_opts.flow, style.color, theme.textLight));
    }
    style.color = pick(m_opts.color, theme, style.color);
    return style;
}

void Txt::setColor(ColorFn color) {
    m_opts.color = std::move(color);
    restyle();
}

void Txt::restyle() {
    const TextStyle style = textStyle();
    setFont(Fonts::font(style));
    QPalette p = palette();
    // The palette colours the text that QLabel draws; paintEvent() takes the colour from
    // textStyle() for the rest.
    p.setColor(QPalette::WindowText, toQColor(style.color));
    p.setColor(QPalette::Text, toQColor(style.color));
    setPalette(p);
    fit();
    updateGeometry();
    update();
}

void Txt::fit() {
    const qreal width = contentsRect().width();
    bool cut = false;
    // Two kinds of text can be cut: a selectable one-line text, shortened inside the label, and a
    // self-drawn text with a limit. Any other text, such as a selectable one that wraps, leaves
    // the flag false and loses a tooltip set here earlier.
    if (m_opts.sel && m_opts.maxLines == 1) {
        const QString line = flat(m_full);
        const QString shown =
            width > 0 ? QFontMetricsF(font()).elidedText(line, Qt::ElideRight, width) : line;
        // Compared with the flattened line, so a line break turned into a space does not count as
        // a cut.
        cut = shown != line;
        if (QLabel::text() != shown) {
            QLabel::setText(shown);
        }
    } else if (drawsItself() && m_opts.maxLines > 0) {
        lay(width, &cut);
    }
    // A tooltip set by the owner is not empty while m_ownTip is false, so it stays untouched. One
    // put here earlier is replaced, or cleared once the text fits.
    if (m_ownTip || toolTip().isEmpty()) {
        setToolTip(cut ? Tip::plain(m_full) : QString());
        m_ownTip = cut;
    }
    // Emitted only on a change, and after the tooltip and m_cut are renewed, so a receiver reads
    // the new state from both.
    if (cut != m_cut) {
        m_cut = cut;
        emit cutChanged(cut);
    }
}

qreal Txt::lineHeight() const {
    return QFontMetricsF(font()).lineSpacing();
}

qreal Txt::naturalWidth() const {
    const QFontMetricsF fm(font());
    qreal widest = 0;
    for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
        widest = qMax(widest, fm.horizontalAdvance(paragraph));
    }
    // Rounded up so that a widget given this width passes the "fits" test in lay() instead of
    // wrapping over a fraction of a pixel.
    return std::ceil(widest);
}

QStringList Txt::linesFor(qreal width) const {
    return lay(width, nullptr);
}

// Takes one of three ways: a single elided line, whole paragraphs when the width holds the widest,
// or real wrapping. An empty text yields no lines, so callers that need a height count at least
// one.
QStringList Txt::lay(qreal width, bool* cut) const {
    bool dummy = false;
    bool& isCut = cut ? *cut : dummy;
    isCut = false;
    const QString& all = m_full;
    if (all.isEmpty()) {
        return {};
    }
    const QFontMetricsF fm(font());
    // A widget squeezed to nothing, or one whose margins exceed its width, would pass zero or
    // less.
    width = qMax<qreal>(width, 1);
    if (m_opts.maxLines == 1) {
        const QString line = flat(all);
        const QString shown = fm.elidedText(line, Qt::ElideRight, width);
        isCut = shown != line;
        return {shown};
    }
    if (width >= naturalWidth()) {
        // Every paragraph fits on its line; measuring again could only disagree by rounding.
        QStringList paragraphs = all.split(QLatin1Char('\n'));
        if (m_opts.maxLines > 0 && paragraphs.size() > m_opts.maxLines) {
            // The last allowed line gathers all that is left: with a limit of 2, the paragraphs A,
            // B and C become "A" and "B C". This counts as cut even if the joined line fits, since
            // the text no longer shows as written.
            const QString rest = paragraphs.mid(m_opts.maxLines - 1).join(QLatin1Char(' '));
            paragraphs = paragraphs.mid(0, m_opts.maxLines - 1);
            paragraphs << fm.elidedText(rest, Qt::ElideRight, width);
            isCut = true;
        }
        return paragraphs;
    }
    QString laid = all;
    // QTextLayout breaks at the line separator, not at a newline. One character replaces one, so
    // positions in the laid text are valid in the original too.
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList out;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the line's start and length are read, and before the next
        // line is created, which continues where this one ends.
        line.setLineWidth(width);
        // On the last allowed line, the third with a limit of 3, everything from its start is put
        // on one line and elided. If that remainder fits, nothing was cut.
        if (m_opts.maxLines > 0 && out.size() == m_opts.maxLines - 1) {
            const QString rest = flat(all.mid(line.textStart()));
            out << fm.elidedText(rest, Qt::ElideRight, width);
            isCut = out.back() != rest;
            break;
        }
        QString piece = laid.mid(line.textStart(), line.textLength());
        // The space or separator at a break belongs to the line before it; left in, it would push
        // centred and right-aligned lines off their place.
        while (!piece.isEmpty() && (piece.back().isSpace() || piece.back() == QChar::LineSeparator)) {
            piece.chop(1);
        }
        out << piece;
    }
    layout.endLayout();
    return out;
}

QSize Txt::sizeHint() const {
    if (!drawsItself()) {
        if (m_opts.maxLines != 1) {
            return QLabel::sizeHint();
        }
        // Measured on the whole text, not on the cut one the label shows.
        const int width = qCeil(QFontMetricsF(font()).horizontalAdvance(flat(m_full))) + 2 * margin();
        return QSize(width + contentsMargins().left() + contentsMargins().right(),
                     QLabel::sizeHint().height());
    }
    const QMargins m = contentsMargins();
    const qreal natural = naturalWidth();
    // At the natural width nothing wraps, so this counts paragraphs up to the limit: three
    // paragraphs under a limit of 2 ask for two lines. An empty text still asks for one.
    const qreal lines = m_opts.maxLines == 1 ? 1 : qMax<qsizetype>(1, linesFor(natural).size());
    return QSize(qCeil(natural), qCeil(lines * lineHeight())).grownBy(m);
}

QSize Txt::minimumSizeHint() const {
    const QFontMetricsF fm(font());
    // Room for about three ellipses, or the whole text if that is narrower, so a layout can shrink
    // a long text far below its hint.
    const qreal least = qMin(naturalWidth(), fm.horizontalAdvance(u"…"_s) * 3);
    if (!drawsItself()) {
        if (m_opts.maxLines != 1) {
            return QLabel::minimumSizeHint();
        }
        return QSize(qCeil(least) + 2 * margin() + contentsMargins().left() + contentsMargins().right(),
                     QLabel::sizeHint().height());
    }
    return QSize(qCeil(least), qCeil(lineHeight())).grownBy(contentsMargins());
}

bool Txt::hasHeightForWidth() const {
    return m_opts.maxLines != 1 && (drawsItself() || QLabel::hasHeightForWidth());
}

int Txt::heightForWidth(int width) const {
    if (!drawsItself()) {
        return QLabel::heightForWidth(width);
    }
    const QMargins m = contentsMargins();
    // The side margins come off before wrapping, the upper and lower ones are added after: three
    // lines of 18 with margins of 4 above and below give 62.
    const qsizetype lines = qMax<qsizetype>(1, linesFor(width - m.left() - m.right()).size());
    return qCeil(static_cast<qreal>(lines) * lineHeight()) + m.top() + m.bottom();
}

void Txt::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // A new width can cut the text or free it, so the shown line, the tooltip and the flag are
    // worked out again.
    fit();
}

void Txt::paintEvent(QPaintEvent* event) {
    if (!drawsItself()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(toQColor(textStyle().color));
    const QRectF box = contentsRect();
    const QStringList lines = linesFor(box.width());
    const qreal step = lineHeight();
    // Centres the block of lines: two lines of 20 in a box of 60 start 10 down. A block taller
    // than the box starts at its top, so the first lines stay visible.
    qreal y = box.top() + qMax<qreal>(0, (box.height() - step * static_cast<qreal>(lines.size())) / 2);
    // Turns leading into the right side in a right-to-left layout.
    const Qt::Alignment horizontal =
        QStyle::visualAlignment(layoutDirection(), m_opts.align & Qt::AlignHorizontal_Mask);
    for (const QString& line : lines) {
        painter.drawText(QRectF(box.left(), y, box.width(), step), horizontal | Qt::AlignTop, line);
        y += step;
    }
}
