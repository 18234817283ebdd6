/*
 * Drives the widgets with keys, clicks and the accessible interface, and checks that controls have
 * names, actions and a place in the Tab order. ScreenTest runs one audit over a table of screens:
 * an entry's function brings the window to its screen, then the shared test body audits what is
 * shown. The other tests follow single behaviours of forms, buttons, tiles, menus, alerts and the
 * zoomed canvas. Keys go wherever the focus is, so a test that tabs through the window opens it
 * and calls activate() first.
 */
#include "app_fixture.h"
#include "state/drop_modal.h"
#include "state/ent_acts.h"
#include "state/template_acts.h"
#include "ui/base/accessible.h"
#include "ui/base/buttons/btn_entity.h"
#include "ui/base/buttons/btn_toggle.h"
#include "ui/dashboard/canvas_viewer.h"
#include "ui/dashboard/dashboard_view.h"
#include "ui/dashboard/data/data_items.h"
#include "ui/dashboard/search/fld_search.h"
#include "ui/files/entity_files.h"
#include "ui/forms/base_form.h"
#include "ui/forms/fld.h"
#include "ui/forms/template/template_form.h"
#include "ui/help/help_modal.h"
#include "ui/home/company_module.h"
#include "ui/home/home_view.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

class A11yTest : public AppTest {
protected:
    // The cast gives null while another page is shown, so ask again after moving between pages
    // instead of keeping the pointer.
    HomeView* home() const { return dynamic_cast<HomeView*>(app->navigator()->page()); }
    DashboardView* dashboard() const { return dynamic_cast<DashboardView*>(app->navigator()->page()); }
    // Opens the window with the company "Echo" and enters it; the page once its canvas shows.
    DashboardView* enterEcho() {
        seed(u"Echo"_s);
        open();
        // Echo is the one company seeded here, so one tile is clicked; with no tile, the page
        // stays the home page and the null check below catches it.
        for (CompanyTile* tile : home()->companies()->tiles()) {
            click(tile->button());
        }
        DashboardView* view = dashboard();
        // The canvas comes up some time after the page, so wait up to 3 seconds. Callers assert on
        // the null.
        if (!view || !QTest::qWaitFor([&] { return view->canvas() != nullptr; }, 3000)) {
            return nullptr;
        }
        settle();
        return view;
    }
    void activate() {
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app));
    }
    // The widget with the keyboard focus, inside the canvas too.
    QWidget* focused() const { return A11y::focused(app); }
    // Presses a key where the keyboard focus is, as the keyboard does.
    void key(Qt::Key key) {
        // The key goes to Qt's own focus widget, not to focused(), which also looks inside the
        // canvas, so the canvas has to hand it on as it would a real key. With no focus the window
        // takes it, which gives the first Tab a start.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : app;
        QTest::keyClick(target, key);
        settle();
    }
    // Tabs until the focus is on a widget that passes; false when a round of tabs never got there.
    bool tabTo(const std::function<bool(QWidget*)>& wanted) {
        // Asked after each press, so a widget focused at the start counts only when Tab comes back
        // to it. The bound ends the search when the control is missing.
        for (int i = 0; i < 200; ++i) {
            key(Qt::Key_Tab);
            if (QWidget* now = focused(); now && wanted(now)) {
                return true;
            }
        }
        return false;
    }
    static bool named(QWidget* widget, const QString& name) { return widget->accessibleName() == name; }
};

// Screen holds a function taking the fixture, and the fixture is parametrized by Screen, so one of
// them must be declared first.
class ScreenTest;

// A screen as a user reaches it.
struct Screen final {
    // Also the end of the test's name, so it must be unique and hold letters, digits or
    // underscores.
    const char* name;
    std::function<void(ScreenTest&)> reach;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Screen;
// otherwise a failure would print the raw bytes.
void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.name;
}

// The functions in `screens` aren't members, so the public methods here pass on what they need
// from the protected part of the fixture.
class ScreenTest : public A11yTest, public testing::WithParamInterface<Screen> {
public:
    void home() { open(); }
    void echo() { ASSERT_NE(enterEcho(), nullptr); }
    Store& stored() { return store; }
    DashboardView* page() const { return dashboard(); }
    // Keeps a drop dialog shown while the screen is looked at.
    void keep(DropHold picker) { m_picker = std::move(picker); }
    // Opens the kind's add form and adds a row to each of its item lists.
    template <EntityRecord T>
    void formWithRows() {
        echo();
        EntActs<T>(store).add();
        settle();
        QWidget* form = body(ModalKind::form);
        ASSERT_NE(form, nullptr);
        // The list is taken before the first press, so Add buttons that come with the new rows
        // aren't pressed. isVisibleTo skips the hidden ones.
        for (BtnBase* button : form->findChildren<BtnBase*>()) {
            if (button->spec().text == u"Add"_s && button->isVisibleTo(form)) {
                button->press();
            }
        }
        settle();
    }
    // A product's attachment strip with a file on it and an invoice's code strip, over the dashboard.
    void fileStrips() {
        echo();
        Api& api = apiOf(store);
        ProductModel product;
        product.name = u"Chair"_s;
        // The strips need stored ids. Without a stored record the fallback is the local one, and
        // an unset id becomes 0.
        const qint64 productId = api.add<ProductModel>(product).value().value_or(product).id.value_or(0);
        InvoiceModel invoice;
        invoice.name = u"INV-1"_s;
        const qint64 invoiceId = api.add<InvoiceModel>(invoice).value().value_or(invoice).id.value_or(0);
        QFile sheet(scratch.filePath(u"sheet.pdf"_s));
        ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
        sheet.close();
        ASSERT_TRUE(
            FileActGen(store).upload({.kind = EntityKind::product, .id = productId}, sheet.fileName()));
        // The window owns the strips through the host and deletes them with itself. No layout
        // places the host, so it needs its own geometry, and raise() puts it over the dashboard.
        auto* host = new QWidget(app);
        auto* column = new QVBoxLayout(host);
        column->addWidget(new EntityFiles(store, EntityKind::product, productId));
        column->addWidget(new EntityCodes(store, invoiceId));
        host->setGeometry(40, 40, 600, 100);
        host->show();
        host->raise();
    }

    // Adds the record to Echo and opens its info panel.
    template <EntityRecord T>
    void info(T record) {
        echo();
        const Res<T> added = apiOf(store).add<T>(std::move(record));
        ASSERT_TRUE(added.hasValue()) << added.errorText().toStdString();
        // Opens the record that add returned, since the one passed in has been moved from.
        EntActs<T>(store).info(*added.value());
        settle();
        ASSERT_NE(body(ModalKind::info), nullptr);
    }

    QTemporaryDir scratch;

private:
    DropHold m_picker;
};

// An invoice with a line and a charge; a movement with an item.
InvoiceModel invoiceWithItems() {
    InvoiceModel invoice;
    invoice.name = u"Spring"_s;
    LineItemModel line;
    line.name = u"Chair"_s;
    line.price = 1200;
    line.qty = 2;
    ChargeItemModel tax;
    tax.name = u"VAT"_s;
    tax.rate = 20;
    invoice.items = std::vector{line};
    invoice.charges = std::vector{tax};
    return invoice;
}

MovementModel movementWithItem() {
    MovementModel movement;
    movement.name = u"Restock"_s;
    MovementItemModel item;
    item.content = u"Chairs"_s;
    item.qty = 4;
    movement.items = std::vector{item};
    return movement;
}

TEST_P(ScreenTest, EveryControlHasANameAnActionAndIsReachedByTab) {
    GetParam().reach(*this);
    ASSERT_NE(app, nullptr);
    // The reach function has opened the window, so it can be activated only now.
    activate();
    settle();
    const A11y::Audit found = A11y::audit(app);
    // Without this an audit that found no controls would pass, as its lists would be empty too.
    EXPECT_GT(found.controls, 2);
    EXPECT_EQ(found.unnamed.join(u"; "_s).toStdString(), "");
    EXPECT_EQ(found.noAction.join(u"; "_s).toStdString(), "");
    EXPECT_EQ(found.unreachable.join(u"; "_s).toStdString(), "");
}

// GoogleTest builds a new fixture for each entry, so each function begins by opening the window,
// through home(), echo() or a method that calls echo().
const Screen screens[] = {
    {"home", [](ScreenTest& screen) { screen.home(); }},
    {"companyForm",
     [](ScreenTest& screen) {
         screen.home();
         CompanyActs::add(screen.stored());
     }},
    {"dashboard", [](ScreenTest& screen) { screen.echo(); }},
    {"invoiceForm", [](ScreenTest& screen) { screen.formWithRows<InvoiceModel>(); }},
    {"movementForm", [](ScreenTest& screen) { screen.formWithRows<MovementModel>(); }},
    {"search",
     [](ScreenTest& screen) {
         screen.echo();
         screen.page()->canvas()->frame()->findChild<SearchToggle*>()->button()->press();
     }},
    {"dataView",
     [](ScreenTest& screen) {
         screen.echo();
         DataItems::open(screen.stored(), EntityKind::invoice);
     }},
    {"settings",
     [](ScreenTest& screen) {
         screen.echo();
         DashboardView::toggleSettings(screen.stored());
     }},
    {"invoiceInfo", [](ScreenTest& screen) { screen.info(invoiceWithItems()); }},
    {"movementInfo", [](ScreenTest& screen) { screen.info(movementWithItem()); }},
    {"vendorInfo",
     [](ScreenTest& screen) {
         VendorModel vendor;
         vendor.name = u"Acme"_s;
         screen.info(vendor);
     }},
    {"help",
     [](ScreenTest& screen) {
         screen.home();
         HelpModal::toggle(screen.stored());
     }},
    {"fileStrips", [](ScreenTest& screen) { screen.fileStrips(); }},
    {"templateForm",
     [](ScreenTest& screen) {
         screen.echo();
         TemplateProv(screen.stored(), DocKind::invoice).showForm();
         TemplateForm::showInputs(screen.stored(), DocKind::invoice);
     }},
    {"dropDialog",
     [](ScreenTest& screen) {
         screen.echo();
         const auto name = [](const AnyRecord& record) { return record.name(); };
         DropModalNotifier& drop = screen.stored().notifier(dropModalProv);
         // The returned hold goes to the fixture; as a temporary it would end with this function,
         // before the audit.
         screen.keep(drop.showMultiple<QString>({{EntityKind::product, name}}, {}, {}));
         ProductModel product;
         product.id = 1;
         product.name = u"Chair"_s;
         drop.drop(AnyRecord(product));
     }},
};

// Lets one screen be run by name, such as
// Screens/ScreenTest.EveryControlHasANameAnActionAndIsReachedByTab/help.
std::string screenName(const testing::TestParamInfo<Screen>& screen) {
    return screen.param.name;
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenTest, testing::ValuesIn(screens), screenName);

TEST_F(A11yTest, TheKeyboardAloneCreatesAndOpensACompanyAndSearchesAModule) {
    open();
    activate();
    ASSERT_TRUE(tabTo([](QWidget* w) { return w->objectName() == u"add"_s; }));
    key(Qt::Key_Return);
    ASSERT_EQ(status(ModalKind::form), ModalStatus::shown);
    // The form puts the focus in its first field.
    ASSERT_TRUE(named(focused(), u"Name"_s));
    QTest::keyClicks(focused(), u"Kilo"_s);
    ASSERT_TRUE(tabTo([](QWidget* w) { return named(w, u"Currency Minor Units"_s); }));
    QTest::keyClicks(focused(), u"2"_s);
    // Return in a field submits the form, so the button isn't needed.
    key(Qt::Key_Return);
    ASSERT_EQ(status(ModalKind::form), ModalStatus::closed);

    ASSERT_TRUE(tabTo([](QWidget* w) { return named(w, u"Kilo, Company"_s); }));
    key(Qt::Key_Return);
    DashboardView* view = dashboard();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->canvas() != nullptr; }, 3000));
    settle();

    ASSERT_TRUE(tabTo([](QWidget* w) { return named(w, u"Toggle search bar"_s); }));
    key(Qt::Key_Space);
    ASSERT_TRUE(tabTo([](QWidget* w) { return qobject_cast<QLineEdit*>(w) != nullptr; }));
    const QString searched = focused()->accessibleName();
    EXPECT_TRUE(searched.startsWith(u"Search "_s)) << searched.toStdString();
    QTest::keyClicks(focused(), u"zz"_s);
    key(Qt::Key_Return);
    // Read from focused() again: Return must leave both the focus and the text in the box.
    EXPECT_EQ(qobject_cast<QLineEdit*>(focused())->text(), u"zz"_s);
}

TEST_F(A11yTest, AValueSetThroughTheAccessibleInterfaceIsSubmittedByTheForm) {
    open();
    CompanyActs::add(store);
    settle();
    auto* form = dynamic_cast<BaseFormView*>(body(ModalKind::form));
    ASSERT_NE(form, nullptr);
    auto* name = form->findChild<FldBase*>(u"name"_s)->findChild<QLineEdit*>();
    auto* units = form->findChild<FldBase*>(u"currMu"_s)->findChild<QLineEdit*>();
    QAccessibleInterface* nameNode = QAccessible::queryAccessibleInterface(name);
    ASSERT_NE(nameNode, nullptr);
    EXPECT_EQ(nameNode->text(QAccessible::Name), u"Name"_s);

    click(form->submitButton());
    EXPECT_EQ(nameNode->text(QAccessible::Description), u"Required"_s) << "the error describes the box";

    nameNode->setText(QAccessible::Value, u"Lima"_s);
    QAccessible::queryAccessibleInterface(units)->setText(QAccessible::Value, u"2"_s);
    EXPECT_EQ(nameNode->text(QAccessible::Description), QString()) << "the edit validated the field again";
    QAccessibleInterface* submit = QAccessible::queryAccessibleInterface(form->submitButton());
    ASSERT_NE(submit->actionInterface(), nullptr);
    submit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(status(ModalKind::form), ModalStatus::closed);
    // Read back from the store, so the name set must have reached the saved record and not just
    // the box.
    const std::vector<CompanyModel> companies =
        apiOf(store).getCompanies().value().value_or(std::vector<CompanyModel>());
    ASSERT_EQ(companies.size(), 1u);
    EXPECT_EQ(companies.front().name, u"Lima"_s);
}

TEST_F(A11yTest, ButtonsReportTheirRoleAndStateAndPressAsAClickDoes) {
    // The toggle adds 1 and the plain button 10, so the total tells which was pressed: one toggle,
    // then Space and Return, give 1 + 10 + 10 = 21.
    int presses = 0;
    auto* toggle = new BtnToggle(
        store, false, QChar(0xF002), [&presses] { ++presses; }, u"Toggle search bar"_s);
    auto* plain = new BtnBase(store, BtnSpec{.submit = [&presses] { presses += 10; }, .text = u"Save"_s});
    QWidget window;
    // Adding the buttons to the layout gives them to the window, which deletes them at the end of
    // the test, before `presses` goes.
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(toggle);
    layout->addWidget(plain);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(toggle);
    EXPECT_EQ(node->role(), QAccessible::CheckBox);
    EXPECT_EQ(node->text(QAccessible::Name), u"Toggle search bar"_s);
    EXPECT_TRUE(node->state().checkable);
    EXPECT_FALSE(node->state().checked);
    // Sets the state without a press: the count below is 1, from the action alone.
    toggle->setValue(true);
    EXPECT_TRUE(node->state().checked);
    node->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(presses, 1);

    QAccessibleInterface* save = QAccessible::queryAccessibleInterface(plain);
    EXPECT_EQ(save->role(), QAccessible::Button);
    EXPECT_EQ(save->text(QAccessible::Name), u"Save"_s);
    EXPECT_EQ(save->actionInterface()->actionNames().value(0), QAccessibleActionInterface::pressAction());
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Draws the button and counts the pixels of exactly the focus colour. The 0 before it has the
    // focus shows that nothing else in it uses that colour.
    const auto ringPixels = [&] {
        const QImage shot = plain->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int n = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                n += shot.pixel(x, y) == toQColor(theme().focus).rgba() ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_EQ(ringPixels(), 0);
    plain->setFocus(Qt::TabFocusReason);
    // A ring one pixel thick around 60 by 30 pixels has 2 * 60 + 2 * 28 = 176, over the 120 asked
    // for, which its top and bottom edges alone would not exceed.
    EXPECT_GT(ringPixels(), 2 * plain->width()) << "the focus ring in the theme's focus colour";
    QTest::keyClick(plain, Qt::Key_Space);
    QTest::keyClick(plain, Qt::Key_Return);
    EXPECT_EQ(presses, 21);

    plain->setEnabled(false);
    EXPECT_TRUE(save->state().disabled);
    EXPECT_TRUE(save->actionInterface()->actionNames().isEmpty() ||
                !save->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QTest::keyClick(plain, Qt::Key_Space);
    EXPECT_EQ(presses, 21) << "a disabled button takes no press";
}

TEST_F(A11yTest, TheArrowKeysMoveBetweenTheCompanyTiles) {
    for (const QString& name : {u"Alpha"_s, u"Bravo"_s, u"Charlie"_s, u"Delta"_s, u"Echo"_s, u"Foxtrot"_s}) {
        seed(name);
    }
    open();
    activate();
    const QList<CompanyTile*> tiles = home()->companies()->tiles();
    ASSERT_EQ(tiles.size(), 6);
    const int columns = TileGrid::columns(tiles.first()->parentWidget()->width());
    // The column count depends on the width. Between 2 and 5, the second tile is in the first row
    // and tiles.at(columns) is right below the first: with 4 columns, Down goes from 0 to 4.
    ASSERT_GT(columns, 1);
    ASSERT_LT(columns, 6);
    tiles.first()->button()->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Right);
    EXPECT_EQ(focused(), tiles.at(1)->button());
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(focused(), tiles.at(0)->button()) << "nothing before the first tile";
    key(Qt::Key_Down);
    EXPECT_EQ(focused(), tiles.at(columns)->button());
    key(Qt::Key_Up);
    EXPECT_EQ(focused(), tiles.at(0)->button());
    // Five tiles in 4 columns leave tile 4 alone in the last row. Down from 1 aims at 5, which
    // doesn't exist, and so takes 4; from 4 there is no row below.
    EXPECT_EQ(A11y::arrowStep(Qt::Key_Down, 1, 5, 4), 4) << "into a short last row: its last tile";
    EXPECT_EQ(A11y::arrowStep(Qt::Key_Down, 4, 5, 4), std::nullopt);
}

TEST_F(A11yTest, TheMenuKeyOpensATilesMenuWhichTheKeyboardWorksAndLeavesTheFocusWhereItWas) {
    seed(u"Alpha"_s);
    open();
    activate();
    BtnEntity* tile = home()->companies()->tiles().first()->button();
    tile->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Menu);
    ASSERT_TRUE(store.read(menuProv).shown);
    key(Qt::Key_Down);
    EXPECT_EQ(focused()->accessibleName(), u"Edit"_s);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(focused())->role(), QAccessible::MenuItem);
    key(Qt::Key_Down);
    EXPECT_EQ(focused()->accessibleName(), u"Back up…"_s);
    key(Qt::Key_Down);
    EXPECT_EQ(focused()->accessibleName(), u"Delete"_s);
    key(Qt::Key_Down);
    EXPECT_EQ(focused()->accessibleName(), u"Edit"_s) << "round from the last entry";
    key(Qt::Key_Escape);
    EXPECT_FALSE(store.read(menuProv).shown);
    // The next Menu key is sent to the focus, so the tile must have it back.
    EXPECT_EQ(focused(), tile);

    key(Qt::Key_Menu);
    // Up in a menu just opened goes to the last entry, Delete.
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    EXPECT_FALSE(store.read(menuProv).shown);
    EXPECT_EQ(status(ModalKind::alert), ModalStatus::shown) << "Delete asks first";
}

TEST_F(A11yTest, TabStaysInsideTheAlertOverTheBlurredWindow) {
    seed(u"Alpha"_s);
    open();
    activate();
    CompanyTile* tile = home()->companies()->tiles().first();
    CompanyActs::del(store, 0, tile->company());
    settle();
    ASSERT_EQ(status(ModalKind::alert), ModalStatus::shown);
    QWidget* alert = app->overlay()->modal(ModalKind::alert);
    QSet<QWidget*> visited;
    for (int i = 0; i < 8; ++i) {
        key(Qt::Key_Tab);
        ASSERT_TRUE(alert->isAncestorOf(focused())) << i;
        visited.insert(focused());
    }
    // One widget alone would mean that the focus is stuck and not going round.
    EXPECT_GE(visited.size(), 2) << "the alert's buttons, round";
    // Limited to the alert, since Tab doesn't reach what lies behind it.
    const A11y::Audit found = A11y::audit(app, alert);
    EXPECT_GE(found.controls, 2);
    EXPECT_EQ(found.unreachable.join(u"; "_s).toStdString(), "");
}

TEST_F(A11yTest, TheCanvasHoldsItsContentAndItsBoxesFollowTheZoomAndTheFocus) {
    DashboardView* view = enterEcho();
    ASSERT_NE(view, nullptr);
    activate();
    CanvasViewer* canvas = view->canvas();
    QAccessibleInterface* content = QAccessible::queryAccessibleInterface(canvas->frame());
    ASSERT_NE(content, nullptr);
    ASSERT_NE(content->parent(), nullptr);
    EXPECT_EQ(content->role(), QAccessible::Grouping);
    EXPECT_EQ(content->parent()->object(), canvas)
        << "the content hangs under the canvas, not beside the window";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(canvas)->child(0), content);

    auto* toggle = canvas->frame()->findChild<SearchToggle*>()->button();
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(toggle);
    canvas->zoomTo(2, QPointF(0, 0));
    // rect() is in screen pixels while width() ignores the zoom, so a toggle 40 wide must report
    // 80 here and 20 at half size. The 2 allows for rounding.
    EXPECT_NEAR(node->rect().width(), 2 * toggle->width(), 2);
    canvas->zoomTo(0.5, QPointF(0, 0));
    EXPECT_NEAR(node->rect().width(), 0.5 * toggle->width(), 2);

    // A control out of view comes into it when it takes the focus.
    canvas->zoomTo(1, QPointF(0, 0));
    canvas->panBy(QPointF(5000, 5000));
    const QRect window(app->mapToGlobal(QPoint(0, 0)), app->size());
    // Must be out of view first, or the last check would prove nothing.
    EXPECT_FALSE(window.contains(node->rect()));
    // Nothing here pans back, so the canvas itself must bring the control into view.
    canvas->setFocus(Qt::TabFocusReason);
    toggle->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_TRUE(window.contains(node->rect()));
}

} // namespace
