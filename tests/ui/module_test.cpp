/*
 * Builds dashboard modules as real widgets over a store with an open company, and compares what
 * they show with what the store holds. A test first writes its records through the API or straight
 * into the company's database, then shows a module, so the first fetch already sees them. After
 * that it drives the module by mouse, by keyboard or through the store's notifiers. Much of the
 * reaction happens later in the event loop, so the loop has to run between an action and its
 * checks, and tile pointers are best looked up again after a rebuild.
 */
#include "io/fake_platform.h"
#include "io/paths.h"
#include "rules/movement_repo.h"
#include "state/api_noti.h"
#include "state/ent_list_notifier.h"
#include "state/load_comp_noti.h"
#include "state/menu_notifier.h"
#include "state/modal_notifier.h"
#include "state/req_noti.h"
#include "state/view_factories.h"
#include "support/entered_company.h"
#include "support/test_support.h"
#include "ui/base/buttons/btn_entity.h"
#include "ui/base/buttons/btn_more.h"
#include "ui/base/error_text.h"
#include "ui/base/icon_view.h"
#include "ui/base/txt.h"
#include "ui/dashboard/data/module_filters.h"
#include "ui/dashboard/module/entity_module.h"
#include "ui/dashboard/module/module_item.h"
#include "ui/dashboard/module/module_item_decor.h"
#include "ui/dashboard/module/module_items.h"
#include "ui/dashboard/module/module_rows.h"
#include "ui/dashboard/module/module_tiles.h"
#include "ui/dashboard/search/fld_search.h"
#include "ui/dashboard/search/module_links.h"
#include "window_fixture.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

/*
 * Modules over a new company, created and entered through the state layer and deleted after each test. The
 * views made by a test go before the company is left.
 */
class ModuleTest : public UiTest {
protected:
    void SetUp() override {
        // The fake platform has to be in the store before the company is created, so that anything
        // the creation reads from platformProv is already the fake.
        store.notifier(platformProv).set(&platform);
        company.emplace(store, u"Module Company"_s, 2);
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, which
        // copes with a half-built fixture.
        ASSERT_TRUE(company->entered().hasValue()) << company->entered().errorText().toStdString();
    }

    void TearDown() override {
        views.clear();
        // Widgets handed to deleteLater() are not destroyed by clearing the vector. Sending the
        // pending DeferredDelete events for all objects destroys them now, while the company is
        // still open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The company was built on the store, so it has to go before the base class tears down its
        // part.
        company.reset();
        UiTest::TearDown();
    }

    Api& api() { return apiOf(store); }

    template <EntityRecord T>
    T add(T rec) {
        // A refused record does not stop the test: the failure is recorded and a default record
        // comes back, without an id. Callers that read the id depend on the add having worked.
        const Res<T> added = api().add<T>(std::move(rec));
        EXPECT_TRUE(added.hasValue()) << added.errorText().toStdString();
        return added.value().value_or(T());
    }

    ProductModel product(const QString& name, std::optional<double> qty = {},
                         std::optional<double> warn = {}) {
        ProductModel rec;
        rec.name = name;
        // The inventory is set even when both numbers are left out, so an absent quantity or
        // warning is an empty field inside an inventory and not a missing inventory.
        rec.inventory = InventoryModel();
        rec.inventory->qty = qty;
        rec.inventory->warnQty = warn;
        return add(rec);
    }

    // A module shown in a window of its own, as on the dashboard.
    EntityModule* show(EntityKind kind, ModuleOpts opts = {}) {
        // The module is exposed and settled before it is returned, so a test can look at its tiles
        // at once. The pointer stays valid until TearDown clears the views.
        auto module = std::make_unique<EntityModule>(store, kind, opts);
        module->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(module.get()));
        settle();
        views.push_back(std::move(module));
        // The vector holds plain QWidget pointers because other kinds of view go in too. The cast
        // down is right because the last element is the module pushed one line above.
        return static_cast<EntityModule*>(views.back().get());
    }

    static void settle() {
        // Running the loop for a millisecond handles posted events and due timers. The explicit
        // flush then removes widgets given to deleteLater(), so a later findChildren() does not
        // count them.
        QTest::qWait(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void click(QWidget* button) {
        // ASSERT leaves only this helper, not the test that called it, so the test goes on after a
        // null button with the failure recorded.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
    }

    // The tile of the record with that name, made if it was not yet.
    static ModuleItem* tile(EntityModule* module, const QString& name) {
        ModuleItems* items = module->items();
        for (int i = 0; i < items->count(); ++i) {
            // tileAt() gives null for a record whose tile is not made, so null from this function
            // means either that no loaded record has the name or that its tile does not exist yet.
            // With equal names the first in list order wins.
            ModuleItem* item = items->tileAt(i);
            if (item && item->spec().name == name) {
                return item;
            }
        }
        return nullptr;
    }

    // The entries of the menu a right click on the tile opens.
    QStringList menuOf(ModuleItem* item) {
        // ASSERT cannot be used in a function that returns a value, hence the EXPECT followed by
        // an early return of an empty list.
        EXPECT_NE(item, nullptr);
        if (!item) {
            return {};
        }
        QTest::mouseClick(item->button(), Qt::RightButton, {}, item->button()->rect().center());
        settle();
        QStringList out;
        // The entries are read from the menu's state in the store, so no menu widget is needed for
        // this check.
        for (const MenuItem& entry : store.read(menuProv).items) {
            out << entry.text;
        }
        // Closing the menu lets the next call start from a closed one. It also means that a test
        // which wants to run an entry's action has to open the menu itself.
        store.notifier(menuProv).hide();
        return out;
    }

    static ModuleItemIndicator* dot(ModuleItem* item) {
        // Null covers both a missing tile and a tile with something else in its corner. A dot that
        // is merely switched off is still returned, so tests can tell "off" from "absent".
        return item ? qobject_cast<ModuleItemIndicator*>(item->topRight()) : nullptr;
    }

    // The store is given this object's address, so it has to stay alive for as long as the store
    // may use the platform.
    test::FakePlatform platform;
    // Optional, so that it can be built after the platform is set and destroyed at a chosen point
    // of TearDown.
    std::optional<test::EnteredCompany> company;
    std::vector<std::unique_ptr<QWidget>> views;
};

TEST_F(ModuleTest, AnEmptyModuleShowsOnlyTheKindIconUnderItsHeader) {
    EntityModule* module = show(EntityKind::vendor);
    ModuleItems* items = module->items();
    EXPECT_EQ(module->size(), QSize(380, 300));
    EXPECT_EQ(items->count(), 0);
    IconView* icon = items->emptyIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->icon(), EntityKindExt::toIcon(EntityKind::vendor));
    EXPECT_EQ(icon->color(), toQColor(theme().highlight));
    // The icon's origin is mapped into the coordinates of the items widget, so the offsets of any
    // widgets in between are counted.
    EXPECT_EQ(icon->mapTo(items, QPoint(0, 0)).y(), ModuleItems::emptyTop);
    EXPECT_TRUE(items->tiles().isEmpty());
    EXPECT_FALSE(items->offersMore());
    EXPECT_EQ(module->header()->resetButton()->spec().tooltip, u"Reset results"_s);
    EXPECT_EQ(module->header()->dataButton()->spec().tooltip, u"Open data view"_s);
    // No form yet, so nothing to create with.
    EXPECT_EQ(module->header()->addButton(), nullptr);
}

TEST_F(ModuleTest, AFirstPageOfSixShowsLoadMoreAndLoadingTheRestHidesIt) {
    // Eight records against a first page of six leave two, so one more load ends the list: 6 + 2 =
    // 8.
    for (int i = 1; i <= 8; ++i) {
        product(u"P%1"_s.arg(i));
    }
    EntityModule* module = show(EntityKind::product);
    ModuleItems* items = module->items();
    EXPECT_EQ(items->count(), 6);
    ASSERT_TRUE(items->offersMore());
    EXPECT_TRUE(items->moreButton()->isVisible());
    EXPECT_FALSE(items->moreButton()->isLoading());
    EXPECT_EQ(items->emptyIcon(), nullptr);

    click(items->moreButton());
    EXPECT_EQ(items->count(), 8);
    EXPECT_FALSE(items->offersMore());
    // Three square tiles a row, 10 apart.
    const QRect first = items->cellRect(0);
    const QRect fourth = items->cellRect(3);
    EXPECT_EQ(first.width(), first.height());
    // QRect::right() and bottom() name the last pixel inside, hence the extra 1. A cell from 0
    // with width 100 has right() 99, and with the next at 110 the gap is 110 - 99 - 1 = 10.
    EXPECT_EQ(items->cellRect(1).left() - first.right() - 1, 10);
    EXPECT_EQ(fourth.top() - first.bottom() - 1, 10);
    // With three cells a row, index 3 starts the second row and has to line up with index 0.
    EXPECT_EQ(fourth.left(), first.left());
    // Newest first, and every tile stands for its own record.
    EXPECT_EQ(items->tileAt(0)->spec().name, u"P8"_s);
    EXPECT_EQ(items->tileAt(7)->spec().name, u"P1"_s);
}

TEST_F(ModuleTest, ALongListMakesTilesForTheRecordsInViewOnly) {
    for (int i = 1; i <= 24; ++i) {
        product(u"P%1"_s.arg(i));
    }
    EntityModule* module = show(EntityKind::product);
    ModuleItems* items = module->items();
    // The first page holds six and each of the three clicks adds six more: 6 + 3 * 6 = 24.
    for (int page = 0; page < 3; ++page) {
        click(items->moreButton());
    }
    ASSERT_EQ(items->count(), 24);
    // This is the number of tiles that exist, not of records loaded. It has to lie strictly
    // between 0 and 24 to show that loading a record does not by itself make a tile.
    const qsizetype made = items->tiles().size();
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 24);
    // Scrolling to the end makes the last tiles.
    QScrollBar* bar = items->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    const QList<ModuleItem*> tiles = items->tiles();
    EXPECT_GT(tiles.size(), made);
    // P1 was added first and the list runs newest first, so it is the very last record. Finding it
    // at the end of tiles() shows that the tail was made.
    EXPECT_EQ(tiles.last()->spec().name, u"P1"_s);
}

TEST_F(ModuleTest, DraggingAcrossATileOrTheGroundScrollsTheList) {
    for (int i = 1; i <= 12; ++i) {
        product(u"P%1"_s.arg(i));
    }
    EntityModule* module = show(EntityKind::product);
    ModuleItems* items = module->items();
    click(items->moreButton());
    QScrollBar* bar = items->scrollArea()->verticalScrollBar();
    // The two drags below scroll 40 and then 20. With a maximum over 60 neither is cut short by
    // the end of the bar, so the exact values can be compared.
    ASSERT_GT(bar->maximum(), 60);
    // The pointer's screen position is what counts: the pressed widget slides away under it as the list
    // scrolls.
    const auto drag = [](QWidget* on, QPoint start, int dy) {
        // Taken before the press, while the widget is still where it was. Mapping again later
        // would include the scrolling done so far.
        const QPointF origin = on->mapToGlobal(QPointF(start));
        QTest::mousePress(on, Qt::LeftButton, {}, start);
        for (int step = 10; step <= dy; step += 10) {
            // The event is built by hand so that its global position comes from the fixed origin.
            // As in a real move, no button changes state while the left one is held.
            QMouseEvent move(QEvent::MouseMove, QPointF(start - QPoint(0, step)), origin - QPointF(0, step),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(on, &move);
        }
        QTest::mouseRelease(on, Qt::LeftButton, {}, start - QPoint(0, dy));
        settle();
    };
    ModuleItem* first = tile(module, u"P12"_s);
    ASSERT_NE(first, nullptr);
    drag(first->button(), first->button()->rect().center(), 40);
    // The list follows the pointer one to one: 40 pixels up gives a bar value of 40, with nothing
    // lost to a threshold for starting the drag.
    EXPECT_EQ(bar->value(), 40);
    QWidget* ground = items->scrollArea()->widget();
    // Three pixels from the right edge the pointer is beside the tiles. Mapping to the ground
    // gives a position in the scrolled content, and 60 below the tile's top is still in view after
    // 40 have scrolled past.
    drag(ground, QPoint(ground->width() - 3, first->mapTo(ground, QPoint(0, 0)).y() + 60), 20);
    EXPECT_EQ(bar->value(), 60);
}

TEST_F(ModuleTest, TheStockDotShowsAtOrBelowASetWarningQuantityOnly) {
    struct Case {
        QString name;
        std::optional<double> qty;
        std::optional<double> warn;
        bool shown;
    };
    // Equality counts as low, so 5 of 5 shows the dot. A warning of 0 counts as not set: comparing
    // alone would turn the dot on for 0 of 0. All five products fit on the first page, so none
    // needs loading.
    const std::vector<Case> cases{
        {u"at"_s, 5, 5, true},
        {u"above"_s, 6, 5, false},
        {u"below"_s, 2, 5, true},
        {u"no warning"_s, 0, 0, false},
        {u"unset"_s, 5, std::nullopt, false},
    };
    for (const Case& c : cases) {
        product(c.name, c.qty, c.warn);
    }
    EntityModule* module = show(EntityKind::product);
    for (const Case& c : cases) {
        ModuleItemIndicator* indicator = dot(tile(module, c.name));
        ASSERT_NE(indicator, nullptr) << c.name.toStdString();
        EXPECT_EQ(indicator->isOn(), c.shown) << c.name.toStdString();
        // isVisibleTo() asks whether the dot would show if the module did, so the answer does not
        // depend on the window.
        EXPECT_EQ(indicator->isVisibleTo(module), c.shown) << c.name.toStdString();
        EXPECT_EQ(indicator->label(), u"stock"_s);
        EXPECT_EQ(indicator->dotColor(), toQColor(0xFFFF8188));
    }
}

TEST_F(ModuleTest, AnInvoiceDueWithinAWeekWarnsOverdueIsAnErrorAndArchivedNeverShows) {
    // Read once, so that all due dates are offsets from the same instant. Whole days leave ample
    // room for the time that passes before the module compares them with its own clock.
    const QDateTime now = QDateTime::currentDateTime();
    struct Case {
        QString name;
        QDateTime due;
        // Three outcomes in one field: true for the warning colour, false for the error colour,
        // empty for no dot.
        std::optional<bool> warning;
    };
    const std::vector<Case> cases{
        {u"tomorrow"_s, now.addDays(1), true},
        {u"yesterday"_s, now.addDays(-1), false},
        {u"in 8 days"_s, now.addDays(8), std::nullopt},
    };
    for (const Case& c : cases) {
        InvoiceModel invoice;
        invoice.name = c.name;
        invoice.due = c.due;
        add(invoice);
    }
    InvoiceModel old;
    old.name = u"archived"_s;
    // Due yesterday, just like the case that shows an error, so archiving is the only thing that
    // can keep the dot off.
    old.due = now.addDays(-1);
    const Res<InvoiceModel> archived = api().archiveInvoice(add(old));
    ASSERT_TRUE(archived.isOk()) << archived.errorText().toStdString();

    EntityModule* module = show(EntityKind::invoice, ModuleOpts{.listLayout = true});
    for (const Case& c : cases) {
        ModuleItem* item = tile(module, c.name);
        ModuleItemIndicator* indicator = dot(item);
        // dot() passes a null tile on as null, so this check also guards the uses of item further
        // down.
        ASSERT_NE(indicator, nullptr) << c.name.toStdString();
        EXPECT_EQ(indicator->isOn(), c.warning.has_value()) << c.name.toStdString();
        EXPECT_EQ(indicator->label(), u"due"_s);
        if (c.warning) {
            EXPECT_EQ(indicator->dotColor(), toQColor(*c.warning ? 0xFFFFCE74 : 0xFFFF8188))
                << c.name.toStdString();
        }
        // A tile is marked selected when its invoice is archived, so these must not be.
        EXPECT_FALSE(item->spec().selected);
        EXPECT_EQ(item->height(), ModuleItem::listRowHeight);
    }
    ModuleItem* item = tile(module, u"archived"_s);
    ASSERT_NE(dot(item), nullptr);
    EXPECT_FALSE(dot(item)->isOn());
    EXPECT_TRUE(item->spec().selected);
    EXPECT_TRUE(item->button()->isSelected());
}

TEST_F(ModuleTest, APaymentOfNothingIsOutgoingAndOfOneMinorUnitIncoming) {
    std::vector<qint64> ids;
    for (const QString& name : {u"zero"_s, u"one"_s}) {
        PaymentModel payment;
        payment.name = name;
        // Both start with an amount the library accepts, and the first is rewritten below. The ids
        // are kept in the order of the names, so ids.front() belongs to "zero".
        payment.amt = 1;
        ids.push_back(*add(payment).id);
    }
    // The forms and the library refuse an amount of 0; a database written before they did may hold one.
    const auto db = Database::open(*Paths::companyDb(company->name()).value());
    ASSERT_TRUE(db.isOk()) << db.errorText().toStdString();
    // Written before the module is shown, so its first fetch reads the changed row.
    ASSERT_TRUE((*db.value())->execute(u"UPDATE payments SET amt = 0 WHERE id = ?;"_s, {ids.front()}).isOk());
    EntityModule* module = show(EntityKind::payment, ModuleOpts{.listLayout = true});
    // Returns the arrow, its colour and the amount text of a row. QList::value(0) gives null for
    // an empty list, so a missing tile or part yields empty values and a failed comparison instead
    // of a crash.
    const auto flowOf = [&](const QString& name) {
        ModuleItem* item = tile(module, name);
        EXPECT_NE(item, nullptr);
        const QList<IconView*> icons =
            item ? item->trailing()->findChildren<IconView*>() : QList<IconView*>{};
        EXPECT_EQ(icons.size(), 1);
        const QList<Txt*> texts = item ? item->trailing()->findChildren<Txt*>() : QList<Txt*>{};
        EXPECT_EQ(texts.size(), 1);
        return std::tuple{icons.value(0) ? icons.value(0)->icon() : QChar(),
                          icons.value(0) ? icons.value(0)->color() : QColor(),
                          texts.value(0) ? texts.value(0)->text() : QString()};
    };
    const auto [zeroIcon, zeroColor, zeroText] = flowOf(u"zero"_s);
    // The direction turns on the amount being above zero: 0 already points down in the error
    // colour, while the smallest positive amount points up.
    EXPECT_EQ(zeroIcon, QChar(Icons::arrowDown));
    EXPECT_EQ(zeroColor, toQColor(theme().error));
    EXPECT_EQ(zeroText, u"0.00"_s);
    const auto [oneIcon, oneColor, oneText] = flowOf(u"one"_s);
    EXPECT_EQ(oneIcon, QChar(Icons::arrowUp));
    EXPECT_EQ(oneColor, toQColor(theme().success));
    // Amounts are counted in minor units, so 1 is shown as 0.01.
    EXPECT_EQ(oneText, u"0.01"_s);
}

TEST_F(ModuleTest, AProcuredMovementOffersDeleteButNeverEdit) {
    MovementModel pending;
    pending.name = u"pending"_s;
    add(pending);
    MovementModel done;
    done.name = u"procured"_s;
    // The returned copy is kept because it carries the id that the status is written under.
    const MovementModel stored = add(done);
    // Marked procured as a procurement leaves it; only procurement itself may set that status.
    const auto db = Database::open(*Paths::companyDb(company->name()).value());
    ASSERT_TRUE(db.isOk()) << db.errorText().toStdString();
    ASSERT_TRUE(MovementRepo::writeStatus(**db.value(), *stored.id, MovementStatus::procured).isOk());

    EntityModule* module = show(EntityKind::movement, ModuleOpts{.listLayout = true});
    // Without the movement form, no tile offers Edit.
    EXPECT_EQ(menuOf(tile(module, u"pending"_s)), QStringList{u"Delete"_s});
    EXPECT_EQ(menuOf(tile(module, u"procured"_s)), QStringList{u"Delete"_s});
    EXPECT_TRUE(tile(module, u"procured"_s)->spec().selected);
    EXPECT_EQ(tile(module, u"procured"_s)->iconView()->icon(), QChar(0xF772));

    // Once the form exists, only the movement that is not procured yet offers it.
    store.notifier(viewsProv<MovementModel>).set({.form = [] { return BodyPtr(); }});
    // The change has to reach tiles that already exist, so the results are reset. The checks after
    // it look each tile up again, since older pointers may be gone.
    EntityModule::resetResults(store, EntityKind::movement);
    settle();
    EXPECT_EQ(menuOf(tile(module, u"pending"_s)), (QStringList{u"Edit"_s, u"Delete"_s}));
    EXPECT_EQ(menuOf(tile(module, u"procured"_s)), QStringList{u"Delete"_s});

    // Delete asks first, then takes exactly that record out.
    QTest::mouseClick(tile(module, u"procured"_s)->button(), Qt::RightButton);
    store.read(menuProv).items.last().action();
    settle();
    // The local state keeps its own hold on the body, so the question stays usable while
    // confirming closes the modal.
    const ModalState alert = store.read(modalProv(ModalKind::alert));
    EXPECT_EQ(alert.status, ModalStatus::shown);
    EXPECT_EQ(alert.title, u"Delete"_s);
    const auto* question = dynamic_cast<const ConfirmBody*>(alert.body.get());
    ASSERT_NE(question, nullptr);
    // Runs the confirmation directly, in place of pressing the button of a dialog that this test
    // has no window for.
    question->onConfirm();
    settle();
    EXPECT_EQ(store.read(modalProv(ModalKind::alert)).status, ModalStatus::closed);
    ASSERT_EQ(module->items()->count(), 1);
    EXPECT_EQ(module->items()->tileAt(0)->spec().name, u"pending"_s);
    store.notifier(menuProv).hide();
}

TEST_F(ModuleTest, RelativeTimesOnTilesFollowTheClock) {
    MovementModel movement;
    movement.name = u"restock"_s;
    add(movement);
    PaymentModel payment;
    payment.name = u"deposit"_s;
    add(payment);
    // Collects the texts of all labels inside a tile, and gives an empty list for a null tile so
    // that the failure messages can still be built.
    const auto texts = [](ModuleItem* item) {
        QStringList out;
        for (const Txt* text : item ? item->findChildren<Txt*>() : QList<Txt*>{}) {
            out << text->text();
        }
        return out;
    };
    for (const auto& [kind, name] :
         {std::pair{EntityKind::movement, u"restock"_s}, std::pair{EntityKind::payment, u"deposit"_s}}) {
        ModuleItem* item = tile(show(kind, ModuleOpts{.listLayout = true}), name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        EXPECT_TRUE(texts(item).contains(u"a few seconds ago"_s)) << texts(item).join(u'|').toStdString();
        // The clock is moved from the time the label itself holds, not from the present. That
        // makes the distance exactly 300 seconds, or "5 minutes ago", however slowly the test
        // runs.
        const QDateTime created = *item->spec().subLabels.back().since;
        // A static call with the time to treat as now; it needs no tile, because it reaches the
        // existing ones itself.
        ModuleItem::refreshTimes(created.addSecs(5 * 60));
        EXPECT_TRUE(texts(item).contains(u"5 minutes ago"_s)) << texts(item).join(u'|').toStdString();
        // The label has to be replaced, not joined by a second one.
        EXPECT_FALSE(texts(item).contains(u"a few seconds ago"_s));
        ModuleItem::refreshTimes(created.addDays(3));
        EXPECT_TRUE(texts(item).contains(u"3 days ago"_s)) << texts(item).join(u'|').toStdString();
    }
}

TEST_F(ModuleTest, AnEditedRecordShowsInItsOwnTileWithoutAFetch) {
    for (const QString& name : {u"Acme"_s, u"Birch & Co"_s, u"Cedar Ltd"_s}) {
        VendorModel vendor;
        vendor.name = name;
        add(vendor);
    }
    EntityModule* module = show(EntityKind::vendor);
    ModuleItems* items = module->items();
    // The pointer is kept to compare identity later: an equal address shows that this tile was not
    // made again. Newest first, Acme sits at index 2 and Birch at 1.
    ModuleItem* last = items->tileAt(2);
    ASSERT_EQ(last->spec().name, u"Acme"_s);
    const VendorModel stored = store.read(listProv<VendorModel>).dataPtr()->items.at(1);
    // Only the record's own provider is changed. The tile has to listen to that provider, since
    // the list is neither modified nor fetched again.
    store.notifier(itemProv<VendorModel>(stored)).modify([](VendorModel vendor) {
        vendor.name = u"Birch Renamed"_s;
        return vendor;
    });
    settle();
    EXPECT_EQ(items->tileAt(1)->spec().name, u"Birch Renamed"_s);
    // The other tiles stayed as they were.
    EXPECT_EQ(items->tileAt(2), last);
    // The list itself still holds what it fetched.
    EXPECT_EQ(store.read(listProv<VendorModel>).dataPtr()->items.at(1).name, u"Birch & Co"_s);
}

TEST_F(ModuleTest, AListThatCannotBeFetchedShowsItsErrorInLineWithTheRows) {
    // The company is left before the module exists, so its very first fetch fails.
    exitCompany(store);
    // Has to exist before the module is shown, or the message of the failed fetch would be missed.
    const test::LogCapture log;
    EntityModule* module = show(EntityKind::vendor);
    EXPECT_TRUE(log.lines().join(u'|').contains(u"No company is open."_s));
    auto* error = module->items()->findChild<ErrorText*>();
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->mapTo(module->items(), QPoint(0, 0)).x(), 10);
    // A failed fetch must not look like an empty list, so neither the kind icon nor tiles may
    // appear next to the error.
    EXPECT_EQ(module->items()->emptyIcon(), nullptr);
    EXPECT_TRUE(module->items()->tiles().isEmpty());
}

TEST_F(ModuleTest, ResetClearsTheSearchTheDatesTheLinksAndTheFiltersAndRebuildsTheModule) {
    const VendorModel vendor = [&] {
        VendorModel rec;
        rec.name = u"Acme"_s;
        return add(rec);
    }();
    PersonModel person;
    person.name = u"Ann"_s;
    person.relation = RelationModel();
    person.relation->kind = RelationKind::own;
    add(person);
    EntityModule* module = show(EntityKind::person);
    ModuleHeader* header = module->header();
    ASSERT_EQ(module->items()->count(), 1);

    ReqNoti& req = store.notifier(reqProv(EntityKind::person));
    // Each part of the request gets a value first, so that a part the reset forgets is found by
    // the checks after it.
    req.toggleFilter(ModuleFilters::defs(EntityKind::person).at(0));
    req.addLink(*LinkItem::ent(EntityKind::person, vendor));
    req.setFrom(QDateTime::currentDateTime().addDays(-3));
    req.setTo(QDateTime::currentDateTime());
    req.toggleSearch();
    settle();
    ASSERT_TRUE(module->searchBar()->isVisible());
    QTest::keyClicks(module->searchBar()->textBox(), u"nobody"_s);
    // Typing only changes the request; the list keeps its old result until search() runs.
    module->searchBar()->search();
    settle();
    ASSERT_EQ(store.read(reqProv(EntityKind::person)).text, u"nobody"_s);
    ASSERT_TRUE(module->links()->isVisible());
    // The one person must be gone at this point, or its presence after the reset would prove
    // nothing.
    ASSERT_EQ(module->items()->count(), 0);

    // The click replaces the header, so from here on the old pointer is only compared and no
    // longer followed.
    click(header->resetButton());
    const ReqState state = store.read(reqProv(EntityKind::person));
    EXPECT_TRUE(state.text.isEmpty());
    EXPECT_FALSE(state.from);
    EXPECT_FALSE(state.to);
    EXPECT_TRUE(state.links.empty());
    EXPECT_TRUE(state.filters.empty());
    EXPECT_FALSE(store.read(listProv<PersonModel>).dataPtr()->items.empty());
    // The list keeps a request of its own from the last search, apart from the one the bar edits.
    // Both have to be cleared, or the next fetch would still look for "nobody".
    EXPECT_FALSE(store.notifier(listProv<PersonModel>).req().text);
    // The module was built anew, showing the first page again.
    EXPECT_NE(module->header(), header);
    EXPECT_EQ(module->items()->count(), 1);
    EXPECT_TRUE(module->searchBar()->textBox()->text().isEmpty());
    EXPECT_FALSE(module->links()->isVisible());
}

TEST_F(ModuleTest, ShowRelatedOpensVariantsBesideProductsAndClosesThem) {
    auto dual = std::make_unique<ModuleDual>(store);
    dual->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dual.get()));
    EXPECT_FALSE(dual->isOpen());
    // While closed, the second module does not exist at all, as opposed to being hidden.
    EXPECT_EQ(dual->variants(), nullptr);
    EXPECT_EQ(dual->toggleButton()->spec().tooltip, u"Show related"_s);
    EXPECT_EQ(dual->toggleButton()->spec().icon, QChar(ModuleDual::caretRight));

    click(dual->toggleButton());
    ASSERT_NE(dual->variants(), nullptr);
    EXPECT_EQ(dual->variants()->kind(), EntityKind::variant);
    // Together with the next line this fixes the order from left to right: products, toggle,
    // variants.
    EXPECT_GT(dual->variants()->x(), dual->toggleButton()->x());
    EXPECT_GT(dual->toggleButton()->x(), dual->products()->x());
    EXPECT_EQ(dual->toggleButton()->spec().icon, QChar(ModuleDual::caretLeft));

    click(dual->toggleButton());
    EXPECT_EQ(dual->variants(), nullptr);
    // A leftover module that was only detached from the layout would still be counted here.
    EXPECT_TRUE(dual->findChildren<EntityModule*>().size() == 1);
    // Handed over last, so the view goes in TearDown. If an ASSERT ends the test earlier, the
    // local pointer destroys it before TearDown runs.
    views.push_back(std::move(dual));
}

TEST_F(ModuleTest, TheRowsHoldTheirNineModulesAndARowClosesAndOpensAgain) {
    auto rows = std::make_unique<ModuleRows>(store);
    rows->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rows.get()));
    ASSERT_EQ(rows->rows().size(), 3);
    for (const EntityKind kind : {EntityKind::product, EntityKind::material, EntityKind::box,
                                  EntityKind::invoice, EntityKind::payment, EntityKind::movement,
                                  EntityKind::vendor, EntityKind::address, EntityKind::person}) {
        EXPECT_NE(rows->module(kind), nullptr) << enumText(kind).toStdString();
    }
    EXPECT_TRUE(rows->module(EntityKind::invoice)->opts().listLayout);
    EXPECT_FALSE(rows->module(EntityKind::vendor)->opts().listLayout);
    EXPECT_TRUE(rows->module(EntityKind::box)->opts().hideAdd);

    // The third row is the one that holds the vendor, address and person modules, so the vendor
    // module stands in for the row's contents.
    ModuleRow* address = rows->rows().at(2);
    EXPECT_TRUE(address->isOpen());
    click(address->titleButton());
    EXPECT_FALSE(address->isOpen());
    // Closing a row removes its modules, so module() gives null for their kinds until the row
    // opens again. Pointers into a row must not be kept across a toggle.
    EXPECT_EQ(rows->module(EntityKind::vendor), nullptr);
    click(address->titleButton());
    EXPECT_NE(rows->module(EntityKind::vendor), nullptr);
    views.push_back(std::move(rows));
}

} // namespace
