#include "journey.h"
#include "ui/dashboard/canvas_viewer.h"
#include "ui/dashboard/dashboard_view.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// The dashboard's keys, each pressed as a person would, in the window that has the focus.
TEST_F(Journey, Shortcuts) {
    createAndOpen(u"Atelier Nord"_s);
    fakeDesktop();
    const auto keys = [&](int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        // The window a person types into is the active one.
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app));
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : app;
        QTest::keyClick(target, Qt::Key(key), modifiers);
        settle();
    };

    // F1 shows the help and hides it again.
    keys(Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(status(ModalKind::help), ModalStatus::shown);
    keys(Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(status(ModalKind::help), ModalStatus::closed);
    // The module last clicked in takes Ctrl+N and Ctrl+F.
    QWidget* materials = module(u"Materials"_s);
    ASSERT_NE(materials, nullptr);
    tap(materials);
    keys(Qt::Key_N);
    ASSERT_EQ(status(ModalKind::form), ModalStatus::shown);
    EXPECT_EQ(store.read(modalProv(ModalKind::form)).title, u"Create New Material"_s);
    press(u"Close"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed));
    keys(Qt::Key_F);
    EXPECT_NE(box(u"Search Materials"_s), nullptr);

    auto* canvas = dynamic_cast<DashboardView*>(app->navigator()->page())->canvas();
    const qreal opened = canvas->zoom();
    keys(Qt::Key_Plus);
    EXPECT_GT(canvas->zoom(), opened);
    keys(Qt::Key_Minus);
    keys(Qt::Key_Minus);
    EXPECT_LT(canvas->zoom(), opened);
    // Fit to window: the whole dashboard, at most as large as it opened, and the same again after a zoom.
    keys(Qt::Key_0);
    const qreal whole = canvas->zoom();
    EXPECT_LE(whole, opened);
    keys(Qt::Key_Plus);
    keys(Qt::Key_0);
    EXPECT_DOUBLE_EQ(canvas->zoom(), whole);

    tap(moduleButton(u"Invoices"_s, u"Open data view"_s));
    ASSERT_EQ(status(ModalKind::data), ModalStatus::shown);
    desktop.m_save = QDir::homePath() + u"/invoices.csv"_s;
    keys(Qt::Key_E);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(*desktop.m_save); }, 5000));

    keys(Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(status(ModalKind::help), ModalStatus::shown);
}

} // namespace
