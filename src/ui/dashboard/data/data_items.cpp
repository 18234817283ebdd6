/*
 * Assembles the data view of one kind and keeps it in step with the kind's list, the money format
 * and the export state. The record type is hidden behind Source, so the widget works with counts
 * and indexes while KindSource reads the typed records. A change in the list or the money format
 * runs follow(), which shows either the rows or a state view in their place. User actions go to
 * the notifiers, and their results come back through the watches rather than being applied to the
 * widgets directly.
 */
#include "ui/dashboard/data/data_items.h"

#include "docs/docs_prov.h"
#include "state/ent_acts.h"
#include "state/kind_dispatch.h"
#include "state/money_format_notifier.h"
#include "ui/base/base_when.h"
#include "ui/base/buttons/btn_icon.h"
#include "ui/base/buttons/btn_std.h"
#include "ui/base/txt.h"
#include "ui/dashboard/data/data_cols.h"
#include "ui/dashboard/data/data_item.h"
#include "ui/dashboard/data/data_item_list.h"
#include "ui/dashboard/data/module_aggregate.h"
#include "ui/dashboard/data/module_filters.h"
#include "ui/dashboard/module/module_items.h"
#include "ui/dashboard/module/module_tiles.h"
#include "ui/dashboard/search/fld_search.h"
#include "ui/dashboard/search/module_links.h"
#include "ui/dnd/btn_draggable.h"
#include "ui/modal/body_views.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Hides the record type from DataItems, which knows its kind only at run time. Copying is deleted
// because a source holds a live watch on its list.
class DataItems::Source {
public:
    virtual ~Source() = default;
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // Whether the list holds records (or none); else it loads or failed.
    virtual bool loaded() const = 0;
    // The view of a list that loads or failed.
    virtual QWidget* stateView(Store& store) const = 0;
    virtual int count() const = 0;
    virtual bool hasMore() const = 0;
    virtual bool loadingMore() const = 0;
    virtual DataItem* row(Store& store, int index) const = 0;
    virtual void load() = 0;
    virtual void reset() = 0;

    static std::unique_ptr<Source> of(Store& store, EntityKind kind, std::function<void()> changed);

protected:
    Source() = default;
};

namespace {

template <EntityRecord T>
class KindSource final : public DataItems::Source {
public:
    // The watch lives as long as the source, so changed must stay callable for that long.
    // DataItems owns the source and passes a callback to itself.
    KindSource(Store& store, std::function<void()> changed)
        : m_list(store.watch(dataListProv<T>, std::move(changed))) {}

    bool loaded() const override { return m_list.value().hasData(); }

    QWidget* stateView(Store& store) const override {
        // The data branch returns null because follow() asks for this view only while loaded() is
        // false.
        return baseWhen(store, m_list.value(), [](const ListState<T>&) -> QWidget* { return nullptr; });
    }

    // The list pointer is null while there is no list to read, so the count is then 0 and both
    // flags below are false.
    int count() const override { return list() ? static_cast<int>(list()->items.size()) : 0; }
    bool hasMore() const override { return list() && list()->hasMore; }
    bool loadingMore() const override { return list() && list()->loadingMore; }

    // Needs a loaded list and an index below count(): the list pointer is not tested here, and
    // at() throws when the index is out of range.
    DataItem* row(Store& store, int index) const override {
        // The record is copied because the menu and the drag handle keep using it after the list
        // may have changed. They therefore act on the record as it was when the row was made.
        const T record = list()->items.at(static_cast<size_t>(index));
        Store* const s = &store;
        auto* item = new DataItem(store, index, new DataRow(store, DataCols::of(record)), [s, index, record] {
            // Info and Edit as on the record's tile: once their views exist, and Edit never for a final
            // record.
            QList<MenuItem> items;
            // The views are read when the menu opens, not when the row is made, so a view
            // registered in the meantime still gets its entry.
            const KindViews<T> views = s->read(viewsProv<T>);
            if (views.info) {
                items << MenuItems::info([s, record] { EntActs<T>(*s).info(record); });
            }
            if (views.form && ModuleTiles::offersEdit(record)) {
                items << MenuItems::update([s, record] { EntActs<T>(*s).update(record); });
            }
            // Delete is offered whatever views exist. It passes the index as well as the record,
            // which fits because setRows() makes the shown rows again whenever the list changes.
            items << MenuItems::del([s, index, record] { EntActs<T>(*s).deleteData(index, record); });
            return items;
        });
        // Dragging a row out of the panels folds them up so the modules can be reached.
        BtnDraggable::attach(store, item->handle(), AnyRecord(record), std::nullopt, [s] {
            // Each of the three modal slots is minimized, since the data view itself and any form
            // or info panel could cover the modules.
            for (ModalKind kind : {ModalKind::data, ModalKind::form, ModalKind::info}) {
                s->notifier(modalProv(kind)).minimize();
            }
        });
        return item;
    }

    void load() override { m_list->load(); }
    void reset() override { m_list->reset(); }

private:
    const ListState<T>* list() const { return m_list->list(); }

    Watch<DataListNotifier<T>> m_list;
};

} // namespace

// Turns the run-time kind into a KindSource of the matching record type. The result stays null
// when visitKind() calls the visitor for no type, which is why m_source is tested before use.
std::unique_ptr<DataItems::Source> DataItems::Source::of(Store& store, EntityKind kind,
                                                         std::function<void()> changed) {
    std::unique_ptr<Source> out;
    visitKind(kind, [&]<typename T>(std::type_identity<T>) {
        out = std::make_unique<KindSource<T>>(store, std::move(changed));
    });
    return out;
}

DataItems::DataItems(Store& store, EntityKind kind, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_kind(kind) {
    // A row's handle pressed and moved out of the view is dragged, whichever way it went.
    BtnDraggable::setDragArea(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(gap);
    m_search = new FldSearch(store, kind, true);
    top->addWidget(m_search, 1);
    m_filters = ModuleFilters::buttons(store, kind, true, this);
    for (QWidget* filter : m_filters) {
        top->addWidget(filter, 0, Qt::AlignTop);
    }
    m_reset = BtnIcon::refresh(store, [this] { reset(); });
    top->addWidget(m_reset, 0, Qt::AlignTop);
    m_progress = Txt::code(store, QString());
    m_progress->hide();
    top->addWidget(m_progress, 0, Qt::AlignVCenter);
    m_export = new BtnBase(store, BtnSpec{.submit = [this] { exportCsv(); },
                                          .icon = Icon(exportIcon),
                                          .bg = [](const AppTheme& t) { return t.textHover; },
                                          .tooltip = u"Export CSV data"_s});
    top->addWidget(m_export, 0, Qt::AlignTop);
    column->addLayout(top);
    column->addSpacing(gap);

    m_links = new ModuleLinks(store, kind, true);
    column->addWidget(m_links);
    m_aggregate = new ModuleAggregate(store, kind);
    column->addWidget(m_aggregate);

    m_state = new WhenHost;
    column->addWidget(m_state, 1);

    // The export button and the progress text must exist by now, because followExport() uses both
    // without a test.
    m_exporting = store.watch(exportProv, [this] { followExport(); });
    followExport();
    // m_list is made right after the source and only when there is one. follow() relies on that
    // pairing: it tests m_source alone and then uses m_list.
    m_source = Source::of(store, kind, [this] { follow(); });
    if (m_source) {
        m_list = new DataItemList(
            store, [this](int index) { return m_source->row(m_store, index); }, [this] { m_source->load(); });
        column->addWidget(m_list, 1);
    }
    // Money cells print in the company's format as it is when their rows are made.
    m_money = store.watch(moneyProv, [this] { follow(); });
    // The watches report later changes, so the first state has to be drawn by hand.
    follow();
}

// Defined here, where Source is a complete type, because the unique_ptr to it cannot be destroyed
// with only the header's forward declaration.
DataItems::~DataItems() = default;

// Does nothing when toActs() gives an error for the kind, so the data slot stays as it was.
void DataItems::open(Store& store, EntityKind kind) {
    Res<std::unique_ptr<KindActs>> acts = toActs(store, kind);
    if (acts.isErr()) {
        return;
    }
    (*acts.value())->data(std::make_shared<DataBody>(kind));
}

void DataItems::registerView(BodyViews& views) {
    views.add<DataBody>([](Store& store, const std::shared_ptr<const DataBody>& body) {
        return new DataItems(store, body->kind);
    });
}

void DataItems::reset() {
    // The list's reset takes the request back to the module's, text included; the text and dates go after it,
    // so that the list, the aggregate and the search bar all end on the one request.
    if (m_source) {
        m_source->reset();
    }
    m_store.notifier(reqDataProv(m_kind)).resetSearch();
}

// Only starts the export. Its progress comes back through the watch to followExport().
void DataItems::exportCsv() {
    m_exporting->entity(m_kind);
}

// isHidden() tells whether the list itself was hidden by follow(). isVisible() would also be false
// while the whole view is not yet on screen.
DataItemList* DataItems::list() const {
    return m_list && !m_list->isHidden() ? m_list : nullptr;
}

void DataItems::follow() {
    if (!m_source) {
        return;
    }
    // Three cases follow: not loaded shows the loading or failure view, loaded with 0 records
    // shows the empty view, and loaded with records shows the list.
    const bool rows = m_source->loaded() && m_source->count() > 0;
    if (!m_source->loaded()) {
        m_state->setView(m_source->stateView(m_store), true, false);
    } else if (!rows) {
        m_state->setView(ModuleItems::emptyView(m_store, m_kind), false, true);
    }
    m_state->setVisible(!rows);
    m_list->setVisible(rows);
    // Runs in every case. A count of 0 drops the old rows, so none of them stays behind the state
    // view with an outdated record.
    m_list->setRows(rows ? m_source->count() : 0, m_source->hasMore(), m_source->loadingMore());
}

void DataItems::followExport() {
    // The button is disabled while an export is busy, so a second one cannot be started from here,
    // and the row count stands beside it until the export ends.
    const DocsBusy busy = m_exporting.value();
    m_export->setEnabled(!busy.busy());
    m_progress->setVisible(busy.busy());
    m_progress->setText(QString::number(busy.rows));
}
