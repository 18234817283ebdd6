/*
 * Shows a long list through a small window of real widgets, kept in a map from index to row.
 * setRows() takes the new counts and discards every widget, and place() then works out from the
 * scroll bar which indexes are in sight, making and positioning those. Resizing and scrolling end
 * in place() too, so the scroll bar's value is the one source of position.
 */
#include "ui/dashboard/data/data_item_list.h"

#include "ui/base/buttons/btn_more.h"
#include "ui/dashboard/data/data_item.h"

#include <QScrollBar>

DataItemList::DataItemList(Store& store, MakeRow make, std::function<void()> loadMore, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_make(std::move(make))
    , m_more(new BtnMore(store, false, std::move(loadMore))) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // It takes the focus for scrolling with the keys.
    setAccessibleName(QStringLiteral("Records"));
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(DataItem::rowHeight);
    m_more->setParent(viewport());
    m_more->hide();
}

// The counts are stored and the old rows cleared before updateRange(), because a shorter range can
// move the scroll bar and so call place() at once. The closing place() covers the case where the
// value did not move.
void DataItemList::setRows(int count, bool hasMore, bool loadingMore) {
    m_count = count;
    m_hasMore = hasMore;
    m_more->setLoading(loadingMore);
    for (auto& [index, row] : m_rows) {
        drop(row);
    }
    m_rows.clear();
    updateRange();
    place();
}

QList<DataItem*> DataItemList::shownRows() const {
    QList<DataItem*> out;
    for (const auto& [index, row] : m_rows) {
        out << row;
    }
    return out;
}

BtnMore* DataItemList::moreButton() const {
    return m_hasMore ? m_more : nullptr;
}

void DataItemList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
    place();
}

// The deltas are not needed: place() reads the new position from the scroll bar.
void DataItemList::scrollContentsBy(int, int) {
    place();
}

int DataItemList::contentHeight() const {
    const int rows = m_count * DataItem::rowHeight;
    return m_hasMore ? rows + moreGap + BtnMore::side + moreGap : rows;
}

void DataItemList::updateRange() {
    const int page = viewport()->height();
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setRange(0, qMax(0, contentHeight() - page));
}

void DataItemList::place() {
    const int top = verticalScrollBar()->value();
    const int page = viewport()->height();
    const int width = viewport()->width();
    // With top 50 and a page of 100, first is 50 / 22 = 2 and last is 150 / 22 = 6, so rows cut by
    // either edge are included. With no rows last is -1, which drops everything and makes nothing.
    const int first = qMax(0, top / DataItem::rowHeight);
    const int last = qMin(m_count - 1, (top + page) / DataItem::rowHeight);
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (it->first < first || it->first > last) {
            drop(it->second);
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = first; i <= last; ++i) {
        auto found = m_rows.find(i);
        if (found == m_rows.end()) {
            DataItem* made = m_make(i);
            made->setParent(viewport());
            made->show();
            found = m_rows.emplace(i, made).first;
        }
        // Rows that stayed are moved as well. In the example above, row 2 goes to y = 44 - 50 =
        // -6.
        found->second->setGeometry(0, i * DataItem::rowHeight - top, width, DataItem::rowHeight);
    }
    m_more->setVisible(m_hasMore);
    if (m_hasMore) {
        const int y = m_count * DataItem::rowHeight + moreGap - top;
        m_more->setGeometry((width - BtnMore::side) / 2, y, BtnMore::side, BtnMore::side);
    }
}

void DataItemList::drop(DataItem* row) {
    // A row may be dropped from inside its own event (a wheel turned over it): it goes once that is done.
    row->hide();
    row->deleteLater();
}
