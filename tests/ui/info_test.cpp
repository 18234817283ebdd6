/*
 * Drives the record panels of the info slot through real widgets: a test stores a record, opens
 * its panel, and checks the rows, colours, tables and buttons, or presses a button and follows the
 * change. Records go through add() before open(), because the panel shows the stored record and
 * not the copy handed to it. The store and the overlay are shared by all helpers, and those that
 * act on the panel end in settle() so that the widgets have caught up before anything is compared.
 * Actions that ask first need confirm() before their effect can be checked. Some tests also hold
 * watches on tiles and lists, to prove that a change made in the panel reaches them.
 */
#include "io/fake_platform.h"
#include "state/api_noti.h"
#include "state/ent_acts.h"
#include "state/ent_list_notifier.h"
#include "state/info_acts.h"
#include "state/kind_dispatch.h"
#include "support/entered_company.h"
#include "ui/base/txt.h"
#include "ui/base/txt_box.h"
#include "ui/dashboard/data/data_item.h"
#include "ui/dashboard/data/data_item_list.h"
#include "ui/dashboard/data/data_items.h"
#include "ui/files/entity_files.h"
#include "ui/forms/form_views.h"
#include "ui/info/ent_infos.h"
#include "ui/info/entity_info.h"
#include "ui/info/info_table.h"
#include "ui/info/invoice_info.h"
#include "ui/modal/confirmation_alert.h"
#include "ui/modal/menu_overlay_portal.h"
#include "ui/modal/modal.h"
#include "ui/window_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

/*
 * The modal layer over a new company entered through the state layer (left and deleted after each test), with
 * the forms, the info panels and the data view registered.
 */
class InfoTest : public CompanyWindowTest {
protected:
    // The base window comes first because the registrations use its store and overlay. The views
    // have to be registered before a test opens a modal, since a body is shown by the view
    // registered for it. WindowTest::SetUp is called by name, and the company is entered last
    // under this fixture's own name.
    void SetUp() override {
        WindowTest::SetUp();
        FormViews::registerViews(store, overlay->bodyViews());
        EntInfos::registerViews(store, overlay->bodyViews());
        DataItems::registerView(overlay->bodyViews());
        enter(u"Info Company"_s);
    }

    // Reads the stored state of a record by its id. A record without an id is looked up as 0, and
    // one that isn't found comes back as an empty T, so a test sees blank fields instead of a
    // failure here.
    template <EntityRecord T>
    T get(const T& record) {
        return apiOf(store).get<T>(record.id.value_or(0)).value().value_or(T{});
    }
    // Sets just the name and leaves the other fields at their defaults. The record has no id until
    // add() returns the stored one.
    template <typename T>
    static T named(const QString& name) {
        T record;
        record.name = name;
        return record;
    }

    // Opens the record's panel as its tile does; the panel shown in the info slot.
    template <EntityRecord T>
    EntityInfoBase* open(const T& record) {
        // Goes through the same state action as the interface, so slot, title and body are set up
        // together. The panel exists only once settle() has run, and the result is null if the
        // body isn't an info panel.
        EntActs<T>(store).info(record);
        settle();
        return panel();
    }
    EntityInfoBase* panel() { return dynamic_cast<EntityInfoBase*>(overlay->modal(ModalKind::info)->body()); }

    static void click(QWidget* button) {
        // A failed ASSERT leaves only this helper, not the test that called it. Asking for a
        // missing action therefore records a failure without pressing a null button, and the test
        // runs on.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
    }
    // Presses the confirmation's button and waits for the alert to close.
    void confirm() {
        // Needs an open confirmation: the cast gives null for an alert with another body, and the
        // helper then stops before pressing anything.
        auto* confirmation = dynamic_cast<ConfirmationAlert*>(overlay->modal(ModalKind::alert)->body());
        ASSERT_NE(confirmation, nullptr);
        click(confirmation->confirmButton());
        // The confirmed action may end later than the click, so the alert's state is polled for up
        // to two seconds. An action that fails keeps the alert open and ends in a failure here.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return store.read(modalProv(ModalKind::alert)).status == ModalStatus::closed; }, 2000));
        settle();
    }
    static QString valueText(EntityInfoBase* info, const QString& label) {
        auto* txt = dynamic_cast<Txt*>(info->rowValue(label));
        return txt ? txt->text() : u"<none>"_s;
    }
    // The record's actions, without the buttons of its attachment and code strips.
    static QStringList actions(EntityInfoBase* info) {
        QStringList out;
        for (BtnBase* button : info->shown()->findChildren<BtnBase*>()) {
            bool strip = false;
            // Climbs from the button to the top of its parents and stops at the first file or code
            // strip. Checking just the direct parent would miss buttons nested deeper inside a
            // strip.
            for (QWidget* up = button->parentWidget(); up && !strip; up = up->parentWidget()) {
                strip = qobject_cast<EntityFiles*>(up) || qobject_cast<EntityCodes*>(up);
            }
            if (!strip) {
                out << button->spec().text;
            }
        }
        return out;
    }

    // An incoming movement of five of a product to an address of the company's own.
    MovementModel incoming(const ProductModel& product) {
        AddressModel from = named<AddressModel>(u"Supplier yard"_s);
        // The destination goes through add() and the supplier's address doesn't: it travels inside
        // the movement without being stored first. This is what sets the company's own address
        // apart from the foreign one.
        const AddressModel to = add(named<AddressModel>(u"Warehouse"_s));
        MovementModel movement = named<MovementModel>(u"Restock"_s);
        movement.addrFrom = from;
        movement.addrTo = to;
        MovementItemModel item;
        // The product is read again so that the item links to the inventory as stored. Procuring
        // raises the stock of this inventory, which the tests check afterwards.
        item.link = get(product).inventory;
        item.kind = EntityKind::product;
        item.content = product.name;
        item.qty = 5;
        movement.items = std::vector{item};
        return add(movement);
    }
};

TEST_F(InfoTest, RowsShowLowStockInRedAndAnUntrackedBox) {
    ProductModel product = named<ProductModel>(u"Chair"_s);
    product.inventory = InventoryModel();
    // The new inventory holds 0 and warns at 3, so the product is low on stock from the start.
    // Only the "In Stock" label turns to the error colour; the label of the warning level keeps
    // the normal one.
    product.inventory->warnQty = 3;
    product = add(product);
    EntityInfoBase* info = open(product);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->rowLabels(),
              (QStringList{u"Created"_s, u"Name"_s, u"In Stock"_s, u"Warn Stock Level"_s}));
    EXPECT_EQ(valueText(info, u"In Stock"_s), u"0"_s);
    auto* label = dynamic_cast<Txt*>(info->rowLabel(u"In Stock"_s));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textStyle().color, theme().shown(Colors::error));
    EXPECT_EQ(dynamic_cast<Txt*>(info->rowLabel(u"Warn Stock Level"_s))->textStyle().color,
              theme().textLabel.color);

    // No inventory is involved here, so the box has no place to name and its row reads "Not
    // Tracked". The quantity 2.5 also shows that fractions aren't cut off.
    BoxModel box = named<BoxModel>(u"Pallet"_s);
    box.qty = 2.5;
    box = add(box);
    info = open(box);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->rowLabels(), (QStringList{u"Created"_s, u"Content"_s, u"Total Qty"_s, u"Located At"_s}));
    EXPECT_EQ(valueText(info, u"Content"_s), u"Pallet"_s);
    EXPECT_EQ(valueText(info, u"Total Qty"_s), u"2.5"_s);
    EXPECT_EQ(valueText(info, u"Located At"_s), u"Not Tracked"_s);
}

TEST_F(InfoTest, AnArchivedInvoiceShowsArchivedFirstAndOffersNeitherArchiveNorEdit) {
    InvoiceModel invoice = named<InvoiceModel>(u"Spring"_s);
    invoice.flow = FlowKind::incoming;
    invoice.no = u"INV-1"_s;
    invoice = add(invoice);
    // Archived through the API, behind the panel's back. The local invoice stays as it was before,
    // so the "Archived" row checked below can come only from the stored record.
    const Res<InvoiceModel> archived = apiOf(store).archiveInvoice(get(invoice));
    ASSERT_TRUE(archived.hasValue()) << archived.errorText().toStdString();
    EntityInfoBase* info = open(invoice);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->rowLabels(),
              (QStringList{u"Created"_s, u"Name"_s, u"Archived"_s, u"Issued By"_s, u"Invoice Number"_s}));
    EXPECT_EQ(valueText(info, u"Issued By"_s), u"Own"_s);
    EXPECT_EQ(actions(info), (QStringList{u"Export CSV"_s, u"Export PDF"_s}));
}

// An invoice's issue and due dates are picked without a time of day, so none is shown ("12:00 AM").
TEST_F(InfoTest, DateOnlyFieldsShowTheDateWithoutATime) {
    InvoiceModel invoice = named<InvoiceModel>(u"Dated"_s);
    // Midnight stands for "no time given". The expected text puts the day before the month: 3
    // February 2025 reads 3/2/2025.
    invoice.date = QDateTime(QDate(2025, 2, 3), QTime(0, 0));
    invoice.due = QDateTime(QDate(2025, 3, 5), QTime(0, 0));
    invoice = add(invoice);
    EntityInfoBase* info = open(invoice);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(valueText(info, u"Issue Date"_s), u"Monday 3/2/2025"_s);
    EXPECT_EQ(valueText(info, u"Due Date"_s), u"Wednesday 5/3/2025"_s);
}

TEST_F(InfoTest, ChargesWithoutLinesShowTheHintTheChargesAndTheTotalButNoSubtotal) {
    InvoiceModel invoice = named<InvoiceModel>(u"Fees"_s);
    ChargeItemModel fee = named<ChargeItemModel>(u"Handling"_s);
    // Amounts are whole numbers of hundredths: 1250 shows as 12.50.
    fee.amt = 1250;
    ChargeItemModel tax = named<ChargeItemModel>(u"VAT"_s);
    // A rate is a percentage of the lines' subtotal, not of the other charges. With no lines, 20%
    // of 0 gives 0.00, where 20% of the fee would have given 2.50.
    tax.rate = 20;
    invoice.charges = std::vector{fee, tax};
    invoice = add(invoice);
    EntityInfoBase* info = open(invoice);
    ASSERT_NE(info, nullptr);
    QStringList texts;
    for (Txt* txt : info->shown()->findChildren<Txt*>()) {
        texts << txt->text();
    }
    EXPECT_TRUE(texts.contains(InvoiceInfo::noItemsHint()));
    QStringList tables;
    // The tables are found in the order they were added to the panel, which the expected list
    // relies on. Neither a table of lines nor a subtotal may appear.
    for (InfoTable* table : info->shown()->findChildren<InfoTable*>()) {
        tables << table->accessibleName();
    }
    EXPECT_EQ(tables, (QStringList{u"Charges"_s, u"Total"_s}));
    // findChild returns the first match, which is the charges table according to the names just
    // checked. Column 4 holds the label and column 5 the amount.
    auto* charges = info->shown()->findChild<InfoTable*>();
    ASSERT_EQ(charges->rowCount(), 2);
    EXPECT_EQ(charges->cell(0, 4)->text, u"Handling"_s);
    EXPECT_EQ(charges->cell(1, 4)->text, u"VAT (20%)"_s);
    // The rate applies to a subtotal of 0, and the zero shows.
    EXPECT_EQ(charges->cell(1, 5)->text, u"0.00"_s);
    EXPECT_EQ(charges->accessibleDescription(), u"Handling, 12.50\nVAT (20%), 0.00"_s);
}

TEST_F(InfoTest, LineItemsTableStripesRowsAndComputesLineTotals) {
    InvoiceModel invoice = named<InvoiceModel>(u"Order"_s);
    std::vector<LineItemModel> lines;
    for (int i = 0; i < 3; ++i) {
        LineItemModel line = named<LineItemModel>(u"Line %1"_s.arg(i + 1));
        // Each line is 19.99 × 2.5 = 49.975, shown as 49.98. The subtotal adds the rounded lines,
        // 3 × 49.98 = 149.94; rounding after adding would give 149.93. The discount of 10.00 then
        // leaves 139.94.
        line.price = 1999;
        line.qty = 2.5;
        lines.push_back(line);
    }
    invoice.items = lines;
    ChargeItemModel discount = named<ChargeItemModel>(u"Discount"_s);
    discount.amt = -1000;
    invoice.charges = std::vector{discount};
    invoice = add(invoice);
    EntityInfoBase* info = open(invoice);
    ASSERT_NE(info, nullptr);
    const QList<InfoTable*> tables = info->shown()->findChildren<InfoTable*>();
    // In order: the lines, the subtotal, the charges and the total. The indexes used below depend
    // on this order, so a new table in between shifts them.
    ASSERT_EQ(tables.size(), 4);
    InfoTable* items = tables.front();
    ASSERT_EQ(items->rowCount(), 3);
    EXPECT_TRUE(items->hasHeader());
    EXPECT_EQ(items->cell(2, 1)->text, u"3"_s);
    EXPECT_EQ(items->cell(0, 3)->text, u"2.5"_s);
    EXPECT_EQ(items->cell(0, 5)->text, u"49.98"_s);
    EXPECT_EQ(items->cell(0, 0)->icon, std::optional<Icon>(InvoiceInfo::caretRight));
    // The stripe starts on the first row and skips every second one, whose background is fully
    // transparent rather than a colour of its own.
    EXPECT_EQ(items->rowBackground(0), toQColor(theme().hover));
    EXPECT_EQ(items->rowBackground(1).alpha(), 0);
    EXPECT_EQ(items->rowBackground(2), toQColor(theme().hover));
    EXPECT_EQ(items->cellColor(*items->cell(0, 5)), toQColor(theme().shown(Colors::success)));
    EXPECT_EQ(tables.at(1)->accessibleName(), u"Subtotal"_s);
    EXPECT_EQ(tables.at(1)->cell(0, 5)->text, u"149.94"_s);
    // Amounts are coloured by sign: the negative discount gets the error colour, the positive line
    // total above the success colour.
    EXPECT_EQ(tables.at(2)->cellColor(*tables.at(2)->cell(0, 5)), toQColor(theme().shown(Colors::error)));
    EXPECT_EQ(tables.at(3)->cell(0, 5)->text, u"139.94"_s);
}

TEST_F(InfoTest, ArchivingFromThePanelShowsArchivedWithoutEditAtOnce) {
    InvoiceModel invoice = named<InvoiceModel>(u"Summer"_s);
    invoice = add(invoice);
    // Watched before the panel opens, as a tile on screen would be, so that the last check on it
    // proves the archiving reached the tile without a reload by the test.
    Watch<EntItemNoti<InvoiceModel>> tile = store.watch(itemProv<InvoiceModel>(invoice));
    EntityInfoBase* info = open(invoice);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(actions(info), (QStringList{u"Edit"_s, u"Export CSV"_s, u"Export PDF"_s, u"Archive"_s}));
    click(info->action(u"Archive"_s));
    EXPECT_EQ(store.read(modalProv(ModalKind::alert)).title, u"Archive Invoice [Summer] ?"_s);
    confirm();
    // The panel has to be refreshed in place. If it were replaced, the info pointer used below
    // would belong to the old one.
    ASSERT_EQ(panel(), info);
    EXPECT_TRUE(info->rowLabels().contains(u"Archived"_s));
    EXPECT_EQ(actions(info), (QStringList{u"Export CSV"_s, u"Export PDF"_s}));
    EXPECT_TRUE(tile.value().arch.has_value());

    // The lines export writes where the save dialog says.
    const QString csv = QDir::homePath() + u"/summer.csv"_s;
    // The fake platform answers the save dialog with this path, so it has to be set before the
    // button is pressed.
    platform.m_save = csv;
    click(info->action(u"Export CSV"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(csv); }, 5000));
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Trimming drops the newline at the end of the file, which would otherwise count as an extra
    // empty row.
    const QList<QByteArray> rows = written.readAll().trimmed().split('\n');
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows.front().startsWith("No.,Name,Qty,")) << rows.front().toStdString();
    EXPECT_TRUE(rows.back().contains("Total")) << rows.back().toStdString();
    EXPECT_EQ(store.read(modalProv(ModalKind::alert)).status, ModalStatus::closed);
}

TEST_F(InfoTest, ProcuringFromThePanelMovesStockAndReloadsTheBoxesAndTheItemsTiles) {
    const ProductModel product = add(named<ProductModel>(u"Lamp"_s));
    const MovementModel movement = incoming(product);
    // The list is watched while still empty, so the box found in it later must have come from
    // procuring.
    Watch<EntListNotifier<BoxModel>> boxes = store.watch(listProv<BoxModel>);
    ASSERT_TRUE(boxes->list()->items.empty());
    Watch<EntItemNoti<MovementModel>> tile = store.watch(itemProv<MovementModel>(movement));
    // The product's tile, as its module shows it.
    Watch<EntItemNoti<ProductModel>> productTile = store.watch(itemProv<ProductModel>(product));
    EntityInfoBase* info = open(movement);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(actions(info), (QStringList{u"Edit"_s, u"Ship"_s, u"Procure"_s, u"Export"_s}));
    EXPECT_EQ(valueText(info, u"Status"_s), u"Pending"_s);

    // Shipping can be undone with "Pending" and takes effect at once, without a question.
    // Procuring below is final and asks first.
    click(info->action(u"Ship"_s));
    EXPECT_EQ(actions(info), (QStringList{u"Edit"_s, u"Pending"_s, u"Procure"_s, u"Export"_s}));
    EXPECT_EQ(valueText(info, u"Status"_s), u"Shipping"_s);
    EXPECT_NE(info->rowValue(u"Shipped At"_s), nullptr);
    EXPECT_EQ(tile.value().status, MovementStatus::shipping);

    click(info->action(u"Procure"_s));
    EXPECT_EQ(store.read(modalProv(ModalKind::alert)).title, InfoActs::procureTitle());
    confirm();
    // Once procured, the movement can no longer be edited or change its status, so only the export
    // is left.
    EXPECT_EQ(actions(info), (QStringList{u"Export"_s}));
    EXPECT_EQ(valueText(info, u"Status"_s), u"Procured"_s);
    EXPECT_EQ(tile.value().status, MovementStatus::procured);
    // The five units show up in three places: a new box of 5, the stored inventory raised from 0
    // to 5, and the product's tile, which must reload although it was the movement that changed.
    ASSERT_EQ(boxes->list()->items.size(), 1u);
    EXPECT_EQ(boxes->list()->items.front().qty, 5.0);
    EXPECT_EQ(get(product).inventory->qty, 5.0);
    ASSERT_TRUE(productTile.value().inventory.has_value());
    EXPECT_EQ(productTile.value().inventory->qty, 5.0) << "the tile shows the new stock";
    EXPECT_EQ(productTile.value().name, u"Lamp"_s);

    // The delivery note is typeset and opened.
    const QString pdf = QDir::homePath() + u"/restock.pdf"_s;
    platform.m_save = pdf;
    click(info->action(u"Export"_s));
    // Typesetting runs in the background, hence the long limit. Opening the file is the last step,
    // so waiting for it also means the file is written. On a timeout the alert's error is printed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !platform.m_opened.isEmpty(); }, 30000))
        << store.read(modalProv(ModalKind::alert)).errMsg.value_or(QString()).toStdString();
    EXPECT_EQ(platform.m_opened, QList<QUrl>{QUrl::fromLocalFile(pdf)});
    QFile note(pdf);
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    // A PDF file starts with these five bytes, which is enough to tell it from an empty or broken
    // file.
    EXPECT_TRUE(note.read(5) == "%PDF-");
}

TEST_F(InfoTest, AStatusChangeRefusedByTheRulesShowsItsMessageAndTheStoredRecord) {
    const MovementModel movement = incoming(add(named<ProductModel>(u"Vase"_s)));
    EntityInfoBase* info = open(movement);
    ASSERT_NE(info, nullptr);
    // Procured elsewhere while the panel still offers Ship.
    ASSERT_TRUE(apiOf(store).procureMovement(get(movement)).isOk());
    click(info->action(u"Ship"_s));
    const ModalState alert = store.read(modalProv(ModalKind::alert));
    EXPECT_EQ(alert.status, ModalStatus::shown);
    EXPECT_EQ(alert.title, u"Error"_s);
    EXPECT_EQ(alert.errMsg, u"Procured movements can't be edited."_s);
    // The refusal also makes the panel load the record again: it had offered Ship for a pending
    // movement and now shows the procured one.
    EXPECT_EQ(valueText(info, u"Status"_s), u"Procured"_s);
    EXPECT_EQ(actions(info), (QStringList{u"Export"_s}));
}

TEST_F(InfoTest, ADeletedRecordShowsTheNotFoundMessage) {
    const VendorModel vendor = add(named<VendorModel>(u"Acme"_s));
    EntityInfoBase* info = open(vendor);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->rowLabels(), (QStringList{u"Created"_s, u"Name"_s}));
    // Only asks for confirmation; the record is gone after confirm().
    EntActs<VendorModel>(store).del(0, vendor);
    settle();
    confirm();
    auto* message = dynamic_cast<TxtMsg*>(info->shown());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->txt()->text(), EntityInfoBase::notFoundMsg());

    // Opened afresh on a record that is gone.
    closeAllModals(store);
    settle();
    info = open(vendor);
    ASSERT_NE(info, nullptr);
    EXPECT_NE(dynamic_cast<TxtMsg*>(info->shown()), nullptr);
}

TEST_F(InfoTest, TheSlotTitleFollowsARenameButNotAnotherRecordsPanel) {
    VendorModel vendor = add(named<VendorModel>(u"Acme"_s));
    const VendorModel other = add(named<VendorModel>(u"Birch"_s));
    ASSERT_NE(open(vendor), nullptr);
    EXPECT_EQ(store.read(modalProv(ModalKind::info)).title, u"Acme"_s);
    vendor.name = u"Acme Ltd"_s;
    // The API writes the new name without telling the panel. invalidateInfos makes open panels
    // load again, and the title follows from that.
    ASSERT_TRUE(apiOf(store).update(vendor).hasValue());
    invalidateInfos(store);
    settle();
    EXPECT_EQ(store.read(modalProv(ModalKind::info)).title, u"Acme Ltd"_s);

    // The replaced panel, not yet deleted, leaves the new one's title alone.
    EntityInfoBase* first = panel();
    ASSERT_NE(open(other), nullptr);
    ASSERT_NE(panel(), first);
    // Had the replaced panel answered this reload by setting its own title, the slot would read
    // "Acme Ltd" again instead of "Birch".
    invalidateInfos(store);
    settle();
    EXPECT_EQ(store.read(modalProv(ModalKind::info)).title, u"Birch"_s);
}

TEST_F(InfoTest, InfoInTheDataRowMenuOpensThePanel) {
    PaymentModel payment = named<PaymentModel>(u"Deposit"_s);
    payment.amt = -5000;
    add(payment);
    DataItems::open(store, EntityKind::payment);
    settle();
    auto* view = dynamic_cast<DataItems*>(overlay->modal(ModalKind::data)->body());
    ASSERT_NE(view, nullptr);
    // value(0) gives null for an empty list, where indexing would be out of bounds, so a missing
    // row fails at the check below.
    DataItem* row = view->list()->shownRows().value(0);
    ASSERT_NE(row, nullptr);
    click(row->menuButton());
    Menu* menu = menus->menu();
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    BtnBase* info = nullptr;
    for (BtnBase* button : menu->findChildren<BtnBase*>()) {
        entries << button->spec().text;
        if (button->spec().text == u"Info"_s) {
            info = button;
        }
    }
    EXPECT_EQ(entries, (QStringList{u"Info"_s, u"Edit"_s, u"Delete"_s}));
    click(info);
    EXPECT_EQ(store.read(modalProv(ModalKind::info)).status, ModalStatus::shown);
    EXPECT_EQ(store.read(modalProv(ModalKind::info)).title, u"Deposit"_s);
    // The local variable hides the method of the same name, even within its own initialiser, so
    // this-> is needed to call it.
    EntityInfoBase* panel = this->panel();
    ASSERT_NE(panel, nullptr);
    // The amount -5000 is in hundredths and shows as -50.00, in the error colour because it is
    // negative.
    EXPECT_EQ(valueText(panel, u"Amount"_s), u"-50.00"_s);
    auto* amount = dynamic_cast<Txt*>(panel->rowValue(u"Amount"_s));
    EXPECT_EQ(amount->textStyle().color, theme().shown(Colors::error));
}

} // namespace
