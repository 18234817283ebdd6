/*
 * Lays out an editable list whose rows can be reordered by mouse or keyboard, with buttons to add
 * and link rows. A ListHandle turns drags and arrow keys into calls on its ListReo, which works
 * out a target slot and reports it through the callback from ListBody; a row changes place when
 * move is called. A slot is a gap between rows: 0 lies above the first row, count() below the
 * last. ListBody::setup must run before refresh, which shows and hides the widgets setup creates.
 */
#include "ui/forms/fld_list.h"

#include "ui/base/buttons/btn_remove.h"
#include "ui/base/buttons/btn_std.h"
#include "ui/base/discard.h"
#include "ui/base/txt.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// One shared instance, built on the first call, so references to it stay valid while the program
// runs.
const FldListOpts& FldListOpts::standard() {
    static const FldListOpts opts;
    return opts;
}

namespace FldListText {

QString empty() {
    return u"Add a row or link an item to start."_s;
}

QString full(int maxRows) {
    return u"A list holds at most %1 rows."_s.arg(maxRows);
}

QString handle() {
    return u"Drag to reorder"_s;
}

QString remove() {
    return u"Remove row"_s;
}

} // namespace FldListText

namespace fld_list_detail {

namespace {

// Used for the handle and for the leading space of headerRow, so a change affects both.
constexpr int handleSize = 12;
constexpr int handlePad = 6;
constexpr int spacing = 10;
// The width of header columns without a flex, and of the space at the end of the header.
constexpr int narrowCol = 26;
constexpr char16_t addIcon = u'+';
constexpr char16_t linkIcon = 0xF062;

} // namespace

ListHandle::ListHandle(Store& store, ListReo& list, QWidget* row, Icon icon, ColorFn color)
    : BtnBase(store, BtnSpec{.icon = icon,
                             .fg = std::move(color),
                             .padding = QMargins(0, handlePad, 0, handlePad),
                             .tooltip = FldListText::handle()})
    , m_list(&list)
    , m_row(row) {
    // The padding counts towards the height: 12 + 2 * 6 = 24, at a width of 12.
    setFixedSize(handleSize, handleSize + 2 * handlePad);
    setCursor(Qt::OpenHandCursor);
}

// A press alone does not start a drag; it records where the pointer went down. Other buttons are
// ignored, which lets the event go on to the parent.
void ListHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    m_down = true;
    m_dragging = false;
    m_pressGlobal = event->globalPosition().toPoint();
}

void ListHandle::mouseMoveEvent(QMouseEvent* event) {
    if (!m_down || !m_list) {
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    // The distance is the sum of both axes: a move of 4 across and 6 down counts as 10. Once the
    // drag has begun, the distance no longer matters, so the pointer may return to its start.
    if (!m_dragging && (global - m_pressGlobal).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        m_list->dragBegin(m_row);
    }
    if (m_dragging) {
        m_list->dragMove(global);
    }
}

void ListHandle::mouseReleaseEvent(QMouseEvent* event) {
    // The state is copied and cleared first, because dragEnd can run the reorder callback, after
    // which this handle must not be used.
    const bool dragging = m_dragging;
    m_down = false;
    m_dragging = false;
    if (dragging && m_list) {
        // Moving the row may take this handle's row elsewhere; nothing here is used afterwards.
        m_list->dragEnd(event->globalPosition().toPoint());
    }
}

// Up and Down move the row by one place without a drag; other keys keep their button behaviour.
void ListHandle::keyPressEvent(QKeyEvent* event) {
    if (m_list && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        event->accept();
        m_list->step(m_row, event->key() == Qt::Key_Up ? -1 : 1);
        return;
    }
    BtnBase::keyPressEvent(event);
}

ListReo::ListReo(Store& store, OnReorder onReorder, QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this)
    , m_onReorder(std::move(onReorder))
    , m_layout(new QVBoxLayout(this))
    , m_marker(new QWidget(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    m_marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_marker->setAutoFillBackground(true);
    m_marker->hide();
}

int ListReo::count() const {
    return m_layout->count();
}

// Gives null for an index out of range, which remove and move rely on to do nothing.
QWidget* ListReo::row(int index) const {
    QLayoutItem* item = m_layout->itemAt(index);
    return item ? item->widget() : nullptr;
}

int ListReo::indexOf(const QWidget* row) const {
    for (int i = 0; i < count(); ++i) {
        if (this->row(i) == row) {
            return i;
        }
    }
    return -1;
}

void ListReo::append(QWidget* row) {
    m_layout->addWidget(row);
}

// The row is destroyed at once with everything in it, so neither it nor its handle may be used
// after this call.
void ListReo::remove(int index) {
    QWidget* gone = row(index);
    if (!gone) {
        return;
    }
    m_layout->removeWidget(gone);
    delete gone;
}

void ListReo::move(int from, int slot) {
    QWidget* moved = row(from);
    if (!moved) {
        return;
    }
    m_layout->removeWidget(moved);
    // slot is counted with the row still in place, so taking the row out shifts the later slots
    // down by one. With A B C D, moving 0 to slot 3 inserts at 2 and gives B C A D; moving 3 to
    // slot 1 inserts at 1 and gives A D B C.
    m_layout->insertWidget(from < slot ? slot - 1 : slot, moved);
}

// Counts a row as passed once y is below its middle. With rows 30 high and 10 apart, the middles
// are at 14 and 54, so y = 50 gives slot 1 and y = 60 gives slot 2. An empty list gives 0.
int ListReo::slotAt(int y) const {
    int slot = 0;
    for (int i = 0; i < count(); ++i) {
        if (y > row(i)->geometry().center().y()) {
            slot = i + 1;
        }
    }
    return slot;
}

void ListReo::dragBegin(QWidget* row) {
    m_dragged = row;
    // The colour is read at the start of each drag, so the marker follows the current theme.
    QPalette palette = m_marker->palette();
    palette.setColor(QPalette::Window, toQColor(m_theme.get().primary));
    m_marker->setPalette(palette);
}

void ListReo::dragMove(const QPoint& global) {
    if (!m_dragged) {
        return;
    }
    const int slot = slotAt(mapFromGlobal(global).y());
    int y = 0;
    if (slot >= count()) {
        // QRect::bottom() is the last row of pixels inside the rectangle, hence the 1 added to get
        // below it.
        y = row(count() - 1)->geometry().bottom() + 1;
    } else {
        y = row(slot)->geometry().top() - (slot > 0 ? spacing / 2 : 0);
    }
    m_marker->setGeometry(0, std::max(0, y - 1), width(), 2);
    m_marker->raise();
    m_marker->show();
}

void ListReo::dragEnd(const QPoint& global) {
    m_marker->hide();
    const int from = indexOf(m_dragged);
    m_dragged = nullptr;
    const int slot = slotAt(mapFromGlobal(global).y());
    // The slots just above and just below the dragged row would leave it where it is: for row 1
    // these are 1 and 2. Neither is reported.
    if (from >= 0 && slot != from && slot != from + 1 && m_onReorder) {
        m_onReorder(from, slot);
    }
}

void ListReo::step(QWidget* row, int delta) {
    const int from = indexOf(row);
    // Going down needs from + 2, because from + 1 is the gap directly below the row itself. In a
    // list of 3, row 1 goes to slot 3, while row 2 would need slot 4 and stays put. Row 0 going up
    // gives -1 and is dropped too.
    const int slot = delta < 0 ? from - 1 : from + 2;
    if (from >= 0 && slot >= 0 && slot <= count() && m_onReorder) {
        m_onReorder(from, slot);
    }
}

ListBody::ListBody(Store& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_reo(new ListReo(store, [this](int from, int slot) { reorder(from, slot); })) {}

void ListBody::setup(bool canLink, QWidget* header) {
    const FldListOpts& opts = FldListOpts::standard();
    // Called twice, since a widget can sit in one layout only: the empty state and the filled list
    // each need their own buttons.
    const auto buttons = [this, canLink, &opts](QHBoxLayout* row) {
        if (canLink) {
            row->addWidget(BtnStd::sec(
                m_store, Icon(QChar(linkIcon)), opts.linkLabel, [this] { linkRows(); }, false, true));
        }
        row->addWidget(BtnStd::success(m_store, Icon(QChar(addIcon)), opts.addLabel, [this] { addRow(); }));
    };
    m_empty = new QWidget;
    auto* emptyRow = new QHBoxLayout(m_empty);
    emptyRow->setContentsMargins(0, 0, 0, 0);
    emptyRow->setSpacing(spacing);
    emptyRow->addWidget(Txt::label2(m_store, FldListText::empty()), 1, Qt::AlignBottom);
    buttons(emptyRow);
    emptyRow->setAlignment(Qt::AlignBottom);

    m_buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(m_buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(spacing);
    buttonRow->addStretch(1);
    buttons(buttonRow);

    m_header = header;
    // A widget rather than layout spacing, so that refresh can hide it along with the rows.
    m_gap = new QWidget;
    m_gap->setFixedHeight(5);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_empty);
    if (m_header) {
        column->addWidget(m_header);
        column->addSpacing(5);
    }
    column->addWidget(m_reo);
    column->addWidget(m_gap);
    column->addWidget(m_buttons);
}

// Has to follow every change in the number of rows. At maxRows the buttons disappear while the
// rows stay; removing one brings them back.
void ListBody::refresh() {
    const bool empty = m_reo->count() == 0;
    m_empty->setVisible(empty);
    if (m_header) {
        m_header->setVisible(!empty);
    }
    m_reo->setVisible(!empty);
    m_gap->setVisible(!empty);
    m_buttons->setVisible(!empty && m_reo->count() < FldListOpts::standard().maxRows);
}

// The order handle, controls, remove button is fixed: replaceControls finds the controls by their
// index, 1.
QWidget* itemRow(Store& store, QWidget* handle, QWidget* controls, std::function<void()> remove) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(handle, 0, Qt::AlignTop);
    layout->addWidget(controls, 1, Qt::AlignTop);
    auto* removeButton = new BtnRemove(store, std::move(remove));
    removeButton->setTooltip(FldListText::remove());
    layout->addWidget(removeButton, 0, Qt::AlignTop);
    return row;
}

void focusFirstEntry(QWidget* row) {
    // Layouts show a new child on the next turn of the event loop; a hidden widget takes no focus.
    QTimer::singleShot(0, row, [row] {
        for (QWidget* child : row->findChildren<QWidget*>()) {
            if (child->testAttribute(Qt::WA_InputMethodEnabled) && child->isVisible() && child->isEnabled() &&
                (child->focusPolicy() & Qt::TabFocus) != 0) {
                child->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    });
}

// Takes ownership of controls in either case: they are deleted when the row has no place for them.
void replaceControls(QWidget* row, QWidget* controls) {
    auto* layout = qobject_cast<QHBoxLayout*>(row->layout());
    QLayoutItem* old = layout ? layout->takeAt(1) : nullptr;
    if (!old) {
        delete controls;
        return;
    }
    // Inserted before the old controls are discarded, so that the new ones are already in the row
    // when discardFor is given them.
    layout->insertWidget(1, controls, 1, Qt::AlignTop);
    // The old controls may hold the button whose press asked for new ones, and the keyboard focus.
    if (QWidget* replaced = old->widget()) {
        discardFor(replaced, controls);
    }
    // takeAt hands the layout item to the caller. Deleting it does not delete its widget, which
    // discardFor deals with.
    delete old;
}

// Columns with a flex share the spare width in that proportion; the others have a fixed width. The
// outer spaces stand for the handle and the remove button of the rows below.
QWidget* headerRow(Store& store, const QList<std::pair<QString, std::optional<int>>>& cols) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addSpacing(handleSize);
    for (const auto& [label, flex] : cols) {
        Txt* text = Txt::label2(store, label);
        if (flex) {
            layout->addWidget(text, *flex);
        } else {
            text->setFixedWidth(narrowCol);
            layout->addWidget(text);
        }
    }
    layout->addSpacing(narrowCol);
    return row;
}

// A cell without a flex gets stretch 0. Cells need the same flex values as their headerRow columns
// to divide the width in the same proportions.
QWidget* cellRow(const QList<std::pair<QWidget*, std::optional<int>>>& cells) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (const auto& [cell, flex] : cells) {
        layout->addWidget(cell, flex.value_or(0), Qt::AlignTop);
    }
    return row;
}

} // namespace fld_list_detail
