/*
 * Frames the records of one entity kind: a rounded box holds a single content widget with the
 * header row, search bar, link strip and records stacked in it. EntityModule creates the box once
 * and keeps it, while build() makes fresh content and hands it to the box, which discards the
 * previous one. The first build runs from the constructor and later ones from the watch on
 * moduleProv(kind), so a header button needs only the store and the kind to cause a rebuild. The
 * pointers to the header, search bar, links and items are replaced at each build, so callers must
 * not keep them across one.
 */
#include "ui/dashboard/module/entity_module.h"

#include "state/ent_acts.h"
#include "state/kind_dispatch.h"
#include "state/req_noti.h"
#include "state/template_acts.h"
#include "ui/app_shell/layout.h"
#include "ui/base/buttons/btn_icon.h"
#include "ui/base/discard.h"
#include "ui/base/txt.h"
#include "ui/dashboard/data/data_items.h"
#include "ui/dashboard/data/module_filters.h"
#include "ui/dashboard/module/module_items.h"
#include "ui/dashboard/search/fld_search.h"
#include "ui/dashboard/search/module_links.h"
#include "ui/dnd/btn_draggable.h"
#include "ui/dnd/module_drop_target.h"
#include "ui/import/import_panel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Whether the kind's form view is registered, so that the add button would open something.
bool hasForm(Store& store, EntityKind kind) {
    // The visitor turns the runtime kind into the type T that viewsProv needs. The answer stays
    // false if the visitor is not run for the kind.
    bool found = false;
    visitKind(kind, [&](auto type) {
        using T = typename decltype(type)::type;
        found = static_cast<bool>(store.read(viewsProv<T>).form);
    });
    return found;
}

// The document a module's records print through a template of the company's, with the header button's
// tooltip; nothing for the other kinds.
std::optional<std::pair<DocKind, QString>> templateAction(EntityKind kind) {
    if (kind == EntityKind::invoice) {
        return std::pair{DocKind::invoice, QStringLiteral("Edit PDF template")};
    }
    if (kind == EntityKind::movement) {
        return std::pair{DocKind::deliveryNote, QStringLiteral("Edit delivery note template")};
    }
    return std::nullopt;
}

// Made without a parent; the header's row layout adopts the button when it is added there.
BtnBase* headerButton(Store& store, Icon icon, const QString& tooltip, Action action) {
    return new BtnBase(store, BtnSpec{.submit = std::move(action), .icon = icon, .tooltip = tooltip});
}

} // namespace

ModuleContainer::ModuleContainer(Store& store, QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void ModuleContainer::setChild(QWidget* child) {
    if (m_child) {
        discard(m_child);
    }
    m_child = child;
    m_child->setParent(this);
    // The box has no layout, so the child is sized by hand here and again in resizeEvent().
    m_child->setGeometry(rect());
    // Needed on a rebuild: Qt does not by itself show a child that is added to a parent already
    // visible.
    m_child->show();
}

void ModuleContainer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), Layout::borderRadius, Layout::borderRadius);
    // Just the rounded path is filled, so whatever lies behind the box shows through at its
    // corners.
    painter.fillPath(path, toQColor(m_theme->moduleBg));
}

void ModuleContainer::resizeEvent(QResizeEvent*) {
    if (m_child) {
        m_child->setGeometry(rect());
    }
}

ModuleHeader::ModuleHeader(Store& store, EntityKind kind, ModuleOpts opts, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(EntityModule::edge, 0, EntityModule::edge, 0);
    row->setSpacing(10);
    // The stretch of 1 gives the title the spare width, which pushes everything added after it to
    // the right.
    row->addWidget(Txt::display2(store, EntityModule::title(kind)), 1);
    // The actions below capture this pointer and the kind by value, never the header, because a
    // press can rebuild the module and discard the header that owns the button. The store must
    // outlive them.
    Store* const s = &store;
    if (const auto tmpl = templateAction(kind); tmpl && opts.dashboard) {
        const DocKind doc = tmpl->first;
        row->addWidget(headerButton(store, Icon(ModuleHeader::templateIcon), tmpl->second,
                                    [s, doc] { TemplateProv(*s, doc).showForm(); }));
    }
    if (opts.dashboard && ImportRecordExt::canImport(kind)) {
        m_import = headerButton(store, Icon(ImportPanel::importIcon), QStringLiteral("Import CSV"),
                                [s, kind] { ImportPanel::open(*s, kind); });
        m_import->setObjectName(QStringLiteral("import"));
        row->addWidget(m_import);
    }
    // The form is looked up once per header, so one registered later brings the button only with
    // the next build.
    if (!opts.hideAdd && hasForm(store, kind)) {
        m_add = BtnIcon::add(store, [s, kind] {
            // When no actions can be had for the kind, the press does nothing.
            if (Res<std::unique_ptr<KindActs>> acts = toActs(*s, kind); acts.hasValue()) {
                (*acts.value())->add();
            }
        });
        row->addWidget(m_add);
    }
    // On the home view m_reset, m_data and m_search therefore stay null, and their getters return
    // null.
    if (!opts.dashboard) {
        return;
    }
    m_reset = headerButton(store, Icon(resetIcon), QStringLiteral("Reset results"),
                           [s, kind] { EntityModule::resetResults(*s, kind); });
    row->addWidget(m_reset);
    m_data = headerButton(store, Icon(dataIcon), QStringLiteral("Open data view"),
                          [s, kind] { DataItems::open(*s, kind); });
    row->addWidget(m_data);
    for (QWidget* filter : ModuleFilters::buttons(store, kind, false, this)) {
        row->addWidget(filter);
    }
    m_search = new SearchToggle(store, kind, this);
    row->addWidget(m_search);
}

EntityModule::EntityModule(Store& store, EntityKind kind, ModuleOpts opts, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_kind(kind)
    , m_opts(opts)
    , m_box(new ModuleContainer(store)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_opts.dashboard && m_opts.dropTarget) {
        // The box has no parent yet: it is passed to the drop target here, or goes straight into
        // the layout in the other branch.
        m_dropTarget = new ModuleDropTarget(store, kind, m_box);
        layout->addWidget(m_dropTarget);
    } else {
        layout->addWidget(m_box);
    }
    if (m_opts.dashboard) {
        setFixedSize(dashboardWidth, dashboardHeight);
        // A tile pressed and moved out of its module is dragged, whichever way it went.
        BtnDraggable::setDragArea(this);
    } else {
        setFixedHeight(homeHeight);
    }
    m_token = store.watch(moduleProv(kind), [this] { build(); });
    build();
}

QString EntityModule::title(EntityKind kind) {
    return EntityKindExt::toDisplayName(kind, true);
}

void EntityModule::resetResults(Store& store, EntityKind kind) {
    // A kind whose list cannot be obtained skips this step, yet its module is still rebuilt and
    // its request still reset.
    if (Res<ListOps*> list = toListProv(store, kind); list.hasValue()) {
        (*list.value())->reset();
    }
    store.invalidate(moduleProv(kind));
    store.notifier(reqProv(kind)).resetSearch();
}

void EntityModule::build() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, edge, 0, 0);
    // The search bar and the link strip keep 10 below themselves, and take no room while hidden.
    column->setSpacing(0);
    m_header = new ModuleHeader(m_store, m_kind, m_opts, content);
    column->addWidget(m_header);
    column->addSpacing(edge);
    m_searchBar = new FldSearch(m_store, m_kind, false, content);
    column->addWidget(m_searchBar);
    m_links = new ModuleLinks(m_store, m_kind, false, content);
    column->addWidget(m_links);
    m_items = new ModuleItems(m_store, m_kind, m_opts, content);
    column->addWidget(m_items, 1);
    // Handed over last, once the content is complete. The members above already point to the new
    // parts when the box discards the old ones.
    m_box->setChild(content);
}
