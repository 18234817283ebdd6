/*
 * Builds the dashboard's titled rows of modules. ModuleRows gives each ModuleRow a callback
 * instead of ready modules; ShowHide is handed make(), which runs that callback only for an open
 * view. ModuleDual opens and closes its Variants module by hand, with m_variants as the whole of
 * its state. As modules come and go this way, ModuleRows::module() searches the live widget tree
 * and keeps no list of them.
 */
#include "ui/dashboard/module/module_rows.h"

#include "ui/base/buttons/btn_base.h"
#include "ui/base/discard.h"
#include "ui/base/icon_view.h"
#include "ui/base/show_hide.h"
#include "ui/base/txt.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ModuleRow::ModuleRow(Store& store, const QString& title, Modules modules, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_titleText(title)
    , m_modules(std::move(modules)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_showHide =
        new ShowHide([this](bool open, const std::function<void()>& flip) { return make(open, flip); });
    layout->addWidget(m_showHide);
}

bool ModuleRow::isOpen() const {
    return m_showHide->isShownFlag();
}

void ModuleRow::toggle() {
    m_showHide->toggle();
}

// Builds the complete view for one state, so the caret, background and description are fixed by
// `open` and need no update later. Each call points m_title at a new button, so a pointer from
// titleButton() should not be kept across a toggle.
QWidget* ModuleRow::make(bool open, const std::function<void()>& flip) {
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(modulesTop);

    auto* label = new QWidget;
    auto* labelRow = new QHBoxLayout(label);
    labelRow->setContentsMargins(0, 0, 0, 0);
    labelRow->setSpacing(10);
    labelRow->addWidget(Txt::display(m_store, m_titleText));
    labelRow->addWidget(new IconView(m_store, Icon(open ? caretUp : caretDown), 16), 0, Qt::AlignVCenter);
    m_title = new BtnBase(m_store, BtnSpec{.submit = flip,
                                           .bg = [open](const AppTheme& t) -> std::optional<Argb> {
                                               // An open row gives its title no background; a
                                               // closed one gets the module background.
                                               if (open) {
                                                   return std::nullopt;
                                               }
                                               return t.moduleBg;
                                           },
                                           .child = label,
                                           .padding = QMargins(2, 2, 2, 2)});
    m_title->setAccessibleLabel(m_titleText);
    m_title->setAccessibleDescription(open ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"));
    column->addWidget(m_title, 0, Qt::AlignLeft);
    if (open) {
        auto* modules = new QHBoxLayout;
        modules->setSpacing(modulesGap);
        // Each call must return new widgets, as they go with this view. They get their parent when
        // the layout joins the column below.
        for (QWidget* module : m_modules()) {
            modules->addWidget(module, 0, Qt::AlignTop);
        }
        modules->addStretch(1);
        column->addLayout(modules);
    }
    return view;
}

ModuleDual::ModuleDual(Store& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_products = new EntityModule(store, EntityKind::product, ModuleOpts{});
    row->addWidget(m_products, 0, Qt::AlignTop);
    m_toggle = new BtnBase(store, BtnSpec{.submit = [this] { toggle(); },
                                          .icon = Icon(caretRight),
                                          .bg = [](const AppTheme& t) { return t.moduleBg; },
                                          .tooltip = QStringLiteral("Show related")});
    row->addWidget(m_toggle, 0, Qt::AlignTop);
}

// m_variants must be set to null on closing, because isOpen(), the next toggle and the caret all
// read it.
void ModuleDual::toggle() {
    if (m_variants) {
        discard(m_variants);
        m_variants = nullptr;
    } else {
        m_variants = new EntityModule(m_store, EntityKind::variant, ModuleOpts{});
        // QLayout::addWidget() takes no alignment, so it is set in a second step. The module lands
        // at the end of the row, right of the button.
        layout()->addWidget(m_variants);
        layout()->setAlignment(m_variants, Qt::AlignTop);
    }
    m_toggle->setIcon(Icon(m_variants ? caretLeft : caretRight));
}

ModuleRows::ModuleRows(Store& store, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(rowGap);
    // The row callbacks run long after this constructor has returned, so they copy this pointer
    // and the `module` helper instead of referring to locals. The store itself must outlive the
    // rows.
    Store* const s = &store;
    const auto module = [s](EntityKind kind, ModuleOpts opts = {}) -> QWidget* {
        return new EntityModule(*s, kind, opts);
    };
    m_rows << new ModuleRow(store, QStringLiteral("Catalogue & Inventory"), [s, module] {
        return QList<QWidget*>{new ModuleDual(*s), module(EntityKind::material),
                               module(EntityKind::box, ModuleOpts{.hideAdd = true})};
    });
    m_rows << new ModuleRow(store, QStringLiteral("Accounting & Procurement"), [module] {
        const ModuleOpts list{.listLayout = true};
        return QList<QWidget*>{module(EntityKind::invoice, list), module(EntityKind::payment, list),
                               module(EntityKind::movement, list)};
    });
    m_rows << new ModuleRow(store, QStringLiteral("Address Book"), [module] {
        return QList<QWidget*>{module(EntityKind::vendor), module(EntityKind::address),
                               module(EntityKind::person)};
    });
    for (ModuleRow* row : m_rows) {
        column->addWidget(row, 0, Qt::AlignLeft);
    }
    column->addStretch(1);
}

EntityModule* ModuleRows::module(EntityKind kind) const {
    // The search is recursive, so it also finds the modules inside a ModuleDual. isVisibleTo(this)
    // ignores whether the window itself is shown.
    for (EntityModule* found : findChildren<EntityModule*>()) {
        // A closed row's modules stay out of sight until they are deleted.
        if (found->kind() == kind && found->isVisibleTo(this)) {
            return found;
        }
    }
    return nullptr;
}
