/*
 * Exercises the record forms from opening to stored result. A test puts records in through the
 * API, opens a form through a kind's actions or a menu entry, fills it by field key and button
 * name, and submits. A successful submit closes the form modal, while a refused one leaves it open
 * with an error on the field, so the modal's status tells the two apart. Every form uses the same
 * modal slot, so a form has to be closed before the next case opens its own. The helpers call
 * settle() after an action, and state is read only after that.
 */
#include "io/fake_platform.h"
#include "io/paths.h"
#include "rules/movement_repo.h"
#include "state/api_noti.h"
#include "state/drop_modal.h"
#include "state/ent_acts.h"
#include "state/file_acts.h"
#include "state/kind_dispatch.h"
#include "state/menu_notifier.h"
#include "support/entered_company.h"
#include "ui/base/accessible.h"
#include "ui/base/buttons/btn_entity.h"
#include "ui/base/buttons/btn_enum.h"
#include "ui/base/buttons/btn_remove.h"
#include "ui/base/error_text.h"
#include "ui/base/txt.h"
#include "ui/dashboard/data/data_col.h"
#include "ui/dashboard/data/data_item.h"
#include "ui/dashboard/data/data_item_list.h"
#include "ui/dashboard/data/data_items.h"
#include "ui/dashboard/module/entity_module.h"
#include "ui/dashboard/module/module_item.h"
#include "ui/dashboard/module/module_items.h"
#include "ui/forms/base_form.h"
#include "ui/forms/ent_forms/payment_form.h"
#include "ui/forms/fld.h"
#include "ui/forms/fld_ent.h"
#include "ui/forms/form_views.h"
#include "ui/modal/modal.h"
#include "window_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

/*
 * The record forms over a new company (two minor units), opened through the actions as the dashboard opens
 * them, filled in with the keyboard and the drop dialog, and read back through the facade.
 */
class EntFormsTest : public WindowTest {
protected:
    // The base fixture comes first, as the store and the overlay are inherited from it. The views
    // are registered before any test can open a modal, and the platform is set before the company
    // is entered. Money has two decimal digits here, so an entered 12.50 is stored as 1250.
    void SetUp() override {
        WindowTest::SetUp();
        FormViews::registerViews(store, overlay->bodyViews());
        DataItems::registerView(overlay->bodyViews());
        store.notifier(platformProv).set(&platform);
        company.emplace(store, u"Forms Company"_s, 2);
        ASSERT_TRUE(company->entered().hasValue()) << company->entered().errorText().toStdString();
    }

    // Takes things down in dependency order: modals and the drop dialog, then the module windows,
    // then the company, and the base fixture last.
    void TearDown() override {
        closeAllModals(store);
        store.notifier(dropModalProv).close();
        modules.clear();
        // deleteLater() takes effect only when its event is handled, so the event is sent by hand
        // here. Widgets that wait for deletion are then gone before the company is reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        company.reset();
        // The platform is a member of this fixture, so the store must not keep its address beyond
        // the test.
        store.notifier(platformProv).set(nullptr);
        WindowTest::TearDown();
    }

    Api& api() { return apiOf(store); }

    // Puts the record in without a form and returns what the API gives back, which is where tests
    // take the id from. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value; on failure the test is marked failed and a default record is returned.
    template <EntityRecord T>
    T add(T record) {
        const Res<T> added = api().add<T>(std::move(record));
        EXPECT_TRUE(added.hasValue()) << added.errorText().toStdString();
        return added.value().value_or(T());
    }

    // An address of the company's own, to move goods from or to.
    static AddressModel ownAddress(const QString& name) {
        AddressModel address = named<AddressModel>(name);
        // The relation is optional and must hold a value before its kind can be set through the
        // arrow.
        address.relation = RelationModel();
        address.relation->kind = RelationKind::own;
        return address;
    }

    template <EntityRecord T>
    static T named(const QString& name) {
        T record;
        record.name = name;
        return record;
    }

    // The stored record of the kind with that name, as its single read gives it.
    template <EntityRecord T>
    T stored(const QString& name) {
        // The list serves only to find the id by name. The first match wins, so a test must give
        // its records of one kind different names.
        const Res<std::vector<T>> all = api().list<T>(ListReq{.limit = 0});
        EXPECT_TRUE(all.hasValue()) << all.errorText().toStdString();
        for (const T& record : all.value().value_or(std::vector<T>())) {
            if (record.name == name) {
                return *api().get<T>(*record.id).value();
            }
        }
        ADD_FAILURE() << "no record named " << name.toStdString();
        return T();
    }

    // The record as its module's list shows it (and as a tile hands it to the drop dialog).
    template <EntityRecord T>
    T listed(const T& record) {
        // Matches by id, so it also works for a name that occurs twice. When the record is
        // missing, the failure is recorded and the argument is returned unchanged.
        const Res<std::vector<T>> all = api().list<T>(ListReq{.limit = 0});
        for (const T& row : all.value().value_or(std::vector<T>())) {
            if (row.id == record.id) {
                return row;
            }
        }
        ADD_FAILURE() << "not listed";
        return record;
    }

    // Adds an invoice and returns its list row, ready to be dropped on a picker. No flow means an
    // unknown direction, and an empty vendor name leaves the vendor slot unset instead of storing
    // a vendor with an empty name.
    InvoiceModel invoice(const QString& name, std::optional<FlowKind> flow, const QString& vendorName) {
        InvoiceModel record = named<InvoiceModel>(name);
        record.flow = flow;
        if (!vendorName.isEmpty()) {
            record.vendor = VendorModel();
            record.vendor->name = vendorName;
        }
        return listed(add(record));
    }

    // Null when the form modal has no body or a body of another type, which is why the helpers
    // below test it before they search for children.
    BaseFormView* form() { return dynamic_cast<BaseFormView*>(overlay->modal(ModalKind::form)->body()); }
    ModalStatus formStatus() { return store.read(modalProv(ModalKind::form)).status; }
    // Field keys are the object names of the field widgets, since findChild() matches by object
    // name.
    FldBase* field(const QString& key) { return form() ? form()->findChild<FldBase*>(key) : nullptr; }
    // Finds the field first and then the text box within it, so that boxes of other fields are not
    // taken. Null if the form, the field or a single-line box is absent.
    QLineEdit* line(const QString& key) {
        QWidget* in = form() ? form()->findChild<QWidget*>(key) : nullptr;
        return in ? in->findChild<QLineEdit*>() : nullptr;
    }
    // Replaces the text of the field's box as the user does.
    void type(const QString& key, const QString& text) {
        // Tries a single-line box first and falls back to a multi-line one. The text goes in as
        // key clicks, so the box handles it as typed input. With an empty text no key is sent and
        // clear() alone empties the box. A failed ASSERT leaves only this helper, and the calling
        // test runs on.
        QWidget* in = form() ? form()->findChild<QWidget*>(key) : nullptr;
        ASSERT_NE(in, nullptr) << key.toStdString();
        if (auto* box = in->findChild<QLineEdit*>()) {
            box->clear();
            QTest::keyClicks(box, text);
        } else {
            auto* plain = in->findChild<QPlainTextEdit*>();
            ASSERT_NE(plain, nullptr) << key.toStdString();
            plain->clear();
            QTest::keyClicks(plain, text);
        }
    }
    // The shown button inside the form named so by its text or tooltip.
    BtnBase* button(const QString& name) {
        // isVisibleTo(form()) asks whether the button would show whenever the form does, so a
        // hidden button of the same name is passed over. Callers must first bring the form into
        // the state that shows the button.
        for (BtnBase* btn : form() ? form()->findChildren<BtnBase*>() : QList<BtnBase*>()) {
            if ((btn->spec().text == name || btn->spec().tooltip == name) && btn->isVisibleTo(form())) {
                return btn;
            }
        }
        return nullptr;
    }
    void press(const QString& name) {
        BtnBase* btn = button(name);
        ASSERT_NE(btn, nullptr) << name.toStdString();
        btn->press();
        settle();
    }
    // Picks the record for the reference field through its drop dialog.
    void pick(const QString& pickLabel, const AnyRecord& record) {
        // The shown flag proves that the press opened the drop dialog. The record is then handed
        // to the dialog's notifier directly, without a drag by mouse.
        press(pickLabel);
        ASSERT_TRUE(store.read(dropModalProv).shown);
        store.notifier(dropModalProv).drop(record);
        settle();
    }
    void submit() {
        ASSERT_NE(form(), nullptr);
        form()->submitButton()->press();
        settle();
    }
    // Goes through the kind's actions and insists that the form is shown, so a kind without an add
    // form fails here rather than at its first field.
    void openAdd(EntityKind kind) {
        Res<std::unique_ptr<KindActs>> acts = toActs(store, kind);
        ASSERT_TRUE(acts.hasValue());
        (*acts.value())->add();
        settle();
        ASSERT_EQ(formStatus(), ModalStatus::shown);
    }
    // A missing field gives a text of its own instead of no error, so a test that expects no error
    // cannot pass just because the field was not found.
    std::optional<QString> errorOf(const QString& key) {
        FldBase* fld = field(key);
        return fld ? fld->error() : std::optional<QString>(u"no field "_s + key);
    }

    // A module shown in a window of its own, as on the dashboard.
    EntityModule* showModule(EntityKind kind) {
        // The fixture owns the module until TearDown. The vector holds pointers, so a module
        // returned earlier stays where it is when another one is added.
        modules.push_back(std::make_unique<EntityModule>(store, kind, ModuleOpts{.listLayout = true}));
        modules.back()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(modules.back().get()));
        settle();
        return modules.back().get();
    }
    static ModuleItem* tile(EntityModule* module, const QString& name) {
        // Walks the tiles the module currently has and skips empty slots. Null means that no tile
        // shows the name, which callers check or hand on to tileMenu().
        for (int i = 0; i < module->items()->count(); ++i) {
            ModuleItem* item = module->items()->tileAt(i);
            if (item && item->spec().name == name) {
                return item;
            }
        }
        return nullptr;
    }
    // The entries of the menu a right click on the tile opens, the menu left open.
    QStringList tileMenu(ModuleItem* item) {
        EXPECT_NE(item, nullptr);
        if (!item) {
            return {};
        }
        // The click lands on the centre of the tile's own button, so the menu opens by the mouse
        // route and not through a direct call.
        QTest::mouseClick(item->button(), Qt::RightButton, {}, item->button()->rect().center());
        settle();
        return menuTexts();
    }
    // Reads the entries from the menu's state in the store, in their order, so comparisons with a
    // list check the order too.
    QStringList menuTexts() {
        QStringList out;
        for (const MenuItem& entry : store.read(menuProv).items) {
            out << entry.text;
        }
        return out;
    }
    void choose(const QString& entry) {
        for (const MenuItem& item : store.read(menuProv).items) {
            if (item.text == entry) {
                // The action is copied before hide(), so running it does not depend on the entries
                // outliving the closed menu. The return below also matters, because the action may
                // change the list this loop walks.
                const std::function<void()> action = item.action;
                store.notifier(menuProv).hide();
                action();
                settle();
                return;
            }
        }
        ADD_FAILURE() << "no menu entry " << entry.toStdString();
    }
    // The data view's row of the record with that name, its menu open.
    QStringList rowMenu(EntityKind kind, const QString& name) {
        // Opens the data modal for the kind and leaves it open with the row's menu, so that
        // choose() can follow. A row counts as a match when one of its texts equals the name
        // exactly.
        DataItems::open(store, kind);
        settle();
        auto* view = dynamic_cast<DataItems*>(overlay->modal(ModalKind::data)->body());
        EXPECT_NE(view, nullptr);
        if (!view || !view->list()) {
            return {};
        }
        for (DataItem* row : view->list()->shownRows()) {
            for (Txt* text : row->row()->findChildren<Txt*>()) {
                if (text->text() == name) {
                    QTest::mouseClick(row->menuButton(), Qt::LeftButton, {},
                                      row->menuButton()->rect().center());
                    settle();
                    return menuTexts();
                }
            }
        }
        ADD_FAILURE() << "no row " << name.toStdString();
        return {};
    }

    test::FakePlatform platform;
    // Optional so that it can be built in SetUp, once the store has its platform, and destroyed in
    // TearDown ahead of the base fixture.
    std::optional<test::EnteredCompany> company;
    std::vector<std::unique_ptr<EntityModule>> modules;
};

} // namespace

// Each kind's add form, filled in as a user does, writes its slots; the facade reads them back.
TEST_F(EntFormsTest, EachKindAddedThroughItsFormIsStoredWithWhatWasEntered) {
    // These three records are the targets of the pickers below. The lambdas capture them by
    // reference, so they must outlive the table of cases.
    const ProductModel oak = add(named<ProductModel>(u"Oak table"_s));
    const VendorModel acme = add(named<VendorModel>(u"Acme"_s));
    const InvoiceModel own = invoice(u"INV-1"_s, FlowKind::incoming, {});
    // One row per kind: fill enters what goes beyond the name, and check runs only after the form
    // has closed.
    struct Case {
        EntityKind kind;
        QString name;
        std::function<void()> fill;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {EntityKind::product, u"Walnut stool"_s,
         [&] {
             type(u"mu"_s, u"pcs"_s);
             type(u"warnQty"_s, u"5"_s);
             // With two decimal digits 12.50 becomes 1250, and the 3 entered for the material
             // below becomes 300. The warning quantity is not money and stays 5.0.
             type(u"price"_s, u"12.50"_s);
             type(u"note"_s, u"Oiled"_s);
         },
         [&] {
             const ProductModel p = stored<ProductModel>(u"Walnut stool"_s);
             EXPECT_EQ(p.inventory->mu, u"pcs"_s);
             EXPECT_EQ(p.inventory->warnQty, 5.0);
             EXPECT_EQ(p.inventory->price, 1250);
             EXPECT_EQ(p.note, u"Oiled"_s);
         }},
        {EntityKind::material, u"Linen"_s,
         [&] {
             type(u"mu"_s, u"m"_s);
             type(u"price"_s, u"3"_s);
         },
         [&] {
             const MaterialModel m = stored<MaterialModel>(u"Linen"_s);
             EXPECT_EQ(m.inventory->mu, u"m"_s);
             EXPECT_EQ(m.inventory->price, 300);
         }},
        {EntityKind::variant, u"Oak table S"_s,
         [&] {
             // The variant form refuses to submit without a product, so the pick is a necessary
             // step here and not just one more slot.
             pick(u"Pick Product"_s, AnyRecord(oak));
             type(u"mu"_s, u"pcs"_s);
         },
         [&] {
             const VariantModel v = stored<VariantModel>(u"Oak table S"_s);
             EXPECT_EQ(v.product->id, oak.id);
             EXPECT_EQ(v.inventory->mu, u"pcs"_s);
         }},
        {EntityKind::vendor, u"Birch & Co"_s,
         [&] {
             type(u"taxNo"_s, u"GB 123 4567 89"_s);
             type(u"note"_s, u"Pays late"_s);
         },
         [&] {
             const VendorModel v = stored<VendorModel>(u"Birch & Co"_s);
             EXPECT_EQ(v.note, u"Pays late"_s);
             EXPECT_EQ(v.taxNo, u"GB 123 4567 89"_s);
         }},
        {EntityKind::person, u"Ann"_s,
         [&] {
             // The kind of relation is chosen before the vendor, because button() finds only shown
             // buttons and the vendor picker has to be visible by then.
             press(u"Other"_s);
             pick(u"Pick Vendor"_s, AnyRecord(acme));
             type(u"info"_s, u"ann@example.com"_s);
         },
         [&] {
             const PersonModel p = stored<PersonModel>(u"Ann"_s);
             EXPECT_EQ(p.relation->kind, RelationKind::other);
             EXPECT_EQ(p.relation->vendor->id, acme.id);
             EXPECT_EQ(p.info, u"ann@example.com"_s);
         }},
        {EntityKind::address, u"Dock 4"_s,
         [&] {
             press(u"Own"_s);
             type(u"info"_s, u"Quay Street 4"_s);
         },
         [&] {
             const AddressModel a = stored<AddressModel>(u"Dock 4"_s);
             EXPECT_EQ(a.relation->kind, RelationKind::own);
             EXPECT_EQ(a.info, u"Quay Street 4"_s);
         }},
        {EntityKind::payment, u"Deposit"_s,
         [&] {
             EXPECT_NE(field(u"created"_s), nullptr);
             // The invoice is incoming, so the positive 25 passes the sign check and is stored as
             // 2500.
             pick(u"Pick Invoice"_s, AnyRecord(own));
             press(u"Card"_s);
             type(u"amt"_s, u"25"_s);
         },
         [&] {
             const PaymentModel p = stored<PaymentModel>(u"Deposit"_s);
             EXPECT_EQ(p.invoice->id, own.id);
             EXPECT_EQ(p.method, PaymentMethod::card);
             EXPECT_EQ(p.amt, 2500);
             // Nothing was typed into the date field, yet the stored payment must carry a valid
             // creation time.
             EXPECT_TRUE(p.created && p.created->isValid());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(enumText(c.kind).toStdString());
        openAdd(c.kind);
        EXPECT_EQ(store.read(modalProv(ModalKind::form)).title,
                  u"Create New "_s + EntityKindExt::toDisplayName(c.kind));
        EXPECT_EQ(form()->submitButton()->spec().text, u"Create"_s);
        type(u"name"_s, c.name);
        c.fill();
        submit();
        // Fatal on purpose: a form left open would get in the way of the next kind. The message
        // carries the form's own error text if it is showing one.
        ASSERT_EQ(formStatus(), ModalStatus::closed)
            << (form() && form()->errorText()->isVisible() ? form()->errorText()->txt()->text().toStdString()
                                                           : std::string());
        c.check();
    }
}

// Edit from the tile's menu and from the data row's menu: the form on the stored record, its changes saved.
TEST_F(EntFormsTest, EditFromTheTileMenuAndFromTheDataRowMenuSavesTheChange) {
    ProductModel chair = named<ProductModel>(u"Chair"_s);
    // The price lives in the optional inventory, which must exist before it is set. 4200 is shown
    // in the form as 42.00.
    chair.inventory = InventoryModel();
    chair.inventory->price = 4200;
    add(chair);
    EntityModule* products = showModule(EntityKind::product);
    // The header's add button opens the add form.
    ASSERT_NE(products->header()->addButton(), nullptr);
    products->header()->addButton()->press();
    settle();
    EXPECT_EQ(store.read(modalProv(ModalKind::form)).title, u"Create New Product"_s);
    // The add form is dismissed without a submit, so that the form checked below can only be the
    // edit form.
    closeAllModals(store);
    settle();

    EXPECT_EQ(tileMenu(tile(products, u"Chair"_s)), (QStringList{u"Edit"_s, u"Delete"_s}));
    choose(u"Edit"_s);
    ASSERT_EQ(formStatus(), ModalStatus::shown);
    EXPECT_EQ(store.read(modalProv(ModalKind::form)).title, u"Edit Product: Chair"_s);
    EXPECT_EQ(form()->submitButton()->spec().text, u"Update"_s);
    EXPECT_EQ(line(u"price"_s)->text(), u"42.00"_s);
    type(u"name"_s, u"Armchair"_s);
    submit();
    ASSERT_EQ(formStatus(), ModalStatus::closed);
    EXPECT_NE(tile(products, u"Armchair"_s), nullptr) << "the tile shows the saved name";
    // Only the name was typed, so the price must come back as 4200, neither reset nor rounded on
    // its way through the text box.
    EXPECT_EQ(stored<ProductModel>(u"Armchair"_s).inventory->price, 4200) << "untouched slots stay";

    // The second route starts in the data view and must offer the same entries. It finds the row
    // by the new name, so it also depends on the rename having been stored.
    EXPECT_EQ(rowMenu(EntityKind::product, u"Armchair"_s), (QStringList{u"Edit"_s, u"Delete"_s}));
    choose(u"Edit"_s);
    ASSERT_EQ(formStatus(), ModalStatus::shown);
    type(u"price"_s, u"45"_s);
    submit();
    ASSERT_EQ(formStatus(), ModalStatus::closed);
    EXPECT_EQ(stored<ProductModel>(u"Armchair"_s).inventory->price, 4500);

    // A box's name is not edited; its form edits the note.
    BoxModel box = named<BoxModel>(u"Shelf A-12"_s);
    box.no = u"A-12"_s;
    add(box);
    EXPECT_EQ(rowMenu(EntityKind::box, u"Shelf A-12"_s), (QStringList{u"Edit"_s, u"Delete"_s}));
    choose(u"Edit"_s);
    ASSERT_EQ(formStatus(), ModalStatus::shown);
    EXPECT_FALSE(line(u"name"_s)->isEnabled());
    type(u"note"_s, u"Top shelf"_s);
    submit();
    ASSERT_EQ(formStatus(), ModalStatus::closed);
    EXPECT_EQ(stored<BoxModel>(u"Shelf A-12"_s).note, u"Top shelf"_s);
}

// The direction of the paid invoice decides the sign; only an invoice of unknown direction falls back to
// whether it names a vendor.
TEST_F(EntFormsTest, APaymentsSignFollowsTheInvoicesDirection) {
    const QString positive = PaymentForm::mustBePositive();
    const QString negative = PaymentForm::mustBeNegative();
    // The first invoice is incoming but names a vendor. It still wants a positive amount, which
    // shows that a known direction outweighs the vendor.
    const InvoiceModel own = invoice(u"Own to Acme"_s, FlowKind::incoming, u"Acme"_s);
    const InvoiceModel vendor = invoice(u"From Acme"_s, FlowKind::outgoing, u"Acme"_s);
    // The mirror case: outgoing without a vendor still wants a negative amount. Only the two
    // invoices without a flow below let the vendor decide: named wants -50, unnamed wants 50.
    const InvoiceModel vendorUnnamed = invoice(u"From someone"_s, FlowKind::outgoing, {});
    const InvoiceModel unknownNamed = invoice(u"Unknown named"_s, std::nullopt, u"Acme"_s);
    const InvoiceModel unknownUnnamed = invoice(u"Unknown unnamed"_s, std::nullopt, {});
    struct Case {
        const InvoiceModel* invoice;
        QString amount;
        std::optional<QString> error;
    };
    // Each invoice is tried with both signs, so every rule is seen to accept one amount and to
    // refuse the other.
    const std::vector<Case> cases = {
        {&own, u"50"_s, std::nullopt},
        {&own, u"-50"_s, positive},
        {&vendor, u"50"_s, negative},
        {&vendor, u"-50"_s, std::nullopt},
        {&vendorUnnamed, u"50"_s, negative},
        {&vendorUnnamed, u"-50"_s, std::nullopt},
        {&unknownNamed, u"50"_s, negative},
        {&unknownNamed, u"-50"_s, std::nullopt},
        {&unknownUnnamed, u"50"_s, std::nullopt},
        {&unknownUnnamed, u"-50"_s, positive},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.invoice->name.value_or(QString()) + u" "_s + c.amount).toStdString());
        openAdd(EntityKind::payment);
        // The counter gives each payment a name of its own.
        type(u"name"_s, u"Payment %1"_s.arg(++n));
        pick(u"Pick Invoice"_s, AnyRecord(*c.invoice));
        type(u"amt"_s, c.amount);
        submit();
        // Asked only when an error is expected: after a successful submit the form is closed, and
        // errorOf() could then answer with its text for a missing field.
        if (c.error) {
            EXPECT_EQ(errorOf(u"amt"_s), c.error);
        }
        EXPECT_EQ(formStatus(), c.error ? ModalStatus::shown : ModalStatus::closed);
        // Refused cases leave their form open, so it is closed here before the next case opens
        // one.
        closeAllModals(store);
        settle();
    }

    // Without an invoice, or once it is removed, any amount but zero passes.
    openAdd(EntityKind::payment);
    type(u"name"_s, u"Loose"_s);
    type(u"amt"_s, u"0"_s);
    submit();
    EXPECT_EQ(errorOf(u"amt"_s), u"Can't be zero"_s);
    pick(u"Pick Invoice"_s, AnyRecord(own));
    type(u"amt"_s, u"-5"_s);
    submit();
    EXPECT_EQ(errorOf(u"amt"_s), positive);
    ASSERT_NE(form()->findChild<BtnRemove*>(), nullptr);
    form()->findChild<BtnRemove*>()->press();
    settle();
    submit();
    EXPECT_EQ(formStatus(), ModalStatus::closed);
    // The removed link must not be stored: the payment's invoice comes back without an id.
    EXPECT_EQ(stored<PaymentModel>(u"Loose"_s).invoice->id, std::nullopt);

    // An edit reads the invoice's direction with the payment.
    PaymentModel paid = named<PaymentModel>(u"Paid"_s);
    // The invoice is linked before the form opens and is never picked in it. That -1 is refused
    // shows that the form knows the direction from the record it loaded.
    paid.invoice = own;
    paid.amt = 100;
    EntActs<PaymentModel>(store).update(add(paid));
    settle();
    ASSERT_EQ(formStatus(), ModalStatus::shown);
    type(u"amt"_s, u"-1"_s);
    submit();
    EXPECT_EQ(errorOf(u"amt"_s), positive);
}

TEST_F(EntFormsTest, ThePaymentMethodIsClearedByPressingItAgain) {
    openAdd(EntityKind::payment);
    type(u"name"_s, u"Cash sale"_s);
    type(u"amt"_s, u"10"_s);
    // Looks the field up afresh on each call, so the same lambda serves the add form and the edit
    // form opened later. A list is returned so that two selected buttons would show up as well.
    const auto selected = [this] {
        QStringList out;
        for (BtnEnum* btn : field(u"method"_s)->findChildren<BtnEnum*>()) {
            if (btn->isSelected()) {
                out << btn->spec().text;
            }
        }
        return out;
    };
    press(u"Cash"_s);
    EXPECT_EQ(selected(), QStringList{u"Cash"_s});
    // The button's look and the form's result are checked separately, as one could change without
    // the other.
    EXPECT_EQ(store.read(paymentFormProv).form.result.method, PaymentMethod::cash);
    press(u"Cash"_s);
    EXPECT_EQ(selected(), QStringList());
    EXPECT_EQ(store.read(paymentFormProv).form.result.method, std::nullopt);
    submit();
    ASSERT_EQ(formStatus(), ModalStatus::closed);
    EXPECT_EQ(stored<PaymentModel>(u"Cash sale"_s).method, std::nullopt);

    // Cleared in an edit form, the stored method goes too, in the database and in the module's list.
    PaymentModel card = named<PaymentModel>(u"Card sale"_s);
    card.method = PaymentMethod::card;
    card.amt = 500;
    add(card);
    EntityModule* payments = showModule(EntityKind::payment);
    tileMenu(tile(payments, u"Card sale"_s));
    choose(u"Edit"_s);
    ASSERT_EQ(formStatus(), ModalStatus::shown);
    EXPECT_EQ(selected(), QStringList{u"Card"_s});
    // Card is already selected, so this press clears it. The update must carry that as a change to
    // no method, while the amount of 500, which nobody touched, has to survive.
    press(u"Card"_s);
    submit();
    ASSERT_EQ(formStatus(), ModalStatus::closed);
    const PaymentModel saved = stored<PaymentModel>(u"Card sale"_s);
    EXPECT_EQ(saved.method, std::nullopt);
    EXPECT_EQ(saved.amt, 500) << "untouched slots stay";
    // Read from the item state that the tile uses, not from the database, to see that the change
    // reached the open module.
    EXPECT_EQ(store.read(itemProv<PaymentModel>(saved)).method, std::nullopt) << "the tile shows no method";
}

// A variant is never saved without its product: neither untouched nor after the product was removed.
TEST_F(EntFormsTest, AVariantWithoutALinkedProductIsRefused) {
    const ProductModel oak = add(named<ProductModel>(u"Oak table"_s));
    openAdd(EntityKind::variant);
    type(u"name"_s, u"Oak table M"_s);
    submit();
    EXPECT_EQ(errorOf(u"product"_s), u"Required"_s);
    EXPECT_EQ(formStatus(), ModalStatus::shown);

    pick(u"Pick Product"_s, AnyRecord(oak));
    // Removing a picked product is a different state from never having picked one, and both have
    // to be refused.
    form()->findChild<BtnRemove*>()->press();
    settle();
    ASSERT_TRUE(store.read(variantFormProv).form.result.product);
    // The result still holds a product here, with id 0. A check for mere presence would let it
    // through, so the form has to look at the id.
    EXPECT_EQ(store.read(variantFormProv).form.result.product->id, 0) << "the unlinked marker";
    submit();
    EXPECT_EQ(errorOf(u"product"_s), u"Required"_s);
    EXPECT_EQ(formStatus(), ModalStatus::shown);

    // The refusal is not final: the same form accepts a new pick and saves.
    pick(u"Pick Product"_s, AnyRecord(oak));
    submit();
    EXPECT_EQ(formStatus(), ModalStatus::closed);
    EXPECT_EQ(stored<VariantModel>(u"Oak table M"_s).product->id, oak.id);
}

// The record went while its tile still showed it: its edit shows why it cannot be edited, and nothing to
// submit.
TEST_F(EntFormsTest, EditingARecordDeletedMeanwhileShowsTheFetchErrorAndNoSubmit) {
    const VendorModel gone = add(named<VendorModel>(u"Gone Ltd"_s));
    EntityModule* vendors = showModule(EntityKind::vendor);
    // Deleted through the API behind the module's back, so the tile stays and its menu can still
    // be opened.
    ASSERT_TRUE(api().deleteEntity(*gone.id, EntityKind::vendor).isOk());
    EXPECT_EQ(tileMenu(tile(vendors, u"Gone Ltd"_s)), (QStringList{u"Edit"_s, u"Delete"_s}));
    choose(u"Edit"_s);
    ASSERT_EQ(formStatus(), ModalStatus::shown);
    ASSERT_NE(form(), nullptr);
    const auto* shown = form()->findChild<ErrorText*>();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisibleTo(form()));
    EXPECT_EQ(shown->txt()->text(), u"Couldn't fetch Vendor from database."_s);
    EXPECT_FALSE(form()->submitButton()->isVisibleTo(form()));
    EXPECT_FALSE(form()->fieldsBox()->isVisibleTo(form()));
    // Called directly because the button is hidden. Submitting a form that loaded no record must
    // neither close it nor report success.
    form()->submit();
    settle();
    EXPECT_EQ(formStatus(), ModalStatus::shown);
}

// Archived invoices and procured movements are final: no Edit in their data rows either.
TEST_F(EntFormsTest, TheDataRowOfAnArchivedInvoiceOrAProcuredMovementOffersNoEdit) {
    // The invoice and movement forms are registered elsewhere; any form makes Edit possible.
    store.notifier(viewsProv<InvoiceModel>).set({.form = [] { return BodyPtr(); }});
    // The factories return an empty body, which is enough because this test only reads the menu
    // entries and never chooses Edit.
    store.notifier(viewsProv<MovementModel>).set({.form = [] { return BodyPtr(); }});
    const InvoiceModel open = invoice(u"Open"_s, FlowKind::incoming, {});
    const InvoiceModel archived = invoice(u"Archived"_s, FlowKind::incoming, {});
    ASSERT_TRUE(api().archiveInvoice(archived).isOk());
    add(named<MovementModel>(u"Pending"_s));
    const MovementModel procured = add(named<MovementModel>(u"Procured"_s));
    // The procured status is written straight into the company's database through the repository,
    // so the movement does not have to be carried out first. The rows are read afterwards and see
    // it.
    const auto db = Database::open(*Paths::companyDb(company->name()).value());
    ASSERT_TRUE(db.isOk()) << db.errorText().toStdString();
    ASSERT_TRUE(MovementRepo::writeStatus(**db.value(), *procured.id, MovementStatus::procured).isOk());

    const std::vector<std::tuple<EntityKind, QString, QStringList>> cases = {
        {EntityKind::invoice, u"Open"_s, {u"Edit"_s, u"Delete"_s}},
        {EntityKind::invoice, u"Archived"_s, {u"Delete"_s}},
        {EntityKind::movement, u"Pending"_s, {u"Edit"_s, u"Delete"_s}},
        {EntityKind::movement, u"Procured"_s, {u"Delete"_s}},
    };
    // Menu and data modal are closed after each case, so the next rowMenu() reads the entries of
    // its own row.
    for (const auto& [kind, name, entries] : cases) {
        EXPECT_EQ(rowMenu(kind, name), entries) << name.toStdString();
        store.notifier(menuProv).hide();
        closeAllModals(store);
        settle();
    }
}

TEST_F(EntFormsTest, TheFileFormRenamesTheFile) {
    const ProductModel oak = add(named<ProductModel>(u"Oak table"_s));
    QTemporaryDir picked;
    const QString source = picked.filePath(u"sheet.pdf"_s);
    {
        // The inner scope closes the file and so flushes it before the API is asked to add it.
        QFile out(source);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("%PDF");
    }
    FileModel file;
    file.path = source;
    // A file belongs to a record, so it needs both the kind and the id of its owner.
    file.entity = EntityModel(EntityKind::product);
    file.entity->id = oak.id;
    const Res<FileModel> attached = api().addFile(file);
    ASSERT_TRUE(attached.hasValue()) << attached.errorText().toStdString();
    const FileModel stored = *api().getFile(*attached.value()->id).value();

    FileActGen(store).update(stored);
    settle();
    ASSERT_EQ(formStatus(), ModalStatus::shown);
    const auto* path = form()->findChild<Txt*>(u"currentPath"_s);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->text(), stored.path);
    EXPECT_TRUE(path->textInteractionFlags() & Qt::TextSelectableByMouse);
    // The box shows the name without its extension: sheet.pdf appears as sheet.
    EXPECT_EQ(line(u"name"_s)->text(), u"sheet"_s);
    type(u"name"_s, QString());
    submit();
    EXPECT_EQ(errorOf(u"name"_s), u"Required"_s);
    type(u"name"_s, u"spec-sheet"_s);
    submit();
    ASSERT_EQ(formStatus(), ModalStatus::closed);
    const FileModel renamed = *api().getFile(*stored.id).value();
    // The extension is kept although it was not typed: spec-sheet becomes spec-sheet.pdf. The
    // checks below make sure the file was moved on disk, with nothing left at the old path.
    EXPECT_EQ(QFileInfo(renamed.path.value_or(QString())).fileName(), u"spec-sheet.pdf"_s);
    EXPECT_TRUE(QFile::exists(*renamed.path));
    EXPECT_FALSE(QFile::exists(*stored.path));
}

// Every control of every form is named, pressable and reached by Tab, inside the form's panel.
TEST_F(EntFormsTest, EveryFormsControlsAreNamedActionableAndReachedByTab) {
    // Keyboard focus needs an active window, so the walk by Tab cannot be tried before this has
    // succeeded.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const VendorModel acme = add(named<VendorModel>(u"Acme"_s));
    PaymentModel paid = named<PaymentModel>(u"Paid"_s);
    paid.invoice = invoice(u"INV-1"_s, FlowKind::incoming, u"Acme"_s);
    paid.amt = 100;
    PersonModel ann = named<PersonModel>(u"Ann"_s);
    ann.relation = RelationModel();
    ann.relation->kind = RelationKind::other;
    ann.relation->vendor = acme;
    // The person and the payment open for editing with their links set, so the controls that come
    // with a linked record are audited too. A box is opened for editing as well, and its record is
    // added only when its turn comes.
    const std::vector<std::pair<QString, std::function<void()>>> forms = {
        {u"product"_s, [&] { openAdd(EntityKind::product); }},
        {u"variant"_s, [&] { openAdd(EntityKind::variant); }},
        {u"material"_s, [&] { openAdd(EntityKind::material); }},
        {u"vendor"_s, [&] { openAdd(EntityKind::vendor); }},
        {u"person, a vendor's"_s, [&] { EntActs<PersonModel>(store).update(add(ann)); }},
        {u"address"_s, [&] { openAdd(EntityKind::address); }},
        {u"payment, linked"_s, [&] { EntActs<PaymentModel>(store).update(add(paid)); }},
        {u"box"_s, [&] { EntActs<BoxModel>(store).update(add(named<BoxModel>(u"Box"_s))); }},
    };
    for (const auto& [name, open] : forms) {
        SCOPED_TRACE(name.toStdString());
        open();
        settle();
        ASSERT_EQ(formStatus(), ModalStatus::shown);
        const A11y::Audit found = A11y::audit(&window, overlay->modal(ModalKind::form));
        // Guards the checks below, which would pass trivially if the audit had found no controls.
        EXPECT_GE(found.controls, 3);
        // The findings are compared as joined text, so a failure prints the offending controls and
        // not just their number.
        EXPECT_EQ(found.unnamed.join(u"; "_s).toStdString(), "");
        EXPECT_EQ(found.noAction.join(u"; "_s).toStdString(), "");
        EXPECT_EQ(found.unreachable.join(u"; "_s).toStdString(), "");
        closeAllModals(store);
        settle();
    }
}

// A form's pickers go with it: Escape closes the drop dialog and leaves the form as it was; a form closed
// while its drop dialog shows takes the dialog with it, so a later drop reaches nothing.
TEST_F(EntFormsTest, EscapeClosesThePickerBeforeTheFormAndAClosedFormTakesItsPickerWithIt) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The records are taken as list rows, the shape in which a tile hands them over, and wrapped
    // so that one table can hold different kinds.
    const AnyRecord address(listed(add(ownAddress(u"Dock"_s))));
    const AnyRecord product(listed(add(named<ProductModel>(u"Oak table"_s))));
    struct Case {
        EntityKind kind;
        QString pick;
        AnyRecord dropped;
    };
    const std::vector<Case> cases = {
        {EntityKind::movement, FldEnt::pickTooltip(), address},
        {EntityKind::variant, u"Pick Product"_s, product},
        {EntityKind::invoice, u"Add from Catalogue"_s, product},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(enumText(c.kind).toStdString());
        openAdd(c.kind);
        type(u"name"_s, u"Half done"_s);
        BtnBase* pick = button(c.pick);
        ASSERT_NE(pick, nullptr);
        // A real mouse click instead of press(), so the button gets the events a user would cause
        // before Escape is tried.
        QTest::mouseClick(pick, Qt::LeftButton, {}, pick->rect().center());
        settle();
        ASSERT_TRUE(store.read(dropModalProv).shown);

        // The first Escape leaves the name field, the next closes the dialog.
        line(u"name"_s)->setFocus();
        QTest::keyClick(&window, Qt::Key_Escape);
        settle();
        EXPECT_TRUE(store.read(dropModalProv).shown);
        QTest::keyClick(&window, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(store.read(dropModalProv).shown);
        ASSERT_EQ(formStatus(), ModalStatus::shown);
        EXPECT_EQ(line(u"name"_s)->text(), u"Half done"_s);

        // Opens the dialog again, this time to close the form underneath it.
        press(c.pick);
        ASSERT_TRUE(store.read(dropModalProv).shown);
        store.notifier(modalProv(ModalKind::form)).close();
        settle();
        // Makes sure the closed form's widgets are really deleted. The drop below would then run
        // into a destroyed field if the dialog were still tied to it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(store.read(dropModalProv).shown);
        // Nothing is expected of the drop itself; the point is that it runs without touching the
        // form that is gone.
        store.notifier(dropModalProv).drop(c.dropped);
        settle();
    }
}

// A form opens in its first box to type in; Tab goes through its fields and then to its submit button, also
// past a control a field made later (the chip of a picked address), and Shift+Tab goes back.
TEST_F(EntFormsTest, TabReachesTheSubmitButtonRightAfterTheLastField) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const AnyRecord address(listed(add(ownAddress(u"Dock"_s))));
    // The product form has only its initial controls, while the movement form gains one when the
    // address is picked, which must not end up behind the submit button in the Tab order.
    for (const EntityKind kind : {EntityKind::product, EntityKind::movement}) {
        SCOPED_TRACE(enumText(kind).toStdString());
        openAdd(kind);
        // The form opens in its first box to type in, even behind the date button of "Created At".
        EXPECT_EQ(QApplication::focusWidget(), line(u"name"_s));
        if (kind == EntityKind::movement) {
            pick(FldEnt::pickTooltip(), address);
        }
        BtnBase* submit = form()->submitButton();
        submit->setFocus();
        // Going back from the submit button finds the last control without naming it, so the test
        // holds for any form.
        QTest::keyClick(submit, Qt::Key_Backtab);
        QWidget* last = QApplication::focusWidget();
        ASSERT_NE(last, nullptr);
        QWidget* fields = form()->fieldsBox();
        EXPECT_TRUE(fields->isAncestorOf(last));
        // Being somewhere among the fields is not enough: the focused control must lie in the last
        // item of the layout, or Tab would have skipped a field.
        const QLayoutItem* lastField = fields->layout()->itemAt(fields->layout()->count() - 1);
        EXPECT_TRUE(lastField->widget()->isAncestorOf(last));
        QTest::keyClick(last, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), submit);
        closeAllModals(store);
        settle();
    }
}

// A new record's "Created At" shows when the form opened and says the time of saving is taken unless it is
// changed; a changed one is stored as shown, and a stored one shows without the note.
TEST_F(EntFormsTest, ANewRecordsCreatedAtSaysTheSaveTimeIsTakenUnlessItIsChanged) {
    const InvoiceModel own = invoice(u"INV-1"_s, FlowKind::incoming, {});
    openAdd(EntityKind::payment);
    // The typed field is needed to set a date directly through change() and to reach the
    // description shown with it.
    auto* created = dynamic_cast<Fld<QDateTime>*>(field(u"created"_s));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->det()->descText(), BaseFormView::createdOnSave());
    const QDateTime chosen = QDateTime(QDate(2026, 3, 2), QTime(14, 5));
    // Once a date is chosen the note would be untrue, so it must disappear at once and not only
    // after saving.
    created->change(chosen);
    EXPECT_EQ(created->det()->descText(), QString());
    type(u"name"_s, u"Deposit"_s);
    pick(u"Pick Invoice"_s, AnyRecord(own));
    type(u"amt"_s, u"25"_s);
    submit();
    ASSERT_EQ(formStatus(), ModalStatus::closed);
    // The local variable hides the member template of the same name even in its own initializer,
    // hence the this->.
    const PaymentModel stored = this->stored<PaymentModel>(u"Deposit"_s);
    EXPECT_EQ(stored.created, chosen);

    EntActs<PaymentModel>(store).update(stored);
    settle();
    // The edit opened a new form, so the field is looked up again; the earlier pointer belongs to
    // the form that was closed.
    created = dynamic_cast<Fld<QDateTime>*>(field(u"created"_s));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->value(), chosen);
    EXPECT_EQ(created->det()->descText(), QString());
}
