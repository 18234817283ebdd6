#pragma once

#include "model/enums.h"
#include "ui/theme_ref.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

// One cell of an info table: a text, or an icon (size 12) when one is given.
struct TableCell final {
    QString text{};
    std::optional<Icon> icon{};
    // The code style when none.
    StyleFn style{};
    // The style's colour when none; a money cell takes the money rule's colour.
    ColorFn color{};
    bool money = false;

    // The amount in the money style with its colour rule.
    static TableCell mny(const QString& text);
    // An item's icon, in the secondary colour when the item is linked to a catalogue record.
    static TableCell linkIcon(Icon icon, const std::optional<qint64>& linkId);
};

// A column of an info table over items of type Item: its header (none leaves it blank), alignment, flex
// share of the width, and the cell of each item (nothing leaves it empty).
template <typename Item>
struct TableCol final {
    std::optional<QString> label{};
    Qt::Alignment align = Qt::AlignLeading;
    double flex = 1;
    std::function<std::optional<TableCell>(int index, const Item& item)> cell{};

    // A column that is always empty.
    static TableCol empty(double flex) { return {.flex = flex}; }
};

/*
 * A table of info rows, painted as a whole: a header row of the column labels in the label2 style (left out
 * when no column has a label), then one row per item; unless the table is plain, the first, third, fifth ...
 * item rows lie on the hover colour. Column widths are flex shares of the width; a text longer than its cell
 * ends in "…". One widget however many rows, so a long invoice opens as fast as a short one. Assistive
 * technology sees a table named by the owner, whose description reads every row, cells separated by commas.
 */
class InfoTable final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InfoTable)

public:
    struct Column final {
        std::optional<QString> label;
        Qt::Alignment align;
        double flex;
    };
    using Row = std::vector<std::optional<TableCell>>;

    static constexpr qreal iconSize = 12;
    static constexpr int padV = 4;
    static constexpr int padH = 4;

    InfoTable(Store& store, QList<Column> columns, std::vector<Row> rows, bool plain, const QString& name,
              QWidget* parent = nullptr);

    template <typename Item>
    static InfoTable* of(Store& store, const QList<TableCol<Item>>& cols, const std::vector<Item>& items,
                         bool plain, const QString& name) {
        QList<Column> columns;
        for (const TableCol<Item>& col : cols) {
            columns.append({col.label, col.align, col.flex});
        }
        std::vector<Row> rows;
        rows.reserve(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            Row row;
            row.reserve(size_t(cols.size()));
            for (const TableCol<Item>& col : cols) {
                row.push_back(col.cell ? col.cell(int(i), items[i]) : std::nullopt);
            }
            rows.push_back(std::move(row));
        }
        return new InfoTable(store, std::move(columns), std::move(rows), plain, name);
    }

    // The framed box the tables of a record stand in: compact, bordered in primaryLight, one under another.
    static QWidget* framed(Store& store, const QList<QWidget*>& tables);

    int rowCount() const { return int(m_rows.size()); }
    // The cell as shown (nothing for an empty one).
    const std::optional<TableCell>& cell(int row, int column) const;
    bool hasHeader() const { return m_header; }
    bool plain() const { return m_plain; }
    // Where a row lies; its background.
    QRect rowRect(int row) const;
    QColor rowBackground(int row) const;
    // The colour a cell's text or icon is drawn in now.
    QColor cellColor(const TableCell& cell) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextStyle cellStyle(const TableCell& cell) const;
    // The left edges of the columns at the present width, and the right edge last.
    std::vector<qreal> edges() const;
    int lineHeight() const;
    void describe(const QString& name);

    ThemeRef m_theme;
    QList<Column> m_columns;
    std::vector<Row> m_rows;
    bool m_plain;
    bool m_header;
};
