/*
 * Shows the companies as a grid of tiles and carries out what can be done with them. CompanyModule
 * watches the list and rebuilds the tiles through listView() when it changes, while each
 * CompanyTile watches the cell of its own record and updates its name in place. The actions in
 * CompanyActs open forms or pickers and pass the outcome to the API or a notifier; edit() writes
 * the saved record into the same cell the tile watches. TileGrid does its own geometry, with
 * columns() and side() as the shared basis for its height, its layout and its arrow keys.
 */
#include "ui/home/company_module.h"

#include "state/api_noti.h"
#include "state/ent_acts.h"
#include "state/file_acts.h"
#include "state/modal_notifier.h"
#include "ui/base/accessible.h"
#include "ui/base/base_cont.h"
#include "ui/base/base_when.h"
#include "ui/base/buttons/btn_entity.h"
#include "ui/base/buttons/btn_icon.h"
#include "ui/base/buttons/btn_std.h"
#include "ui/base/icon_view.h"
#include "ui/base/txt.h"
#include "ui/forms/company_form.h"
#include "ui/modal/menu_portal.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace CompanyActs {

void add(Store& store) {
    EntActs<CompanyModel>(store).add();
}

// Opens the form on the given record without fetching it again. The name is kept aside as oldName
// because the API call takes it next to the edited record. The callbacks hold the store and the
// API by address, so both must outlive the form.
void edit(Store& store, const CompanyModel& company) {
    Api& api = apiOf(store);
    const std::optional<QString> oldName = company.name;
    Store* const s = &store;
    EntAct<CompanyModel>(store).update(
        CompanyForm::body(CompanyFormOpts::listEdit()), [company](qint64) { return resOk(company); }, company,
        [&api, oldName](const CompanyModel& result) {
            CompanyModel edit = result;
            // The folder of the list's company is the record to update, whatever its list position.
            edit.id = 1;
            // Saving without touching the name keeps it instead of failing for want of one.
            if (!edit.name) {
                edit.name = oldName;
            }
            return api.updateCompany(edit, oldName);
        },
        [s, company](const CompanyModel& saved) {
            // Merges into the stored record instead of replacing it. The cell is found by the
            // company as it was before the edit, the key its tile was built with.
            s->notifier(itemProv<CompanyModel>(company)).modify([&saved](const CompanyModel& stored) {
                return stored.merge(saved);
            });
        });
}

void del(Store& store, int position, const CompanyModel& company) {
    EntActs<CompanyModel>(store).del(position, company);
}

namespace {

// The backup's own name, or the first of "{name} (restored)", "{name} (restored 2)", … that no company has.
QString freeName(Api& api, const QString& name) {
    // If the companies cannot be read, the list counts as empty and the backup's own name is
    // proposed.
    const Res<std::vector<CompanyModel>> companies = api.getCompanies();
    QStringList taken;
    for (const CompanyModel& company : companies.value().value_or(std::vector<CompanyModel>{})) {
        taken << company.name.value_or(QString());
    }
    // Names that differ only in case count as taken: with "acme" in the list, "Acme" is not free.
    const auto isFree = [&taken](const QString& candidate) {
        return !taken.contains(candidate, Qt::CaseInsensitive);
    };
    if (isFree(name)) {
        return name;
    }
    QString candidate = name + QStringLiteral(" (restored)");
    // With "Acme" and "Acme (restored)" both taken, n = 2 gives "Acme (restored 2)", which the
    // loop condition checks before trying 3. The bound ends the search at "(restored 999)".
    for (int n = 2; !isFree(candidate) && n < 1000; ++n) {
        candidate = name + QStringLiteral(" (restored %1)").arg(n);
    }
    return candidate;
}

} // namespace

void restore(Store& store) {
    const std::optional<QStringList> picked =
        store.notifier(platformProv)
            .pickForUpload(false, {QStringLiteral("zip")}, QStringLiteral("Pick a backup to restore:"),
                           PickType::custom);
    // A cancelled picker ends the action without a message.
    if (!picked || picked->isEmpty()) {
        return;
    }
    const QString archive = picked->front();
    Api& api = apiOf(store);
    // The archive is read before the form opens, so an unreadable one is reported at once and the
    // user is not asked for a name first.
    const Res<BackupInfo> info = api.readBackup(archive);
    if (info.isErr()) {
        store.notifier(modalProv(ModalKind::alert)).showErr(info.errorText());
        return;
    }
    CompanyModel proposed;
    // This must stay set: the submit callback below dereferences proposed.name as the argument of
    // value_or(), which is evaluated even when the form returns a name.
    proposed.name = freeName(api, info.value()->company);
    Store* const s = &store;
    store.notifier(formProv<CompanyModel>)
        .showForm(
            CompanyForm::body(CompanyFormOpts::listEdit()), EntityKindExt::toIcon(EntityKind::company),
            [proposed] { return resOk(proposed); }, FormKind::add,
            [s, archive, proposed](const CompanyModel& result) {
                // Only the name is passed on to the restore; anything else in the form's result is
                // dropped.
                CompanyModel named;
                // Creating without touching the name takes the proposed one.
                named.name = result.name.value_or(*proposed.name);
                return s->notifier(backupProv).restore(archive, named);
            },
            {}, QStringLiteral("Restore Company"));
}

} // namespace CompanyActs

namespace {

// The layout makes the content widget the parent of the name label, while the tile keeps its
// pointer to change the text later.
QWidget* tileContent(Store& store, Txt* name) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(5);
    auto* icon = new IconView(store, EntityKindExt::toIcon(EntityKind::company), CompanyTile::iconSize,
                              [](const AppTheme& t) { return t.primary; });
    // The icon in the upper four sevenths, on their bottom; the name in the lower three, from their top.
    column->addStretch(4);
    column->addWidget(icon, 0, Qt::AlignHCenter | Qt::AlignBottom);
    column->addWidget(name);
    column->addStretch(3);
    return content;
}

} // namespace

// m_item has to be initialised before m_name, which takes its first text from it. The watch
// callback uses m_name and m_button, both set after the watch is made, so it must not run during
// that call; the constructor body sets the first label itself.
CompanyTile::CompanyTile(Store& store, int position, const CompanyModel& company, EnterCompany enter,
                         QWidget* parent)
    : QWidget(parent)
    , m_item(store.watch(itemProv<CompanyModel>(company),
                         [this] {
                             m_name->setText(name());
                             m_button->setTooltip(m_name->isCut() ? name() : QString());
                             nameButton();
                         }))
    , m_name(Txt::item(store, m_item.value().name.value_or(QString()))) {
    // The record is read when the button is pressed, so entering after a rename passes on the
    // current one, not the one the tile was built with.
    m_button = new BtnEntity(store, false, tileContent(store, m_name),
                             [this, enter = std::move(enter)] { enter(m_item.value()); });
    m_button->setParent(this);
    nameButton();
    // The name's two lines may cut a long one: the tile then shows it whole in its tooltip.
    connect(m_name, &Txt::cutChanged, m_button,
            [this](bool cut) { m_button->setTooltip(cut ? name() : QString()); });
    Store* const s = &store;
    MenuPortal::secondary(store, m_button, [this, s, position] {
        // Taken once for the menu, so its three actions work on the same record. The position, in
        // contrast, is fixed when the tile is built.
        const CompanyModel current = m_item.value();
        return QList<MenuItem>{
            MenuItems::update([s, current] { CompanyActs::edit(*s, current); }),
            MenuItem{Icon(CompanyTile::backupIcon), QStringLiteral("Back up…"),
                     [s, current] { s->notifier(backupProv).backUp(current); }},
            MenuItems::del([s, position, current] { CompanyActs::del(*s, position, current); })};
    });
}

QString CompanyTile::name() const {
    return m_item.value().name.value_or(QString());
}

void CompanyTile::nameButton() {
    m_button->setAccessibleLabel(A11y::recordLabel(name(), EntityKind::company));
}

void CompanyTile::resizeEvent(QResizeEvent*) {
    // The tile has no layout, so the button gets its size here.
    m_button->setGeometry(rect());
}

TileGrid::TileGrid(const QList<QWidget*>& tiles, QWidget* parent)
    : QWidget(parent)
    , m_tiles(tiles) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (QWidget* tile : m_tiles) {
        tile->setParent(this);
    }
}

int TileGrid::columns(int width) {
    // Rounds width / 150 up, the fewest columns whose tiles need not exceed maxSide by more than
    // the gap: 590 gives 4 and 601 gives 5.
    const int filled = qMax(1, (width + maxSide + gap - 1) / (maxSide + gap));
    // Counts the columns that still leave each tile minSide. At width 310 the line above asks for
    // 3, which would make tiles of 96, but 320 / 110 allows only 2.
    const int fitting = qMax(1, (width + gap) / (minSide + gap));
    return qMin(filled, fitting);
}

int TileGrid::side(int width) {
    const int cols = columns(width);
    // The gaps come off before the division: at 601, five columns share 601 - 40 = 561 and get 112
    // each. At 310, two columns would get 150 and are held at 140. Below 100 the single tile keeps
    // minSide and is wider than the grid.
    return qBound(minSide, (width - gap * (cols - 1)) / cols, maxSide);
}

QSize TileGrid::sizeHint() const {
    // Four of the largest tiles with their gaps, 590 in all.
    const int width = 4 * maxSide + 3 * gap;
    return {width, heightForWidth(width)};
}

int TileGrid::heightForWidth(int width) const {
    if (m_tiles.isEmpty()) {
        return 0;
    }
    const int cols = columns(width);
    // Rounds up so that a part-filled row counts: 7 tiles at width 590 make 2 rows, 2 * 140 + 10 =
    // 290 high.
    const int rows = int((m_tiles.size() + cols - 1) / cols);
    return rows * side(width) + (rows - 1) * gap;
}

void TileGrid::keyPressEvent(QKeyEvent* event) {
    const QWidget* focus = focusWidget();
    // Stays -1 when the focus is in none of the tiles. The focus sits on the button inside a tile,
    // hence the ancestor test rather than a comparison.
    int at = -1;
    for (qsizetype i = 0; i < m_tiles.size() && focus; ++i) {
        if (m_tiles.at(i)->isAncestorOf(focus)) {
            at = int(i);
        }
    }
    const std::optional<int> to = A11y::arrowStep(event->key(), at, int(m_tiles.size()), columns(width()));
    if (!to) {
        // Keys that move nothing go to the base class, which leaves them for the parent widgets.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // The grid accepts any widget as a tile, but only a CompanyTile has a button to focus; for
    // others the key is accepted and the focus stays.
    if (auto* tile = qobject_cast<CompanyTile*>(m_tiles.at(*to))) {
        tile->button()->setFocus(Qt::TabFocusReason);
    }
}

void TileGrid::resizeEvent(QResizeEvent*) {
    // Uses the same columns and side as heightForWidth(), so the rows end exactly at the height
    // reported there.
    const int cols = columns(width());
    const int tile = side(width());
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        const int row = int(i / cols);
        const int col = int(i % cols);
        m_tiles.at(i)->setGeometry(col * (tile + gap), row * (tile + gap), tile, tile);
    }
}

CompanyModule::CompanyModule(Store& store, EnterCompany enter, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_enter(std::move(enter))
    , m_host(new WhenHost(true)) {
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(Txt::display2(store, QStringLiteral("Companies")));
    header->addStretch(1);
    auto* busy = Txt::hint(store, busyText());
    busy->setObjectName(QStringLiteral("backupBusy"));
    header->addWidget(busy);
    // The line stays visible for any value above zero. The callback covers later changes, and the
    // call after it sets the state at the start.
    m_backups = store.watch(backupProv, [this, busy] { busy->setVisible(m_backups.value() > 0); });
    busy->setVisible(m_backups.value() > 0);
    Store* const s = &store;
    auto* folder =
        new BtnBase(store, BtnSpec{.submit = [s] { FolderActs::openDocs(*s); },
                                   .icon = Icon(folderIcon),
                                   .tooltip = QStringLiteral("Open company folder in file system")});
    folder->setObjectName(QStringLiteral("openFolder"));
    header->addWidget(folder);
    auto* restore = new BtnBase(store, BtnSpec{.submit = [s] { CompanyActs::restore(*s); },
                                               .icon = Icon(restoreIcon),
                                               .tooltip = QStringLiteral("Restore a company from a backup")});
    restore->setObjectName(QStringLiteral("restore"));
    header->addWidget(restore);
    BtnBase* add = BtnIcon::add(store, [s] { CompanyActs::add(*s); });
    add->setObjectName(QStringLiteral("add"));
    header->addWidget(add);
    column->addLayout(header);
    column->addWidget(m_host, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    BaseCont* box = BaseCont::module(store, inner);
    // Together with sizeHint(), which asks for the full boxHeight, these limits let the box shrink
    // from 450 to 200 in a low window before anything is cut.
    box->setMinimumHeight(minBoxHeight);
    box->setMaximumHeight(boxHeight);
    layout->addWidget(box);

    m_list = store.watch(listProv<CompanyModel>, [this] { follow(); });
    // Shows the state the list already has; the watch callback serves the changes after that.
    follow();
}

void CompanyModule::follow() {
    m_host->show(
        m_store, m_list.value(), [this](const ListState<CompanyModel>& list) { return listView(list); },
        WhenOpts{.module = true});
}

QWidget* CompanyModule::listView(const ListState<CompanyModel>& list) {
    if (list.items.empty()) {
        auto* empty = new QWidget;
        auto* column = new QVBoxLayout(empty);
        column->setContentsMargins(0, 60, 0, 0);
        column->addWidget(new IconView(m_store, EntityKindExt::toIcon(EntityKind::company), 100,
                                       [](const AppTheme& t) { return t.highlight; }),
                          0, Qt::AlignHCenter);
        column->addStretch(1);
        return empty;
    }
    QList<QWidget*> tiles;
    for (size_t i = 0; i < list.items.size(); ++i) {
        // The index goes into the tile as the position that del() later hands on, so tiles must be
        // created in list order.
        tiles << new CompanyTile(m_store, int(i), list.items[i], m_enter);
    }
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    // The page takes the viewport's width, from which the grid works out its columns, so more
    // tiles add height and scroll vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* grid = new TileGrid(tiles);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(grid);
    column->addStretch(1);
    scroll->setWidget(page);
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget() switches this property on for the page, so turning it off has to
    // come after that call; otherwise the page would cover the module background.
    page->setAutoFillBackground(false);
    return scroll;
}

QSize CompanyModule::sizeHint() const {
    return {QWidget::sizeHint().width(), boxHeight};
}

QList<CompanyTile*> CompanyModule::tiles() const {
    // Searches the widget tree on each call instead of keeping a list, since listView() creates
    // new tiles whenever it runs.
    return findChildren<CompanyTile*>();
}
