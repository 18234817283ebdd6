#pragma once

#include "state/store.h"

#include <QAbstractScrollArea>
#include <QList>
#include <functional>
#include <map>

class BtnMore;
class DataItem;

/*
 * The scrolling rows of the data view. Every row is one fixed height, so only the rows in sight exist: they
 * are made when they scroll into view and dropped when they leave it, and a list of many loaded pages costs
 * no more to show than one. Below the last row stands the load-more button while more rows may exist.
 */
class DataItemList final : public QAbstractScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataItemList)

public:
    // Makes the row at an index.
    using MakeRow = std::function<DataItem*(int index)>;

    static constexpr int moreGap = 10;

    DataItemList(Store& store, MakeRow make, std::function<void()> loadMore, QWidget* parent = nullptr);

    // The rows changed: every row shown is made again.
    void setRows(int count, bool hasMore, bool loadingMore);

    int count() const { return m_count; }
    // The rows that exist now, top to bottom.
    QList<DataItem*> shownRows() const;
    // Null while no further rows may exist.
    BtnMore* moreButton() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int contentHeight() const;
    void updateRange();
    // Makes the rows in sight, drops the others and places them.
    void place();
    void drop(DataItem* row);

    MakeRow m_make;
    int m_count = 0;
    bool m_hasMore = false;
    BtnMore* m_more;
    std::map<int, DataItem*> m_rows;
};
