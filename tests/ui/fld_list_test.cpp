/*
 * Works the invoice and movement forms through their list fields: adding, linking, typing,
 * dragging and removing rows, then comparing the widgets, the form's state and the stored record.
 * EntActs puts a record into the form state first and the form widget is built on that state, so
 * the two steps have to come in this order. Records are linked through the drop dialog's notifier,
 * which stands in for a drag from the dashboard. Rows and controls can be rebuilt by an action, so
 * tests look them up by key again instead of holding on to them. Money is typed in whole units and
 * held in hundredths.
 */
#include "io/fake_platform.h"
#include "io/paths.h"
#include "model/product_model.h"
#include "state/api_noti.h"
#include "state/drop_modal.h"
#include "state/ent_acts.h"
#include "state/movement_flow.h"
#include "storage/database.h"
#include "support/entered_company.h"
#include "ui/base/buttons/btn_remove.h"
#include "ui/base/buttons/btn_toggle.h"
#include "ui/base/fit_scroll.h"
#include "ui/base/txt.h"
#include "ui/forms/ent_forms/invoice_form.h"
#include "ui/forms/ent_forms/movement_form.h"
#include "ui/forms/fld_list_items.h"
#include "ui/window_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

/*
 * The invoice and movement forms over a new company, opened as the modules open them (EntActs) and shown on
 * their own; the drop dialog is worked through its state as the dashboard's drops work it.
 */
class ListTest : public UiTest {
protected:
    void SetUp() override {
        store.notifier(platformProv).set(&platform);
        company.emplace(store, u"Lists Company"_s, 2);
        ASSERT_TRUE(company->entered().hasValue()) << company->entered().errorText().toStdString();
        // A form factory for each of the two models goes into the store before a test opens a
        // form, since EntActs works from the store alone.
        store.notifier(viewsProv<InvoiceModel>).set({.form = [] { return InvoiceForm::body(); }});
        store.notifier(viewsProv<MovementModel>).set({.form = [] { return MovementForm::body(); }});
    }

    // The view goes first because it reads the form state that closing the modals takes down.
    // Deferred deletions are then run by hand, as no event loop is turning, and the company is
    // left after them.
    void TearDown() override {
        view.reset();
        closeAllModals(store);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        company.reset();
        UiTest::TearDown();
    }

    Api& api() { return apiOf(store); }

    // Returns the record as stored, with the ids it was given, which later links and reads need. A
    // failure is recorded and gives an empty record, since a fatal assertion isn't possible in a
    // function that returns a value.
    template <EntityRecord T>
    T add(T rec) {
        const Res<T> added = api().add<T>(std::move(rec));
        EXPECT_TRUE(added.hasValue()) << added.errorText().toStdString();
        return added.value().value_or(T());
    }

    // Reads by id alone, so a model with nothing but its id set is enough to ask with. Without an
    // id it asks for 0 and the failure is recorded.
    template <EntityRecord T>
    T get(const T& rec) {
        const Res<T> read = api().get<T>(rec.id.value_or(0));
        EXPECT_TRUE(read.hasValue()) << read.errorText().toStdString();
        return read.value().value_or(T());
    }

    // The price is in hundredths, so 250 stands for 2.50. The inventory has to be there because it
    // is the inventory's id, not the product's, that an item links to.
    ProductModel product(const QString& name, qint64 price) {
        ProductModel rec;
        rec.name = name;
        rec.inventory = InventoryModel();
        rec.inventory->price = price;
        return add(rec);
    }

    // Owned unless told otherwise. The flow of a movement follows from which of its ends are
    // owned, so the kind matters to the tests that pick addresses.
    AddressModel address(const QString& name, RelationKind kind = RelationKind::own) {
        AddressModel rec;
        rec.name = name;
        rec.relation = RelationModel();
        rec.relation->kind = kind;
        return add(rec);
    }

    // Opens the form of T as the module's add (no record) or its Edit does, and shows its view.
    template <typename Form, EntityRecord T>
    Form* open(const std::optional<T>& record = std::nullopt) {
        // The state has to be opened before the widget is built: the constructor gets nothing but
        // the store and finds its record there.
        if (record) {
            EntActs<T>(store).update(*record);
        } else {
            EntActs<T>(store).add();
        }
        auto* form = new Form(store);
        // An earlier view is destroyed here, after the new one has been built. Pointers into the
        // old form are dead from this line on, so a test that opens a second form looks its fields
        // up again.
        view.reset(form);
        form->resize(900, 1400);
        form->show();
        settle();
        return form;
    }

    // Gives the values the open form would submit, without submitting them. An unset list in it
    // differs from an empty one.
    template <EntityRecord T>
    T result() {
        return store.read(formProv<T>).form.result;
    }

    // Lets queued work such as row building and focus changes run, then destroys what was passed
    // to deleteLater(), so that lookups by key do not find replaced controls.
    static void settle() {
        QTest::qWait(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Finds the field by its object name and then the list widget inside it. Gives null when
    // either is missing, so callers assert on the result before using it.
    template <typename L>
    static L* list(const QWidget* form, const QString& key) {
        const auto* field = form->findChild<FldBase*>(key);
        return field ? field->findChild<L*>() : nullptr;
    }

    // The shown button named so by its tooltip or its text.
    static BtnBase* button(const QWidget* in, const QString& name) {
        for (BtnBase* btn : in->findChildren<BtnBase*>()) {
            // A hidden button is treated as absent, which lets a test compare with nullptr to
            // check that it is hidden. Visibility is taken relative to the window, so being
            // scrolled out of view does not matter.
            if ((btn->spec().tooltip == name || btn->spec().text == name) && btn->isVisibleTo(in->window())) {
                return btn;
            }
        }
        return nullptr;
    }

    // Calls the button directly instead of sending mouse events, so it works for one that is
    // scrolled out of view. It does not move the focus as a click might.
    static void press(BtnBase* btn) {
        ASSERT_NE(btn, nullptr);
        btn->press();
        settle();
    }

    // Gives null when the row has no control under that key, which is how tests tell whether a
    // charge shows its amount or its rate.
    static FldBase* cell(const QWidget* row, const QString& key) { return row->findChild<FldBase*>(key); }

    static void type(const QWidget* row, const QString& key, const QString& text) {
        FldBase* field = cell(row, key);
        ASSERT_NE(field, nullptr) << key.toStdString();
        QLineEdit* line = field->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        // Selecting first makes the typed text replace the old value instead of adding to it. The
        // keys arrive one at a time, so the field passes through each shorter text on the way.
        line->selectAll();
        QTest::keyClicks(line, text);
    }

    // Links records to the list through its catalogue button and the drop dialog.
    void link(QWidget* list, const std::vector<AnyRecord>& records) {
        press(button(list, u"Add from Catalogue"_s));
        ASSERT_TRUE(store.read(dropModalProv).shown);
        for (const AnyRecord& record : records) {
            store.notifier(dropModalProv).drop(record);
        }
        // The dialog can take several records in a row, so it is closed here explicitly. Drops
        // that were refused are not reported by this helper; the caller sees them in the number of
        // rows.
        store.notifier(dropModalProv).close();
        settle();
    }

    // Drops the address on the form's address field of that key through its pick button.
    void pick(const QWidget* form, const QString& key, const AddressModel& address) {
        press(button(form->findChild<FldBase*>(key), u"Pick from dashboard"_s));
        ASSERT_TRUE(store.read(dropModalProv).shown);
        store.notifier(dropModalProv).drop(AnyRecord(address));
        settle();
    }

    // The batch or lot line of a movement item row, empty without one.
    static QString line(const QWidget* row) {
        for (Txt* txt : row->findChildren<Txt*>()) {
            if (txt->role() == TxtRole::code) {
                return txt->text();
            }
        }
        return {};
    }

    // Members are destroyed from the last to the first, so the view goes before the company and
    // the company before the platform, as in TearDown().
    test::FakePlatform platform;
    std::optional<test::EnteredCompany> company;
    std::unique_ptr<QWidget> view;
};

// Builds an invoice with one linked line, one typed line and one charge, all through the widgets,
// and then checks the stored record for what came from the catalogue and what came from the
// keyboard.
TEST_F(ListTest, AnInvoiceAddedThroughItsFormReadsBackWithItsLinesAndCharges) {
    const ProductModel bolt = product(u"Bolt"_s, 250);
    InvoiceForm* form = open<InvoiceForm, InvoiceModel>();
    type(form, u"name"_s, u"INV-7"_s);
    press(button(form, u"Own"_s));
    auto* lines = list<FldLineItems>(form, u"items"_s);
    auto* charges = list<FldChargeItems>(form, u"charges"_s);
    ASSERT_NE(lines, nullptr);
    ASSERT_NE(charges, nullptr);
    EXPECT_TRUE(button(lines, u"Add"_s)) << "an empty list offers its buttons";

    link(lines, {AnyRecord(bolt)});
    ASSERT_EQ(lines->rows().size(), 1u);
    QWidget* row = lines->rows()[0];
    EXPECT_EQ(cell(row, u"name"_s)->findChild<QLineEdit*>()->text(), u"Bolt"_s);
    EXPECT_FALSE(cell(row, u"name"_s)->findChild<QLineEdit*>()->isEnabled())
        << "a linked name is the catalogue's";
    // Only the quantity is typed into this row. The price of 250 found after saving was brought
    // along by the linked product.
    type(row, u"qty"_s, u"3"_s);

    press(button(charges, u"Add"_s));
    ASSERT_EQ(charges->rows().size(), 1u);
    // The new row is typed into next.
    const QLineEdit* freight = cell(charges->rows()[0], u"name"_s)->findChild<QLineEdit*>();
    // Focus is given after the row is made, through the event loop, so the test waits for it for
    // up to a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return freight->hasFocus(); }, 1000));
    type(charges->rows()[0], u"name"_s, u"Freight"_s);
    type(charges->rows()[0], u"amt"_s, u"4.50"_s);

    // A typed line keeps its name editable.
    press(button(lines, u"Add"_s));
    EXPECT_TRUE(cell(lines->rows()[1], u"name"_s)->findChild<QLineEdit*>()->isEnabled());
    type(lines->rows()[1], u"name"_s, u"Labour"_s);
    type(lines->rows()[1], u"qty"_s, u"1"_s);
    type(lines->rows()[1], u"price"_s, u"10"_s);

    form->submit();
    settle();
    ASSERT_EQ(store.read(formProv<InvoiceModel>).form.error, std::nullopt);
    const Res<std::vector<InvoiceModel>> listed = api().list<InvoiceModel>(ListReq{});
    ASSERT_TRUE(listed.hasValue());
    ASSERT_EQ(listed.value()->size(), 1u);
    // The listing serves to find the id; the record is then read on its own for its items and
    // charges.
    const InvoiceModel saved = get(listed.value()->front());
    EXPECT_EQ(saved.name, u"INV-7"_s);
    EXPECT_EQ(saved.flow, FlowKind::incoming);
    ASSERT_TRUE(saved.items);
    ASSERT_EQ(saved.items->size(), 2u);
    EXPECT_EQ(saved.items->at(0).name, u"Bolt"_s);
    EXPECT_EQ(saved.items->at(0).price, 250);
    EXPECT_EQ(saved.items->at(0).qty, 3.0);
    ASSERT_TRUE(saved.items->at(0).link);
    // The line refers to the product's inventory, so it is the inventory's id that has to match.
    EXPECT_EQ(saved.items->at(0).link->id, bolt.inventory->id);
    EXPECT_EQ(saved.items->at(1).name, u"Labour"_s);
    EXPECT_EQ(saved.items->at(1).price, 1000);
    ASSERT_TRUE(saved.charges);
    ASSERT_EQ(saved.charges->size(), 1u);
    EXPECT_EQ(saved.charges->at(0).name, u"Freight"_s);
    EXPECT_EQ(saved.charges->at(0).amt, 450);
    // Comes to 750 for three bolts, 1000 for the labour typed as 10, and 450 for the freight typed
    // as 4.50: 2200 in all.
    EXPECT_EQ(saved.total, 3 * 250 + 1000 + 450);
}

// The two forms treat lists they were not asked to change differently. The invoice's state carries
// both lists from the start, while the movement's leaves its items unset, and in both cases the
// stored rows have to survive a submit.
TEST_F(ListTest, AnUntouchedInvoiceSubmitsBothListsAndAnUntouchedMovementNone) {
    InvoiceModel invoice;
    invoice.name = u"INV-1"_s;
    LineItemModel item;
    item.name = u"Desk"_s;
    item.qty = 2;
    item.price = 1000;
    invoice.items = std::vector{item};
    ChargeItemModel charge;
    charge.name = u"Tax"_s;
    // This charge is given by a rate and not by an amount, so reading it back also covers that
    // kind.
    charge.rate = 10;
    invoice.charges = std::vector{charge};
    const InvoiceModel storedInvoice = get(add(invoice));

    open<InvoiceForm>(std::optional(storedInvoice));
    ASSERT_TRUE(result<InvoiceModel>().items);
    ASSERT_TRUE(result<InvoiceModel>().charges);
    EXPECT_EQ(result<InvoiceModel>().items->at(0).name, u"Desk"_s);
    EXPECT_EQ(result<InvoiceModel>().charges->at(0).rate, 10.0);
    // The fixture keeps the form as a plain QWidget, so the cast is needed to reach submit().
    dynamic_cast<BaseFormView*>(view.get())->submit();
    settle();
    const InvoiceModel savedInvoice = get(storedInvoice);
    // One row each after the submit: the lists were neither dropped nor written a second time
    // beside the old rows.
    ASSERT_EQ(savedInvoice.items->size(), 1u);
    ASSERT_EQ(savedInvoice.charges->size(), 1u);
    view.reset();

    MovementModel movement;
    movement.name = u"Delivery"_s;
    movement.addrTo = address(u"Depot"_s);
    MovementItemModel moved;
    moved.content = u"Chairs"_s;
    moved.qty = 4;
    movement.items = std::vector{moved};
    const MovementModel storedMovement = get(add(movement));
    MovementForm* form = open<MovementForm>(std::optional(storedMovement));
    EXPECT_FALSE(result<MovementModel>().items) << "untouched items are left as stored";
    form->submit();
    settle();
    // An unset list in the submitted record means that the stored items are left alone, not that
    // they are cleared.
    ASSERT_EQ(get(storedMovement).items->size(), 1u);
}

// A long list shows its first rows with the form and makes the rest after it; a submit before they are all
// made still checks every row.
TEST_F(ListTest, ALongListMakesItsLaterRowsAfterTheFormAndASubmitChecksThemAll) {
    InvoiceModel invoice;
    invoice.name = u"INV-20"_s;
    invoice.flow = FlowKind::incoming;
    std::vector<LineItemModel> items;
    for (int i = 0; i < 20; ++i) {
        LineItemModel item;
        // Each item is named by its index, so that the loop at the end can tell whether the late
        // rows landed in order.
        item.name = QString::number(i);
        item.qty = 1;
        item.price = 100;
        items.push_back(item);
    }
    invoice.items = items;
    const qint64 id = *add(invoice).id;
    // A price the row refuses, far down the list: the library refuses it too, a database written before it
    // did may hold one.
    const auto db = Database::open(*Paths::companyDb(company->name()).value());
    ASSERT_TRUE(db.isOk()) << db.errorText().toStdString();
    // The index counts from zero, so this is the sixteenth item, named 15, and the one looked up
    // as row 15 below. It is written straight to the database because adding it through the API
    // would be refused.
    ASSERT_TRUE((*db.value())
                    ->execute(u"UPDATE line_items SET price = 0 WHERE invoice_id = ? AND idx = 15;"_s, {id})
                    .isOk());
    InvoiceModel added;
    added.id = id;
    const InvoiceModel stored = get(added);

    // The form is opened by hand here because the open() helper settles, and turning the event
    // loop would make the remaining rows before the submit.
    EntActs<InvoiceModel>(store).update(stored);
    auto* form = new InvoiceForm(store);
    view.reset(form);
    form->show();
    auto* lines = list<FldLineItems>(form, u"items"_s);
    // Without this the test would prove nothing: some rows still have to be missing when the form
    // is submitted.
    ASSERT_LT(lines->rows().size(), 20u);
    ASSERT_EQ(result<InvoiceModel>().items->size(), 20u) << "the form holds every item from the start";
    form->submit();
    // No event loop has run since the form was shown, so the submit itself has made the remaining
    // rows.
    ASSERT_EQ(lines->rows().size(), 20u);
    EXPECT_NE(cell(lines->rows()[15], u"price"_s)->error(), std::nullopt) << "the late row was checked";
    const std::optional<QStringList> failing = store.read(formProv<InvoiceModel>).form.formKey->validate();
    ASSERT_TRUE(failing);
    // One refused price among the 20 rows gives one failing entry.
    EXPECT_EQ(failing->size(), 1);
    settle();
    // Runs after another turn of the event loop, when row building left over from before the
    // submit would have happened. A row made twice or out of place would no longer carry its index
    // as its name.
    for (size_t i = 0; i < lines->rows().size(); ++i) {
        EXPECT_EQ(cell(lines->rows()[i], u"name"_s)->findChild<QLineEdit*>()->text(), QString::number(i));
    }
}

// Stops one short of the limit so that both sides of it are met within one dialog: the bolt
// becomes row 80 and the nut would be row 81.
TEST_F(ListTest, EightyRowsHideTheButtonsAndTheDropDialogTakesNoMore) {
    const ProductModel bolt = product(u"Bolt"_s, 250);
    const ProductModel nut = product(u"Nut"_s, 20);
    InvoiceForm* form = open<InvoiceForm, InvoiceModel>();
    auto* lines = list<FldLineItems>(form, u"items"_s);
    for (int i = 0; i < 79; ++i) {
        press(button(lines, u"Add"_s));
    }
    ASSERT_EQ(lines->rows().size(), 79u);
    // The dialog takes one more and refuses the next, saying why.
    press(button(lines, u"Add from Catalogue"_s));
    store.notifier(dropModalProv).drop(AnyRecord(bolt));
    store.notifier(dropModalProv).drop(AnyRecord(nut));
    EXPECT_EQ(store.read(dropModalProv).message, u"A list holds at most 80 rows."_s);
    // The refused record is not kept among the drops, so closing the dialog adds one row and not
    // two.
    EXPECT_EQ(store.read(dropModalProv).drops.size(), 1u);
    store.notifier(dropModalProv).close();
    settle();
    ASSERT_EQ(lines->rows().size(), 80u);
    EXPECT_EQ(result<InvoiceModel>().items->size(), 80u);
    // button() passes over hidden buttons, so null here means that the button is not offered, not
    // that it was destroyed.
    EXPECT_EQ(button(lines, u"Add"_s), nullptr);
    EXPECT_EQ(button(lines, u"Add from Catalogue"_s), nullptr);

    // Takes a row from the middle. At 79 rows there is room again and both buttons have to come
    // back.
    press(lines->rows()[3]->findChild<BtnRemove*>());
    EXPECT_EQ(lines->rows().size(), 79u);
    EXPECT_EQ(result<InvoiceModel>().items->size(), 79u);
    EXPECT_NE(button(lines, u"Add"_s), nullptr);
    EXPECT_NE(button(lines, u"Add from Catalogue"_s), nullptr);
}

TEST_F(ListTest, DraggingTheFirstRowBelowTheThirdMovesItThere) {
    InvoiceModel invoice;
    invoice.name = u"INV-2"_s;
    std::vector<ChargeItemModel> charges;
    for (const QString& name : {u"0"_s, u"1"_s, u"2"_s, u"3"_s}) {
        ChargeItemModel charge;
        charge.name = name;
        charge.amt = 100;
        charges.push_back(charge);
    }
    invoice.charges = charges;
    InvoiceForm* form = open<InvoiceForm>(std::optional(get(add(invoice))));
    // The variable has the same name as the fixture's helper and hides it from here on, so the
    // helper is called with its class name.
    auto* list = ListTest::list<FldChargeItems>(form, u"charges"_s);
    ASSERT_EQ(list->rows().size(), 4u);
    const auto names = [](const std::vector<ChargeItemModel>& items) {
        QStringList out;
        for (const ChargeItemModel& item : items) {
            out << item.name.value_or(QString());
        }
        return out.join(u',');
    };

    QWidget* handle = list->rows()[0]->findChild<fld_list_detail::ListHandle*>();
    ASSERT_NE(handle, nullptr);
    const QPoint start = handle->rect().center();
    const QRect third = list->rows()[2]->geometry();
    // Mouse positions are given relative to the widget that receives them. The bottom edge of the
    // third row is therefore taken from the list's coordinates to the screen and from there to the
    // handle's.
    const QPoint target =
        handle->mapFromGlobal(list->reo()->mapToGlobal(QPoint(third.center().x(), third.bottom())));
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    // A short move down comes first and the move to the target second, so that the drag has begun
    // before the pointer arrives.
    for (const QPoint& at : {start + QPoint(0, 20), target}) {
        // Built by hand so that the left button counts as held during the move, while no button is
        // named as the cause of the event.
        QMouseEvent move(QEvent::MouseMove, at, handle->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(handle, &move);
    }
    QTest::mouseRelease(handle, Qt::LeftButton, {}, target);
    settle();

    // Row 0 leaves the front and takes the third place, so 0,1,2,3 becomes 1,2,0,3. The field's
    // items, the form's state and the row widgets are checked separately, as each could fall
    // behind the others.
    EXPECT_EQ(names(list->items()), u"1,2,0,3"_s);
    EXPECT_EQ(names(*result<InvoiceModel>().charges), u"1,2,0,3"_s);
    EXPECT_EQ(cell(list->rows()[2], u"name"_s)->findChild<QLineEdit*>()->text(), u"0"_s);
    // The keyboard moves a row one place from its handle.
    QTest::keyClick(list->rows()[2]->findChild<fld_list_detail::ListHandle*>(), Qt::Key_Up);
    // The key goes to the row now in third place, the one named 0, and swaps it with the 2 above
    // it.
    EXPECT_EQ(names(list->items()), u"1,0,2,3"_s);
}

// Whether a rate is present is what tells the two kinds of charge apart. Switching to a rate sets
// it to 0 and clears the amount of 500; switching back removes the rate and leaves the amount at
// 0.
TEST_F(ListTest, TheRateToggleClearsTheValueAndSwapsTheControl) {
    InvoiceForm* form = open<InvoiceForm, InvoiceModel>();
    auto* charges = list<FldChargeItems>(form, u"charges"_s);
    press(button(charges, u"Add"_s));
    type(charges->rows()[0], u"amt"_s, u"5"_s);
    ASSERT_EQ(charges->items()[0].amt, 500);

    // The tooltip depends on the toggle's present value, so the button is looked up with the text
    // for the state it is in before the press.
    press(button(charges, FldChargeItems::toggleTip(false)));
    EXPECT_EQ(charges->items()[0].rate, 0.0);
    EXPECT_EQ(charges->items()[0].amt, 0);
    // The amount's control is gone from the row and not just hidden, so a lookup by its key finds
    // nothing.
    EXPECT_EQ(cell(charges->rows()[0], u"amt"_s), nullptr);
    ASSERT_NE(cell(charges->rows()[0], u"rate"_s), nullptr);
    EXPECT_TRUE(charges->rows()[0]->findChild<BtnToggle*>()->value());
    type(charges->rows()[0], u"rate"_s, u"7.5"_s);
    EXPECT_EQ(result<InvoiceModel>().charges->at(0).rate, 7.5);

    press(button(charges, FldChargeItems::toggleTip(true)));
    // The rate has to be unset here; a rate of 0 would still make this a charge by rate.
    EXPECT_FALSE(charges->items()[0].rate);
    EXPECT_EQ(charges->items()[0].amt, 0);
    EXPECT_NE(cell(charges->rows()[0], u"amt"_s), nullptr);
    EXPECT_FALSE(charges->rows()[0]->findChild<BtnToggle*>()->value());
}

// Swapping the row's control keeps the form where it was scrolled to and the keyboard on the toggle.
TEST_F(ListTest, TheRateToggleLeavesTheFormWhereItWasScrolledTo) {
    InvoiceForm* form = open<InvoiceForm, InvoiceModel>();
    // Low enough that the form has to scroll, which the check on the bar's maximum confirms.
    form->resize(900, 500);
    form->activateWindow();
    // QApplication::focusWidget() gives a widget only while one of the application's windows is
    // active, so the focus checks below need this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    auto* charges = list<FldChargeItems>(form, u"charges"_s);
    press(button(charges, u"Add"_s));
    // Looks at direct children only, so that the form's own scroll area is found and not one
    // nested in a field.
    auto* scroll = form->findChild<FitScroll*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Goes through both directions of the toggle; the value is the state before the click.
    // Starting at false, the charge has a rate afterwards, and starting at true it has none.
    for (const bool rate : {false, true}) {
        // The row at the bottom of the view, the note below it out of view.
        auto* toggle = charges->rows()[0]->findChild<BtnToggle*>();
        // Going to the top first means that making the toggle visible scrolls down just far
        // enough, which leaves it at the lower edge.
        bar->setValue(0);
        scroll->ensureWidgetVisible(toggle, 0, 0);
        settle();
        const int scrolled = bar->value();
        // Room is left below the present position, so an unwanted scroll further down would show
        // in the value.
        ASSERT_LT(scrolled, bar->maximum());
        // The keyboard is in the charge's name, as "Add" left it.
        const auto name = [&] { return cell(charges->rows()[0], u"name"_s)->findChild<QLineEdit*>(); };
        ASSERT_EQ(QApplication::focusWidget(), name());
        ASSERT_TRUE(toggle->isVisible());
        // A real click and not press(), since the mouse is what could move the focus away from the
        // name.
        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
        settle();
        // The second turn catches work that was queued during the first, such as a late change of
        // focus or scroll position.
        settle();
        EXPECT_EQ(charges->items()[0].rate.has_value(), !rate);
        EXPECT_EQ(bar->value(), scrolled);
        EXPECT_EQ(QApplication::focusWidget(), name());
    }
}

TEST_F(ListTest, TheDueDateIsComparedByCalendarDay) {
    InvoiceForm* form = open<InvoiceForm, InvoiceModel>();
    // The lookup finds the field by key and the cast checks its value type. The result is null if
    // either does not fit.
    auto* issued = dynamic_cast<Fld<QDateTime>*>(form->findChild<FldBase*>(u"date"_s));
    auto* due = dynamic_cast<Fld<QDateTime>*>(form->findChild<FldBase*>(u"due"_s));
    ASSERT_NE(issued, nullptr);
    ASSERT_NE(due, nullptr);
    issued->change(QDateTime(QDate(2025, 3, 10), QTime(18, 0)));
    // Nine hours earlier than the issue but on the same day, so a comparison of the full date and
    // time would refuse it.
    due->change(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
    EXPECT_EQ(due->validate(), std::nullopt) << "the issue day itself";
    // One minute before the issue day begins, which is already the day before. The message names
    // the issue day, although that day itself is accepted.
    due->change(QDateTime(QDate(2025, 3, 9), QTime(23, 59)));
    EXPECT_EQ(due->validate(), u"Must be after 10/03/25."_s);
}

// A box holds a limited number at one address, so an item made from it depends on the form's
// Origin, takes over the box's quantity and can't ask for more than is there.
TEST_F(ListTest, AMovementItemFromABoxShowsItsLotAndIsBoundedByIt) {
    const AddressModel depot = address(u"Depot"_s);
    const ProductModel chair = product(u"Chair"_s, 900);
    BoxModel box;
    box.name = u"Chairs"_s;
    box.no = u"B-7"_s;
    box.addr = depot;
    box.inventory = chair.inventory;
    box.qty = 5;
    const BoxModel stored = add(box);

    MovementForm* form = open<MovementForm, MovementModel>();
    auto* items = list<FldMovementItems>(form, u"items"_s);
    ASSERT_NE(items, nullptr);
    // A box is taken only from the Origin it lies at.
    link(items, {AnyRecord(stored)});
    // The dialog opened, but with no Origin set the box was refused and no row was made. Once the
    // Origin is picked the same box is taken.
    EXPECT_EQ(items->rows().size(), 0u);
    pick(form, u"addrFrom"_s, depot);
    link(items, {AnyRecord(stored)});
    ASSERT_EQ(items->rows().size(), 1u);
    EXPECT_EQ(line(items->rows()[0]), u"Creates a new lot from box B-7 at Depot with qty. 5"_s);
    // Starts with the whole content of the box; the test then types 6, which is over the 5
    // available, and 2, which is within them.
    EXPECT_EQ(items->items()[0].qty, 5.0);
    EXPECT_FALSE(cell(items->rows()[0], u"content"_s)->findChild<QLineEdit*>()->isEnabled());

    type(items->rows()[0], u"qty"_s, u"6"_s);
    EXPECT_EQ(cell(items->rows()[0], u"qty"_s)->validate(), u"Must be less than 5.0"_s);
    type(items->rows()[0], u"qty"_s, u"2"_s);
    EXPECT_EQ(cell(items->rows()[0], u"qty"_s)->validate(), std::nullopt);

    // The box again is a duplicate.
    link(items, {AnyRecord(stored)});
    // The dialog offers no second row for a box already in the list, so the count stays at 1.
    EXPECT_EQ(items->rows().size(), 1u);
}

// Links a product and not a box, so there is no source to take stock from. The line then depends
// on the flow: outgoing leaves stock alone, while the other values, a missing flow included,
// announce a new batch.
TEST_F(ListTest, TheBatchLineSaysWhetherProcurementMakesABox) {
    const ProductModel chair = product(u"Chair"_s, 900);
    MovementForm* form = open<MovementForm, MovementModel>();
    auto* items = list<FldMovementItems>(form, u"items"_s);
    // New stock needs an owned Destination.
    pick(form, u"addrTo"_s, address(u"Depot"_s));
    link(items, {AnyRecord(chair)});
    ASSERT_EQ(items->rows().size(), 1u);
    const QString creates = u"Creates a new batch at the Destination."_s;
    const QString neutral = u"Linked but no source box, won't affect stock."_s;
    const struct {
        std::optional<FlowKind> flow;
        QString text;
    } cases[] = {
        {FlowKind::incoming, creates}, {FlowKind::transfer, creates}, {FlowKind::outgoing, neutral},
        {FlowKind::invalid, creates},  {std::nullopt, creates},
    };
    for (const auto& c : cases) {
        // Sets the flow directly instead of picking addresses for each case. The text is read
        // without settling, so the row has to follow the change at once.
        store.notifier(movementFlowProv(MovementFlowKey{})).set(c.flow);
        EXPECT_EQ(line(items->rows()[0]), c.text) << (c.flow ? enumText(*c.flow) : u"none"_s).toStdString();
    }

    // Read back for an edit, the item is still the product's, with its icon and its line.
    type(form, u"name"_s, u"Chairs in"_s);
    type(items->rows()[0], u"qty"_s, u"3"_s);
    form->submit();
    settle();
    const std::vector<MovementModel> stored = *api().list<MovementModel>(ListReq{.limit = 0}).value();
    ASSERT_EQ(stored.size(), 1u);
    // Opening the second form destroys the first, so both the form and the list pointer are
    // assigned again before use.
    form = open<MovementForm>(std::optional(get(stored[0])));
    items = list<FldMovementItems>(form, u"items"_s);
    ASSERT_EQ(items->rows().size(), 1u);
    EXPECT_EQ(items->items()[0].kind, EntityKind::product);
    ASSERT_TRUE(items->items()[0].link);
    EXPECT_EQ(items->items()[0].link->id, chair.inventory->id);
    // Accepts both a missing source box and one without an id, since either means that the item
    // did not come from a box.
    EXPECT_EQ(items->items()[0].boxFrom.has_value() ? items->items()[0].boxFrom->id : std::nullopt,
              std::nullopt);
    const auto* handle = items->rows()[0]->findChild<fld_list_detail::ListHandle*>();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->spec().icon, EntityKindExt::toIcon(EntityKind::product));
    // The reopened movement still has its owned Destination, so the line has to announce a batch
    // as it did before saving.
    EXPECT_EQ(line(items->rows()[0]), creates);
}

// Goes through the form twice, starting from either end, because the refusal of the same address
// has to work in both directions and names the end that already holds it.
TEST_F(ListTest, TheAddressesGiveTheFlowAndNeitherEndTakesTheOther) {
    const AddressModel dock = address(u"Dock"_s);
    const AddressModel yard = address(u"Yard"_s);
    const AddressModel market = address(u"Market"_s, RelationKind::other);
    MovementForm* form = open<MovementForm, MovementModel>();
    auto* indicator = form->findChild<FlowFormIndicator*>();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->text(), FlowFormIndicator::noFlowText());
    const auto pick = [&](const QString& key, const AddressModel& address) {
        // The lambda hides the fixture's helper of the same name, so the call needs this-> to
        // reach it.
        this->pick(form, key, address);
    };

    pick(u"addrTo"_s, dock);
    EXPECT_EQ(result<MovementModel>().flow, FlowKind::incoming);
    EXPECT_EQ(indicator->text(), u"Destination is owned, stock will be added."_s);
    pick(u"addrFrom"_s, dock);
    // Read while the dialog is still open, as a refused drop leaves it open with its reason. It is
    // closed before the next pick opens it again.
    EXPECT_EQ(store.read(dropModalProv).message, u"Dock has already been set as the Destination."_s);
    store.notifier(dropModalProv).close();
    pick(u"addrFrom"_s, market);
    EXPECT_EQ(result<MovementModel>().addrFrom->id, market.id);
    // An Origin that is not owned changes nothing: stock comes in from outside, so the movement
    // stays incoming.
    EXPECT_EQ(indicator->text(), u"Destination is owned, stock will be added."_s);

    // The old view and its form state both go, so that the second form starts with neither address
    // set.
    view.reset();
    closeAllModals(store);
    form = open<MovementForm, MovementModel>();
    indicator = form->findChild<FlowFormIndicator*>();
    pick(u"addrFrom"_s, dock);
    EXPECT_EQ(indicator->text(), u"Origin is owned, stock will be deducted."_s);
    pick(u"addrTo"_s, dock);
    EXPECT_EQ(store.read(dropModalProv).message, u"Dock has already been set as the Origin."_s);
    store.notifier(dropModalProv).close();
    // Holds for a Destination that is unset as well as for one with another id; what must not be
    // there is the Origin's own address.
    EXPECT_FALSE(result<MovementModel>().addrTo && result<MovementModel>().addrTo->id == dock.id);
    pick(u"addrTo"_s, yard);
    // Both ends are owned now, which turns the outgoing movement into a transfer.
    EXPECT_EQ(result<MovementModel>().flow, FlowKind::transfer);
    EXPECT_EQ(
        indicator->text(),
        u"Both Origin and Destination are owned, stock will be transferred maintaining recorded quantity."_s);
}

} // namespace
