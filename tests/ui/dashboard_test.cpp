#include "app_fixture.h"
#include "io/paths.h"
#include "state/company_noti.h"
#include "state/drag_noti.h"
#include "state/money_format_notifier.h"
#include "state/settings_noti.h"
#include "ui/base/buttons/btn_enum.h"
#include "ui/base/buttons/btn_std.h"
#include "ui/base/error_text.h"
#include "ui/base/txt.h"
#include "ui/dashboard/canvas_viewer.h"
#include "ui/dashboard/company_header.h"
#include "ui/dashboard/dashboard_view.h"
#include "ui/forms/base_form.h"
#include "ui/help/help_modal.h"
#include "ui/modal/menu_portal.h"
#include "ui/settings/settings_modal.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// Hands out the image path the test chose; nothing else is asked of it.
class PickPlatform final : public Platform {
public:
    std::optional<QString> pickImage() override { return picked; }
    std::optional<QStringList> pickForUpload(bool, const QStringList&, const QString&, PickType) override {
        return std::nullopt;
    }
    std::optional<QString> pickForSave(const QString&, const QString&) override { return std::nullopt; }
    bool openUrl(const QUrl&) override { return false; }

    std::optional<QString> picked;
};

TEST(AutoPanTest, PansTowardsTheEdgeByAThirdOfTheDepthClampedPerTick) {
    const QRectF edge = AutoPan::edgeRect(QSizeF(1000, 700));
    EXPECT_EQ(edge, QRectF(160, 160, 680, 380));
    struct Case {
        QPointF pos;
        QPointF step;
    };
    const Case cases[] = {
        {{500, 350}, {0, 0}},
        {{160, 160}, {0, 0}},
        {{840, 540}, {0, 0}},
        // 10 into the right margin: the content moves left by a third of that.
        {{850, 350}, {-3.33, 0}},
        // 40 in: 13.32 clamped.
        {{880, 350}, {-7.77, 0}},
        {{150, 350}, {3.33, 0}},
        {{500, 130}, {0, 7.77}},
        {{500, 550}, {0, -3.33}},
        // A corner moves both ways.
        {{995, 695}, {-7.77, -7.77}},
        {{155, 157}, {1.665, 0.999}},
    };
    for (const Case& c : cases) {
        const QPointF got = AutoPan::step(c.pos, edge);
        EXPECT_NEAR(got.x(), c.step.x(), 1e-9) << c.pos.x() << "," << c.pos.y();
        EXPECT_NEAR(got.y(), c.step.y(), 1e-9) << c.pos.x() << "," << c.pos.y();
    }
}

// A canvas alone in a window of 1000 by 700, over a content of a list and a plain area.
class CanvasTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        auto* content = new QWidget;
        content->setFixedSize(800, 600);
        list = new QListWidget(content);
        list->setGeometry(0, 0, 200, 150);
        plain = new QWidget(content);
        plain->setGeometry(300, 300, 100, 80);
        for (int i = 0; i < 60; ++i) {
            list->addItem(u"row %1"_s.arg(i));
        }
        canvas = new CanvasViewer(store, content, page);
        canvas->setGeometry(page->rect());
        canvas->show();
        settle();
    }
    void wheel(QPointF at, int delta, Qt::KeyboardModifiers mods = {}) {
        QWheelEvent event(at, canvas->viewport()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta),
                          Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas->viewport(), &event);
    }
    void enter() {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(canvas->viewport(), &event);
    }
    void leave() {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(canvas->viewport(), &event);
    }

    QListWidget* list = nullptr;
    QWidget* plain = nullptr;
    CanvasViewer* canvas = nullptr;
};

TEST_F(CanvasTest, ZoomStaysWithinItsBoundsAndKeepsThePointUnderThePointer) {
    EXPECT_DOUBLE_EQ(canvas->zoom(), 1);
    EXPECT_EQ(canvas->offset(), QPointF(0, 0));
    EXPECT_DOUBLE_EQ(canvas->minScale(), 0.0004 * 700);
    for (const qreal asked : {100.0, 2.5, 0.0001, -3.0}) {
        canvas->zoomTo(asked, QPointF(300, 200));
        EXPECT_GE(canvas->zoom(), canvas->minScale()) << asked;
        EXPECT_LE(canvas->zoom(), CanvasViewer::maxScale) << asked;
    }
    canvas->zoomTo(1, QPointF(0, 0));
    canvas->panBy(-canvas->offset());
    // Plain wheel over the empty canvas, then Ctrl+wheel over the list: both zoom around the pointer.
    const QPointF at(600, 500);
    const QPointF under = (at - canvas->offset()) / canvas->zoom();
    for (int i = 0; i < 40; ++i) {
        wheel(at, 120);
    }
    EXPECT_DOUBLE_EQ(canvas->zoom(), CanvasViewer::maxScale);
    EXPECT_NEAR(((at - canvas->offset()) / canvas->zoom() - under).manhattanLength(), 0, 1e-6);
    for (int i = 0; i < 80; ++i) {
        wheel(at, -120, Qt::ControlModifier);
    }
    EXPECT_DOUBLE_EQ(canvas->zoom(), canvas->minScale());
    // A larger window raises the floor; the zoom follows it.
    window.resize(1600, 1200);
    page->setGeometry(window.rect());
    canvas->setGeometry(page->rect());
    settle();
    EXPECT_DOUBLE_EQ(canvas->zoom(), 0.0004 * 1200);
}

TEST_F(CanvasTest, AWheelOverAListScrollsItAndLeavesTheCanvasAlone) {
    const QPointF overList =
        canvas->frameToWindow(QPointF(CanvasViewer::margin + 100, CanvasViewer::margin + 70));
    for (int i = 0; i < 3; ++i) {
        wheel(overList, -120);
    }
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    EXPECT_DOUBLE_EQ(canvas->zoom(), 1);
    // At its end the list passes the wheel on, and still the canvas does not zoom under it.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    wheel(overList, -120);
    EXPECT_DOUBLE_EQ(canvas->zoom(), 1);
}

TEST_F(CanvasTest, EscapeInATextFieldOnTheCanvasOnlyLeavesTheField) {
    auto* edit = new QLineEdit(plain);
    edit->setGeometry(0, 0, 90, 30);
    edit->show();
    HelpModal::registerView(overlay->bodyViews());
    HelpModal::toggle(store);
    const QPoint at =
        canvas->frameToWindow(QPointF(CanvasViewer::margin + 310, CanvasViewer::margin + 310)).toPoint();
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, canvas->viewport()->mapFrom(&window, at));
    QTest::keyClick(canvas->viewport(), Qt::Key_A);
    ASSERT_EQ(edit->text(), u"a"_s) << "typing reaches the field";
    QTest::keyClick(canvas->viewport(), Qt::Key_Escape);
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(store.read(modalProv(ModalKind::help)).status, ModalStatus::shown);
}

TEST_F(CanvasTest, DraggingTheEmptyBackgroundPans) {
    QTest::mousePress(canvas->viewport(), Qt::LeftButton, {}, QPoint(700, 650));
    QMouseEvent move(QEvent::MouseMove, QPointF(640, 600), canvas->viewport()->mapToGlobal(QPointF(640, 600)),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(canvas->viewport(), &move);
    QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, {}, QPoint(640, 600));
    EXPECT_EQ(canvas->offset(), QPointF(-60, -50));
}

TEST_F(CanvasTest, EdgePanningRunsOnlyWhileAKindIsDraggedOverTheCanvasAndMayMove) {
    PointerNoti& pointer = store.notifier(pointerProv);
    DragKindNoti& drag = store.notifier(dragProv);
    pointer.setPos(QPointF(990, 350));
    enter();
    EXPECT_FALSE(canvas->isAutoPanning()) << "nothing is dragged";
    drag.set(EntityKind::product);
    EXPECT_TRUE(canvas->isAutoPanning());
    // The pointer in the right margin moves the content left, at most 7.77 a tick.
    const QPointF before = canvas->offset();
    QTest::qWait(120);
    const QPointF moved = canvas->offset() - before;
    EXPECT_LT(moved.x(), 0);
    EXPECT_EQ(moved.y(), 0);

    pointer.setMoving(false);
    EXPECT_FALSE(canvas->isAutoPanning()) << "over the drop dialog";
    pointer.setMoving(true);
    EXPECT_TRUE(canvas->isAutoPanning());
    leave();
    EXPECT_FALSE(canvas->isAutoPanning());
    pointer.setPos(QPointF(980, 350));
    EXPECT_FALSE(canvas->isAutoPanning()) << "the mouse is not over the canvas";
    enter();
    EXPECT_TRUE(canvas->isAutoPanning());
    drag.set(std::nullopt);
    EXPECT_FALSE(canvas->isAutoPanning());
    const QPointF stopped = canvas->offset();
    QTest::qWait(50);
    EXPECT_EQ(canvas->offset(), stopped);
}

TEST_F(CanvasTest, AContextMenuFromInsideTheZoomedCanvasOpensAtThePointer) {
    MenuPortal::secondary(store, plain, [] { return QList<MenuItem>{MenuItems::del({})}; });
    canvas->zoomTo(2, QPointF(0, 0));
    canvas->panBy(QPointF(-700, -800));
    const QPoint at =
        canvas->frameToWindow(QPointF(CanvasViewer::margin + 350, CanvasViewer::margin + 340)).toPoint();
    EXPECT_EQ(at, QPoint(444, 324));
    QTest::mousePress(canvas->viewport(), Qt::RightButton, {}, canvas->viewport()->mapFrom(&window, at));
    const MenuState menu = store.read(menuProv);
    ASSERT_TRUE(menu.shown);
    EXPECT_EQ(menu.pos, QPointF(at));
}

// The application's window on a company entered from the home view.
class DashboardTest : public AppTest {
protected:
    void seed(const QString& name) {
        CompanyModel company;
        company.name = name;
        company.currMu = 2;
        ASSERT_TRUE(apiOf(store).addCompany(company).isOk());
    }
    DashboardView* enter(const QString& name) {
        const Res<std::vector<CompanyModel>> companies = apiOf(store).getCompanies();
        for (const CompanyModel& company : companies.value().value_or(std::vector<CompanyModel>())) {
            if (company.name == name) {
                app->enterCompany(company);
            }
        }
        auto* view = dynamic_cast<DashboardView*>(app->navigator()->page());
        if (view) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return view->canvas() || view->findChild<ErrorText*>(); }, 3000));
            settle();
        }
        return view;
    }
    // Seeds the company "Echo", opens the window and enters it: the page once its canvas shows, else null.
    DashboardView* enterEcho() {
        seed(u"Echo"_s);
        open();
        DashboardView* view = enter(u"Echo"_s);
        return view && view->canvas() ? view : nullptr;
    }
    BtnBase* button(QWidget* root, const QString& key) { return root->findChild<BtnBase*>(key); }
    static int count(const QImage& image, Argb color) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                n += line[x] == color ? 1 : 0;
            }
        }
        return n;
    }
    static QImage shot(QWidget* view) {
        return view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
};

TEST_F(DashboardTest, ExitCompanyClosesThePanelsPopsTheRouteAndUnloads) {
    DashboardView* view = enterEcho();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->canvas()->zoom(), 1);
    EXPECT_EQ(view->canvas()->offset(), QPointF(0, 0));
    click(button(view, u"help"_s));
    click(button(view, u"settings"_s));
    EXPECT_TRUE(store.read(settingsModalProv).shown);
    EXPECT_TRUE(store.read(overlayProv));

    click(button(view, u"exit"_s));
    EXPECT_EQ(app->navigator()->currentName(), u"home"_s);
    EXPECT_EQ(app->navigator()->depth(), 1);
    EXPECT_FALSE(store.read(overlayProv));
    EXPECT_EQ(status(ModalKind::help), ModalStatus::closed);
    EXPECT_TRUE(apiOf(store).getSettings().isErr()) << "the company is closed";

    // Entering again, one press on "Settings" shows the panel.
    view = enter(u"Echo"_s);
    ASSERT_NE(view, nullptr);
    click(button(view, u"settings"_s));
    EXPECT_TRUE(store.read(overlayProv));
    EXPECT_TRUE(store.read(settingsModalProv).shown);
    EXPECT_TRUE(app->overlay()->findChild<SetttingsModal*>()->isVisible());
}

TEST_F(DashboardTest, AFailedEntryShowsOnlyTheErrorAndExitCompany) {
    seed(u"Broken"_s);
    QFile::remove(*Paths::companyDb(u"Broken"_s).value());
    QFile junk(*Paths::companyDb(u"Broken"_s).value());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is no database, whatever its name says");
    junk.close();
    open();
    DashboardView* view = enter(u"Broken"_s);
    ASSERT_NE(view, nullptr);
    const QList<ErrorText*> errors = view->findChildren<ErrorText*>();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(view->canvas(), nullptr);
    const QList<BtnBase*> buttons = view->findChildren<BtnBase*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->spec().text, u"Exit company"_s);
    EXPECT_LE(errors.first()->parentWidget()->width(), DashboardView::errorWidth);
}

TEST_F(DashboardTest, ChoosingDarkInTheSettingsPanelSavesItAndRecoloursTheOpenDashboard) {
    DashboardView* view = enterEcho();
    ASSERT_NE(view, nullptr);
    const AppTheme light = theme();
    QImage before = shot(view);
    EXPECT_GT(count(before, light.canvas), 0);
    EXPECT_GT(count(before, light.text), 0) << "the company name";

    click(button(view, u"settings"_s));
    auto* panel = app->overlay()->findChild<SetttingsModal*>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    BtnEnum* dark = nullptr;
    for (BtnEnum* choice : panel->findChildren<BtnEnum*>()) {
        if (choice->spec().text == u"Dark"_s) {
            dark = choice;
        }
    }
    ASSERT_NE(dark, nullptr);
    click(dark);

    EXPECT_TRUE(theme().isDark);
    EXPECT_EQ(apiOf(store).getSettings().value()->themeKind, ThemeKind::dark);
    const QImage after = shot(view);
    EXPECT_EQ(count(after, light.canvas), 0);
    EXPECT_EQ(count(after, light.text), 0);
    EXPECT_GT(count(after, theme().canvas), 0);

    // A colour keeps the brightness.
    click(panel->findChild<BtnBase*>(u"color%1"_s.arg(0xFF7BA8FFu, 8, 16, QLatin1Char('0'))));
    EXPECT_EQ(theme().primary, 0xFF7BA8FFu);
    EXPECT_TRUE(theme().isDark);

    // A save that fails shows its message in the panel until the panel is toggled.
    apiOf(store).unloadCompany();
    click(panel->findChild<BtnBase*>(u"color%1"_s.arg(0xFFFFAF7Au, 8, 16, QLatin1Char('0'))));
    ASSERT_NE(panel->errorText(), nullptr);
    EXPECT_TRUE(panel->errorText()->isVisibleTo(panel));
    EXPECT_EQ(panel->errorText()->txt()->text(), Api::noCompanyErr());
    click(button(view, u"settings"_s));
    click(button(view, u"settings"_s));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->errorText() && panel->errorText()->isVisibleTo(panel));
}

TEST_F(DashboardTest, EditingTheCompanyKeepsNameAndMinorUnitsAndSetsTheMoneyFormat) {
    DashboardView* view = enterEcho();
    ASSERT_NE(view, nullptr);
    auto* header = view->canvas()->frame()->findChild<CompanyHeader*>();
    ASSERT_NE(header, nullptr);
    click(button(header, u"editCompany"_s));
    auto* form = dynamic_cast<BaseFormView*>(body(ModalKind::form));
    ASSERT_NE(form, nullptr);
    const auto line = [form](const QString& key) {
        QWidget* field = form->findChild<QWidget*>(key);
        return field ? field->findChild<QLineEdit*>() : nullptr;
    };
    ASSERT_NE(line(u"name"_s), nullptr);
    EXPECT_EQ(line(u"name"_s)->text(), u"Echo"_s);
    EXPECT_FALSE(line(u"name"_s)->isEnabled());
    ASSERT_NE(line(u"currMu"_s), nullptr);
    EXPECT_FALSE(line(u"currMu"_s)->isEnabled());
    line(u"currSym"_s)->clear();
    QTest::keyClicks(line(u"currSym"_s), u"Fr"_s);
    click(form->submitButton());

    EXPECT_EQ(status(ModalKind::form), ModalStatus::closed);
    EXPECT_EQ(store.read(compProv).currSym, u"Fr"_s);
    EXPECT_EQ(store.read(compProv).name, u"Echo"_s);
    EXPECT_EQ(store.read(moneyProv).symbol(), u"Fr"_s);
    EXPECT_EQ(apiOf(store).getCompany(1).value()->currSym, u"Fr"_s);
}

TEST_F(DashboardTest, ALogoPickedAgainWithTheSameExtensionShowsTheNewPicture) {
    seed(u"Echo"_s);
    open();
    PickPlatform platform;
    store.notifier(platformProv).set(&platform);
    DashboardView* view = enter(u"Echo"_s);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->canvas(), nullptr);
    auto* header = view->canvas()->frame()->findChild<CompanyHeader*>();
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(header->logo()->isVisibleTo(header)) << "no logo yet";

    QTemporaryDir pictures;
    const auto pick = [&](const QString& name, QColor color) {
        QImage image(120, 40, QImage::Format_ARGB32);
        image.fill(color);
        const QString path = pictures.filePath(name);
        ASSERT_TRUE(image.save(path));
        platform.picked = path;
        click(button(header, u"pickLogo"_s));
    };
    pick(u"first.png"_s, Qt::red);
    EXPECT_EQ(store.read(compProv).logoSrc, u"logo.png"_s);
    ASSERT_FALSE(header->logo()->image().isNull());
    EXPECT_TRUE(header->logo()->isVisibleTo(header));
    EXPECT_EQ(header->logo()->sizeHint(), QSize(162, 54));
    EXPECT_EQ(header->logo()->image().pixelColor(5, 5), QColor(Qt::red));

    pick(u"second.png"_s, Qt::blue);
    EXPECT_EQ(header->logo()->image().pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(status(ModalKind::alert), ModalStatus::closed);
    store.notifier(platformProv).set(nullptr);
}

} // namespace
