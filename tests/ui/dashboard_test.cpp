/*
 * Tests a pannable, zoomable canvas and the company dashboard shown on it, from plain arithmetic
 * up to the whole application. The auto-pan step is checked as a pure function, then a canvas
 * alone in a bare window, driven by synthetic mouse, wheel and key events. The dashboard tests
 * seed a company through the facade, open the window, enter the company and press real buttons;
 * they then compare widgets, store state and stored data. Canvas positions pass through three
 * spaces: frame coordinates, window coordinates by way of frameToWindow(), and viewport
 * coordinates, which the events need. The order seed, open, enter matters, because entering looks
 * the company up by name in a window that must already exist.
 */
#include "app_fixture.h"
#include "io/paths.h"
#include "state/company_noti.h"
#include "state/contrast.h"
#include "state/drag_noti.h"
#include "state/menu_notifier.h"
#include "state/money_format_notifier.h"
#include "state/settings_noti.h"
#include "ui/base/buttons/btn_entity.h"
#include "ui/base/buttons/btn_enum.h"
#include "ui/base/buttons/btn_std.h"
#include "ui/base/error_text.h"
#include "ui/base/tip.h"
#include "ui/base/txt.h"
#include "ui/dashboard/canvas_viewer.h"
#include "ui/dashboard/company_header.h"
#include "ui/dashboard/dashboard_view.h"
#include "ui/dashboard/module/entity_module.h"
#include "ui/dashboard/module/module_item.h"
#include "ui/dashboard/module/module_items.h"
#include "ui/forms/base_form.h"
#include "ui/help/help_modal.h"
#include "ui/modal/menu_portal.h"
#include "ui/settings/fld_color.h"
#include "ui/settings/settings_modal.h"

#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// Hands out the image path the test chose; nothing else is asked of it. With `dialog` set, picking runs a
// modal dialog first, as the real file dialog does, which is closed at once.
class PickPlatform final : public Platform {
public:
    // Without a dialog the chosen path comes back at once; an unset path comes back as nullopt,
    // which is how a cancelled choice looks to the caller.
    std::optional<QString> pickImage() override {
        if (dialog) {
            QDialog modal;
            // Queued before exec(), which blocks in its own event loop; the zero timer fires
            // inside that loop and rejects the dialog, so the test does not hang.
            QTimer::singleShot(0, &modal, &QDialog::reject);
            modal.exec();
        }
        return picked;
    }
    std::optional<QStringList> pickForUpload(bool, const QStringList&, const QString&, PickType) override {
        return std::nullopt;
    }
    std::optional<QString> pickForSave(const QString&, const QString&) override { return std::nullopt; }
    bool openUrl(const QUrl&) override { return false; }

    std::optional<QString> picked;
    bool dialog = false;
};

// The edge rectangle is the area where nothing pans. It leaves 160 on each side: 1000 - 320 = 680
// wide and 700 - 320 = 380 high, so its right edge is 840 and its bottom edge 540.
TEST(AutoPanTest, PansTowardsTheEdgeByAThirdOfTheDepthClampedPerTick) {
    const QRectF edge = AutoPan::edgeRect(QSizeF(1000, 700));
    EXPECT_EQ(edge, QRectF(160, 160, 680, 380));
    struct Case {
        QPointF pos;
        QPointF step;
    };
    // The step is the depth beyond the rectangle times 0.333, limited to 7.77 on each axis, with
    // the sign that moves the content away from that edge. Points exactly on the boundary have
    // depth 0 and stay still. At (155, 157) the depths are 5 and 3, giving 1.665 and 0.999.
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
    // The list's 60 rows do not fit into its 150 pixels, so it has something to scroll. The canvas
    // fills the page, so a position in the window can be used for the viewport too.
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
    // Sends one wheel event straight to the viewport; a delta of 120 is one notch of a usual mouse
    // wheel. sendEvent() returns after the event is handled, so the zoom can be read right away.
    void wheel(QPointF at, int delta, Qt::KeyboardModifiers mods = {}) {
        QWheelEvent event(at, canvas->viewport()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta),
                          Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas->viewport(), &event);
    }

    QListWidget* list = nullptr;
    QWidget* plain = nullptr;
    CanvasViewer* canvas = nullptr;
};

TEST_F(CanvasTest, ZoomStaysWithinItsBoundsAndKeepsThePointUnderThePointer) {
    EXPECT_DOUBLE_EQ(canvas->zoom(), 1);
    EXPECT_EQ(canvas->offset(), QPointF(0, 0));
    // For the window height of 700 the floor is 0.0004 * 700 = 0.28.
    EXPECT_DOUBLE_EQ(canvas->minScale(), 0.0004 * 700);
    // Asks for far too much, an ordinary value, nearly nothing and a negative zoom; the result has
    // to land within the bounds each time.
    for (const qreal asked : {100.0, 2.5, 0.0001, -3.0}) {
        canvas->zoomTo(asked, QPointF(300, 200));
        EXPECT_GE(canvas->zoom(), canvas->minScale()) << asked;
        EXPECT_LE(canvas->zoom(), CanvasViewer::maxScale) << asked;
    }
    // Puts the canvas back to zoom 1 and offset (0, 0), since the requests above were anchored at
    // another point and may have moved it.
    canvas->zoomTo(1, QPointF(0, 0));
    canvas->panBy(-canvas->offset());
    // Plain wheel over the empty canvas, then Ctrl+wheel over the list: both zoom around the pointer.
    const QPointF at(600, 500);
    // The frame point under the pointer is (position - offset) / zoom. From the reset state that
    // is (600, 500) itself, and the same formula has to give it again after zooming.
    const QPointF under = (at - canvas->offset()) / canvas->zoom();
    // More notches than the range needs, so the zoom runs into its limit. The comparison
    // afterwards therefore also covers the notches that arrive when the zoom can no longer grow.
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
    // The new floor is 0.0004 * 1200 = 0.48, above the 0.28 at which the zoom stood, so the canvas
    // must have raised it without being asked.
    EXPECT_DOUBLE_EQ(canvas->zoom(), 0.0004 * 1200);
}

TEST_F(CanvasTest, AWheelOverAListScrollsItAndLeavesTheCanvasAlone) {
    // The frame surrounds the content with a margin, so a content point needs the margin added on
    // both axes. Content (100, 70) lies well inside the 200 by 150 list.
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
    // A child added to a parent that is already visible stays hidden until it is shown itself.
    edit->show();
    // The help panel is opened so that Escape would have something else to close. Its view is
    // registered first, so that the overlay has a body for it.
    HelpModal::registerView(overlay->bodyViews());
    HelpModal::toggle(store);
    const QPoint at =
        canvas->frameToWindow(QPointF(CanvasViewer::margin + 310, CanvasViewer::margin + 310)).toPoint();
    // The click goes to the viewport and not to the field, so the test also covers the canvas
    // passing input on to the widgets drawn on it.
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, canvas->viewport()->mapFrom(&window, at));
    QTest::keyClick(canvas->viewport(), Qt::Key_A);
    // Proves that the field holds the focus; without it the check after Escape would pass even if
    // the field had never been reached.
    ASSERT_EQ(edit->text(), u"a"_s) << "typing reaches the field";
    QTest::keyClick(canvas->viewport(), Qt::Key_Escape);
    EXPECT_FALSE(edit->hasFocus());
    // Escape was used up by leaving the field, so the panel behind it must still be open.
    EXPECT_EQ(store.read(modalProv(ModalKind::help)).status, ModalStatus::shown);
}

TEST_F(CanvasTest, TheKeyboardBringsAFocusedFieldIntoViewAPressDoesNot) {
    auto* field = new QLineEdit(plain);
    field->setGeometry(0, 0, 90, 30);
    field->show();
    settle();
    // The field half below the window's bottom edge.
    canvas->panBy(QPointF(0, 700 - 15 - (CanvasViewer::margin + 300)) - canvas->offset());
    const QPointF at = canvas->offset();
    // Five pixels below the field's top edge. The pan above put that edge at 700 - 15 = 685, so
    // this point is at 690, still inside the window, while the field itself ends at 715.
    const QPoint shown =
        canvas->frameToWindow(QPointF(CanvasViewer::margin + 340, CanvasViewer::margin + 305)).toPoint();
    ASSERT_LT(shown.y(), 700);
    // Were the canvas to move on this press, the release would hit another spot than the press,
    // which is why focus by mouse must not scroll.
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, canvas->viewport()->mapFrom(&window, shown));
    ASSERT_TRUE(field->hasFocus());
    EXPECT_EQ(canvas->offset(), at) << "the release lands where the press went down";

    // The field has to lose the focus first: setting it on a widget that already has it sends no
    // focus event, and the canvas would have nothing to react to.
    field->clearFocus();
    field->setFocus(Qt::TabFocusReason);
    EXPECT_NE(canvas->offset(), at);
    // The field starts at 300 in the content and is 30 high, so 330 is its lower edge. It is
    // mapped only now, with the offset the canvas chose for itself.
    const QPoint bottom =
        canvas->frameToWindow(QPointF(CanvasViewer::margin + 300, CanvasViewer::margin + 330)).toPoint();
    EXPECT_LE(bottom.y(), 700);
}

TEST_F(CanvasTest, DraggingTheEmptyBackgroundPans) {
    QTest::mousePress(canvas->viewport(), Qt::LeftButton, {}, QPoint(700, 650));
    // The move is built by hand so that it names the left button as held, which is what makes it
    // part of a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(640, 600), canvas->viewport()->mapToGlobal(QPointF(640, 600)),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(canvas->viewport(), &move);
    QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, {}, QPoint(640, 600));
    // The offset follows the pointer one to one: 640 - 700 = -60 and 600 - 650 = -50.
    EXPECT_EQ(canvas->offset(), QPointF(-60, -50));
}

// The content's own rectangle (without its margin) in the canvas's viewport.
QRectF shownContent(const CanvasViewer* canvas) {
    // The frame's size includes the margin on both sides, so twice the margin comes off. The
    // offset places the frame's corner in the viewport, and the margin grows with the zoom: at
    // zoom 2 the content begins 2 * m after the offset.
    const qreal m = CanvasViewer::margin;
    const QSizeF content = QSizeF(canvas->frame()->size()) - QSizeF(2 * m, 2 * m);
    return {canvas->offset() + QPointF(m, m) * canvas->zoom(), content * canvas->zoom()};
}

TEST_F(CanvasTest, PanningAndZoomingKeepAMarginOfTheContentInView) {
    const QRectF view(QPointF(0, 0), QSizeF(canvas->viewport()->size()));
    for (const qreal zoom : {1.0, 2.5, 0.3}) {
        canvas->zoomTo(zoom, QPointF(500, 350));
        // Each push is far larger than the content at these zooms, so the canvas has to stop it at
        // its limit; the diagonal ones test both axes together.
        for (const QPointF push : {QPointF(-1e5, 0), QPointF(1e5, 0), QPointF(0, -1e5), QPointF(0, 1e5),
                                   QPointF(1e5, 1e5), QPointF(-1e5, -1e5)}) {
            canvas->panBy(push);
            const QRectF shown = shownContent(canvas);
            const QRectF common = shown.intersected(view);
            // Content smaller than the required strip has to be visible in full instead, hence the
            // minimum. The 1 allows for rounding to pixels.
            EXPECT_GE(common.width(), qMin(CanvasViewer::keepInView, shown.width()) - 1) << zoom;
            EXPECT_GE(common.height(), qMin(CanvasViewer::keepInView, shown.height()) - 1) << zoom;
            // Panning back the other way moves at once: nothing was stored beyond the limit.
            const QPointF at = canvas->offset();
            // Turns the push into ten pixels the other way: (-1e5, 0) becomes (10, 0). If the
            // canvas kept the surplus of the big push, this small step would be swallowed.
            canvas->panBy(-push / 1e5 * 10);
            EXPECT_EQ(canvas->offset(), at - push / 1e5 * 10) << zoom;
        }
    }
    // Zooming out around a far corner cannot push the content out either.
    canvas->zoomTo(2.5, QPointF(0, 0));
    canvas->panBy(QPointF(-1e5, -1e5));
    // The content has been pushed up and left as far as it goes; shrinking it around the opposite
    // corner of the window is the case most likely to lose it.
    canvas->zoomTo(canvas->minScale(), QPointF(990, 690));
    EXPECT_FALSE(shownContent(canvas).intersected(view).isEmpty());
}

TEST_F(CanvasTest, FitToWindowShowsTheWholeContentAndNeverZoomsAboveOne) {
    canvas->zoomTo(2, QPointF(300, 300));
    canvas->panBy(QPointF(-500, 200));
    canvas->fitToWindow();
    const qreal edge = CanvasViewer::fitEdge;
    EXPECT_DOUBLE_EQ(canvas->zoom(), 1) << "800 by 600 fits 1000 by 700 at zoom 1";
    // The 800 wide content leaves 200 of the 1000, so 100 stands on each side. Vertically it is
    // not centred but starts at the edge distance.
    EXPECT_EQ(shownContent(canvas).topLeft(), QPointF((1000 - 800) / 2, edge))
        << "in the middle of the width";

    struct Case {
        QSize window;
        qreal zoom;
    };
    // The zoom is the smaller of the two ratios between the room inside the edges and the
    // content's 800 by 600. For 1280 by 400 the height allows less than 400 / 600, while the width
    // would allow more than 1.
    const Case cases[] = {
        // The width decides.
        {{640, 900}, (640 - 2 * edge) / 800},
        // The height decides: a wide, low window.
        {{1280, 400}, (400 - 2 * edge) / 600},
        {{1000, 500}, (500 - 2 * edge) / 600},
    };
    for (const Case& c : cases) {
        window.resize(c.window);
        page->setGeometry(window.rect());
        canvas->setGeometry(page->rect());
        settle();
        // Leaves the fitted state first, so that the values checked below come from the next call
        // and not from what the resize did.
        canvas->zoomTo(2, QPointF(10, 10));
        canvas->fitToWindow();
        EXPECT_DOUBLE_EQ(canvas->zoom(), c.zoom) << c.window.width() << "x" << c.window.height();
        const QRectF shown = shownContent(canvas);
        // Where the width decides, the content fills the room and both terms equal the edge; where
        // the height decides, the second term centres it.
        EXPECT_NEAR(shown.left(), qMax(edge, (c.window.width() - shown.width()) / 2), 1);
        EXPECT_NEAR(shown.top(), edge, 1);
        EXPECT_LE(shown.right(), c.window.width() - edge + 1);
        EXPECT_LE(shown.bottom(), c.window.height() - edge + 1);
    }
    // A fitted canvas stays fitted when the content grows.
    canvas->frame()->layout()->itemAt(0)->widget()->setFixedSize(800, 1200);
    settle();
    // The window still has the last case's 1000 by 500 and nobody called fitToWindow() again. The
    // doubled height now goes into the ratio, which stays below the one for the width.
    EXPECT_DOUBLE_EQ(canvas->zoom(), (500 - 2 * edge) / 1200);
}

TEST_F(CanvasTest, EdgePanningRunsOnlyWhileAKindIsDraggedOverTheCanvasAndMayMove) {
    PointerNoti& pointer = store.notifier(pointerProv);
    DragKindNoti& drag = store.notifier(dragProv);
    // 150 into the right margin, which begins at 840, so the pointer alone would be enough to pan
    // if something were being dragged.
    pointer.setPos(QPointF(990, 350));
    EXPECT_FALSE(canvas->isAutoPanning()) << "nothing is dragged";
    drag.set(EntityKind::product);
    EXPECT_TRUE(canvas->isAutoPanning());
    // The pointer in the right margin moves the content left, at most 7.77 a tick.
    const QPointF before = canvas->offset();
    // Long enough for some ticks. How many really run depends on the machine, so only the
    // direction is checked and no distance.
    QTest::qWait(120);
    const QPointF moved = canvas->offset() - before;
    EXPECT_LT(moved.x(), 0);
    // At y = 350 the pointer lies between 160 and 540, where the vertical step is zero.
    EXPECT_EQ(moved.y(), 0);

    pointer.setMoving(false);
    EXPECT_FALSE(canvas->isAutoPanning()) << "over the drop dialog";
    pointer.setMoving(true);
    EXPECT_TRUE(canvas->isAutoPanning());
    // Past the window's width of 1000; a pointer outside must not count as being very deep in the
    // margin.
    pointer.setPos(QPointF(1010, 350));
    EXPECT_FALSE(canvas->isAutoPanning()) << "the pointer is off the window";
    // A widget standing over the canvas (a panel) keeps the pointer over it from panning.
    auto* panel = new QWidget(&window);
    // Covers x from 900 to 1000 and y from 300 to 400, so the next position lies on it although it
    // is still inside the canvas's right margin.
    panel->setGeometry(900, 300, 100, 100);
    panel->show();
    pointer.setPos(QPointF(980, 350));
    EXPECT_FALSE(canvas->isAutoPanning()) << "the pointer is over a panel";
    delete panel;
    // A new position is given after the panel is gone, so the check does not depend on the canvas
    // noticing the deletion by itself.
    pointer.setPos(QPointF(985, 350));
    EXPECT_TRUE(canvas->isAutoPanning());
    drag.set(std::nullopt);
    EXPECT_FALSE(canvas->isAutoPanning());
    // The offset is taken after the drag has ended; if a timer were still running, it would have
    // changed by the end of the wait.
    const QPointF stopped = canvas->offset();
    QTest::qWait(50);
    EXPECT_EQ(canvas->offset(), stopped);
}

TEST_F(CanvasTest, AContextMenuFromInsideTheZoomedCanvasOpensAtThePointer) {
    MenuPortal::secondary(store, plain, [] { return QList<MenuItem>{MenuItems::del({})}; });
    canvas->zoomTo(2, QPointF(0, 0));
    canvas->panBy(QPointF(-700, -800));
    // The middle of the plain area, which starts at (300, 300) and is 100 by 80.
    const QPoint at =
        canvas->frameToWindow(QPointF(CanvasViewer::margin + 350, CanvasViewer::margin + 340)).toPoint();
    // A frame point p appears at p * 2 + offset. Both numbers then ask for a margin of 222: (222 +
    // 350) * 2 - 700 = 444 and (222 + 340) * 2 - 800 = 324. Changing the margin means changing
    // these too.
    EXPECT_EQ(at, QPoint(444, 324));
    QTest::mousePress(canvas->viewport(), Qt::RightButton, {}, canvas->viewport()->mapFrom(&window, at));
    // A copy of the state, checked only after the release below: a failing ASSERT returns from the
    // test, and in this order it cannot skip the release.
    const MenuState menu = store.read(menuProv);
    // Released, or the button would stay held for the tests after this one.
    QTest::mouseRelease(canvas->viewport(), Qt::RightButton, {}, canvas->viewport()->mapFrom(&window, at));
    ASSERT_TRUE(menu.shown);
    EXPECT_EQ(menu.pos, QPointF(at));
}

// The application's window on a company entered from the home view.
class DashboardTest : public AppTest {
protected:
    // Enters the company with exactly that name and returns the page then on top. If no company
    // matches, nothing is entered, and the result is null when the current page is no dashboard.
    DashboardView* enter(const QString& name) {
        const Res<std::vector<CompanyModel>> companies = apiOf(store).getCompanies();
        for (const CompanyModel& company : companies.value().value_or(std::vector<CompanyModel>())) {
            if (company.name == name) {
                app->enterCompany(company);
            }
        }
        auto* view = dynamic_cast<DashboardView*>(app->navigator()->page());
        if (view) {
            // Loading ends either in a canvas or in an error text, so the wait accepts both, for
            // at most three seconds. The page is returned in either case; callers look at canvas()
            // to tell them apart.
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
        // A page that shows an error counts as a failure here too. Tests that expect an error, or
        // must set something up between opening and entering, call enter() themselves.
        return view && view->canvas() ? view : nullptr;
    }
    // Buttons are found by their object name. The result is null if there is none, which click()
    // reports as a failure.
    BtnBase* button(QWidget* root, const QString& key) { return root->findChild<BtnBase*>(key); }
    // Enters "Echo" and opens its form from the company header: the form, or null.
    BaseFormView* openCompanyForm() {
        DashboardView* view = enterEcho();
        auto* header = view ? view->canvas()->frame()->findChild<CompanyHeader*>() : nullptr;
        if (!header) {
            return nullptr;
        }
        click(button(header, u"editCompany"_s));
        // Null if the form modal's body is of another type, so callers assert on the result before
        // they use it.
        return dynamic_cast<BaseFormView*>(body(ModalKind::form));
    }
    // The text box of the form's field with that key.
    static QLineEdit* line(BaseFormView* form, const QString& key) {
        QWidget* field = form->findChild<QWidget*>(key);
        return field ? field->findChild<QLineEdit*>() : nullptr;
    }
    static int count(const QImage& image, Argb color) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            // Reading a row as QRgb is right only for 32-bit images, which is why shot() converts
            // to ARGB32. Colours are compared exactly, so blended pixels at the edges of letters
            // do not count.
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
    // Help and settings are opened first, so that leaving the company has panels to close.
    click(button(view, u"help"_s));
    click(button(view, u"settings"_s));
    EXPECT_TRUE(store.read(settingsModalProv).shown);
    EXPECT_TRUE(store.read(overlayProv));

    click(button(view, u"exit"_s));
    EXPECT_EQ(app->navigator()->currentName(), u"home"_s);
    // Only the home page is left on the stack: the dashboard was popped, not covered by a second
    // home page.
    EXPECT_EQ(app->navigator()->depth(), 1);
    EXPECT_FALSE(store.read(overlayProv));
    EXPECT_EQ(status(ModalKind::help), ModalStatus::closed);
    EXPECT_TRUE(apiOf(store).getSettings().isErr()) << "the company is closed";

    // Entering again, one press on "Settings" shows the panel.
    view = enter(u"Echo"_s);
    ASSERT_NE(view, nullptr);
    // This button toggles. Had leaving the company kept the panel marked as shown, this single
    // press would hide it instead.
    click(button(view, u"settings"_s));
    EXPECT_TRUE(store.read(overlayProv));
    EXPECT_TRUE(store.read(settingsModalProv).shown);
    EXPECT_TRUE(app->overlay()->findChild<SetttingsModal*>()->isVisible());
}

TEST_F(DashboardTest, TheDashboardOpensAsWideAsTheWindowAndFitToWindowShowsTheWhole) {
    DashboardView* view = enterEcho();
    ASSERT_NE(view, nullptr);
    CanvasViewer* canvas = view->canvas();
    // True if all nine module boxes lie wholly inside the window. The upper left and the lower
    // right corner of each box are mapped to the frame and from there, with zoom and offset, to
    // the window.
    const auto modulesInView = [&] {
        const QList<EntityModule*> boxes = canvas->frame()->findChildren<EntityModule*>();
        EXPECT_EQ(boxes.size(), 9);
        for (EntityModule* box : boxes) {
            const QPointF left = canvas->frameToWindow(box->mapTo(canvas->frame(), QPointF(0, 0)));
            const QPointF right =
                canvas->frameToWindow(box->mapTo(canvas->frame(), QPointF(box->width(), box->height())));
            if (left.x() < 0 || left.y() < 0 || right.x() > app->width() || right.y() > app->height()) {
                return false;
            }
        }
        return true;
    };
    // It opens as wide as the window, readable from the top; Fit to window shows the whole of it.
    EXPECT_LT(canvas->zoom(), 1) << "three modules and their gaps are wider than 1100";
    const qreal wide = canvas->zoom();
    // Keyboard shortcuts work only in the active window, so it is activated before each use.
    app->activateWindow();
    QTest::keyClick(app, Qt::Key_0, Qt::ControlModifier);
    // Fitting the width alone may leave the lower modules outside; bringing in the height as well
    // can only keep the zoom or lower it.
    EXPECT_LE(canvas->zoom(), wide);
    EXPECT_TRUE(modulesInView());
    BtnBase* fit = button(view, u"fit"_s);
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->spec().tooltip, u"Fit to window"_s);
    EXPECT_EQ(fit->accessibleName(), u"Fit to window"_s);
    const qreal fitted = canvas->zoom();
    const QPointF at = canvas->offset();

    canvas->zoomTo(2, QPointF(100, 100));
    canvas->panBy(QPointF(-900, -300));
    // Confirms that the view really was moved away, so the equal zoom and offset below are the
    // work of the shortcut.
    EXPECT_FALSE(modulesInView());
    app->activateWindow();
    QTest::keyClick(app, Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(canvas->zoom(), fitted);
    EXPECT_EQ(canvas->offset(), at);

    canvas->zoomTo(0.5, QPointF(100, 100));
    click(fit);
    EXPECT_DOUBLE_EQ(canvas->zoom(), fitted);
    // A window larger than the content keeps zoom 1.
    app->resize(2000, 1700);
    settle();
    click(fit);
    EXPECT_DOUBLE_EQ(canvas->zoom(), 1);
    EXPECT_TRUE(modulesInView());
}

TEST_F(DashboardTest, SavingAFormOrOpeningATilesMenuLeavesTheCanvasAndTheFocusWhereTheyWere) {
    DashboardView* view = enterEcho();
    ASSERT_NE(view, nullptr);
    VendorModel acme;
    acme.name = u"Acme"_s;
    // Added through the facade and not through the form, after the dashboard had opened; hence the
    // results are reset below before waiting for its tile.
    ASSERT_TRUE(apiOf(store).add<VendorModel>(acme).hasValue());
    EntityModule* vendors = nullptr;
    for (EntityModule* found : view->canvas()->frame()->findChildren<EntityModule*>()) {
        if (found->kind() == EntityKind::vendor) {
            vendors = found;
        }
    }
    ASSERT_NE(vendors, nullptr);
    EntityModule::resetResults(store, EntityKind::vendor);
    // Waits for the tile as well as for the count, because the menu part of the test needs the
    // widget itself.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return vendors->items()->count() == 1 && vendors->items()->tileAt(0); }, 3000));
    settle();
    // The address book in view at zoom 1, the company header far above the window.
    CanvasViewer* canvas = view->canvas();
    canvas->zoomTo(1, QPointF(0, 0));
    canvas->bringIntoView(vendors);
    const QPointF at = canvas->offset();
    QWidget* logo = canvas->frame()->findChild<BtnBase*>(u"pickLogo"_s);
    ASSERT_NE(logo, nullptr);
    // The logo button must be out of view above the window. Should the focus fall to it when the
    // form closes, the canvas would scroll up to it, and the offset checks below would notice.
    ASSERT_LT(logo->mapTo(canvas->frame(), QPoint(0, 0)).y() * canvas->zoom() + at.y(), 0);

    // A new vendor typed into its form and saved: the form goes with the focus in it, which goes back to the
    // canvas.
    canvas->setFocus(Qt::MouseFocusReason);
    click(vendors->header()->addButton());
    auto* form = dynamic_cast<BaseFormView*>(body(ModalKind::form));
    ASSERT_NE(form, nullptr);
    QLineEdit* name = line(form, u"name"_s);
    ASSERT_NE(name, nullptr);
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClicks(name, u"Birch"_s);
    ASSERT_TRUE(name->hasFocus());
    click(form->submitButton());
    ASSERT_EQ(status(ModalKind::form), ModalStatus::closed);
    settle();
    // The three checks belong together: the view has not moved, the focus has not landed on the
    // logo button, and it is back on the canvas that had it before the form.
    EXPECT_EQ(canvas->offset(), at);
    EXPECT_FALSE(logo->hasFocus());
    EXPECT_TRUE(canvas->hasFocus());

    // A tile's menu, which the canvas moves to the pointer as it opens.
    canvas->panBy(at - canvas->offset());
    ModuleItem* tile = vendors->items()->tileAt(0);
    ASSERT_NE(tile, nullptr);
    // screenRect() gives the place of the tile's button on the screen with the zoom applied; it is
    // mapped back because the events go to the viewport.
    const QPoint press = canvas->viewport()->mapFromGlobal(Tip::screenRect(tile->button()).center());
    QTest::mousePress(canvas->viewport(), Qt::RightButton, {}, press);
    QTest::mouseRelease(canvas->viewport(), Qt::RightButton, {}, press);
    settle();
    EXPECT_TRUE(store.read(menuProv).shown);
    EXPECT_EQ(canvas->offset(), at);
    EXPECT_FALSE(logo->hasFocus());
    // Closing the menu hands the focus back once more, so the offset and the logo button are
    // checked a second time.
    store.notifier(menuProv).hide();
    settle();
    EXPECT_EQ(canvas->offset(), at);
    EXPECT_FALSE(logo->hasFocus());
}

TEST_F(DashboardTest, AFailedEntryShowsOnlyTheErrorAndExitCompany) {
    seed(u"Broken"_s);
    // The database file is replaced by one of the same name with other content. The company can
    // still be found by name, but loading it fails.
    QFile::remove(*Paths::companyDb(u"Broken"_s).value());
    QFile junk(*Paths::companyDb(u"Broken"_s).value());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is no database, whatever its name says");
    // Closed before the window opens, so that the text is on the disk by the time the company is
    // loaded.
    junk.close();
    open();
    DashboardView* view = enter(u"Broken"_s);
    ASSERT_NE(view, nullptr);
    const QList<ErrorText*> errors = view->findChildren<ErrorText*>();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(view->canvas(), nullptr);
    const QList<BtnBase*> buttons = view->findChildren<BtnBase*>();
    // One button on the whole page: after a failed entry neither help nor settings nor fit is
    // offered, only the way out.
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->spec().text, u"Exit company"_s);
    EXPECT_LE(errors.first()->parentWidget()->width(), DashboardView::errorWidth);
}

TEST_F(DashboardTest, ChoosingDarkInTheSettingsPanelSavesItAndRecoloursTheOpenDashboard) {
    DashboardView* view = enterEcho();
    ASSERT_NE(view, nullptr);
    // A copy, since theme() returns other colours once dark is chosen and the old ones are needed
    // for comparison.
    const AppTheme light = theme();
    QImage before = shot(view);
    // Both light colours must be present now, or finding none of them later would prove nothing.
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
    // Read back through the facade, so the choice is known to be saved with the company and not
    // only applied to the screen.
    EXPECT_EQ(apiOf(store).getSettings().value()->themeKind, ThemeKind::dark);
    const QImage after = shot(view);
    EXPECT_EQ(count(after, light.canvas), 0);
    EXPECT_EQ(count(after, light.text), 0);
    EXPECT_GT(count(after, theme().canvas), 0);

    // The check mark stands out on every colour, in this brightness as in the other.
    for (const Argb color : FldColor::colors) {
        // The swatch's name is the colour as eight lower-case hex digits, padded with zeros:
        // 0xFF7BA8FF becomes "colorff7ba8ff".
        const auto* swatch = panel->findChild<BtnBase*>(u"color%1"_s.arg(color, 8, 16, QLatin1Char('0')));
        ASSERT_NE(swatch, nullptr);
        // The foreground is computed for each theme that is passed in, so both brightnesses can be
        // checked without switching.
        for (const AppTheme& t : {theme(), light}) {
            EXPECT_GE(Contrast::ratio(*swatch->spec().fg(t), color), Contrast::control) << Qt::hex << color;
        }
    }

    // A colour keeps the brightness.
    click(panel->findChild<BtnBase*>(u"color%1"_s.arg(0xFF7BA8FFu, 8, 16, QLatin1Char('0'))));
    EXPECT_EQ(theme().accent, 0xFF7BA8FFu);
    EXPECT_TRUE(theme().isDark);

    // A save that fails shows its message in the panel until the panel is toggled.
    apiOf(store).unloadCompany();
    click(panel->findChild<BtnBase*>(u"color%1"_s.arg(0xFFFFAF7Au, 8, 16, QLatin1Char('0'))));
    // The company was unloaded just before, so there is nothing to save the colour into, and the
    // facade's message for that case has to appear.
    ASSERT_NE(panel->errorText(), nullptr);
    EXPECT_TRUE(panel->errorText()->isVisibleTo(panel));
    EXPECT_EQ(panel->errorText()->txt()->text(), Api::noCompanyErr());
    // The first press hides the panel and the second shows it again; the old message must not
    // survive that.
    click(button(view, u"settings"_s));
    click(button(view, u"settings"_s));
    EXPECT_TRUE(panel->isVisible());
    // Both a missing error text and a hidden one are fine here.
    EXPECT_FALSE(panel->errorText() && panel->errorText()->isVisibleTo(panel));
}

TEST_F(DashboardTest, EditingTheCompanyKeepsNameAndMinorUnitsAndSetsTheMoneyFormat) {
    BaseFormView* form = openCompanyForm();
    ASSERT_NE(form, nullptr);
    // The lambda has the same name as the helper it wraps, so the helper has to be called with its
    // class name.
    const auto line = [form](const QString& key) { return DashboardTest::line(form, key); };
    ASSERT_NE(line(u"name"_s), nullptr);
    EXPECT_EQ(line(u"name"_s)->text(), u"Echo"_s);
    EXPECT_FALSE(line(u"name"_s)->isEnabled());
    ASSERT_NE(line(u"currMu"_s), nullptr);
    EXPECT_FALSE(line(u"currMu"_s)->isEnabled());
    EXPECT_EQ(form->findChild<FldBase*>(u"currMu"_s)->det()->descText(),
              u"Can't be changed as this would affect financial data accuracy."_s);
    // Typed keys are added to what the box already holds, so the old symbol is removed first.
    line(u"currSym"_s)->clear();
    QTest::keyClicks(line(u"currSym"_s), u"Fr"_s);
    click(form->submitButton());

    EXPECT_EQ(status(ModalKind::form), ModalStatus::closed);
    EXPECT_EQ(store.read(compProv).currSym, u"Fr"_s);
    EXPECT_EQ(store.read(compProv).name, u"Echo"_s);
    // The money format is a state of its own and has to follow the company's new symbol without a
    // restart.
    EXPECT_EQ(store.read(moneyProv).symbol(), u"Fr"_s);
    EXPECT_EQ(apiOf(store).getCompany(1).value()->currSym, u"Fr"_s);
}

TEST_F(DashboardTest, TheCompanyFormTakesTheDetailsForInvoicesAndRefusesAWrongIban) {
    BaseFormView* form = openCompanyForm();
    ASSERT_NE(form, nullptr);
    const auto line = [form](const QString& key) { return DashboardTest::line(form, key); };
    ASSERT_NE(line(u"iban"_s), nullptr);
    // Wrong by one in the check digits. With the first four characters moved to the end and
    // letters turned into numbers, a valid IBAN leaves 1 when divided by 97; DE89 does so here,
    // and DE88 leaves 0.
    QTest::keyClicks(line(u"iban"_s), u"DE88 3704 0044 0532 0130 00"_s);
    QTest::keyClicks(line(u"bic"_s), u"COBADEFFXXX"_s);
    QTest::keyClicks(line(u"vatNo"_s), u"DE123456789"_s);
    QTest::keyClicks(line(u"payTerms"_s), u"Payable within 30 days"_s);
    click(form->submitButton());
    EXPECT_EQ(status(ModalKind::form), ModalStatus::shown);
    EXPECT_EQ(form->findChild<FldBase*>(u"iban"_s)->error(),
              u"The check digits don't match: look for a typing error"_s);

    // Only this field is typed again. The others must have kept their text through the refused
    // submit, which the stored values below confirm.
    line(u"iban"_s)->clear();
    QTest::keyClicks(line(u"iban"_s), u"DE89 3704 0044 0532 0130 00"_s);
    click(form->submitButton());
    EXPECT_EQ(status(ModalKind::form), ModalStatus::closed);
    const CompanyModel stored = *apiOf(store).getCompany(1).value();
    EXPECT_EQ(stored.iban, u"DE89 3704 0044 0532 0130 00"_s);
    EXPECT_EQ(stored.bic, u"COBADEFFXXX"_s);
    EXPECT_EQ(stored.vatNo, u"DE123456789"_s);
    EXPECT_EQ(stored.payTerms, u"Payable within 30 days"_s);
    // This field was never filled in, and it is stored as no value, not as an empty text.
    EXPECT_EQ(stored.taxNo, std::nullopt);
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
    // Writes a picture of one colour, makes it the platform's next answer and presses the logo
    // button, so each call runs the whole path from choosing to showing.
    const auto pick = [&](const QString& name, QColor color) {
        QImage image(120, 40, QImage::Format_ARGB32);
        image.fill(color);
        const QString path = pictures.filePath(name);
        ASSERT_TRUE(image.save(path));
        platform.picked = path;
        click(button(header, u"pickLogo"_s));
    };
    pick(u"first.png"_s, Qt::red);
    // The stored name does not follow the picked one, only its extension. A second PNG therefore
    // leaves this value as it is, and the header cannot rely on a changed name to load the new
    // picture.
    EXPECT_EQ(store.read(compProv).logoSrc, u"logo.png"_s);
    ASSERT_FALSE(header->logo()->image().isNull());
    EXPECT_TRUE(header->logo()->isVisibleTo(header));
    // The 120 by 40 picture is scaled by 1.35 to 54 high: 40 * 1.35 = 54 and 120 * 1.35 = 162, so
    // its shape is kept.
    EXPECT_EQ(header->logo()->sizeHint(), QSize(162, 54));
    EXPECT_EQ(header->logo()->image().pixelColor(5, 5), QColor(Qt::red));

    pick(u"second.png"_s, Qt::blue);
    EXPECT_EQ(header->logo()->image().pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(status(ModalKind::alert), ModalStatus::closed);
    // The platform is a local of this test, while the store belongs to the fixture and is still
    // used in the teardown; the pointer must not stay in it.
    store.notifier(platformProv).set(nullptr);
}

TEST_F(DashboardTest, TooltipsShowAboveTheirButtonAtAnyZoomInsideTheWindowAndGoWhenAPanelOpens) {
    DashboardView* view = enterEcho();
    ASSERT_NE(view, nullptr);
    CanvasViewer* canvas = view->canvas();
    const QRect window(app->mapToGlobal(QPoint(0, 0)), app->size());
    // The target is computed from the button's place on the screen, so the same helper works for
    // buttons on the zoomed canvas and for those beside it.
    const auto hover = [&](QWidget* button) {
        const QPoint at = Tip::screenRect(button).center();
        QTest::mouseMove(app, app->mapFromGlobal(at));
        settle();
    };
    const auto away = [&] {
        QTest::mouseMove(app, QPoint(app->width() / 2, app->height() - 5));
        settle();
    };
    BtnBase* logo = button(canvas->frame(), u"pickLogo"_s);
    ASSERT_NE(logo, nullptr);
    for (const qreal zoom : {2.0, 1.0, 0.6}) {
        away();
        EXPECT_EQ(Tip::shown(), nullptr) << zoom;
        canvas->zoomTo(zoom, QPointF(0, 0));
        // Moves the content's corner to (300, 300) at every zoom, which leaves room for a tooltip
        // above the button. If the corner were at (40, 60), the pan would be (260, 240).
        canvas->panBy(QPointF(0, 0) -
                      canvas->frameToWindow(QPointF(CanvasViewer::margin, CanvasViewer::margin)) +
                      QPointF(300, 300));
        const QRect on = Tip::screenRect(logo);
        // Whole pixels around a zoomed edge: up to one more on each side.
        EXPECT_NEAR(on.width(), BtnBase::heightStd * zoom, 2) << zoom;
        hover(logo);
        QWidget* tip = Tip::shown();
        ASSERT_NE(tip, nullptr) << zoom;
        EXPECT_NEAR(tip->geometry().center().x(), on.center().x(), 2) << zoom;
        // The tooltip has to end above the button's zoomed rectangle, not above its unscaled size.
        EXPECT_LT(tip->geometry().bottom(), on.top()) << zoom;
    }
    // The top right buttons' tooltips stay inside the window.
    for (const QString& key : {u"settings"_s, u"help"_s, u"fit"_s, u"exit"_s}) {
        away();
        hover(button(view, key));
        QWidget* tip = Tip::shown();
        ASSERT_NE(tip, nullptr) << key.toStdString();
        EXPECT_TRUE(window.contains(tip->geometry())) << key.toStdString();
        EXPECT_FALSE(tip->geometry().intersects(Tip::screenRect(button(view, key)))) << key.toStdString();
    }
    // "Help" opens its panel: the tooltip goes and stays away while the pointer rests on the button.
    away();
    BtnBase* help = button(view, u"help"_s);
    hover(help);
    ASSERT_NE(Tip::shown(), nullptr);
    QTest::mousePress(help, Qt::LeftButton, {}, help->rect().center());
    QTest::mouseRelease(help, Qt::LeftButton, {}, help->rect().center());
    settle();
    EXPECT_EQ(status(ModalKind::help), ModalStatus::shown);
    EXPECT_EQ(Tip::shown(), nullptr);
    // Sends a leave and an enter without any movement, as a panel appearing near a resting pointer
    // can cause; neither may bring the tooltip back.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(help, &leave);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(help, &enter);
    hover(help);
    EXPECT_EQ(Tip::shown(), nullptr) << "the panel's showing moved nothing under the pointer";
    // Only a real move away ends the suppression, so the next hover shows the tooltip again.
    away();
    hover(help);
    EXPECT_NE(Tip::shown(), nullptr) << "back after the pointer has left";
}

TEST_F(DashboardTest, TheLogoButtonLeavesItsHoverOnceTheFileDialogCloses) {
    seed(u"Echo"_s);
    open();
    PickPlatform platform;
    // Makes pickImage() run a modal dialog inside the button's press; no path is set, so the
    // choice then counts as cancelled.
    platform.dialog = true;
    store.notifier(platformProv).set(&platform);
    DashboardView* view = enter(u"Echo"_s);
    ASSERT_NE(view, nullptr);
    BtnBase* logo = button(view->canvas()->frame(), u"pickLogo"_s);
    ASSERT_NE(logo, nullptr);
    QTest::mouseMove(app, app->mapFromGlobal(Tip::screenRect(logo).center()));
    settle();
    // The hover has to exist before the press, or finding it gone afterwards would mean nothing.
    ASSERT_TRUE(logo->isHovered());
    // The dialog takes the release; the button never sees it.
    QTest::mousePress(logo, Qt::LeftButton, {}, logo->rect().center());
    settle();
    EXPECT_FALSE(logo->isPressed());
    EXPECT_FALSE(logo->isHovered());
    // Taken out of the store before the local platform goes out of scope.
    store.notifier(platformProv).set(nullptr);
}

} // namespace
