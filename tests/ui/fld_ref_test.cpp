/*
 * Checks fields whose value is a linked record or a small group of values, by pressing, typing and
 * dropping as a user would and comparing what the field shows with what it reports. A pick runs
 * through the store: the field's button opens the drop dialog, the test drops a record on it, and
 * the field then shows the record as a chip and reports it. Unlinking goes the other way and
 * reports a marker with id 0 rather than nothing. The vendor and inventory tests also send the
 * reported value through the api's update and read the record back, because the form of a report
 * decides what is stored.
 */
#include "io/fake_platform.h"
#include "model/fmt.h"
#include "model/invoice_model.h"
#include "model/movement_model.h"
#include "model/product_model.h"
#include "state/api_noti.h"
#include "state/drop_modal.h"
#include "state/req_noti.h"
#include "support/entered_company.h"
#include "ui/base/buttons/btn_base.h"
#include "ui/base/buttons/btn_enum.h"
#include "ui/base/buttons/btn_remove.h"
#include "ui/base/txt.h"
#include "ui/dnd/module_drag_feedback.h"
#include "ui/forms/fld_composite.h"
#include "ui/forms/fld_ent.h"
#include "ui/window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

/*
 * Reference and composite fields shown on their own over a new company, which gives the records they link
 * and the writer their results go through.
 */
class RefFieldTest : public UiTest {
protected:
    // The platform is set before the company is entered over the same store. A company that fails
    // to enter ends the test here, since the record helpers below all work through its api.
    void SetUp() override {
        store.notifier(platformProv).set(&platform);
        company.emplace(store, u"Fields Company"_s, 2);
        ASSERT_TRUE(company->entered().hasValue()) << company->entered().errorText().toStdString();
    }

    // The order matters: the widgets go first, while the company and store they were built over
    // still exist, then whatever they left to deleteLater, then the company, and the base fixture
    // last.
    void TearDown() override {
        views.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        company.reset();
        UiTest::TearDown();
    }

    Api& api() { return apiOf(store); }

    template <EntityRecord T>
    T add(T rec) {
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. After a
        // failure the test goes on with a default record.
        const Res<T> added = api().add<T>(std::move(rec));
        EXPECT_TRUE(added.hasValue()) << added.errorText().toStdString();
        return added.value().value_or(T());
    }

    template <EntityRecord T>
    T get(const T& rec) {
        // Only the id of rec is used, so the result is what is stored now and not what the caller
        // holds. A record without an id is asked for as 0.
        const Res<T> read = api().get<T>(rec.id.value_or(0));
        EXPECT_TRUE(read.hasValue()) << read.errorText().toStdString();
        return read.value().value_or(T());
    }

    VendorModel vendor(const QString& name) {
        VendorModel rec;
        rec.name = name;
        return add(rec);
    }

    AddressModel address(const QString& name, RelationKind kind) {
        AddressModel rec;
        rec.name = name;
        rec.info = name + u" Lane 1"_s;
        // The relation has to exist before its kind can be set through it. The kind decides
        // whether the address counts as the company's own, on which the pick validator and the box
        // search tests depend.
        rec.relation = RelationModel();
        rec.relation->kind = kind;
        return add(rec);
    }

    // Shown, and deleted with the test.
    template <typename W>
    W* show(W* view) {
        // The fixture takes ownership, so a test may use the returned pointer up to TearDown but
        // must not delete it. The short wait lets events posted by showing run before the caller
        // looks.
        views.emplace_back(view);
        view->show();
        QTest::qWait(1);
        return view;
    }

    // Lets posted events run and then carries out deferred deletions, so that a widget replaced by
    // a press is gone before the finders search the children again.
    static void settle() {
        QTest::qWait(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The shown button named so by its tooltip or its text.
    static BtnBase* button(const QWidget* in, const QString& name) {
        for (BtnBase* btn : in->findChildren<BtnBase*>()) {
            // A hidden button is still a child, so a matching name is not enough. isVisibleTo
            // passes over one hidden within the field, whether or not the window is on screen. No
            // match gives null, which tests use to show that a button is not offered.
            if ((btn->spec().tooltip == name || btn->spec().text == name) && btn->isVisibleTo(in)) {
                return btn;
            }
        }
        return nullptr;
    }

    // The chip's card of a linked record, while one shows.
    static ModuleDragFeedback* chip(const QWidget* in) {
        for (ModuleDragFeedback* card : in->findChildren<ModuleDragFeedback*>()) {
            if (card->isVisibleTo(in)) {
                return card;
            }
        }
        return nullptr;
    }

    static BtnBase* removeButton(const QWidget* in) {
        for (BtnRemove* btn : in->findChildren<BtnRemove*>()) {
            if (btn->isVisibleTo(in)) {
                return btn;
            }
        }
        return nullptr;
    }

    // The assertion leaves this function only: a null button fails the test, but the caller runs
    // on.
    static void press(BtnBase* btn) {
        ASSERT_NE(btn, nullptr);
        btn->press();
        settle();
    }

    // Box is the class of input to look for, and the first visible one is returned. A field with
    // several boxes of one class needs a search by object name instead, as in the inventory test.
    template <typename Box>
    static Box* box(const QWidget* in) {
        for (Box* found : in->findChildren<Box*>()) {
            if (found->isVisibleTo(in)) {
                return found;
            }
        }
        return nullptr;
    }

    DropModalState dropModal() { return store.read(dropModalProv); }

    // The company's own address every new company starts with.
    static constexpr qint64 headquartersId = 2;

    // The store is given the address of this member in SetUp, so it has to live as long as the
    // test runs.
    test::FakePlatform platform;
    // Optional, so that it can be built in SetUp after the platform is set and dropped in TearDown
    // before the base fixture.
    std::optional<test::EnteredCompany> company;
    std::vector<std::unique_ptr<QWidget>> views;
};

TEST_F(RefFieldTest, TheStartingValueIsReportedOnceToTheFirstOfOnInitOptionsOnInitAndOnChangedUnlessSkipped) {
    const VendorModel acme = vendor(u"Acme"_s);
    struct Case {
        const char* name;
        bool skipInit;
        bool specOnInit;
        bool optsOnInit;
        // Calls of the field's own onInit, the options' onInit and onChanged.
        std::array<int, 3> calls;
    };
    // At most one callback runs in each row. The field's own onInit wins, then the options'
    // onInit, then onChanged. skipInit silences the last two but not the first: the fourth row has
    // an options' onInit and still expects no call, while the fifth expects {1, 0, 0}.
    const std::vector<Case> cases = {
        {"nothing but onChanged", false, false, false, {0, 0, 1}},
        {"the options' onInit before onChanged", false, false, true, {0, 1, 0}},
        {"the field's own onInit first", false, true, true, {1, 0, 0}},
        {"skipped", true, false, true, {0, 0, 0}},
        {"the field's own onInit even when skipped", true, true, true, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        std::array<int, 3> calls{};
        std::array<std::optional<VendorModel>, 3> values;
        // Makes a callback that counts and stores into one slot. The slot is captured by value
        // because the parameter is gone once the callback is returned, while the two arrays are
        // shared by all the callbacks of the round.
        const auto count = [&](int slot) {
            return [&calls, &values, slot](const std::optional<VendorModel>& v) {
                ++calls.at(static_cast<size_t>(slot));
                values.at(static_cast<size_t>(slot)) = v;
            };
        };
        FldOpts<VendorModel> opts{.initial = acme, .onChanged = count(2)};
        if (c.optsOnInit) {
            opts.onInit = count(1);
        }
        FldEntSpec<VendorModel> spec{.skipInit = c.skipInit};
        if (c.specOnInit) {
            spec.onInit = count(0);
        }
        show(FldEnt::make(store, nullptr, opts, spec));
        EXPECT_EQ(calls, c.calls) << c.name;
        // The counts have already settled which slot is filled, so empty ones are passed over and
        // only the identity of the record is checked.
        for (const std::optional<VendorModel>& value : values) {
            if (value) {
                EXPECT_EQ(value->id, acme.id) << c.name;
            }
        }
    }
}

// The unlinked marker, then the free text typed after it, through the invoice's writer.
TEST_F(RefFieldTest, RemovingALinkedVendorStoresTheMarkerAndKeepsTheNameTypedAfterIt) {
    const VendorModel acme = vendor(u"Acme"_s);
    // The first round types nothing after unlinking and must save no name, the second must save
    // the text. The text is also part of the invoice's name, which keeps the two invoices apart.
    for (const QString& typed : {QString(), u"Walk-in customer"_s}) {
        InvoiceModel invoice;
        invoice.name = u"INV "_s + typed;
        invoice.vendor = acme;
        const InvoiceModel stored = get(add(invoice));
        ASSERT_EQ(stored.vendor->id, acme.id);

        // Holds the id and whatever vendor the field reports, so the update below carries nothing
        // else of the invoice.
        InvoiceModel result;
        result.id = stored.id;
        Fld<VendorModel>* field =
            show(FldVendor::make(store, nullptr, FldVendorSpec{.hasName = true},
                                 FldOpts<VendorModel>{.initial = stored.vendor,
                                                      .onChanged = [&](const std::optional<VendorModel>& v) {
                                                          result.vendor = v;
                                                      }}));
        ASSERT_TRUE(result.vendor) << "reported when shown";
        ASSERT_NE(chip(field), nullptr);
        EXPECT_EQ(chip(field)->name(), u"Acme"_s);
        EXPECT_EQ(box<QLineEdit>(field), nullptr) << "no free text while linked";

        press(removeButton(field));
        ASSERT_TRUE(result.vendor) << "never nothing";
        // Id 0 is the marker for a removed link. It is reported in place of nullopt and has the
        // plain entity kind, and after the update the stored vendor has no id at all.
        EXPECT_EQ(result.vendor->id, 0);
        EXPECT_EQ(result.vendor->kind(), EntityKind::entity);
        EXPECT_EQ(chip(field), nullptr);
        EXPECT_NE(button(field, u"Pick Vendor"_s), nullptr);
        QLineEdit* name = box<QLineEdit>(field);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QString());
        // With an empty text no key is sent, so the marker from the removal itself is what gets
        // saved in that round.
        QTest::keyClicks(name, typed);

        ASSERT_TRUE(api().update<InvoiceModel>(result).isOk());
        const InvoiceModel saved = get(stored);
        EXPECT_EQ(saved.vendor->id, std::nullopt) << "no link";
        // A name box left empty is stored as no name, not as an empty string.
        EXPECT_EQ(saved.vendor->name, typed.isEmpty() ? std::nullopt : std::optional<QString>(typed));
    }
}

TEST_F(RefFieldTest, PickingOpensTheDropDialogForTheKindAndTheRecordDroppedBecomesTheValue) {
    const VendorModel acme = vendor(u"Acme"_s);
    // Both layouts must lead to the same dialog. They differ in how the button is found: by its
    // tooltip when compact, by its text otherwise.
    for (const bool compact : {false, true}) {
        std::optional<VendorModel> reported;
        Fld<VendorModel>* field = show(FldVendor::make(
            store, nullptr, FldVendorSpec{.compact = compact, .skipInit = true},
            FldOpts<VendorModel>{.onChanged = [&](const std::optional<VendorModel>& v) { reported = v; }}));
        BtnBase* pick = button(field, compact ? FldEnt::pickTooltip() : u"Pick Vendor"_s);
        ASSERT_NE(pick, nullptr) << compact;
        EXPECT_EQ(pick->spec().icon, EntityKindExt::toIcon(EntityKind::vendor));
        press(pick);
        ASSERT_TRUE(dropModal().shown);
        EXPECT_EQ(dropModal().title, u"Drop a Vendor here"_s);
        EXPECT_EQ(dropModal().dropModalKind, DropModalKind::single);

        // This product has the same id as the vendor, so only the kind tells the two apart. A
        // check on ids alone would accept it.
        ProductModel other;
        other.id = acme.id;
        other.name = u"Chair"_s;
        store.notifier(dropModalProv).drop(AnyRecord(other));
        EXPECT_TRUE(dropModal().shown) << "another kind is not taken";
        EXPECT_EQ(reported, std::nullopt);

        store.notifier(dropModalProv).drop(AnyRecord(acme));
        // The drop goes straight to the store and not through press, so the test has to settle
        // before it looks for the chip.
        settle();
        EXPECT_FALSE(dropModal().shown);
        ASSERT_TRUE(reported);
        EXPECT_EQ(reported->id, acme.id);
        EXPECT_EQ(reported->name, u"Acme"_s);
        ASSERT_NE(chip(field), nullptr);
        EXPECT_EQ(chip(field)->name(), u"Acme"_s);
        EXPECT_EQ(field->value()->id, acme.id);
    }

    // The last round left the dialog closed, so it could only be open now because of this press.
    // The button must still be found on a disabled field, or press would fail.
    Fld<VendorModel>* locked =
        show(FldVendor::make(store, nullptr, FldVendorSpec{}, FldOpts<VendorModel>{.enabled = false}));
    press(button(locked, u"Pick Vendor"_s));
    EXPECT_FALSE(dropModal().shown) << "a disabled field picks nothing";
}

TEST_F(RefFieldTest, AnAddressThePickValidatorRefusesLeavesTheValueAndAnOwnOneOffersTheBoxSearch) {
    const AddressModel theirs = address(u"Depot"_s, RelationKind::other);
    const AddressModel ours = address(u"Store"_s, RelationKind::own);
    // The box search is observed through the store: the button pressed at the end puts the address
    // among the links of this request.
    const Watch<ReqNoti> boxes = store.watch(reqProv(EntityKind::box));
    std::optional<AddressModel> reported;
    int reports = 0;
    Fld<AddressModel>* field = show(FldAddress::make(
        store, nullptr,
        FldAddressSpec{.searchBoxes = true,
                       .pickValidator =
                           [](const AddressModel& a) {
                               // nullopt accepts the record. A text refuses it and becomes the
                               // message the dialog shows.
                               return AddressNullExt::isOwned(a) ? std::nullopt
                                                                 : std::optional<QString>(u"Not ours"_s);
                           }},
        FldOpts<AddressModel>{.label = u"From"_s, .onChanged = [&](const std::optional<AddressModel>& v) {
                                  reported = v;
                                  ++reports;
                              }}));
    // Counting starts from this report, so 1 after the refused drop means that it reported
    // nothing, and 2 after the accepted one that it reported once.
    ASSERT_EQ(reports, 1) << "the empty start is reported too";
    QPlainTextEdit* info = box<QPlainTextEdit>(field);
    ASSERT_NE(info, nullptr) << "an address may be typed";
    EXPECT_EQ(info->accessibleName(), u"From"_s);

    press(button(field, FldEnt::pickTooltip()));
    EXPECT_EQ(dropModal().title, u"Drop a Address here"_s);
    store.notifier(dropModalProv).drop(AnyRecord(theirs));
    EXPECT_TRUE(dropModal().shown);
    EXPECT_EQ(dropModal().message, u"Not ours"_s);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(chip(field), nullptr);

    // The refusal left the dialog open, so this drop answers the same pick without another press.
    store.notifier(dropModalProv).drop(AnyRecord(ours));
    settle();
    EXPECT_FALSE(dropModal().shown);
    ASSERT_EQ(reports, 2);
    EXPECT_EQ(reported->id, ours.id);
    ASSERT_NE(chip(field), nullptr);
    EXPECT_EQ(chip(field)->name(), u"Store"_s);
    EXPECT_EQ(box<QPlainTextEdit>(field), nullptr);

    press(button(field, FldAddress::searchBoxesTooltip()));
    // Asserted, because front() must not be called on an empty list.
    ASSERT_EQ(boxes.value().links.size(), 1u);
    EXPECT_EQ(boxes.value().links.front().kind, EntityKind::address);
    EXPECT_EQ(boxes.value().links.front().id, *ours.id);
    EXPECT_EQ(boxes.value().links.front().icon, EntityKindExt::toIcon(EntityKind::address));
}

TEST_F(RefFieldTest, AThirdPartyAddressHasNoBoxSearchAndTheChipsRemoveButtonIsNamedAndTakesTheKeyboard) {
    const AddressModel theirs = address(u"Depot"_s, RelationKind::other);
    Fld<AddressModel>* field = show(FldAddress::make(store, nullptr, FldAddressSpec{.searchBoxes = true},
                                                     FldOpts<AddressModel>{.initial = theirs}));
    ASSERT_NE(chip(field), nullptr);
    // The search is switched on in the spec and still not offered, because the linked address is
    // of the other kind.
    EXPECT_EQ(button(field, FldAddress::searchBoxesTooltip()), nullptr);
    BtnBase* remove = removeButton(field);
    ASSERT_NE(remove, nullptr);
    // The name is read through the accessibility interface, as a screen reader would get it. It
    // includes the record's name, so a listener knows which link would be removed.
    QAccessibleInterface* named = QAccessible::queryAccessibleInterface(remove);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->text(QAccessible::Name), u"Remove Depot"_s);

    // A widget has the keyboard focus only while its window is active, so without this wait the
    // focus check at the end could fail for reasons outside the field.
    field->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(field));
    remove->setFocus(Qt::TabFocusReason);
    // The press takes away the chip whose button holds the focus, so the focus has to be handed
    // on. It must land in the text box that takes the chip's place.
    QTest::keyClick(remove, Qt::Key_Space);
    settle();
    EXPECT_EQ(chip(field), nullptr);
    QPlainTextEdit* info = box<QPlainTextEdit>(field);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->hasFocus()) << "the focus goes on to what replaced the chip";
}

TEST_F(RefFieldTest, SwitchingARelationToOwnAndBackDropsTheVendor) {
    const VendorModel acme = vendor(u"Acme"_s);
    RelationModel start;
    start.kind = RelationKind::other;
    start.vendor = acme;
    std::optional<RelationModel> reported;
    // The pointer keeps the FldRelation type, because kindField and vendorField are needed below.
    auto* field = show(new FldRelation(
        store, nullptr,
        FldOpts<RelationModel>{.initial = start,
                               .onChanged = [&](const std::optional<RelationModel>& v) { reported = v; }}));
    EXPECT_EQ(reported, std::nullopt) << "the starting relation is not reported";
    ASSERT_NE(field->vendorField(), nullptr);
    EXPECT_EQ(field->vendorField()->det()->labelTxt()->text(), u"Link to Vendor"_s);
    ASSERT_NE(chip(field), nullptr);
    // These pointers are used across all the presses below, which relies on a change of kind
    // replacing the vendor field but leaving the kind buttons in place.
    const QList<BtnEnum*> kinds = field->kindField()->findChildren<BtnEnum*>();
    ASSERT_EQ(kinds.size(), 2);
    EXPECT_EQ(kinds.at(0)->spec().text, u"Own"_s);
    EXPECT_EQ(kinds.at(1)->spec().icon, Icon(FldRelation::otherIcon));

    press(kinds.at(1));
    EXPECT_EQ(reported, std::nullopt) << "the chosen kind again keeps the vendor";
    press(kinds.at(0));
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->kind, RelationKind::own);
    // The vendor is reported as the same id 0 marker that removing a vendor link gives, not left
    // out of the relation.
    EXPECT_EQ(reported->vendor->id, 0);
    EXPECT_EQ(field->vendorField(), nullptr);

    // Going back does not restore Acme: the vendor field returns empty and the relation keeps the
    // marker until a new pick replaces it.
    press(kinds.at(1));
    EXPECT_EQ(reported->kind, RelationKind::other);
    EXPECT_EQ(reported->vendor->id, 0);
    ASSERT_NE(field->vendorField(), nullptr);
    EXPECT_EQ(chip(field), nullptr) << "an empty vendor pick";
    press(button(field, u"Pick Vendor"_s));
    store.notifier(dropModalProv).drop(AnyRecord(acme));
    settle();
    EXPECT_EQ(reported->kind, RelationKind::other);
    EXPECT_EQ(reported->vendor->id, acme.id);
}

// A product form left open while a delivery is procured saves its settings without putting the old stock
// back.
TEST_F(RefFieldTest, InventorySettingsSavedAfterTheStockMovedLeaveTheNewStock) {
    ProductModel chair;
    chair.name = u"Chair"_s;
    chair.inventory = InventoryModel();
    chair.inventory->qty = 4;
    chair.inventory->warnQty = 2;
    chair.inventory->price = 1500;
    chair.inventory->mu = u"pcs"_s;
    // Read back after adding, so that the form and the delivery item both start from the inventory
    // as stored.
    chair = get(add(chair));
    ASSERT_EQ(chair.inventory->qty, 4);

    // Filled by the field's reports before the delivery exists and saved only after it, as a form
    // left open would do.
    ProductModel result;
    result.id = chair.id;
    QWidget* field = show(
        FldInventory::make(store, nullptr,
                           FldOpts<InventoryModel>{.initial = chair.inventory,
                                                   .onChanged = [&](const std::optional<InventoryModel>& v) {
                                                       result.inventory = v;
                                                   }}));
    // The group holds several line edits, so each part is found by its object name first and its
    // box inside it.
    QLineEdit* price = field->findChild<FldBase*>(u"price"_s)->findChild<QLineEdit*>();
    QLineEdit* warn = field->findChild<FldBase*>(u"warnQty"_s)->findChild<QLineEdit*>();
    ASSERT_NE(price, nullptr);
    ASSERT_NE(warn, nullptr);
    price->selectAll();
    // Money is counted in minor units, so the 20 typed here is saved as 20 * 100 = 2000 in place
    // of 1500.
    QTest::keyClicks(price, u"20"_s);
    warn->selectAll();
    QTest::keyClick(warn, Qt::Key_Backspace);
    ASSERT_TRUE(result.inventory);
    // The field was given 4 but leaves the quantity out of its report. That is what protects the
    // stock: a report carrying the old 4 would overwrite the 9 reached below. The unit was not
    // edited either, yet it is passed on.
    EXPECT_EQ(result.inventory->qty, std::nullopt);
    EXPECT_EQ(result.inventory->mu, u"pcs"_s);

    AddressModel depot = address(u"Depot"_s, RelationKind::other);
    MovementModel delivery;
    delivery.name = u"Delivery"_s;
    delivery.addrFrom = depot;
    // The delivery goes from another party's address to the company's own, and procuring it takes
    // the stock from 4 to 4 + 5 = 9.
    delivery.addrTo = api().get<AddressModel>(headquartersId).value().value_or(AddressModel());
    MovementItemModel item;
    item.link = chair.inventory;
    item.kind = EntityKind::product;
    item.qty = 5;
    delivery.items = std::vector{item};
    const MovementModel stored = get(add(delivery));
    ASSERT_TRUE(api().procureMovement(stored).isOk());
    ASSERT_EQ(get(chair).inventory->qty, 9);

    // Absent values mean different things here: the missing quantity leaves the stock at 9, while
    // the emptied warning level is cleared.
    ASSERT_TRUE(api().update<ProductModel>(result).isOk());
    const InventoryModel saved = *get(chair).inventory;
    EXPECT_EQ(saved.qty, 9) << "the stock procured stays";
    EXPECT_EQ(saved.price, 2000);
    EXPECT_EQ(saved.warnQty, std::nullopt) << "the emptied warning level is cleared";
    EXPECT_EQ(saved.mu, u"pcs"_s);
}

TEST_F(RefFieldTest, GeneratingABoxNumberPutsTheCurrentTimeInTheBoxAndReportsIt) {
    std::optional<QString> reported;
    Fld<QString>* field = show(FldBoxNo::make(
        store, nullptr,
        FldOpts<QString>{.onChanged = [&](const std::optional<QString>& v) { reported = v; }}));
    BtnBase* generate = button(field, u"Generate box number"_s);
    ASSERT_NE(generate, nullptr);
    EXPECT_EQ(generate->spec().icon, Icon(FldBoxNo::generateIcon));
    // The number comes from the clock, which may move on during the press, so the time is taken
    // before and after and either one may match.
    const QString before = Fmt::boxNo(QDateTime::currentDateTime());
    press(generate);
    const QString after = Fmt::boxNo(QDateTime::currentDateTime());
    const QString shown = box<QLineEdit>(field)->text();
    EXPECT_TRUE(shown == before || shown == after) << shown.toStdString();
    // Checked on its own, since comparing with Fmt::boxNo alone would accept whatever form that
    // function gives: here four pairs of digits joined by dashes.
    EXPECT_TRUE(QRegularExpression(u"^\\d\\d-\\d\\d-\\d\\d-\\d\\d$"_s).match(shown).hasMatch());
    EXPECT_EQ(reported, shown);
    EXPECT_EQ(field->value(), shown);
}

TEST_F(RefFieldTest, TheWholeBoxButtonPutsTheFullQuantityInTheBoxOnlyWhenItIsKnown) {
    struct Case {
        std::optional<double> full;
        QString shown;
    };
    // The button writes 1234 without the thousands separator that typing into a decimal box adds.
    // In the last case there is no button, so its empty text is not compared.
    for (const Case& c : {Case{12.5, u"12.5"_s}, Case{1234, u"1234"_s}, Case{std::nullopt, {}}}) {
        std::optional<double> reported;
        // Starts at 3, which no case expects, so a press that changed nothing would be noticed.
        Fld<double>* field = show(
            FldBoxQty::make(store, nullptr, c.full,
                            FldOpts<double>{.initial = 3, .onChanged = [&](const std::optional<double>& v) {
                                                reported = v;
                                            }}));
        BtnBase* whole = button(field, u"Whole box (set to full quantity)"_s);
        // The button must be there exactly when the full quantity is known. Without one the round
        // has nothing left to press and ends here.
        ASSERT_EQ(whole != nullptr, c.full.has_value());
        if (!whole) {
            continue;
        }
        press(whole);
        EXPECT_EQ(box<QLineEdit>(field)->text(), c.shown);
        EXPECT_EQ(reported, c.full);
        EXPECT_EQ(field->value(), c.full);
    }
}

} // namespace
