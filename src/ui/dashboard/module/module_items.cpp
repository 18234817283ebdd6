/*
 * Shows one kind's records as a scrolling grid or list, making tiles only near the view. A notice
 * from the list runs follow(), which picks a page (waiting or error, empty, records), keeps the
 * leading tiles whose ids still match and drops the rest. layoutContent() then sizes the content
 * and places the tiles left, and fillVisible() has tileAt() make the missing ones; scrolling and
 * resizing lead to fillVisible() too. ListSource hides the record type behind ItemsSource, while
 * each RecordTile rebuilds itself from its own record's cell. m_tiles and m_ids both go by list
 * position and must describe the same list.
 */
#include "ui/dashboard/module/module_items.h"

#include "state/ent_acts.h"
#include "state/kind_dispatch.h"
#include "ui/base/accessible.h"
#include "ui/base/base_when.h"
#include "ui/base/buttons/btn_entity.h"
#include "ui/base/buttons/btn_more.h"
#include "ui/base/discard.h"
#include "ui/base/drag_scroll.h"
#include "ui/base/icon_view.h"
#include "ui/dashboard/module/module_item.h"
#include "ui/dashboard/module/module_tiles.h"
#include "ui/dnd/btn_draggable.h"

#include <QDateTime>
#include <QEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace module_detail {

namespace {

/*
 * The tile of one record: follows the record's cell and makes the kind's tile from what the cell holds, with
 * the module's actions. Delete acts on the record's position in the list, which the list keeps in step by
 * dropping the tiles of records that moved.
 */
template <EntityRecord T>
class RecordTile final : public PlacedTile {
public:
    // Index and options stay fixed for the tile's life; only the record is followed. The watch
    // calls rebuild() on later changes, so the first view is built by the explicit call.
    RecordTile(Store& store, int index, const T& record, ModuleOpts opts, QWidget* parent, QObject* scroller)
        : PlacedTile(parent)
        , m_store(store)
        , m_index(index)
        , m_opts(opts)
        , m_scroller(scroller) {
        m_item = store.watch(itemProv<T>(record), [this] { rebuild(); });
        rebuild();
    }

    // The tile reaches ModuleItemStack::below past the bottom of its cell, which gives the stack
    // extra room there while cellRect() and the height sums count the cell alone.
    void placeIn(const QRect& cell) override { setGeometry(cell.adjusted(0, 0, 0, ModuleItemStack::below)); }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (m_stack) {
            m_stack->setGeometry(rect());
        }
    }

private:
    // Replaces the whole stack instead of patching it: the spec, its actions and the drag payload
    // all hold copies of the record, so they have to be renewed together.
    void rebuild() {
        if (m_stack) {
            discard(m_stack);
        }
        const T record = m_item.value();
        ModuleItemSpec spec = ModuleTiles::spec(m_store, record, QDateTime::currentDateTime());
        spec.listLayout = m_opts.listLayout;
        addActions(spec, record);
        // Copied out first, because the spec is moved into the item and the drag below still needs
        // the icon.
        const std::optional<Icon> icon = spec.icon;
        auto* item = new ModuleItem(m_store, std::move(spec));
        item->button()->installEventFilter(m_scroller);
        if (m_opts.dashboard) {
            // After the list's scroller: a drag that has begun keeps the moves from it.
            BtnDraggable::attach(m_store, item->button(), AnyRecord(record), icon);
        }
        m_stack = new ModuleItemStack(m_store, record.files.has_value(), EntityModelExt::hasNote(record),
                                      item, this);
        m_stack->setGeometry(rect());
        // Qt leaves a child hidden when it is added to a parent that is already on screen, as
        // happens when a shown tile rebuilds.
        m_stack->show();
    }

    // The info panel and the form open only once their views exist; until then a press does nothing and the
    // menu offers Delete alone.
    void addActions(ModuleItemSpec& spec, const T& record) const {
        // The actions capture the store's address and a copy of the record rather than this tile,
        // so they act on the record as it was at the last rebuild.
        Store* const s = &m_store;
        const KindViews<T> views = m_store.read(viewsProv<T>);
        if (views.info) {
            spec.press = [s, record] { EntActs<T>(*s).info(record); };
        }
        if (views.form && ModuleTiles::offersEdit(record)) {
            spec.edit = [s, record] { EntActs<T>(*s).update(record); };
        }
        spec.del = [s, index = m_index, record] { EntActs<T>(*s).del(index, record); };
    }

    Store& m_store;
    int m_index;
    ModuleOpts m_opts;
    QObject* m_scroller;
    Watch<EntItemNoti<T>> m_item;
    ModuleItemStack* m_stack = nullptr;
};

// The module list of T's kind.
template <EntityRecord T>
class ListSource final : public ItemsSource {
public:
    ListSource(Store& store, ModuleOpts opts, std::function<void()> changed)
        : m_store(store)
        , m_opts(opts)
        , m_list(store.watch(listProv<T>, std::move(changed))) {}

    bool hasList() const override { return list() != nullptr; }

    std::optional<QString> error() const override {
        if (const AsyncError* failed = m_list.value().errorPtr()) {
            return failed->message;
        }
        return std::nullopt;
    }

    // Being 0 without a list, the count keeps loops away from idAt() and tile(), which use list()
    // unchecked and need an index below the count.
    int count() const override { return list() ? static_cast<int>(list()->items.size()) : 0; }
    std::optional<qint64> idAt(int index) const override { return list()->items.at(size_t(index)).id; }
    bool hasMore() const override { return list() && list()->hasMore; }
    bool loadingMore() const override { return list() && list()->loadingMore; }
    void load() override { m_list->load(); }

    PlacedTile* tile(int index, QWidget* parent, QObject* scroller) override {
        return new RecordTile<T>(m_store, index, list()->items.at(size_t(index)), m_opts, parent, scroller);
    }

private:
    // Null while the notifier's value holds no data. It is asked for on each call, so no pointer
    // from before a change is kept.
    const ListState<T>* list() const { return m_list.value().dataPtr(); }

    Store& m_store;
    ModuleOpts m_opts;
    Watch<EntListNotifier<T>> m_list;
};

} // namespace

} // namespace module_detail

// Builds the pages, the scroll area and the button before the source, because the first follow()
// at the end uses all of them.
ModuleItems::ModuleItems(Store& store, EntityKind kind, ModuleOpts opts, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_kind(kind)
    , m_opts(opts) {
    m_pages = new QStackedLayout(this);

    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes through the tiles, not to the area itself.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // layoutContent() sets the content's size by hand; a resizable area would stretch the content
    // to the viewport instead.
    m_scroll->setWidgetResizable(false);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    m_scroll->setWidget(m_content);
    // The scroll area fills its content's background; the records lie on the module's own ground.
    m_content->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->viewport()->installEventFilter(this);
    // The list scrolls when dragged on its ground or across a tile.
    m_dragScroll = new DragScroll(m_scroll->verticalScrollBar(), Qt::Vertical, m_content);
    m_content->installEventFilter(m_dragScroll);
    // The value also changes when shorter content pulls the scroll position back, so the view is
    // filled in that case too.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fillVisible(); });
    m_pages->addWidget(m_scroll);

    m_more = new BtnMore(store, false, [this] {
        if (m_source) {
            m_source->load();
        }
    });
    m_more->setParent(m_content);
    m_more->hide();

    m_empty = emptyView(store, kind);
    m_pages->addWidget(m_empty);

    // Turns the runtime kind into a record type once; from here on the list is reached through
    // ItemsSource alone. A notice arriving before the assignment is done finds m_source null, and
    // follow() returns.
    visitKind(kind, [&](auto type) {
        using T = typename decltype(type)::type;
        m_source = std::make_unique<module_detail::ListSource<T>>(store, opts, [this] { follow(); });
    });
    // Tiles hold amounts already formatted by ModuleTiles::spec(), and a new money format does not
    // touch the records' cells. Without dropping the tiles first, follow() would find the same ids
    // and keep the old texts.
    m_money = store.watch(moneyProv, [this] {
        dropAllTiles();
        follow();
    });
    follow();
}

ModuleItems::~ModuleItems() = default;

QWidget* ModuleItems::emptyView(Store& store, EntityKind kind) {
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, emptyTop, 0, 0);
    column->addWidget(new IconView(store, EntityKindExt::toIcon(kind), emptyIconSize,
                                   [](const AppTheme& t) { return t.highlight; }),
                      0, Qt::AlignHCenter);
    // Takes up the spare height, so the icon stays emptyTop below the upper edge however tall the
    // view is.
    column->addStretch(1);
    return view;
}

int ModuleItems::count() const {
    return m_source ? m_source->count() : 0;
}

// Goes by the map's key order and leaves out positions without a tile, so a place in the result
// need not equal the record's index.
QList<ModuleItem*> ModuleItems::tiles() const {
    QList<ModuleItem*> out;
    for (const auto& [index, tile] : m_tiles) {
        out << tile->findChild<ModuleItem*>();
    }
    return out;
}

ModuleItem* ModuleItems::tileAt(int index) {
    if (!m_source || index < 0 || index >= m_source->count()) {
        return nullptr;
    }
    auto found = m_tiles.find(index);
    if (found == m_tiles.end()) {
        // Placed before it is shown, so the tile first appears in its cell and not at the
        // content's corner.
        module_detail::PlacedTile* tile = m_source->tile(index, m_content, m_dragScroll);
        tile->placeIn(cellRect(index));
        tile->show();
        found = m_tiles.emplace(index, tile).first;
    }
    return found->second->findChild<ModuleItem*>();
}

void ModuleItems::keyPressEvent(QKeyEvent* event) {
    const QWidget* focus = focusWidget();
    // Stays -1 when the focus is on no tile, for example on the load-more button; arrowStep() then
    // gets no starting position.
    int at = -1;
    for (const auto& [index, tile] : m_tiles) {
        if (focus && tile->isAncestorOf(focus)) {
            at = index;
        }
    }
    const std::optional<int> to = A11y::arrowStep(event->key(), at, count(), columns());
    if (!to) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (ModuleItem* tile = tileAt(*to)) {
        tile->button()->setFocus(Qt::TabFocusReason);
    }
}

// The page is checked as well, since follow() leaves the button's flag as it was when it turns to
// another page. isHidden() reads that flag alone, so the answer holds even before the window is
// shown.
bool ModuleItems::offersMore() const {
    return m_pages->currentWidget() == m_scroll && !m_more->isHidden();
}

IconView* ModuleItems::emptyIcon() const {
    return m_pages->currentWidget() == m_empty ? m_empty->findChild<IconView*>() : nullptr;
}

// Brings the view in line with the source, and may run at any time after a change. Without a list
// it forgets all tiles and ids, so a list that comes back starts from nothing.
void ModuleItems::follow() {
    if (!m_source) {
        return;
    }
    if (!m_source->hasList()) {
        dropAllTiles();
        if (m_when) {
            discard(m_when);
        }
        const std::optional<QString> error = m_source->error();
        m_when = error ? when_detail::errorView(m_store, *error, false, true)
                       : when_detail::loadingView(m_store, false, true);
        // The wrapper's stretch keeps the bar or error at the top of the page. m_when then points
        // to the wrapper, so the next discard takes both.
        auto* top = new QWidget;
        auto* column = new QVBoxLayout(top);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_when);
        column->addStretch(1);
        m_when = top;
        m_pages->addWidget(m_when);
        m_pages->setCurrentWidget(m_when);
        return;
    }
    if (m_when) {
        discard(m_when);
        m_when = nullptr;
    }
    const int n = m_source->count();
    // Counts the leading records whose ids are unchanged. With 7, 5, 3 shown, a new list 7, 9, 5,
    // 3 gives 1: the tiles of 5 and 3 go too, as their stored index is now wrong. Appending a
    // page, 7, 5, 3, 2, gives 3 and drops nothing.
    int same = 0;
    while (same < n && same < static_cast<int>(m_ids.size()) && m_source->idAt(same) == m_ids[size_t(same)]) {
        ++same;
    }
    dropTiles(same);
    m_ids.clear();
    for (int i = 0; i < n; ++i) {
        m_ids.push_back(m_source->idAt(i));
    }
    if (n == 0) {
        m_pages->setCurrentWidget(m_empty);
        return;
    }
    // The order matters: fillVisible() does nothing unless the scroll page is current, and
    // layoutContent() reserves height for the button only if it is already set to show.
    m_pages->setCurrentWidget(m_scroll);
    m_more->setLoading(m_source->loadingMore());
    m_more->setVisible(m_source->hasMore());
    layoutContent();
    fillVisible();
}

void ModuleItems::dropTiles(int from) {
    // Positions may be missing from the map, so this starts at the first tile at or after `from`,
    // and erase() supplies the next valid iterator.
    for (auto it = m_tiles.lower_bound(from); it != m_tiles.end();) {
        discard(it->second);
        it = m_tiles.erase(it);
    }
}

void ModuleItems::dropAllTiles() {
    dropTiles(0);
    m_ids.clear();
}

int ModuleItems::columns() const {
    if (m_opts.listLayout) {
        return 1;
    }
    if (m_opts.dashboard) {
        return dashboardColumns;
    }
    const int inner = m_scroll->width() - 2 * gap;
    // Rounds inner / (homeMaxSide + gap) up. At width 500, inner is 480 and (480 + 149) / 150
    // gives 4 columns; a width too small for any still gives 1.
    return qMax(1, (inner + homeMaxSide + gap - 1) / (homeMaxSide + gap));
}

int ModuleItems::side() const {
    const int inner = qMax(0, m_scroll->width() - 2 * gap);
    const int cols = columns();
    // At width 500 with 4 columns this is (480 - 30) / 4 = 112, and the 2 pixels left over stay at
    // the right. The floor of 1 keeps cells from having no size before the area is laid out.
    return qMax(1, (inner - gap * (cols - 1)) / cols);
}

QRect ModuleItems::cellRect(int index) const {
    const int inner = qMax(0, m_scroll->width() - 2 * gap);
    if (m_opts.listLayout) {
        return {gap, index * (ModuleItem::listRowHeight + gap), inner, ModuleItem::listRowHeight};
    }
    const int cols = columns();
    const int s = side();
    // With 4 columns of side 112, index 5 is column 1 of row 1: x = 10 + 122 = 132, y = 122. The
    // first row starts at 0, without a gap above it.
    return {gap + (index % cols) * (s + gap), (index / cols) * (s + gap), s, s};
}

int ModuleItems::recordsHeight() const {
    const int n = count();
    if (n == 0) {
        return 0;
    }
    // Rounds up to whole rows: 10 records in 4 columns make 3 rows, which at side 112 are 3 * 112
    // + 2 * 10 = 356 high.
    const int rows = (n + columns() - 1) / columns();
    const int rowHeight = m_opts.listLayout ? ModuleItem::listRowHeight : side();
    return rows * rowHeight + (rows - 1) * gap;
}

void ModuleItems::layoutContent() {
    // Cells are measured on the whole width: the scroll bar sits in the right margin, so it showing or not
    // never moves a tile.
    int height = recordsHeight();
    if (!m_more->isHidden()) {
        const QSize more = m_more->sizeHint();
        m_more->setGeometry((m_scroll->width() - more.width()) / 2, height + gap, more.width(),
                            more.height());
        height += gap + more.height();
    }
    height += gap;
    m_content->resize(m_scroll->viewport()->width(), height);
    for (const auto& [index, tile] : m_tiles) {
        tile->placeIn(cellRect(index));
    }
}

void ModuleItems::fillVisible() {
    if (!m_source || m_pages->currentWidget() != m_scroll) {
        return;
    }
    // With a stride of 122, 4 columns, a scroll position of 300 and a viewport 400 high, the rows
    // run from 300 / 122 - 1 = 1 to 700 / 122 + 1 = 6, so indexes 4 to 27 are made, cut off at the
    // last record.
    const int n = m_source->count();
    const int top = m_scroll->verticalScrollBar()->value();
    const int bottom = top + m_scroll->viewport()->height();
    const int rowStride = (m_opts.listLayout ? ModuleItem::listRowHeight : side()) + gap;
    // One row beyond each edge, so a short scroll shows made tiles.
    const int firstRow = qMax(0, top / rowStride - 1);
    const int lastRow = bottom / rowStride + 1;
    const int cols = columns();
    const int last = qMin(n - 1, (lastRow + 1) * cols - 1);
    for (int i = firstRow * cols; i <= last; ++i) {
        tileAt(i);
    }
}

bool ModuleItems::eventFilter(QObject* watched, QEvent* event) {
    // The cells depend on the width and the rows in view on the height, so both steps run again.
    // The event is passed on, leaving the viewport's own handling in place.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        layoutContent();
        fillVisible();
    }
    return QWidget::eventFilter(watched, event);
}
