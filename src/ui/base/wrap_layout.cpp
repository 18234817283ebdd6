/*
 * Flows items into rows with one walk, place(), which either only measures or also moves the
 * items. heightForWidth() runs it dry to tell Qt the height a width needs, and setGeometry() runs
 * it for real, so the measured and the actual rows agree. The layout owns its items from addItem()
 * until takeAt() hands them back.
 */
#include "ui/base/wrap_layout.h"

#include <QWidget>
#include <algorithm>

WrapLayout::WrapLayout(int spacing, int rowSpacing, QWidget* parent)
    : QLayout(parent)
    , m_spacing(spacing)
    , m_rowSpacing(rowSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout() {
    // takeAt() answers null once the list is empty, which ends the loop. Deleting an item leaves
    // its widget alone: that belongs to its parent widget.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void WrapLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

int WrapLayout::count() const {
    return int(m_items.size());
}

QLayoutItem* WrapLayout::itemAt(int index) const {
    // value() gives null for an index out of range, which is how Qt's walks over a layout find the
    // end.
    return m_items.value(index);
}

QLayoutItem* WrapLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int WrapLayout::heightForWidth(int width) const {
    return place(QRect(0, 0, width, 0), false);
}

QSize WrapLayout::minimumSize() const {
    // The largest single item decides, since at worst each stands in a row of its own.
    QSize out;
    for (const QLayoutItem* item : m_items) {
        out = out.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return out + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize WrapLayout::sizeHint() const {
    // Everything in one row.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        width += (width > 0 ? m_spacing : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void WrapLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

int WrapLayout::place(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize size = item->sizeHint();
        // The first item of a row stays there even when it is too wide, or it would leave an empty
        // row above. QRect::right() is one less than the true edge, hence the + 1: in a width of
        // 100 with spacing 10, two items of 45 end at exactly 100 and share a row.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + m_rowSpacing;
            rowHeight = 0;
        }
        if (apply) {
            item->setGeometry(QRect(QPoint(x, y), size));
        }
        x += size.width() + m_spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    const QMargins margins = contentsMargins();
    // y started below the top margin, so subtracting rect.y() counts that margin in; only the
    // bottom one is left to add.
    return y + rowHeight - rect.y() + margins.bottom();
}
