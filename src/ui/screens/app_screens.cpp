/*
 * Drives the real application window over invented companies and hands a picture of each stop to
 * the caller's save function. shootApp() is the way in: it moves the home folder to a temporary
 * one, seeds companies, walks the home view and then passes one company to shootDashboard(), which
 * fills it with records and calls the other shoot functions. They share the Store and its open
 * company, so order matters: records changed by one step are what a later one shows. Most steps
 * open a panel, let events run with settle(), save, and close the panel again, since the next shot
 * takes the whole window.
 */
#include "ui/screens/app_screens.h"

#include "io/paths.h"
#include "state/api_noti.h"
#include "state/drop_modal.h"
#include "state/ent_acts.h"
#include "state/file_acts.h"
#include "state/menu_notifier.h"
#include "state/modal_notifier.h"
#include "state/settings_noti.h"
#include "state/template_acts.h"
#include "ui/app_shell/licenses.h"
#include "ui/app_shell/main_app.h"
#include "ui/app_shell/version_check.h"
#include "ui/base/buttons/btn_entity.h"
#include "ui/base/buttons/btn_toggle.h"
#include "ui/base/error_text.h"
#include "ui/base/tip.h"
#include "ui/base/txt.h"
#include "ui/dashboard/canvas_viewer.h"
#include "ui/dashboard/company_header.h"
#include "ui/dashboard/dashboard_view.h"
#include "ui/dashboard/data/data_items.h"
#include "ui/dashboard/module/entity_module.h"
#include "ui/dashboard/module/module_item.h"
#include "ui/dashboard/search/fld_search.h"
#include "ui/dnd/btn_draggable.h"
#include "ui/files/entity_files.h"
#include "ui/files/file_drop_target.h"
#include "ui/forms/base_form.h"
#include "ui/forms/template/template_form.h"
#include "ui/forms/template/template_preview.h"
#include "ui/help/help_modal.h"
#include "ui/home/company_module.h"
#include "ui/home/home_view.h"
#include "ui/import/import_panel.h"
#include "ui/modal/modal.h"
#include "ui/modal/modal_overlay.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Runs the event loop by hand for at least the given time; the body runs once even for 0. Deferred
// deletions are sent explicitly because processEvents() does not deliver them when called outside
// a running event loop, and closed panels would otherwise pile up. It waits for time, not for a
// result, so work that may take longer needs a loop of its own, as in shootTemplates() and
// shootImport().
void Screens::settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (clock.elapsed() < ms);
}

namespace {

using Screens::settle;

// Answers the version check with the running version, so the home view shows a settled check.
class VersionServer final {
public:
    // Listens on the loopback address with port 0, which lets the system pick a free port; url()
    // reads the chosen one back. The server is also the context of the connection, so the handler
    // goes when the server does.
    VersionServer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One newConnection signal may stand for several waiting sockets, so they are taken
            // until none is left.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    // The request is read and dropped: whatever path is asked for, the answer is
                    // the version.
                    socket->readAll();
                    const QByteArray body = QCoreApplication::applicationVersion().toUtf8();
                    // The length is counted on the UTF-8 bytes, as HTTP requires; a version of
                    // "1.2" would give 3.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body);
                    // Closes once the bytes written above have gone out, so the reply is not cut
                    // short.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QUrl url() const { return QUrl(u"http://127.0.0.1:%1/app_version"_s.arg(m_server.serverPort())); }

private:
    QTcpServer m_server;
};

void seed(Store& store, const QString& name, const QString& legal, const QString& symbol) {
    CompanyModel company;
    company.name = name;
    company.legalName = legal;
    company.currSym = symbol;
    company.currMu = 2;
    apiOf(store).addCompany(company);
}

InventoryModel stock(qint64 price, const QString& unit, double qty, double warnAt) {
    InventoryModel inventory;
    inventory.price = price;
    inventory.mu = unit;
    inventory.qty = qty;
    inventory.warnQty = warnAt;
    return inventory;
}

template <typename T>
std::optional<T> added(Api& api, T record) {
    // The outcome is logged on failure and handed back as an optional. Callers test it before
    // linking to the record, so one refused record does not end the seeding.
    Res<T> saved = api.add<T>(std::move(record));
    if (saved.isErr()) {
        logger().error(QStringLiteral("screens: demo record not added: ") + saved.errorText());
    }
    return std::move(saved).value();
}

template <typename T>
T named(const QString& name) {
    T record;
    record.name = name;
    return record;
}

// A few records of every kind in the open company, so that each module of the dashboard has something to
// show: stock low and plenty, invoices due tomorrow and overdue, a shipped and a pending movement.
void seedDemo(Api& api) {
    // Read once, so the invoice dates below are counted from the same instant.
    const QDateTime now = QDateTime::currentDateTime();
    // Name, price, quantity and warning quantity. The stool has 3 against a warning at 5, the vase
    // sits exactly at its 5, and the others are well above theirs.
    const QList<std::tuple<QString, qint64, double, double>> products{
        {u"Oak side table"_s, 12900, 12, 5}, {u"Walnut stool"_s, 8900, 3, 5},
        {u"Linen cushion"_s, 2900, 40, 10},  {u"Ceramic vase"_s, 3400, 5, 5},
        {u"Wool throw"_s, 6900, 18, 4},      {u"Brass reading lamp"_s, 11900, 7, 2},
        {u"Birch shelf"_s, 7400, 9, 3},      {u"Stoneware mug set"_s, 2400, 60, 12}};
    std::optional<ProductModel> firstProduct;
    for (const auto& [name, price, qty, warn] : products) {
        ProductModel product = named<ProductModel>(name);
        product.inventory = stock(price, u"pcs"_s, qty, warn);
        const std::optional<ProductModel> saved = added(api, product);
        // Keeps the first product that was really stored: if the first row is refused, the next
        // one takes its place. The stored copy is kept, not the local one, because the variants
        // below link to it.
        if (!firstProduct) {
            firstProduct = saved;
        }
    }
    // Both variants hang on the same product; their names end in the size, as in "Oak side table,
    // natural S".
    for (const auto& [name, size] : QList<std::pair<QString, QString>>{
             {u"Oak side table, natural"_s, u"S"_s}, {u"Oak side table, smoked"_s, u"M"_s}}) {
        VariantModel variant = named<VariantModel>(name + u" "_s + size);
        variant.product = firstProduct;
        variant.inventory = stock(13900, u"pcs"_s, 4, 2);
        added(api, variant);
    }
    for (const auto& [name, unit, qty] :
         QList<std::tuple<QString, QString, double>>{{u"Oak board 2 m"_s, u"pcs"_s, 34},
                                                     {u"Linen fabric"_s, u"m"_s, 120.5},
                                                     {u"Brass rod 8 mm"_s, u"m"_s, 4},
                                                     {u"Wool yarn"_s, u"kg"_s, 22}}) {
        // The same warning quantity of 5 serves the four materials, so the brass rod with its 4 is
        // the one below it.
        MaterialModel material = named<MaterialModel>(name);
        material.inventory = stock(900, unit, qty, 5);
        added(api, material);
    }
    // Holds just the vendors that were stored, so the people and invoices below link to records
    // that exist. The same goes for the addresses and invoices further down.
    std::vector<VendorModel> vendors;
    for (const QString& name : {u"Northgate Interiors"_s, u"Fjord Timber AS"_s, u"Marlow Textiles"_s}) {
        if (std::optional<VendorModel> vendor = added(api, named<VendorModel>(name))) {
            vendors.push_back(*vendor);
        }
    }
    for (const QString& name : {u"Ada Lindqvist"_s, u"Tomás Reyes"_s, u"Mina Okafor"_s, u"Jon Pike"_s}) {
        PersonModel person = named<PersonModel>(name);
        if (!vendors.empty()) {
            // The newest one, whose edit form the tour shows: a vendor's contact.
            person.relation = RelationModel();
            person.relation->kind = RelationKind::other;
            person.relation->vendor = vendors.front();
            person.info = name + u"\n+44 20 7946 0000"_s;
        }
        added(api, person);
    }
    std::vector<AddressModel> addresses;
    for (const QString& name : {u"Warehouse East"_s, u"Showroom, Quay Street 4"_s, u"Fjord Timber yard"_s}) {
        if (std::optional<AddressModel> address = added(api, named<AddressModel>(name))) {
            addresses.push_back(*address);
        }
    }
    std::vector<InvoiceModel> invoices;
    // The third value is the due day counted from today: 1 is tomorrow, -1 was yesterday and so is
    // overdue.
    const QList<std::tuple<QString, FlowKind, int, qint64>> invoiceRows{
        {u"Spring restock"_s, FlowKind::incoming, 1, 184500},
        {u"Showroom order 118"_s, FlowKind::outgoing, -1, 42300},
        {u"Timber delivery"_s, FlowKind::incoming, 14, 96000},
        {u"Café fit-out"_s, FlowKind::outgoing, 30, 231750}};
    for (qsizetype i = 0; i < invoiceRows.size(); ++i) {
        const auto& [name, flow, dueIn, price] = invoiceRows.at(i);
        InvoiceModel invoice = named<InvoiceModel>(name);
        // Numbers run from INV-2025-40 to INV-2025-43 in row order.
        invoice.no = u"INV-2025-%1"_s.arg(40 + i);
        invoice.flow = flow;
        invoice.date = now.addDays(-10);
        invoice.due = now.addDays(dueIn);
        if (!vendors.empty()) {
            // Vendors are dealt out in turn: with three of them, the fourth invoice (i = 3) goes
            // back to the first. The check for an empty list also keeps the remainder from
            // dividing by zero.
            invoice.vendor = vendors.at(size_t(i) % vendors.size());
        }
        // A single line of quantity 1 at the row's price, so that price is the sum of the
        // invoice's items.
        LineItemModel line;
        line.name = name;
        line.price = price;
        line.qty = 1;
        invoice.items = std::vector<LineItemModel>{line};
        if (std::optional<InvoiceModel> saved = added(api, invoice)) {
            invoices.push_back(*saved);
        }
    }
    const QList<std::tuple<QString, PaymentMethod, qint64>> paymentRows{
        {u"Deposit, spring restock"_s, PaymentMethod::transfer, -50000},
        {u"Order 118, card"_s, PaymentMethod::card, 42300},
        {u"Petty cash"_s, PaymentMethod::cash, -1850}};
    // Payments meet invoices by position, so the two lists must keep their order: the first row is
    // the deposit on the spring restock, the second pays order 118 with the same 42300 that its
    // invoice asks for. A payment beyond the stored invoices stays unlinked.
    for (qsizetype i = 0; i < paymentRows.size(); ++i) {
        const auto& [name, method, amount] = paymentRows.at(i);
        PaymentModel payment = named<PaymentModel>(name);
        payment.method = method;
        payment.amt = amount;
        if (size_t(i) < invoices.size()) {
            payment.invoice = invoices.at(size_t(i));
        }
        added(api, payment);
    }
    for (const auto& [name, no] :
         QList<std::pair<QString, QString>>{{u"Shelf A-12"_s, u"A-12"_s}, {u"Pallet 7"_s, u"P-7"_s}}) {
        BoxModel box = named<BoxModel>(name);
        box.no = no;
        if (!addresses.empty()) {
            box.addr = addresses.front();
        }
        added(api, box);
    }
    const QList<std::tuple<QString, FlowKind, MovementStatus>> movementRows{
        {u"Timber to workshop"_s, FlowKind::incoming, MovementStatus::shipping},
        {u"Showroom delivery"_s, FlowKind::outgoing, MovementStatus::pending}};
    for (const auto& [name, flow, status] : movementRows) {
        MovementModel movement = named<MovementModel>(name);
        movement.flow = flow;
        movement.status = status;
        // Both ends are set or neither: with fewer than two stored addresses the movement goes in
        // without a route.
        if (addresses.size() >= 2) {
            movement.addrFrom = addresses.at(0);
            movement.addrTo = addresses.at(1);
        }
        added(api, movement);
    }
}

// The add form of a kind, then its edit form on the newest record of the kind, as form-{name} and
// form-{name}-edit.
template <EntityRecord T>
void shootForm(Store& store, MainApp& app, const QString& name, const Screens::Save& save) {
    // The add form is shot as it opens, with nothing typed into it.
    EntActs<T> acts(store);
    acts.add();
    settle(100);
    save(&app, u"form-"_s + name);
    // Closing and then settling lets the old form be deleted before the next one opens in the same
    // panel.
    closeAllModals(store);
    settle(50);
    // The first record of the list is taken as the newest, which is why one is enough. A failed or
    // empty listing skips the edit shot.
    const Res<std::vector<T>> newest = apiOf(store).list<T>(ListReq{.limit = 1});
    if (newest.hasValue() && !newest.value()->empty()) {
        acts.update(newest.value()->front());
        settle(100);
        save(&app, u"form-"_s + name + u"-edit"_s);
        closeAllModals(store);
        settle(50);
    }
}

// Every record form of the demo company, and the file form on a sheet attached to its newest product.
void shootForms(Store& store, MainApp& app, const Screens::Save& save) {
    // Invoices and movements are left to shootListForms(), which also fills their item lists.
    shootForm<ProductModel>(store, app, u"product"_s, save);
    shootForm<VariantModel>(store, app, u"variant"_s, save);
    shootForm<MaterialModel>(store, app, u"material"_s, save);
    shootForm<VendorModel>(store, app, u"vendor"_s, save);
    shootForm<PersonModel>(store, app, u"person"_s, save);
    shootForm<AddressModel>(store, app, u"address"_s, save);
    shootForm<PaymentModel>(store, app, u"payment"_s, save);
    shootForm<BoxModel>(store, app, u"box"_s, save);

    Api& api = apiOf(store);
    const Res<std::vector<ProductModel>> products = api.list<ProductModel>(ListReq{.limit = 1});
    QTemporaryDir dir;
    const QString sheet = dir.filePath(u"care-sheet.pdf"_s);
    QFile out(sheet);
    // The file is opened last, after the product is known to exist, so nothing is written when
    // there is nothing to attach it to.
    if (!products.hasValue() || products.value()->empty() || !out.open(QIODevice::WriteOnly)) {
        return;
    }
    out.write("%PDF-1.4");
    // Closed before it is attached, so the bytes are on disk and not still in the buffer.
    out.close();
    FileModel file;
    file.path = sheet;
    file.entity = EntityModel(EntityKind::product);
    // The owner is named by kind and id together; the id comes from the listing above.
    file.entity->id = products.value()->front().id;
    const Res<FileModel> attached = api.addFile(file);
    if (attached.hasValue()) {
        FileActGen(store).update(*attached.value());
        settle(100);
        save(&app, u"form-file-edit"_s);
        closeAllModals(store);
        settle(50);
    }
}

// A drawn logo: a teal badge with the company's initials.
void addLogo(Api& api, const QString& company) {
    QTemporaryDir dir;
    // The folder is found by the company's name, so this must be the name the company is stored
    // under.
    const Res<QString> files = Paths::filesDir(company);
    if (!dir.isValid() || files.isErr()) {
        return;
    }
    // An alpha channel and a transparent fill keep the corners outside the rounded badge
    // see-through.
    QImage logo(240, 120, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xFF329986));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(logo.rect(), 24, 24);
    painter.setPen(Qt::white);
    QFont font(u"Nunito Sans"_s, 52, QFont::Bold);
    painter.setFont(font);
    painter.drawText(logo.rect(), Qt::AlignCenter, u"HG"_s);
    // Painting has to end before the image is saved; until then the painter still holds it.
    painter.end();
    const QString source = dir.filePath(u"logo.png"_s);
    FileModel file;
    file.path = source;
    // The drawing is first saved to the temporary folder and uploaded from there. That folder goes
    // when the function returns, so the upload must be finished by then.
    if (!logo.save(source) || api.uploadLogo(file, *files.value() + u"/logo.png"_s).isErr()) {
        logger().error(u"screens: the demo logo was not stored"_s);
    }
}

// Null when the window is showing another page, such as a dashboard.
HomeView* homeOf(MainApp& app) {
    return dynamic_cast<HomeView*>(app.navigator()->page());
}

// Takes null and then does nothing, not even wait, so callers can pass the result of a findChild()
// straight in. The short settle lets the click's effect show before the caller goes on.
void press(QWidget* button) {
    if (button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle(30);
    }
}

// Looks the tile up by name among those shown now; callers ask again for each use instead of
// keeping the pointer while the view changes.
CompanyTile* tileOf(MainApp& app, const QString& name) {
    HomeView* home = homeOf(app);
    if (!home) {
        return nullptr;
    }
    for (CompanyTile* tile : home->companies()->tiles()) {
        if (tile->name() == name) {
            return tile;
        }
    }
    return nullptr;
}

// Finds the field by its object name and types into the first line edit inside it. Real key events
// are sent, so the field reacts as it does to a user, and the text goes in at the cursor without
// clearing what is there. A missing form or field is passed over silently.
void type(QWidget* form, const QString& field, const QString& text) {
    if (auto* fld = form ? form->findChild<QWidget*>(field) : nullptr) {
        if (auto* line = fld->findChild<QLineEdit*>()) {
            QTest::keyClicks(line, text);
        }
    }
}

// The view as a help picture: at most 960 wide.
QImage picture(QWidget* view) {
    // The width is that of the grabbed image in device pixels: at a scale factor of 2, a view 600
    // wide gives 1200 and is scaled down to 960. Narrower pictures are left as they are, not
    // enlarged.
    const QImage shot = view->grab().toImage();
    return shot.width() > 960 ? shot.scaledToWidth(960, Qt::SmoothTransformation) : shot;
}

// A product dragged from its tile: the card and the modules that take it lit, then hovering over Boxes; then
// the drop dialog of an item list holding two records.
void shootDrag(Store& store, MainApp& app, CanvasViewer* canvas, const Screens::Save& save) {
    // The drag starts from the first visible product tile; without one, or without a Boxes module,
    // both drag shots and the drop dialog are left out.
    ModuleItem* tile = nullptr;
    EntityModule* boxes = nullptr;
    for (ModuleItem* item : canvas->frame()->findChildren<ModuleItem*>()) {
        if (item->spec().kind == EntityKind::product && item->isVisible()) {
            tile = item;
            break;
        }
    }
    for (EntityModule* module : canvas->frame()->findChildren<EntityModule*>()) {
        if (module->kind() == EntityKind::box) {
            boxes = module;
        }
    }
    if (!tile || !boxes) {
        return;
    }
    canvas->fitToWindow();
    settle(100);
    QWidget* viewport = canvas->viewport();
    // The widgets sit inside the canvas, which may be zoomed, so the tile's place is taken on the
    // screen and turned back into viewport coordinates. The mouse events go to the viewport, not
    // to the tile.
    QPoint at = viewport->mapFromGlobal(Tip::screenRect(tile->button()).center());
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    // Six small moves, 84 pixels right and 12 down in total, look like a real drag and go past
    // Qt's usual start distance of 10 pixels.
    for (int i = 0; i < 6; ++i) {
        at += QPoint(14, 2);
        QTest::mouseMove(viewport, at);
    }
    settle(250);
    save(&app, u"drag"_s);
    at = viewport->mapFromGlobal(Tip::screenRect(boxes).center());
    QTest::mouseMove(viewport, at);
    settle(250);
    save(&app, u"drag-hover"_s);
    // Released over the empty canvas beside the company's name: nothing is linked.
    at = viewport->mapFromGlobal(Tip::screenRect(canvas->frame()).topLeft()) + QPoint(600, 120);
    // The pointer leaves Boxes before the button goes up; a release while still over it would
    // count as a drop there.
    QTest::mouseMove(viewport, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    settle(250);

    const auto name = [](const AnyRecord& record) { return record.name(); };
    // The hold is kept in a local until the function ends; ignoring the returned value would
    // destroy it at once, before the drops below. A dropped record is reduced to its name, and the
    // result callback discards the names.
    const DropHold picker =
        store.notifier(dropModalProv)
            .showMultiple<QString>({{EntityKind::product, name}, {EntityKind::material, name}},
                                   [](const std::vector<QString>&) {}, {});
    int dropped = 0;
    for (ModuleItem* item : canvas->frame()->findChildren<ModuleItem*>()) {
        if (dropped < 3 &&
            (item->spec().kind == EntityKind::product || item->spec().kind == EntityKind::material)) {
            // The same record twice: the second is refused, and the dialog says so.
            if (const auto* source = item->button()->findChild<BtnDraggable*>()) {
                store.notifier(dropModalProv).drop(source->record());
                // Counts the drops. The first tile brings it to 1, the second to 2, which drops
                // the same record again and makes it 3, so the remaining tiles are passed over.
                if (++dropped == 2) {
                    store.notifier(dropModalProv).drop(source->record());
                    ++dropped;
                }
            }
        }
    }
    settle(200);
    save(&app, u"drop-dialog"_s);
    store.notifier(dropModalProv).close();
    settle(50);
}

// The first record of the kind in the open company, read whole (with its items).
template <EntityRecord T>
std::optional<T> firstOf(Api& api) {
    // Lists first and then reads the first entry by its id, because a caller that edits and stores
    // the record needs its items too. Nothing is returned when the listing fails or is empty.
    const Res<std::vector<T>> listed = api.list<T>(ListReq{});
    if (!listed.hasValue() || listed.value()->empty()) {
        return std::nullopt;
    }
    return api.get<T>(listed.value()->front().id.value_or(0)).value();
}

// The file strips on their own: a product's attachments (a document, a photo's thumbnail, a picture that no
// longer decodes and a text), an invoice's codes from the right end, and files from the file manager
// hovering over a drop target.
void shootFiles(Store& store, const Screens::Save& save) {
    Api& api = apiOf(store);
    const std::optional<ProductModel> product = firstOf<ProductModel>(api);
    const std::optional<InvoiceModel> invoice = firstOf<InvoiceModel>(api);
    QTemporaryDir dir;
    // Checks the ids as well as the records: the strips and the uploads address their owner by id.
    if (!product || !product->id || !invoice || !invoice->id || !dir.isValid()) {
        return;
    }
    // Returns the full path, ready to hand to an upload.
    const auto write = [&dir](const QString& name, const QByteArray& bytes) {
        QFile out(dir.filePath(name));
        if (out.open(QIODevice::WriteOnly)) {
            out.write(bytes);
        }
        return out.fileName();
    };
    const auto picture = [&dir](const QString& name, QSize size, QColor from, QColor to) {
        // A new QImage holds undefined pixels, so the gradient has to cover the whole rectangle.
        // The format has no alpha, which suits the JPEG written from it.
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient fill(0, 0, size.width(), size.height());
        fill.setColorAt(0, from);
        fill.setColorAt(1, to);
        painter.fillRect(image.rect(), fill);
        painter.end();
        image.save(dir.filePath(name));
        return dir.filePath(name);
    };
    const FileOwner owner{.kind = EntityKind::product, .id = *product->id};
    const FileOwner invoiceOwner{.kind = EntityKind::invoice, .id = *invoice->id};
    FileActGen acts(store);
    // The broken picture is a valid PNG at this point, so it is attached like any other; its
    // content is spoilt further down.
    acts.uploadAll(owner,
                   {write(u"notes.txt"_s, "Sand before oiling."),
                    picture(u"broken.png"_s, QSize(40, 40), Qt::gray, Qt::black),
                    picture(u"workshop.jpg"_s, QSize(1600, 1000), QColor(0xFF329986), QColor(0xFFFFCE74)),
                    write(u"assembly.pdf"_s, "%PDF-1.4")});
    acts.upload(invoiceOwner, write(u"payment-link.pdf"_s, "%PDF-1.4"), FileKind::code);
    acts.upload(invoiceOwner, picture(u"qr.png"_s, QSize(120, 120), Qt::black, QColor(0xFFA67DE8)),
                FileKind::code);
    // The copy of a picture that was damaged after it was attached.
    const Res<std::vector<FileModel>> attached = api.getFiles(ListReq{.id = owner.id, .limit = 0});
    // A failed listing falls back to an empty vector, and the loop then does nothing.
    for (const FileModel& file : attached.value().value_or(std::vector<FileModel>())) {
        if (file.path && file.path->endsWith(u"broken.png"_s)) {
            QFile spoilt(*file.path);
            // Truncating matters: without it the rest of the PNG could stay behind the seven bytes
            // written. This has to happen before the strips are built below, so that they meet the
            // damaged file.
            if (spoilt.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                spoilt.write("damaged");
            }
        }
    }

    // A window of its own, apart from the application's. It lives on the stack and, as their
    // parent, deletes the widgets added to its layout.
    QWidget host;
    host.resize(720, 260);
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);
    column->addWidget(new EntityFiles(store, owner.kind, owner.id));
    column->addWidget(new EntityCodes(store, invoiceOwner.id));
    auto* sample = new QWidget;
    sample->setFixedHeight(110);
    auto* rows = new QVBoxLayout(sample);
    rows->addWidget(Txt::label(store, u"Created"_s));
    rows->addWidget(Txt::label(store, u"Name"_s));
    auto* target = new FileDropTarget(store, sample, owner.kind, owner.id);
    column->addWidget(target);
    host.show();
    // The longer wait gives the strips time to load their files and thumbnails before the shot.
    settle(400);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(dir.filePath(u"notes.txt"_s))});
    // No real drag is running: the enter event is made by hand and sent straight to the target,
    // which then shows its hover state. The mime data is a local that must outlive the event,
    // because the event just points to it.
    QDragEnterEvent enter(target->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    settle(50);
    save(&host, u"files"_s);
    QDragLeaveEvent leave;
    // Ends the hover that was begun above; no drop is sent, so notes.txt is not attached a second
    // time.
    QCoreApplication::sendEvent(target, &leave);
}

// The invoice and movement forms of the demo company as the modules open them: a new one with a name and a
// row, and a stored one filled with its items.
void shootListForms(Store& store, MainApp& app, const Screens::Save& save) {
    Api& api = apiOf(store);
    // Opens a form through show, lets fill work on its body, then saves two pictures, the window
    // and the fields alone. An empty fill leaves the form as it opened.
    const auto shoot = [&](const std::function<void()>& show, const QString& name,
                           const std::function<void(QWidget*)>& fill) {
        show();
        settle(200);
        // The body is fetched after settling, when the panel has had time to take in the new form.
        QWidget* form = app.overlay()->modal(ModalKind::form)->body();
        if (form && fill) {
            fill(form);
            settle(100);
        }
        save(&app, name);
        // The fields whole, past the panel's scrolling: the item lists sit at the bottom.
        if (auto* view = dynamic_cast<BaseFormView*>(form)) {
            save(view->fieldsBox(), name + u"-fields"_s);
        }
        closeAllModals(store);
        settle(50);
    };
    const auto addRow = [](QWidget* form, const QString& list) {
        if (auto* field = form->findChild<QWidget*>(list)) {
            for (auto* button : field->findChildren<BtnBase*>()) {
                // Found by its caption, so a change of that text would leave the row out without
                // an error. Visibility is asked relative to the form, so a button scrolled out of
                // view still counts. The return after the press keeps it to one row.
                if (button->spec().text == u"Add"_s && button->isVisibleTo(form)) {
                    press(button);
                    return;
                }
            }
        }
    };
    shoot([&] { EntActs<InvoiceModel>(store).add(); }, u"form-invoice"_s,
          [&](QWidget* form) {
              type(form, u"name"_s, u"Autumn restock"_s);
              addRow(form, u"items"_s);
              addRow(form, u"charges"_s);
          });
    if (std::optional<InvoiceModel> invoice = firstOf<InvoiceModel>(api)) {
        // One charge by rate and one by fixed amount, so the form shows both sorts: 20 for the
        // tax, -2500 for the discount.
        ChargeItemModel tax;
        tax.name = u"VAT"_s;
        tax.rate = 20;
        ChargeItemModel discount;
        discount.name = u"Trade discount"_s;
        discount.amt = -2500;
        invoice->charges = std::vector{tax, discount};
        // Stored as well as shown: shootInfos() runs later and reads the invoice's charges from
        // the company, not from this copy.
        api.update<InvoiceModel>(*invoice);
        shoot([&] { EntActs<InvoiceModel>(store).update(*invoice); }, u"form-invoice-edit"_s, {});
    }
    shoot([&] { EntActs<MovementModel>(store).add(); }, u"form-movement"_s,
          [&](QWidget* form) {
              type(form, u"name"_s, u"Cushions to showroom"_s);
              addRow(form, u"items"_s);
          });
    if (std::optional<MovementModel> movement = firstOf<MovementModel>(api)) {
        std::vector<MovementItemModel> items;
        if (std::optional<ProductModel> product = firstOf<ProductModel>(api)) {
            // The row links to the product's inventory and carries the product's name as its
            // content.
            MovementItemModel batch;
            batch.link = product->inventory;
            batch.kind = EntityKind::product;
            batch.content = product->name;
            batch.qty = 6;
            items.push_back(batch);
        }
        if (std::optional<BoxModel> box = firstOf<BoxModel>(api)) {
            // The second row moves a box that already exists: it names the box as its origin and
            // takes quantity and inventory from it.
            MovementItemModel lot;
            lot.boxFrom = box;
            lot.link = box->inventory;
            lot.kind = EntityKind::box;
            lot.content = box->name;
            lot.qty = box->qty;
            items.push_back(lot);
        }
        movement->items = items;
        // Stored for the same reason as the invoice above: the movement's info panel, shot later,
        // shows these items.
        api.update<MovementModel>(*movement);
        shoot([&] { EntActs<MovementModel>(store).update(*movement); }, u"form-movement-edit"_s, {});
    }
}

// The info panel of the newest record of a kind, as info-{name}.
template <EntityRecord T>
void shootInfo(Store& store, MainApp& app, const QString& name, const Screens::Save& save) {
    // Without a record of the kind there is no shot, and the tour goes on.
    const Res<std::vector<T>> newest = apiOf(store).list<T>(ListReq{.limit = 1});
    if (!newest.hasValue() || newest.value()->empty()) {
        return;
    }
    EntActs<T>(store).info(newest.value()->front());
    settle(100);
    save(&app, u"info-"_s + name);
    closeAllModals(store);
    settle(50);
}

// Every kind's info panel on the demo company's records: the invoice with its line items and charges, the
// movement with its items; then the movement procured and the invoice archived.
void shootInfos(Store& store, MainApp& app, const Screens::Save& save) {
    shootInfo<ProductModel>(store, app, u"product"_s, save);
    shootInfo<VariantModel>(store, app, u"variant"_s, save);
    shootInfo<MaterialModel>(store, app, u"material"_s, save);
    shootInfo<VendorModel>(store, app, u"vendor"_s, save);
    shootInfo<PersonModel>(store, app, u"person"_s, save);
    shootInfo<AddressModel>(store, app, u"address"_s, save);
    shootInfo<InvoiceModel>(store, app, u"invoice"_s, save);
    shootInfo<PaymentModel>(store, app, u"payment"_s, save);
    shootInfo<BoxModel>(store, app, u"box"_s, save);
    shootInfo<MovementModel>(store, app, u"movement"_s, save);
    Api& api = apiOf(store);
    if (std::optional<InvoiceModel> invoice = firstOf<InvoiceModel>(api)) {
        // Archived after the ordinary invoice panel has been shot above; the other way round, both
        // pictures would show an archived invoice.
        api.archiveInvoice(*invoice);
        shootInfo<InvoiceModel>(store, app, u"invoice-archived"_s, save);
    }
    const std::optional<ProductModel> product = firstOf<ProductModel>(api);
    const std::optional<AddressModel> warehouse = firstOf<AddressModel>(api);
    if (product && warehouse) {
        // Delivered from a yard typed by hand into the company's own address: stock in.
        MovementModel movement = named<MovementModel>(u"Oak tables in"_s);
        // A typed address is stored as its text.
        movement.addrFrom = AddressModel();
        movement.addrFrom->info = u"Fjord Timber yard, gate 2"_s;
        movement.addrTo = warehouse;
        MovementItemModel item;
        // The link to the product's inventory ties the row to the stock that the movement adds to.
        item.link = product->inventory;
        item.kind = EntityKind::product;
        item.content = product->name;
        item.qty = 4;
        item.count = 2;
        item.no = u"OT-4"_s;
        movement.items = std::vector{item};
        if (std::optional<MovementModel> saved = added(api, movement)) {
            // Takes the stored copy, not the local record. The panel then shows this movement
            // because it is the one added last.
            api.procureMovement(*saved);
            shootInfo<MovementModel>(store, app, u"movement-procured"_s, save);
        }
    }
}

// The template editor of both documents, the invoice's data keys and the preview of the default invoice
// template (Typst from the PATH, as the application runs it).
void shootTemplates(Store& store, MainApp& app, const Screens::Save& save) {
    TemplateProv(store, DocKind::deliveryNote).showForm();
    settle(150);
    save(&app, u"template-delivery-note"_s);
    closeAllModals(store);
    settle(50);
    TemplateProv(store, DocKind::invoice).showForm();
    settle(150);
    save(&app, u"template-invoice"_s);
    // Opened while the invoice's template form stays up; the form is still needed below.
    TemplateForm::showInputs(store, DocKind::invoice);
    settle(100);
    save(&app, u"template-inputs"_s);
    // The preview is made from the open form's own state, so the form must not be closed before
    // previewArg() has been read.
    auto* form = dynamic_cast<TemplateForm*>(app.overlay()->modal(ModalKind::form)->body());
    if (form) {
        TemplateForm::showPreview(store, form->previewArg());
        QElapsedTimer rendering;
        rendering.start();
        // Rendering takes an unknown time, so this polls every 50 ms until the preview has pages
        // or shows an error, stopping early if the panel goes and giving up after 30 seconds.
        // Whatever is on screen then is what gets saved.
        while (store.read(modalProv(ModalKind::info)).status == ModalStatus::shown &&
               rendering.elapsed() < 30000) {
            // Fetched anew on each pass, as the panel's body can change while events run.
            auto* preview = dynamic_cast<TemplatePreview*>(app.overlay()->modal(ModalKind::info)->body());
            if (!preview || !preview->pages().isEmpty() || dynamic_cast<ErrorText*>(preview->shown())) {
                break;
            }
            settle(50);
        }
        settle(100);
        save(&app, u"template-preview"_s);
    }
    closeAllModals(store);
    settle(50);
}

// The import panel over a spreadsheet of people, one row refused and a vendor to be made.
void shootImport(Store& store, MainApp& app, const Screens::Save& save) {
    // Lands in the temporary home folder, as shootApp() has changed HOME by now; called on its
    // own, this would write into the user's real one.
    const QString path = QDir::homePath() + u"/people.csv"_s;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    // Four rows under a header. The first has a line break inside a quoted cell, the third has no
    // name and is the refused one, and two rows share a vendor that seedDemo() did not create.
    file.write("Name,Vendor,Info,Note\r\n"
               "Jane Doe,Northwind Supply,\"Accounts\njane@northwind.example\",Prefers email\r\n"
               "John Roe,Northwind Supply,Sales,\r\n"
               ",Harbour Freight,Dispatch,\r\n"
               "Front desk,,Reception,\r\n");
    file.close();
    store.notifier(modalProv(ModalKind::form))
        .show(std::make_shared<ImportBody>(EntityKind::person, path), Icon(ImportPanel::importIcon),
              ImportPanel::title(EntityKind::person));
    // Reading the sheet goes on while events run: at most 100 passes of 20 ms, about 2 seconds,
    // until the panel has a plan.
    for (int i = 0; i < 100; ++i) {
        auto* panel = dynamic_cast<ImportPanel*>(app.overlay()->modal(ModalKind::form)->body());
        if (!panel || panel->plan()) {
            break;
        }
        settle(20);
    }
    settle(100);
    save(&app, u"import"_s);
    closeAllModals(store);
    settle(50);
}

// The demo company's dashboard, a data view, the settings panel and the date picker over it.
void shootDashboard(Store& store, MainApp& app, const CompanyModel& company, bool dark,
                    const Screens::Save& save) {
    Api& api = apiOf(store);
    // The records go in with the company opened directly, and it is closed again before the window
    // enters it, so the dashboard starts on complete data. If opening fails, the company is still
    // entered, just without demo records.
    if (api.loadCompany(company).isOk()) {
        seedDemo(api);
        addLogo(api, company.name.value_or(QString()));
        api.unloadCompany();
    }
    app.enterCompany(company);
    settle(300);
    // Entering reads the company's own settings; the shots of each pass keep to that pass's brightness.
    store.notifier(settingsProv).setThemeKind(dark ? ThemeKind::dark : ThemeKind::light);
    settle(200);
    save(&app, u"dashboard"_s);
    if (auto* view = dynamic_cast<DashboardView*>(app.navigator()->page()); view && view->canvas()) {
        // The whole canvas at once, as zooming out shows it.
        CanvasViewer* canvas = view->canvas();
        const QSizeF frame = canvas->frame()->size();
        // The smaller ratio makes both directions fit: a canvas of 1000 by 700 over a frame of
        // 2000 by 2000 gives 0.5 and 0.35, so 0.35 is used.
        canvas->zoomTo(qMin(canvas->width() / frame.width(), canvas->height() / frame.height()),
                       QPointF(0, 0));
        settle(100);
        save(&app, u"dashboard-overview"_s);
        // Back to full size first, so that the search bar is shot at its normal scale.
        canvas->zoomTo(1, QPointF(0, 0));
        // A module's search bar, open.
        if (auto* toggle = canvas->frame()->findChild<SearchToggle*>()) {
            press(toggle->button());
            settle(100);
            save(&app, u"search"_s);
            // The same button closes the search again, so that the drag shots begin without it.
            press(toggle->button());
            settle(50);
        }
        shootDrag(store, app, canvas, save);
    }

    // The page and its canvas are looked up again instead of being carried over from the drag.
    if (auto* view = dynamic_cast<DashboardView*>(app.navigator()->page()); view && view->canvas()) {
        // The open company's form with its details for invoices.
        if (auto* header = view->canvas()->frame()->findChild<CompanyHeader*>()) {
            press(header->findChild<QWidget*>(u"editCompany"_s));
            settle(150);
            save(&app, u"company-form-details"_s);
            closeAllModals(store);
            settle(50);
        }
    }

    DataItems::open(store, EntityKind::invoice);
    settle(200);
    save(&app, u"data-view"_s);
    closeAllModals(store);
    settle(50);

    // The order counts here: shootListForms() stores the charges and movement items that
    // shootInfos() then shows, and shootInfos() ends by archiving an invoice.
    shootListForms(store, app, save);
    shootInfos(store, app, save);
    shootTemplates(store, app, save);
    shootImport(store, app, save);

    DashboardView::toggleSettings(store);
    settle(100);
    save(&app, u"settings"_s);
    // The settings panel has its own shown state beside the modal kinds, so it is switched back
    // through its own notifier.
    store.notifier(settingsModalProv).toggle();
    settle(50);

    // The callback ignores the chosen date: the picker is opened for its picture alone.
    store.notifier(modalProv(ModalKind::date))
        .showDate(
            QDateTime::currentDateTime(), {}, [](const std::optional<QDateTime>&) {}, true);
    settle(100);
    save(&app, u"date-picker"_s);
    closeAllModals(store);

    shootForms(store, app, save);
    shootFiles(store, save);

    // The company is left before the caller destroys the window.
    app.leaveCompany();
    settle(50);
}

} // namespace

namespace Screens {

void shootApp(Store& store, const Save& save,
              const std::function<bool(const QImage&, const QString&)>& savePicture) {
    // Read before a company is entered, because entering brings in that company's own settings;
    // shootDashboard() sets this brightness again afterwards.
    const bool dark = store.read(themeProv).isDark;
    // A Documents folder of its own, so the demo companies never land among the user's.
    QTemporaryDir home;
    // The old values are kept so they can be put back at the end. XDG_DOCUMENTS_DIR is cleared as
    // well, since it could name a Documents folder outside the temporary home.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    const QByteArray oldDocs = qgetenv("XDG_DOCUMENTS_DIR");
    qunsetenv("XDG_DOCUMENTS_DIR");

    // Seeding has to follow the change of HOME, or the companies would be created in the user's
    // own folder.
    seed(store, u"Harbour Goods"_s, u"Harbour Goods Ltd"_s, u"£"_s);
    seed(store, u"Oak & Iron Workshop"_s, u"Oak and Iron Workshop LLP"_s, u"€"_s);
    seed(store, u"Blue Fern Textiles"_s, u"Blue Fern Textiles Inc."_s, u"$"_s);
    seed(store, u"Northwind Ceramics"_s, u"Northwind Ceramics GmbH"_s, u"€"_s);
    seed(store, u"Saltmarsh Provisions"_s, u"Saltmarsh Provisions Co."_s, u"$"_s);

    Licenses::addLicenses();
    // Set before anything asks the version server, which answers with this value. A version that
    // the program has already set is kept.
    if (QCoreApplication::applicationVersion().isEmpty()) {
        QCoreApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
    }
    // Declared outside the window's block, so it outlives the window and can answer for as long as
    // the window may ask.
    VersionServer server;
    store.notifier(versionSourceProv).set(VersionSource{server.url(), std::chrono::milliseconds(3000)});
    {
        MainApp app(store);
        app.resize(1100, 760);
        app.show();
        settle(300);
        save(&app, u"home"_s);
        HomeView* homeView = homeOf(app);
        if (homeView) {
            // Just the list of companies, not the whole window, is taken as the help picture.
            savePicture(picture(homeView->companies()), u"help-0"_s);
        }

        press(homeView ? homeView->findChild<QWidget*>(u"add"_s) : nullptr);
        // The press has already settled, so the form is in its panel by now. Should it be missing,
        // type() accepts the null and the tour goes on.
        auto* form = dynamic_cast<BaseFormView*>(app.overlay()->modal(ModalKind::form)->body());
        type(form, u"name"_s, u"Juniper Tea House"_s);
        type(form, u"legalName"_s, u"Juniper Tea House Ltd"_s);
        type(form, u"currSym"_s, u"$"_s);
        type(form, u"currMu"_s, u"2"_s);
        settle(50);
        savePicture(picture(app.overlay()->modal(ModalKind::form)), u"help-1"_s);
        closeAllModals(store);
        settle(50);

        press(homeView ? homeView->findChild<QWidget*>(u"add"_s) : nullptr);
        // Fetched again: the earlier form went with closeAllModals(), and its pointer must not be
        // used any more.
        form = dynamic_cast<BaseFormView*>(app.overlay()->modal(ModalKind::form)->body());
        // Just this one field is filled and the name stays empty, so that submitting brings up the
        // form's error messages.
        type(form, u"currMu"_s, u"7"_s);
        press(form ? form->submitButton() : nullptr);
        save(&app, u"company-form-error"_s);
        savePicture(picture(app.overlay()->modal(ModalKind::form)), u"help-2"_s);
        closeAllModals(store);
        settle(50);

        if (CompanyTile* tile = tileOf(app, u"Blue Fern Textiles"_s)) {
            CompanyActs::edit(store, tile->company());
            settle(50);
            save(&app, u"company-form-rename"_s);
            closeAllModals(store);
            CompanyActs::del(store, 0, tile->company());
            settle(300);
            save(&app, u"company-delete"_s);
            closeAllModals(store);
        }
        settle(50);

        if (CompanyTile* tile = tileOf(app, u"Harbour Goods"_s)) {
            QTest::mouseClick(tile->button(), Qt::RightButton, {}, tile->button()->rect().center());
            settle(50);
            save(&app, u"company-menu"_s);
            // The context menu is hidden through its own notifier, menuProv.
            store.notifier(menuProv).hide();
        }

        HelpModal::toggle(store);
        settle(100);
        save(&app, u"help"_s);
        closeAllModals(store);
        settle(50);

        app.showLicenses();
        settle(100);
        // The licences are a separate window: it is saved in place of the application's and has to
        // be closed by itself.
        if (QWidget* page = app.licensePage()) {
            save(page, u"licenses"_s);
            page->close();
        }
        settle(50);

        if (CompanyTile* tile = tileOf(app, u"Harbour Goods"_s)) {
            shootDashboard(store, app, tile->company(), dark, save);
        }
    }
    // Runs after the block above has destroyed the window. HOME is put back later still, so the
    // window's own clean-up finds the temporary folder.
    store.notifier(platformProv).set(nullptr);
    qputenv("HOME", oldHome);
    // Set again just when it had a value before; otherwise it stays unset, as it was.
    if (!oldDocs.isEmpty()) {
        qputenv("XDG_DOCUMENTS_DIR", oldDocs);
    }
}

} // namespace Screens
