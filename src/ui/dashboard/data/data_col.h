#pragma once

#include "model/address_model.h"
#include "model/enums.h"
#include "model/inventory_model.h"
#include "model/relation_model.h"
#include "ui/theme_ref.h"

#include <QDateTime>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

/*
 * One cell of a record's row in the data view: how to make its content and how wide it is. A cell with a
 * width is exactly that wide; else a shrinking cell takes its natural width; else the cell takes its flex
 * share of what the others leave. Texts are single lines in the code style (money in the money style) and
 * can be selected. The content is made only when the row is, so a description costs nothing until shown.
 */
struct DataCol final {
    // An icon in a cell is this size, in a box as wide, this far before its text.
    static constexpr qreal iconSize = 9;
    static constexpr int iconGap = 5;

    std::function<QWidget*(Store& store)> make;
    std::optional<int> width{};
    bool shrink = false;
    int flex = 1;

    // The date in short form, or empty. Natural width.
    static DataCol created(const std::optional<QDateTime>& date);
    // The name in bold, then the unfilled files badge when the record has files and the note badge when it
    // has a note, 10 apart. Flex 3.
    static DataCol name(const EntityModel& record);
    // The text, start-aligned, after the icon when both are given. `width` when given, else flex.
    static DataCol str(const std::optional<QString>& text, int flex = 1, std::optional<Icon> icon = {},
                       std::optional<int> width = {});
    // Width 50.
    static DataCol integer(std::optional<qint64> number);
    // Hash and the number (no icon without one). Flex 2.
    static DataCol no(const std::optional<QString>& text);
    // Tag and the text (no icon without one). Flex 3.
    static DataCol tag(const std::optional<QString>& text);
    // The address icon and the name, or its info without one. Flex 2.
    static DataCol address(const std::optional<AddressModel>& address);
    // The address icon and the record's info on one line. Flex 3.
    static DataCol addressInfo(const AddressModel& record);
    // Right-aligned: for a record owned by a vendor, the person-with-tie icon and the vendor's name. Flex 1.
    static DataCol relation(const std::optional<RelationModel>& relation);
    // Right-aligned: the box icon and the quantity with its unit; nothing for no quantity. Width 80.
    static DataCol qty(std::optional<double> quantity, const std::optional<QString>& unit = {});
    // Right-aligned money in the company's format, coloured by the money rule. Flex 2.
    static DataCol mny(std::optional<qint64> amount, std::optional<FlowKind> flow = {});
    // A compact status dot, shown when on. Width 9.
    static DataCol indicator(bool on);
    // The icon in the colour, and the text. Flex 1.
    static DataCol iconLabel(Icon icon, ColorFn color, const QString& text);
    // The stock dot (a warning quantity is set and the quantity is at most it), the quantity with its unit
    // and the unit price.
    static std::vector<DataCol> inventory(const std::optional<InventoryModel>& inventory);
};

/*
 * A record's row of cells, 20 apart: fixed widths first, then the natural widths of shrinking cells, and the
 * rest shared by flex. Owns the cells' content.
 */
class DataRow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataRow)

public:
    static constexpr int gap = 20;

    DataRow(Store& store, const std::vector<DataCol>& cols, QWidget* parent = nullptr);

    // The content of each cell, in order.
    const QList<QWidget*>& cells() const { return m_cells; }

private:
    QList<QWidget*> m_cells;
};
