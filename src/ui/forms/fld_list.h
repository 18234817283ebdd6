#pragma once

#include "state/drop_modal.h"
#include "state/form_key.h"
#include "ui/base/buttons/btn_base.h"
#include "ui/forms/fld.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QVBoxLayout;

// What every item list offers: at most maxRows rows through its buttons, and the buttons' labels.
struct FldListOpts final {
    int maxRows = 80;
    QString addLabel = QStringLiteral("Add");
    QString linkLabel = QStringLiteral("Add from Catalogue");

    static const FldListOpts& standard();
};

namespace FldListText {
// "Add a row or link an item to start."
QString empty();
// What the drop dialog says once the list would hold more rows than it may.
QString full(int maxRows);
// The row handle's name for assistive technology and its tooltip.
QString handle();
// The remove button's tooltip.
QString remove();
} // namespace FldListText

namespace fld_list_detail {

class ListReo;

/*
 * The grip of a row: the row's icon, 12 pixels, padded 6 above and below. Dragging it moves the row within
 * its list, the keyboard's Up and Down move it one place.
 */
class ListHandle final : public BtnBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListHandle)

public:
    ListHandle(Store& store, ListReo& list, QWidget* row, Icon icon, ColorFn color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<ListReo> m_list;
    QWidget* m_row;
    QPoint m_pressGlobal;
    bool m_down = false;
    bool m_dragging = false;
};

/*
 * The rows of an item list, top to bottom, 10 apart, at their own height (no scroll bars). A row dragged by
 * its handle shows where it would land as a line in the theme's primary colour; letting go asks the owner to
 * move it to that slot (0 above the first row, count() below the last).
 */
class ListReo final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListReo)

public:
    using OnReorder = std::function<void(int from, int slot)>;

    ListReo(Store& store, OnReorder onReorder, QWidget* parent = nullptr);

    int count() const;
    QWidget* row(int index) const;
    int indexOf(const QWidget* row) const;
    void append(QWidget* row);
    // Deletes the row.
    void remove(int index);
    // Moves the row's widget as reorder moves its item.
    void move(int from, int slot);

    // The handle's drag: started, followed and ended at global pointer positions.
    void dragBegin(QWidget* row);
    void dragMove(const QPoint& global);
    void dragEnd(const QPoint& global);
    // The keyboard's step of one place up (-1) or down (1).
    void step(QWidget* row, int delta);
    // The slot a pointer at that height of the list stands for.
    int slotAt(int y) const;

private:
    ThemeRef m_theme;
    OnReorder m_onReorder;
    QVBoxLayout* m_layout;
    QWidget* m_marker;
    QPointer<QWidget> m_dragged;
};

/*
 * The view of an item list: with no rows the empty text and the buttons in one row; otherwise the header (for
 * lists with columns), the rows, a 5-pixel gap and, while the list has room, the buttons aligned right.
 */
class ListBody : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListBody)

public:
    ListReo* reo() const { return m_reo; }

protected:
    explicit ListBody(Store& store, QWidget* parent = nullptr);

    // Lays out the parts; the catalogue buttons only when `canLink`. Owns the header.
    void setup(bool canLink, QWidget* header);
    // Shows the parts that fit the present number of rows.
    void refresh();
    Store& store() const { return m_store; }

    virtual void addRow() = 0;
    virtual void linkRows() = 0;
    virtual void reorder(int from, int slot) = 0;

private:
    Store& m_store;
    ListReo* m_reo;
    QWidget* m_empty = nullptr;
    QWidget* m_header = nullptr;
    QWidget* m_gap = nullptr;
    QWidget* m_buttons = nullptr;
};

// A row of an item list: the handle, the controls filling the width and the remove button, 10 apart.
QWidget* itemRow(Store& store, QWidget* handle, QWidget* controls, std::function<void()> remove);
// Replaces the controls of a row made by itemRow; the keyboard focus, when the old ones held it, goes to the
// control at the same place in the new ones.
void replaceControls(QWidget* row, QWidget* controls);
// Puts the keyboard focus into the row's first text entry once the row is shown: a row added with "Add" is
// typed into next.
void focusFirstEntry(QWidget* row);

} // namespace fld_list_detail

// What a row's controls write through.
template <typename T>
struct ItemCtx final {
    // Changes the row's item and hands the whole list to the form.
    std::function<void(const std::function<void(T&)>& change)> edit;
    // Makes the row's controls again from its item (a control that changes kind); the keyboard focus stays
    // at the same place in the row.
    std::function<void()> rebuild;
};

/*
 * An item list without column headers over items of type T whose catalogue link is of type L: the value of
 * one form field (the list, reported whole through the options' onChanged), one item field per row whose
 * cells validate on their own, and the list operations (add, link from the catalogue through the drop
 * dialog, remove, reorder). Rows are made once and moved or removed as the list changes; no edit makes the
 * other rows again. Each kind gives the operations below and is made through make<Kind>().
 */
template <typename T, typename L>
class FldListNoCols : public fld_list_detail::ListBody {
public:
    using List = std::vector<T>;

    // The form field over the list kind K, made with K's constructor arguments after the store, the key and
    // the list field.
    template <typename K, typename... A>
    static Fld<List>* make(Store& store, const FormKeyPtr& key, FldOpts<List> opts, A... args) {
        Store* const s = &store;
        return Fld<List>::noTxt(store, key, std::move(opts), [s, key, args...](Fld<List>& field) {
            auto* list = new K(*s, key, field, args...);
            list->init();
            return list;
        });
    }

    const List& items() const { return m_items; }
    // The row fields, in the list's order.
    const std::vector<Fld<T>*>& rows() const { return m_rows; }

protected:
    FldListNoCols(Store& store, FormKeyPtr key, Fld<List>& field, bool dirtyOnBuild)
        : ListBody(store)
        , m_key(std::move(key))
        , m_field(&field)
        , m_dirtyOnBuild(dirtyOnBuild) {}

    virtual T create() const = 0;
    virtual T clone(const T& item) const { return T().merge(item); }
    virtual std::vector<DropHandle<T>> dropHandles() const { return {}; }
    virtual std::optional<L> getLink(const T&) const { return std::nullopt; }
    virtual std::optional<qint64> getLinkId(const L&) const { return std::nullopt; }
    virtual std::optional<EntityKind> getLinkKind(const T&) const { return std::nullopt; }
    // What the drop dialog compares a row with: its link id in the catalogue space.
    virtual std::optional<DropId> dropId(const T& item) const {
        const std::optional<L> link = getLink(item);
        const std::optional<qint64> id = link ? getLinkId(*link) : std::nullopt;
        return id && *id != 0 ? std::optional<DropId>(DropId::catalogue(*id)) : std::nullopt;
    }
    virtual std::optional<QString> itemValidator(const T&) const { return std::nullopt; }
    // The controls of a row, from its starting item.
    virtual QWidget* buildItem(const ItemCtx<T>& ctx, const T& shown) = 0;
    // The column labels of lists with columns.
    virtual QWidget* header() { return nullptr; }

    const FormKeyPtr& formKey() const { return m_key; }

    // The list's first build: the rows of the starting list, and with dirtyOnBuild the list reported once, so
    // the form holds it from the start. A long list shows its first rows at once and makes the others a few
    // at a time after the form is shown; whatever needs all rows (a list operation, the form's validation)
    // makes the rest first.
    void init() {
        m_handles = dropHandles();
        setup(!m_handles.empty(), header());
        m_items = m_field->value().value_or(List());
        buildRows(firstRows);
        if (m_rows.size() < m_items.size()) {
            m_prepare = m_key->addPrepare([this] { finishRows(); });
            scheduleRows();
        }
        if (m_dirtyOnBuild) {
            logger().info(QStringLiteral("list field dirty flag set to true"));
            if (m_field->opts().onChanged) {
                m_field->opts().onChanged(m_items);
            }
        }
        refresh();
    }

    void addRow() override {
        appendRow(create());
        report();
        fld_list_detail::focusFirstEntry(m_rows.back());
    }

    void linkRows() override {
        const FldListOpts& opts = FldListOpts::standard();
        std::vector<DropId> rejectIds;
        for (const T& item : m_items) {
            if (const std::optional<DropId> id = dropId(item)) {
                rejectIds.push_back(*id);
            }
        }
        const size_t room = static_cast<size_t>(std::max(0, opts.maxRows - static_cast<int>(m_items.size())));
        const QPointer<FldListNoCols> self(this);
        m_picker = store()
                       .notifier(dropModalProv)
                       .template showMultiple<T>(
                           m_handles,
                           [self](const std::vector<T>& taken) {
                               if (!self || taken.empty()) {
                                   return;
                               }
                               // The dialog hands them newest first.
                               for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
                                   self->appendRow(*it);
                               }
                               self->report();
                           },
                           std::move(rejectIds),
                           [self](const T& item) { return self ? self->itemValidator(item) : std::nullopt; },
                           DropRoom{room, FldListText::full(opts.maxRows)});
    }

    void reorder(int from, int slot) override {
        finishRows();
        const int count = static_cast<int>(m_items.size());
        if (from < 0 || from >= count || slot < 0 || slot > count) {
            return;
        }
        const int to = from < slot ? slot - 1 : slot;
        T item = std::move(m_items[from]);
        m_items.erase(m_items.begin() + from);
        m_items.insert(m_items.begin() + to, std::move(item));
        Fld<T>* row = m_rows[from];
        m_rows.erase(m_rows.begin() + from);
        m_rows.insert(m_rows.begin() + to, row);
        reo()->move(from, slot);
        report();
    }

    void removeRow(Fld<T>* row) {
        finishRows();
        const int index = indexOf(row);
        if (index < 0) {
            return;
        }
        m_items.erase(m_items.begin() + index);
        m_rows.erase(m_rows.begin() + index);
        reo()->remove(index);
        report();
    }

    // Hands the list to the form field, which tells the options' onChanged.
    void report() {
        refresh();
        m_field->change(m_items);
    }

private:
    int indexOf(const Fld<T>* row) const {
        const auto it = std::find(m_rows.begin(), m_rows.end(), row);
        return it == m_rows.end() ? -1 : static_cast<int>(it - m_rows.begin());
    }

    void appendRow(const T& item) {
        finishRows();
        m_items.push_back(item);
        buildRow();
    }

    // Makes up to `count` more rows for the items that have none yet.
    void buildRows(size_t count) {
        for (size_t i = 0; i < count && m_rows.size() < m_items.size(); ++i) {
            buildRow();
        }
    }

    void finishRows() {
        buildRows(m_items.size());
        m_prepare.release();
    }

    void scheduleRows() {
        QTimer::singleShot(0, this, [this] {
            buildRows(chunkRows);
            if (m_rows.size() < m_items.size()) {
                scheduleRows();
            } else {
                m_prepare.release();
            }
        });
    }

    // The row of the first item that has none.
    void buildRow() {
        const T& item = m_items[m_rows.size()];
        Store* const s = &store();
        FldListNoCols* const self = this;
        // The handle shows what the item links to; read from the item itself, as the row's copy keeps only
        // what an edit writes.
        const std::optional<L> link = getLink(item);
        const std::optional<EntityKind> kind = getLinkKind(item);
        const std::optional<qint64> linkId = link ? getLinkId(*link) : std::nullopt;
        const bool linked = linkId && *linkId != 0 && kind;
        const Icon icon = linked ? EntityKindExt::toIcon(*kind) : Icon(QChar(gripIcon));
        Fld<T>* row = Fld<T>::noTxt(
            store(), m_key,
            FldOpts<T>{
                .isItem = true,
                .key = QStringLiteral("listRow"),
                .initial = clone(item),
                .validator =
                    [self](const std::optional<T>& value) {
                        return value ? self->itemValidator(*value) : std::nullopt;
                    },
                .isNested = true,
            },
            [s, self, icon, linked](Fld<T>& field) {
                Fld<T>* const rowField = &field;
                const T& shown = *field.value();
                auto* handle = new fld_list_detail::ListHandle(
                    *s, *self->reo(), rowField, icon,
                    linked ? ColorFn([](const AppTheme& t) { return t.secondaryLight; })
                           : ColorFn([](const AppTheme& t) { return t.textLightest; }));
                return fld_list_detail::itemRow(*s, handle, self->buildItem(self->context(rowField), shown),
                                                [self, rowField] { self->removeRow(rowField); });
            });
        m_rows.push_back(row);
        reo()->append(row);
    }

    ItemCtx<T> context(Fld<T>* row) {
        FldListNoCols* const self = this;
        return ItemCtx<T>{
            .edit =
                [self, row](const std::function<void(T&)>& change) {
                    const int index = self->indexOf(row);
                    if (index < 0) {
                        return;
                    }
                    change(self->m_items[index]);
                    row->change(self->m_items[index]);
                    self->report();
                },
            .rebuild =
                [self, row] {
                    const int index = self->indexOf(row);
                    if (index >= 0) {
                        fld_list_detail::replaceControls(
                            row->control(), self->buildItem(self->context(row), self->m_items[index]));
                    }
                },
        };
    }

    static constexpr char16_t gripIcon = 0xF58D;
    // The rows made with the form, then with each turn of the event loop.
    static constexpr size_t firstRows = 6;
    static constexpr size_t chunkRows = 6;

    FormKeyPtr m_key;
    Fld<List>* m_field;
    bool m_dirtyOnBuild;
    std::vector<DropHandle<T>> m_handles;
    List m_items;
    std::vector<Fld<T>*> m_rows;
    // Held while rows are still to be made.
    FormKey::Hold m_prepare;
    // The drop dialog the list showed, which closes with it.
    DropHold m_picker;
};

// One column of a list with columns: its label, its share of the width (none: its own width, 26 in the
// header) and how a row's cell is made.
template <typename T>
struct ListItemCol final {
    QString label;
    std::optional<int> flex;
    std::function<QWidget*(const ItemCtx<T>& ctx, const T& shown)> builder;
};

namespace fld_list_detail {
// The header row: a 12-pixel spacer, one label per column, a 26-pixel spacer, 10 apart.
QWidget* headerRow(Store& store, const QList<std::pair<QString, std::optional<int>>>& cols);
// A row's cells laid out as the header lays out its labels.
QWidget* cellRow(const QList<std::pair<QWidget*, std::optional<int>>>& cells);
} // namespace fld_list_detail

// An item list whose rows are the cells of its columns, under a header row of the columns' labels.
template <typename T, typename L>
class FldListWithCols : public FldListNoCols<T, L> {
protected:
    using FldListNoCols<T, L>::FldListNoCols;

    virtual std::vector<ListItemCol<T>> cols() = 0;

    QWidget* header() override {
        QList<std::pair<QString, std::optional<int>>> labels;
        for (const ListItemCol<T>& col : cols()) {
            labels.append({col.label, col.flex});
        }
        return fld_list_detail::headerRow(this->store(), labels);
    }

    QWidget* buildItem(const ItemCtx<T>& ctx, const T& shown) override {
        QList<std::pair<QWidget*, std::optional<int>>> cells;
        for (const ListItemCol<T>& col : cols()) {
            cells.append({col.builder(ctx, shown), col.flex});
        }
        return fld_list_detail::cellRow(cells);
    }
};
