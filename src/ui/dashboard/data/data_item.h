#pragma once

#include "state/menu_notifier.h"
#include "ui/theme_ref.h"

#include <QList>
#include <QWidget>
#include <functional>

class BtnBase;
class DataRow;
class Txt;

/*
 * One row of the data view, 22 high: the drag handle, the row number in code style, the record's data row and
 * the "Row menu" button. Rows at odd indexes (the second, fourth, ...) lie on the hover colour so the eye can
 * follow a line across. The menu's entries are asked for when it opens.
 */
class DataItem final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataItem)

public:
    static constexpr int rowHeight = 22;
    static constexpr int margin = 5;
    static constexpr int spacing = 5;
    static constexpr int handleWidth = 22;
    static constexpr qreal handleIcon = 10;
    static constexpr int numberWidth = 26;
    static constexpr char16_t handleGlyph = 0xF58D;
    static constexpr char16_t menuGlyph = 0xF141;

    DataItem(Store& store, int index, DataRow* row, std::function<QList<MenuItem>()> menu,
             QWidget* parent = nullptr);

    int index() const { return m_index; }
    bool striped() const { return m_index % 2 == 1; }
    DataRow* row() const { return m_row; }
    BtnBase* menuButton() const { return m_menu; }
    // The row is dragged by it.
    QWidget* handle() const { return m_handle; }
    Txt* number() const { return m_number; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeRef m_theme;
    int m_index;
    DataRow* m_row;
    QWidget* m_handle;
    Txt* m_number;
    BtnBase* m_menu;
};
