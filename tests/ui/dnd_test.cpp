/*
 * Drives drag and drop across the dashboard with synthetic pointer events and checks where records
 * may land and what a drop does. A drag runs through grab, moveOver and release, which share the
 * receiving widget and the pointer's position, so the calls have to come in that order. The
 * results are read from the store: the dragged kind from dragProv, a module's links from its
 * request, and the drop dialog's state from dropModalProv. Other tests cover the long press,
 * Escape, files from outside, rows dragged out of the data panel, and the dialogs that take one
 * record or several.
 */
#include "app_fixture.h"
#include "state/drag_noti.h"
#include "state/drop_modal.h"
#include "state/menu_notifier.h"
#include "state/req_noti.h"
#include "ui/base/buttons/btn_base.h"
#include "ui/base/buttons/btn_entity.h"
#include "ui/base/tip.h"
#include "ui/base/txt.h"
#include "ui/dashboard/canvas_viewer.h"
#include "ui/dashboard/dashboard_view.h"
#include "ui/dashboard/data/data_item.h"
#include "ui/dashboard/data/data_items.h"
#include "ui/dashboard/module/entity_module.h"
#include "ui/dashboard/module/module_item.h"
#include "ui/dashboard/module/module_items.h"
#include "ui/dashboard/module/module_rows.h"
#include "ui/dashboard/search/module_links.h"
#include "ui/dnd/drag_session.h"
#include "ui/dnd/drop_cont.h"
#include "ui/dnd/drop_modal_view.h"
#include "ui/dnd/module_drag_feedback.h"
#include "ui/dnd/module_drop_target.h"
#include "ui/modal/modal_manager.h"

#include <QMimeData>
#include <QStyleHints>
#include <set>

using namespace Qt::StringLiterals;

namespace {

using K = EntityKind;

/*
 * The window on an entered company with a product "Chair", its variant "Chair Oak", a material "Glue", a
 * vendor "Acme", an own address "Depot" and a third-party address "Harbour". Drags go through the canvas's
 * viewport as the pointer's events do: the press, the moves with the button held, the release.
 */
class DndTest : public AppTest {
protected:
    // The order matters: the company is entered before the dashboard page is looked up, and the
    // canvas must exist before the helpers can find modules in it. The records are added after
    // that.
    void SetUp() override {
        AppTest::SetUp();
        seed(u"Dnd"_s);
        open();
        const Res<std::vector<CompanyModel>> companies = apiOf(store).getCompanies();
        // A failed request counts as an empty list here. No company is then entered, and the check
        // on the dashboard page below reports it.
        for (const CompanyModel& company : companies.value().value_or(std::vector<CompanyModel>())) {
            if (company.name == u"Dnd"_s) {
                app->enterCompany(company);
            }
        }
        view = dynamic_cast<DashboardView*>(app->navigator()->page());
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->canvas() != nullptr; }, 3000));
        ProductModel product;
        product.name = u"Chair"_s;
        chair = add(product);
        VariantModel variant;
        variant.name = u"Chair Oak"_s;
        // Uses the stored product, with its id, so the variant belongs to that very record.
        variant.product = chair;
        add(variant);
        MaterialModel material;
        material.name = u"Glue"_s;
        add(material);
        VendorModel vendor;
        vendor.name = u"Acme"_s;
        add(vendor);
        for (auto [name, kind] :
             {std::pair{u"Depot"_s, RelationKind::own}, {u"Harbour"_s, RelationKind::other}}) {
            AddressModel address;
            address.name = name;
            // The relation is given a value first, because its kind can only be set on an existing
            // one. The kind separates the own address from the third-party one, on which the boxes
            // test depends.
            address.relation = RelationModel();
            address.relation->kind = kind;
            add(address);
        }
        // The variants show beside the products.
        ModuleDual* dual = frame()->findChild<ModuleDual*>();
        ASSERT_NE(dual, nullptr);
        dual->toggle();
        // The records were added through the API, so the modules' results are reset to make them
        // load the new ones.
        for (K kind : {K::product, K::variant, K::material, K::vendor, K::address}) {
            EntityModule::resetResults(store, kind);
        }
        // Waits for one tile from the last record added and one from the variant module, which
        // appears only after the toggle. Tests can then look up tiles without waiting.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return tile(K::address, u"Harbour"_s) && tile(K::variant, u"Chair Oak"_s); }, 3000));
        settle();
    }
    // Lets go of the button in case a test stopped at a failed assertion in the middle of a drag,
    // so that no drag is left going while the window is taken down.
    void TearDown() override {
        QTest::mouseRelease(viewport(), Qt::LeftButton);
        settle();
        AppTest::TearDown();
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. On failure the
    // test is marked failed and goes on with an empty record.
    template <EntityRecord T>
    T add(T record) {
        const Res<T> added = apiOf(store).add<T>(std::move(record));
        EXPECT_TRUE(added.hasValue()) << added.errorText().toStdString();
        return added.value().value_or(T{});
    }
    QWidget* frame() const { return view->canvas()->frame(); }
    QWidget* viewport() const { return view->canvas()->viewport(); }
    EntityModule* module(K kind) const {
        for (EntityModule* found : frame()->findChildren<EntityModule*>()) {
            if (found->kind() == kind) {
                return found;
            }
        }
        return nullptr;
    }
    // Returns null while the module or its items are not there yet, so it can serve as the
    // condition of a wait as well as a lookup.
    ModuleItem* tile(K kind, const QString& name) const {
        EntityModule* found = module(kind);
        if (!found || !found->items()) {
            return nullptr;
        }
        for (ModuleItem* item : found->items()->findChildren<ModuleItem*>()) {
            if (item->spec().name == name) {
                return item;
            }
        }
        return nullptr;
    }
    // Where a widget shows, in the viewport's coordinates, whatever the zoom.
    QPoint centreIn(QWidget* receiver, const QWidget* widget) const {
        // Goes through screen coordinates, as the widget may sit inside the zoomed canvas while
        // the receiver does not.
        return receiver->mapFromGlobal(Tip::screenRect(widget).center());
    }
    // Presses on the widget (through the receiver that gets the pointer's events) and moves right until the
    // drag has begun.
    void grab(QWidget* receiver, QWidget* widget, QPoint step = QPoint(12, 1)) {
        ASSERT_NE(widget, nullptr);
        // Remembered because the later moves and the release have to go to the same widget as the
        // press.
        from = receiver;
        at = centreIn(receiver, widget);
        QTest::mousePress(receiver, Qt::LeftButton, {}, at);
        // Four moves in small steps, as a hand would make them, and not one jump. The default step
        // ends 48 to the right and 4 down, clearly sideways; a step of (1, 12) ends 4 right and 48
        // down.
        for (int i = 0; i < 4; ++i) {
            at += step;
            QTest::mouseMove(receiver, at);
        }
    }
    void grabTile(K kind, const QString& name) { grab(viewport(), tile(kind, name)->button()); }
    // Moves in one jump and keeps the position, so that release lets go exactly there.
    void moveOver(const QWidget* target) {
        ASSERT_NE(target, nullptr);
        at = centreIn(from, target);
        QTest::mouseMove(from, at);
    }
    void release() {
        QTest::mouseRelease(from, Qt::LeftButton, {}, at);
        settle();
    }
    void dropOn(const QWidget* target) {
        moveOver(target);
        release();
    }
    // Gathers the kinds of the lit modules into a set, so one comparison catches both a missing
    // module and one lit by mistake. Modules without a drop target are passed over.
    std::set<K> lit() const {
        std::set<K> out;
        for (EntityModule* found : frame()->findChildren<EntityModule*>()) {
            if (found->dropTarget() && found->dropTarget()->lit()) {
                out.insert(found->kind());
            }
        }
        return out;
    }
    std::vector<LinkItem> links(K kind) const { return store.read(reqProv(kind)).links; }
    // Null when there is no drop dialog, so tests assert on it before using its parts.
    DropModal* dialog() const { return dynamic_cast<DropModal*>(app->overlay()->manager()->dropDialog()); }

    DashboardView* view = nullptr;
    // The product as stored; its id is what links made by dropping "Chair" are compared with.
    ProductModel chair;
    // The widget that got the press: the canvas's viewport for tiles, the row's own handle for
    // data rows.
    QWidget* from = nullptr;
    // The pointer's last position, in the coordinates of the widget in from. A test that sets it
    // by hand has to map into that widget first.
    QPoint at;
};

TEST_F(DndTest, ADraggedRecordLightsExactlyTheModulesThatTakeItWithTheirHints) {
    struct Case {
        K kind;
        QString name;
        std::set<K> lit;
    };
    // Which modules light up depends on the dragged kind: a product lights four, a vendor five and
    // an address only the boxes.
    const std::vector<Case> cases = {
        {K::product, u"Chair"_s, {K::variant, K::box, K::invoice, K::movement}},
        {K::vendor, u"Acme"_s, {K::invoice, K::payment, K::movement, K::address, K::person}},
        {K::address, u"Depot"_s, {K::box}},
    };
    for (const Case& c : cases) {
        grabTile(c.kind, c.name);
        EXPECT_EQ(store.read(dragProv), std::optional<K>(c.kind)) << c.name.toStdString();
        EXPECT_EQ(lit(), c.lit) << c.name.toStdString();
        // The card follows the pointer in the window, outside the canvas's zoom.
        ASSERT_NE(DragSession::current(), nullptr);
        QWidget* card = DragSession::current()->card();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->parentWidget(), app);
        // Both sides are in window coordinates, the pointer's position being mapped there from the
        // viewport, so the canvas's zoom cannot shift the result.
        EXPECT_EQ(card->pos(), app->mapFromGlobal(viewport()->mapToGlobal(at)));
        EXPECT_EQ(static_cast<ModuleDragFeedback*>(card)->name(), c.name);
        for (K kind : c.lit) {
            ModuleDropTarget* target = module(kind)->dropTarget();
            EXPECT_TRUE(target->zone()->zoneVisible());
            // The hint depends on the pair of target and dragged kind, so the expected text is
            // worked out for each lit module.
            EXPECT_EQ(target->hintBox()->hint(), ModuleDropHandler(kind, c.kind).hint());
        }
        // Released over the empty canvas: nothing links, nothing stays lit.
        at = viewport()->mapFrom(app, QPoint(app->width() - 20, app->height() - 20));
        QTest::mouseMove(viewport(), at);
        release();
        EXPECT_EQ(store.read(dragProv), std::nullopt);
        EXPECT_TRUE(lit().empty());
        // These seven kinds are the modules that light up in at least one of the cases, so each of
        // them is checked for a link made by mistake.
        for (K kind : {K::variant, K::box, K::invoice, K::movement, K::payment, K::address, K::person}) {
            EXPECT_TRUE(links(kind).empty());
        }
    }
}

TEST_F(DndTest, AMostlyVerticalMoveScrollsAndDragsNothing) {
    // Goes down 48 and only 4 sideways, the reverse of the default step, which does start a drag.
    grab(viewport(), tile(K::product, u"Chair"_s)->button(), QPoint(1, 12));
    EXPECT_EQ(store.read(dragProv), std::nullopt);
    EXPECT_EQ(DragSession::current(), nullptr);
    release();
}

TEST_F(DndTest, AVerticalMoveOutOfTheModuleStartsTheDragIntoADropPanel) {
    // Stays empty until the dialog takes a record, so an empty value later proves that nothing was
    // dropped.
    std::optional<QString> taken;
    const DropHold picker =
        store.notifier(dropModalProv)
            .showSingle<QString>([](const AnyRecord& record) { return record.name(); }, K::address,
                                 [&](const QString& name) { taken = name; }, {});
    // The whole dashboard in view, the address book above the docked column.
    view->canvas()->fitToWindow();
    settle();
    ASSERT_NE(dialog(), nullptr);
    // Straight up or down: inside the module the list scrolls, out of it (or over the dialog covering its
    // foot) the drag begins. The docked column stands at the window's bottom, so straight down from the
    // address book reaches the dialog.
    for (const int direction : {-1, 1}) {
        EntityModule* addresses = module(K::address);
        // Four steps of 4 make 16 pixels, short enough to stay inside the module and leave the
        // gesture a scroll.
        grab(viewport(), tile(K::address, u"Depot"_s)->button(), QPoint(0, 4 * direction));
        EXPECT_EQ(DragSession::current(), nullptr) << "still inside the module";
        const QRect box = Tip::screenRect(addresses);
        // A point 8 pixels beyond the module's upper or lower edge, straight above or below the
        // pointer.
        const QPoint out(at.x(),
                         viewport()->mapFromGlobal(direction > 0 ? box.bottomLeft() : box.topLeft()).y() +
                             8 * direction);
        // Moves one pixel at a time and stops as soon as the drag begins. Downwards that may
        // happen before the module's edge, where the dialog lies over its foot.
        while (at.y() != out.y() && DragSession::current() == nullptr) {
            at.setY(at.y() + direction);
            QTest::mouseMove(viewport(), at);
        }
        EXPECT_EQ(store.read(dragProv), std::optional<K>(K::address)) << direction;
        // Off the module, or over the panel covering its foot.
        QWidget* shown = DragSession::widgetAt(app, viewport()->mapTo(app, at));
        EXPECT_FALSE(shown == addresses || addresses->isAncestorOf(shown));
        // The upward round comes first because it leaves the dialog open. The downward one ends
        // with the record taken, and a dialog for a single record closes then.
        if (direction < 0) {
            // Released on the empty canvas: nothing taken, and the tile opens nothing.
            at = viewport()->mapFrom(app, QPoint(app->width() - 20, app->height() - 20));
            QTest::mouseMove(viewport(), at);
            release();
            EXPECT_EQ(taken, std::nullopt);
            EXPECT_EQ(status(ModalKind::info), ModalStatus::closed);
        } else {
            dropOn(dialog()->target());
            EXPECT_EQ(taken, std::optional<QString>(u"Depot"_s));
        }
    }
}

TEST_F(DndTest, AHeldPressStartsTheDragAndReleasedWhereItBeganOpensTheMenu) {
    // The press-and-hold time is the platform's setting, so it is read and not assumed. The wait
    // below allows four times as long.
    const int hold = QGuiApplication::styleHints()->mousePressAndHoldInterval();
    // Presses without moving, which grab cannot do, and so sets the receiver and position itself
    // for the later drop or release. Returns whether a drag began from the waiting alone.
    const auto holdChair = [&] {
        from = viewport();
        at = centreIn(viewport(), tile(K::product, u"Chair"_s)->button());
        QTest::mousePress(viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(DragSession::current(), nullptr);
        return QTest::qWaitFor([&] { return DragSession::current() != nullptr; }, hold * 4);
    };
    ASSERT_TRUE(holdChair());
    EXPECT_EQ(store.read(dragProv), std::optional<K>(K::product));
    dropOn(module(K::box)->dropTarget());
    ASSERT_EQ(links(K::box).size(), 1u);
    EXPECT_EQ(links(K::box).front().id, chair.id.value_or(0));
    // Resets the boxes so the link just made is gone; the second half expects no links after its
    // release.
    EntityModule::resetResults(store, K::box);
    settle();

    // Released where it went down: the long press's menu, no drop and no click.
    ASSERT_TRUE(holdChair());
    release();
    EXPECT_EQ(store.read(dragProv), std::nullopt);
    EXPECT_TRUE(links(K::box).empty());
    EXPECT_EQ(status(ModalKind::info), ModalStatus::closed);
    EXPECT_TRUE(store.read(menuProv).shown);
    // The menu has to be out of the way before the plain click below, which should reach the tile
    // and open its info.
    store.notifier(menuProv).hide();
    settle();
    // A quick press and release is still a click.
    click(tile(K::product, u"Chair"_s)->button());
    EXPECT_EQ(status(ModalKind::info), ModalStatus::shown);
}

TEST_F(DndTest, EscapeCancelsADragAndTheReleaseDropsNothing) {
    grabTile(K::product, u"Chair"_s);
    // Brings the drag over a module that would take the product, so the empty links at the end are
    // due to Escape and not to a bad target.
    moveOver(module(K::box)->dropTarget());
    QTest::keyClick(viewport(), Qt::Key_Escape);
    EXPECT_EQ(store.read(dragProv), std::nullopt);
    // The target has to let go at once on Escape, before the button is released.
    EXPECT_FALSE(module(K::box)->dropTarget()->dragOver());
    release();
    EXPECT_TRUE(links(K::box).empty());
}

TEST_F(DndTest, HoveringShrinksTheModuleAndADropLinksItAVariantReplacingTheProduct) {
    grabTile(K::product, u"Chair"_s);
    ModuleDropTarget* boxes = module(K::box)->dropTarget();
    moveOver(boxes);
    EXPECT_TRUE(boxes->dragOver());
    EXPECT_TRUE(boxes->zone()->hovering());
    // The shrinking takes time, so the scale is waited for. The comparison is exact and relies on
    // the scale ending at hoverScale itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes->scale() == ModuleDropTarget::hoverScale; }, 1000));
    // Only the module under the pointer hovers.
    EXPECT_FALSE(module(K::invoice)->dropTarget()->dragOver());
    release();
    EXPECT_FALSE(boxes->dragOver());
    ASSERT_EQ(links(K::box).size(), 1u);
    EXPECT_EQ(links(K::box).front().kind, K::product);
    EXPECT_EQ(links(K::box).front().id, chair.id.value_or(0));
    // The link strip shows it.
    EXPECT_EQ(module(K::box)->links()->buttons().size(), 1);

    grabTile(K::variant, u"Chair Oak"_s);
    EXPECT_EQ(store.read(dragProv), std::optional<K>(K::variant));
    dropOn(module(K::box)->dropTarget());
    // Still one link and not two: the variant takes the place of the product it belongs to.
    ASSERT_EQ(links(K::box).size(), 1u);
    EXPECT_EQ(links(K::box).front().kind, K::variant);
    // After the drop the module has to grow back to its full size, which also takes time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return module(K::box)->dropTarget()->scale() == 1; }, 1000));
}

TEST_F(DndTest, AThirdPartyAddressOnBoxesLinksNothingAndSaysWhy) {
    grabTile(K::address, u"Harbour"_s);
    dropOn(module(K::box)->dropTarget());
    EXPECT_TRUE(links(K::box).empty());
    // A refused drop tells the user why through the alert modal, so both its state and its title
    // are checked.
    const ModalState alert = store.read(modalProv(ModalKind::alert));
    EXPECT_TRUE(alert.isActive());
    EXPECT_EQ(alert.title, u"Can't search for stock in third party addresses."_s);
    // The alert is closed before the second drag, so that drag starts on a clear canvas. It shows
    // that boxes do take an address of the company's own.
    closeAllModals(store);
    settle();

    grabTile(K::address, u"Depot"_s);
    dropOn(module(K::box)->dropTarget());
    ASSERT_EQ(links(K::box).size(), 1u);
    EXPECT_EQ(links(K::box).front().name, u"Depot"_s);
}

TEST_F(DndTest, AFileDroppedFromOutsideOnAModuleIsNoRecordAndIsIgnored) {
    QMimeData mime;
    // The file need not exist, as only its address is carried. The events are built by hand and
    // sent to the viewport because a drag from outside has no press inside the window that grab
    // could make.
    mime.setUrls({QUrl::fromLocalFile(u"/tmp/invoice.pdf"_s)});
    const QPoint over = centreIn(viewport(), module(K::box)->dropTarget());
    QDragEnterEvent enter(over, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport(), &enter);
    QDropEvent drop(QPointF(over), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport(), &drop);
    EXPECT_EQ(store.read(dragProv), std::nullopt);
    EXPECT_TRUE(lit().empty());
    EXPECT_TRUE(links(K::box).empty());
}

TEST_F(DndTest, ADataRowDraggedOutFoldsThePanelsAndLinksTheModule) {
    DataItems::open(store, K::product);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->findChild<DataItem*>() != nullptr; }, 3000));
    settle();
    // The company has a single product, so the first row found is "Chair".
    DataItem* row = app->findChild<DataItem*>();
    // The handle is both the widget pressed and the one that gets the events, since the data panel
    // lies outside the canvas. From here on, positions are in the handle's coordinates.
    grab(row->handle(), row->handle());
    // The panel is minimized as soon as the drag begins, which uncovers the modules the row can be
    // dropped on.
    EXPECT_EQ(status(ModalKind::data), ModalStatus::minimized);
    EXPECT_EQ(store.read(dragProv), std::optional<K>(K::product));
    // The row is out of sight now; the drag goes on, and near the window's edge the canvas pans.
    at = from->mapFrom(app, QPoint(app->width() - 20, app->height() / 2));
    QTest::mouseMove(from, at);
    EXPECT_TRUE(view->canvas()->isAutoPanning());
    dropOn(module(K::variant)->dropTarget());
    EXPECT_FALSE(view->canvas()->isAutoPanning());
    ASSERT_EQ(links(K::variant).size(), 1u);
    EXPECT_EQ(links(K::variant).front().name, u"Chair"_s);
    EXPECT_EQ(store.read(dragProv), std::nullopt);
}

TEST_F(DndTest, TheSingleDialogTakesOneRecordOfItsKindAndClosesRefusingOthers) {
    std::optional<QString> taken;
    DropHold picker;
    // Shows the dialog for one product and maps the dropped record to its name. The validator may
    // be empty, meaning no extra check; otherwise the text it returns refuses the record and
    // becomes the dialog's message.
    const auto show = [&](DropModalNotifier::Validator<QString> validator) {
        picker = store.notifier(dropModalProv)
                     .showSingle<QString>([](const AnyRecord& record) { return record.name(); }, K::product,
                                          [&](const QString& name) { taken = name; }, std::move(validator));
        settle();
    };
    // The data panel is opened first, so the test can see it hidden while the dialog shows and
    // visible again once the dialog closes.
    DataItems::open(store, K::vendor);
    settle();
    show({});
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(dialog()->titleTxt()->text(), u"Drop a Product here"_s);
    EXPECT_EQ(dialog()->doneButton()->spec().tooltip, u"Close"_s);
    // The data panel steps aside while the dialog shows.
    EXPECT_FALSE(app->overlay()->modal(ModalKind::data)->isVisible());

    // A vendor is not taken: the zone does not light under it and the dialog stays.
    grabTile(K::vendor, u"Acme"_s);
    moveOver(dialog()->target());
    EXPECT_FALSE(dialog()->target()->zone()->hovering());
    // Over the dialog the canvas does not pan.
    EXPECT_FALSE(store.read(pointerProv).moving);
    release();
    EXPECT_EQ(taken, std::nullopt);
    // A refused record leaves the dialog open for another try, and the canvas may pan again once
    // the pointer's drag is over.
    EXPECT_TRUE(store.read(dropModalProv).shown);
    EXPECT_TRUE(store.read(pointerProv).moving);

    store.notifier(dropModalProv).close();
    // This validator refuses "Chair" by name, so a record of the right kind is still turned down.
    show([](const QString& name) -> std::optional<QString> {
        return name == u"Chair"_s ? std::optional<QString>(u"Not this one"_s) : std::nullopt;
    });
    grabTile(K::product, u"Chair"_s);
    moveOver(dialog()->target());
    // The zone lights up because the kind fits. The validator's refusal shows only after the
    // release, as a message in the dialog that stays open.
    EXPECT_TRUE(dialog()->target()->zone()->hovering());
    release();
    EXPECT_EQ(taken, std::nullopt);
    EXPECT_EQ(store.read(dropModalProv).message, std::optional<QString>(u"Not this one"_s));
    EXPECT_TRUE(dialog()->isVisible());

    // The refused dialog is closed and shown again without a validator, so the same drop now
    // succeeds and closes it.
    store.notifier(dropModalProv).close();
    show({});
    grabTile(K::product, u"Chair"_s);
    dropOn(dialog()->target());
    EXPECT_EQ(taken, std::optional<QString>(u"Chair"_s));
    EXPECT_FALSE(store.read(dropModalProv).shown);
    EXPECT_FALSE(dialog()->isVisible());
    settle();
    EXPECT_TRUE(app->overlay()->modal(ModalKind::data)->isVisible());
}

TEST_F(DndTest, TheMultipleDialogRefusesADuplicateRemovesAPressedChipAndHandsOverOnDone) {
    // Filled only when the dialog hands over its list, so it also shows whether Done was pressed.
    std::optional<std::vector<QString>> done;
    const DropHold picker =
        store.notifier(dropModalProv)
            .showMultiple<QString>({{K::product, [](const AnyRecord& r) { return r.name(); }},
                                    {K::material, [](const AnyRecord& r) { return r.name(); }}},
                                   [&](const std::vector<QString>& items) { done = items; }, {});
    settle();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->doneButton()->spec().tooltip, u"Done"_s);
    // Drops Chair, Glue and Chair again. The third is refused with a message, leaving two chips,
    // with the newest first: Glue, then Chair.
    for (auto [kind, name] :
         {std::pair{K::product, u"Chair"_s}, {K::material, u"Glue"_s}, {K::product, u"Chair"_s}}) {
        grabTile(kind, name);
        dropOn(dialog()->target());
    }
    EXPECT_EQ(store.read(dropModalProv).message,
              std::optional<QString>(u"\"Chair\" is already in the list"_s));
    ASSERT_EQ(dialog()->chips().size(), 2u);
    EXPECT_EQ(dialog()->chips()[0]->findChild<ModuleDragFeedback*>()->name(), u"Glue"_s);
    EXPECT_EQ(dialog()->chips()[1]->findChild<ModuleDragFeedback*>()->name(), u"Chair"_s);

    // Pressing the first chip removes Glue, so Done hands over a list with Chair alone.
    click(dialog()->chips()[0]);
    ASSERT_EQ(dialog()->chips().size(), 1u);
    EXPECT_EQ(dialog()->chips()[0]->findChild<ModuleDragFeedback*>()->name(), u"Chair"_s);
    click(dialog()->doneButton());
    EXPECT_EQ(done, std::optional<std::vector<QString>>(std::vector<QString>{u"Chair"_s}));
    EXPECT_FALSE(dialog()->isVisible());
}

TEST_F(DndTest, TheMultipleDialogsChipsShowWholeNamesWhileTheStripHasRoom) {
    const DropHold picker =
        store.notifier(dropModalProv)
            .showMultiple<QString>({{K::material, [](const AnyRecord& r) { return r.name(); }}},
                                   [](const std::vector<QString>&) {}, {});
    settle();
    ASSERT_NE(dialog(), nullptr);
    const QStringList names{u"Birch plywood 18 mm"_s, u"Galvanised wood screws"_s, u"Linseed oil"_s,
                            u"Beeswax polish"_s};
    // These materials are not stored and so get ids by hand, 101 to 104, each different so that
    // they are distinct records.
    qint64 id = 100;
    for (const QString& name : names) {
        MaterialModel material;
        material.id = ++id;
        material.name = name;
        // Drops the record through the notifier without any pointer, as this test is about the
        // chips' layout and not the drag.
        store.notifier(dropModalProv).drop(AnyRecord(material));
        settle();
    }
    // Four chips must exist, or the loop below could pass without having looked at each name.
    ASSERT_EQ(dialog()->chips().size(), static_cast<size_t>(names.size()));
    int taken = 0;
    for (BtnBase* chip : dialog()->chips()) {
        Txt* text = chip->findChild<Txt*>();
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(text->isCut()) << text->text().toStdString() << " in " << chip->width() << " px";
        taken += chip->width();
    }
    // The chips' widths together have to stay below the dialog's, which confirms that there was
    // room and no name needed to be cut.
    EXPECT_LT(taken, dialog()->width()) << "the dialog has room for the whole names";
}

} // namespace
