#pragma once

#include "io/fake_platform.h"
#include "state/api_noti.h"
#include "state/app_theme.h"
#include "state/settings_noti.h"
#include "state/store.h"
#include "support/entered_company.h"
#include "ui/fonts.h"
#include "ui/modal/menu_overlay_portal.h"
#include "ui/modal/modal_overlay.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>

// A store with the fonts loaded; views made in a test are deleted by it.
class UiTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Fonts::load().isOk()); }
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void setDark(bool dark) {
        SettingsModel settings = SettingsNoti::defaults();
        settings.themeKind = dark ? ThemeKind::dark : ThemeKind::light;
        store.notifier(themeProv).update(settings);
    }
    const AppTheme& theme() { return store.notifier(themeProv).state(); }

    Store store;
};

// A window as the application lays it out: a page, the modal layer above it and the menu layer above all.
class WindowTest : public UiTest {
protected:
    void SetUp() override {
        window.resize(1000, 700);
        page = new QWidget(&window);
        page->setGeometry(window.rect());
        overlay = new ModalOverlay(store, &window);
        menus = new MenuOverlayPortal(store, &window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override {
        closeAllModals(store);
        UiTest::TearDown();
    }
    // Lets posted layout requests and deletions run.
    static void settle() { QTest::qWait(1); }

    QWidget window;
    QWidget* page = nullptr;
    ModalOverlay* overlay = nullptr;
    MenuOverlayPortal* menus = nullptr;
};

/*
 * The window over a new company entered through the state layer, with the desktop faked; the company is left
 * and deleted after each test. A test's SetUp registers the views it needs, then calls enter().
 */
class CompanyWindowTest : public WindowTest {
protected:
    void enter(const QString& prefix) {
        store.notifier(platformProv).set(&platform);
        company.emplace(store, prefix);
        ASSERT_TRUE(company->entered().hasValue()) << company->entered().errorText().toStdString();
    }
    void TearDown() override {
        closeAllModals(store);
        settle();
        company.reset();
        store.notifier(platformProv).set(nullptr);
        WindowTest::TearDown();
    }

    template <EntityRecord T>
    T add(T record) {
        const Res<T> added = apiOf(store).add<T>(std::move(record));
        EXPECT_TRUE(added.hasValue()) << added.errorText().toStdString();
        return added.value().value_or(T{});
    }

    test::FakePlatform platform;
    std::optional<test::EnteredCompany> company;
};
