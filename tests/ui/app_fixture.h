#pragma once

#include "io/paths.h"
#include "state/api_noti.h"
#include "state/menu_notifier.h"
#include "state/modal_notifier.h"
#include "support/entered_company.h"
#include "ui/app_shell/licenses.h"
#include "ui/app_shell/main_app.h"
#include "ui/app_shell/version_check.h"
#include "ui/base/buttons/btn_base.h"
#include "ui/modal/menu_overlay_portal.h"
#include "ui/modal/modal.h"
#include "ui/modal/modal_overlay.h"
#include "ui/window_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <chrono>

// The application's window over a fresh Documents folder; the version check answers at once (no address).
class AppTest : public UiTest {
protected:
    void SetUp() override {
        QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
        QDir(*Paths::docs().value()).removeRecursively();
        Licenses::addLicenses();
        store.notifier(versionSourceProv).set(VersionSource{QUrl(), std::chrono::milliseconds(0)});
    }
    void TearDown() override {
        delete app;
        app = nullptr;
        UiTest::TearDown();
    }
    void open() {
        app = new MainApp(store);
        app->resize(1100, 760);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app));
        settle();
    }
    // Adds a company of that name (two minor units) through the facade, before or after the window opens.
    void seed(const QString& name) { ASSERT_TRUE(apiOf(store).addCompany(test::named(name, 2)).isOk()); }
    static void settle() {
        QTest::qWait(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(1);
    }
    // Presses a button as the pointer does (buttons act on press-down, tiles on release).
    static void click(QWidget* button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
    }
    ModalStatus status(ModalKind kind) { return store.read(modalProv(kind)).status; }
    QWidget* body(ModalKind kind) { return app->overlay()->modal(kind)->body(); }
    // The menu's entry with that label, once the menu is open.
    BtnBase* menuEntry(const QString& label) {
        Menu* menu = app->menus()->menu();
        if (!menu) {
            return nullptr;
        }
        for (BtnBase* button : menu->findChildren<BtnBase*>()) {
            if (button->spec().text == label) {
                return button;
            }
        }
        return nullptr;
    }

    MainApp* app = nullptr;
};
