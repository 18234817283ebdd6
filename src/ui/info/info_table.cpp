/*
 * Paints a table of texts and icons in a single widget, without a child widget per cell. The
 * constructor takes over the columns and rows and works out once whether there is a header and
 * what assistive technology reads; no method changes them later. Painting, height hints and row
 * rectangles all rest on one line height, and the column positions on the flex shares of the
 * present width. These, like the cell colours, are computed afresh on each use, so they follow the
 * theme and the widget's size.
 */
#include "ui/info/info_table.h"

#include "ui/base/accessible.h"
#include "ui/base/base_cont.h"
#include "ui/base/icon_view.h"
#include "ui/base/txt.h"
#include "ui/fonts.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numeric>

using namespace Qt::StringLiterals;

TableCell TableCell::mny(const QString& text) {
    // The money flag makes cellColor apply the money rule to the text, so no colour is set here.
    return {.text = text, .style = [](const AppTheme& t) { return t.textMny; }, .money = true};
}

TableCell TableCell::linkIcon(Icon icon, const std::optional<qint64>& linkId) {
    ColorFn color;
    // An id of 0 counts as no link. The colour then stays empty and cellColor uses the theme's
    // text colour for the icon.
    if (linkId.value_or(0) != 0) {
        color = [](const AppTheme& t) { return t.secondary; };
    }
    return {.icon = icon, .color = std::move(color)};
}

// The header flag is worked out from m_columns, because the parameter has been moved from by then;
// this relies on m_columns being declared before m_header. The callback given to the theme asks
// for a new layout, since the theme's fonts decide the line height and so the size hint.
InfoTable::InfoTable(Store& store, QList<Column> columns, std::vector<Row> rows, bool plain,
                     const QString& name, QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this, [this] { updateGeometry(); })
    , m_columns(std::move(columns))
    , m_rows(std::move(rows))
    , m_plain(plain)
    , m_header(std::any_of(m_columns.begin(), m_columns.end(), [](const Column& c) { return c.label; })) {
    // The height follows from the number of rows, so the layout may stretch the width only.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    describe(name);
}

// Adding the widgets to the layout makes the column their parent, so the caller hands over their
// ownership. Without margins and spacing the parts join up like one table.
QWidget* InfoTable::framed(Store& store, const QList<QWidget*>& tables) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget* table : tables) {
        layout->addWidget(table);
    }
    return new BaseCont(store, column,
                        {.compact = true, .border = [](const AppTheme& t) { return t.primaryLight; }});
}

// Both indexes are checked by at(): one out of range throws std::out_of_range, and so does a
// negative one, which turns into a huge unsigned value.
const std::optional<TableCell>& InfoTable::cell(int row, int column) const {
    return m_rows.at(size_t(row)).at(size_t(column));
}

// Uses the full texts, not the shortened ones on screen. Icons and empty cells leave no gap: an
// icon followed by "1", "Bolt" and "4" reads "1, Bolt, 4".
void InfoTable::describe(const QString& name) {
    A11y::setRole(this, QAccessible::Table);
    setAccessibleName(name);
    QStringList lines;
    if (m_header) {
        QStringList labels;
        for (const Column& column : m_columns) {
            if (column.label) {
                labels << *column.label;
            }
        }
        lines << labels.join(u", "_s);
    }
    for (const Row& row : m_rows) {
        QStringList texts;
        for (const std::optional<TableCell>& cell : row) {
            if (cell && !cell->icon && !cell->text.isEmpty()) {
                texts << cell->text;
            }
        }
        lines << texts.join(u", "_s);
    }
    setAccessibleDescription(lines.join(u'\n'));
}

TextStyle InfoTable::cellStyle(const TableCell& cell) const {
    const AppTheme& theme = m_theme.get();
    return cell.style ? cell.style(theme) : theme.textCode;
}

// The cell's own colour wins, then the money rule, then the theme's text colour for an icon, and
// last the style's colour. The money rule receives the colour found so far as its base.
QColor InfoTable::cellColor(const TableCell& cell) const {
    const AppTheme& theme = m_theme.get();
    Argb color = cellStyle(cell).color;
    if (cell.icon && !cell.color) {
        color = theme.text;
    }
    if (cell.money) {
        color = theme.shown(Txt::mnyColor(cell.text, std::nullopt, color, theme.textLight));
    }
    return toQColor(pick(cell.color, theme, color));
}

int InfoTable::lineHeight() const {
    const AppTheme& theme = m_theme.get();
    // The tallest of the icon and the three fonts sets one height for the header and all rows.
    // Fonts 14.2, 15.6 and 13 high give 16 + 2 * 4 = 24.
    qreal line = iconSize;
    for (const TextStyle& style : {theme.textCode, theme.textMny, theme.textLabel2}) {
        line = std::max(line, QFontMetricsF(Fonts::font(style)).height());
    }
    return int(std::ceil(line)) + 2 * padV;
}

// With a header and a line of 24, row 0 starts at 24 and row 2 at 72; without a header, row 2
// starts at 48.
QRect InfoTable::rowRect(int row) const {
    const int line = lineHeight();
    return {0, (m_header ? line : 0) + row * line, width(), line};
}

QColor InfoTable::rowBackground(int row) const {
    if (m_plain || row % 2 != 0) {
        // Transparent has alpha 0, by which paintEvent knows that there is no background to draw.
        return Qt::transparent;
    }
    return toQColor(m_theme->hover);
}

// Gives one entry more than there are columns, so column c runs from x[c] to x[c + 1]. Flexes 1, 3
// and 4 at a width of 400 give 0, 50, 200 and 400. The total is tested to avoid dividing by zero.
std::vector<qreal> InfoTable::edges() const {
    const double total = std::accumulate(m_columns.begin(), m_columns.end(), 0.0,
                                         [](double sum, const Column& c) { return sum + c.flex; });
    std::vector<qreal> out{0};
    double at = 0;
    for (const Column& column : m_columns) {
        at += column.flex;
        out.push_back(total > 0 ? width() * at / total : 0);
    }
    return out;
}

QSize InfoTable::sizeHint() const {
    return {200, lineHeight() * (int(m_rows.size()) + (m_header ? 1 : 0))};
}

// The width may shrink to nothing because texts are elided, but the height keeps room for every
// row.
QSize InfoTable::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

void InfoTable::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppTheme& theme = m_theme.get();
    const std::vector<qreal> x = edges();
    const int line = lineHeight();
    const auto drawText = [&](const QRectF& box, const QString& text, const TextStyle& style, QColor color,
                              Qt::Alignment align) {
        const QFont font = Fonts::font(style);
        painter.setFont(font);
        painter.setPen(color);
        const QRectF inner = box.adjusted(padH, 0, -padH, 0);
        const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, inner.width());
        // Only the horizontal part of the column's alignment is used; the text is centred
        // vertically whatever the column asks for.
        painter.drawText(inner, int((align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), shown);
    };
    if (m_header) {
        for (qsizetype c = 0; c < m_columns.size(); ++c) {
            const Column& column = m_columns.at(c);
            if (column.label) {
                drawText(QRectF(x[size_t(c)], 0, x[size_t(c) + 1] - x[size_t(c)], line), *column.label,
                         theme.textLabel2, toQColor(theme.textLabel2.color), column.align);
            }
        }
    }
    const qreal radius = theme.cont.radius / 2;
    for (int r = 0; r < rowCount(); ++r) {
        const QRect box = rowRect(r);
        // Rows outside the area to repaint are skipped, which keeps scrolling a long table cheap.
        if (!event->rect().intersects(box)) {
            continue;
        }
        if (const QColor bg = rowBackground(r); bg.alpha() > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(bg);
            painter.drawRoundedRect(box, radius, radius);
        }
        for (qsizetype c = 0; c < m_columns.size(); ++c) {
            const std::optional<TableCell>& shown = cell(r, int(c));
            if (!shown) {
                continue;
            }
            const QRectF cellBox(x[size_t(c)], box.top(), x[size_t(c) + 1] - x[size_t(c)], line);
            const Qt::Alignment align = m_columns.at(c).align;
            if (shown->icon) {
                const QRectF inner = cellBox.adjusted(padH, 0, -padH, 0);
                // Qt's AlignTrailing has the same value as AlignRight, so trailing columns match
                // the first test; without right or centre alignment the icon goes to the left.
                const qreal left = (align & Qt::AlignRight)     ? inner.right() - iconSize
                                   : (align & Qt::AlignHCenter) ? inner.center().x() - iconSize / 2
                                                                : inner.left();
                paintIcon(painter, QRectF(left, inner.center().y() - iconSize / 2, iconSize, iconSize),
                          *shown->icon, iconSize, cellColor(*shown));
            } else {
                drawText(cellBox, shown->text, cellStyle(*shown), cellColor(*shown), align);
            }
        }
    }
}
