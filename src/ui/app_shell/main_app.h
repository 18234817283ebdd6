#pragma once

#include "model/company_model.h"
#include "ui/app_shell/license_page.h"
#include "ui/app_shell/navigator.h"
#include "ui/app_shell/qt_platform.h"
#include "ui/theme_ref.h"

#include <QPointer>
#include <QWidget>

class MenuOverlayPortal;
class ModalOverlay;
class ThemeApplier;

/*
 * The application's one window, titled "Morvane": the routed pages (the home view first; any route name gives
 * the home view), the modal layer above them and the context-menu layer above everything. It applies the
 * theme to the toolkit, supplies the desktop services (platformProv) while it lives, and moves between the
 * home view and the page of an entered company. Made once by main() over the application's store.
 */
class MainApp final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainApp)

public:
    explicit MainApp(Store& store, QWidget* parent = nullptr);
    ~MainApp() override;

    // The route of a name: always the home view.
    // The views of every panel body and the settings panel, in a modal layer of this window or of a tool that
    // shows the same panels.
    static void fillOverlay(Store& store, ModalOverlay& overlay);

    Route routeFor(const QString& name);
    Route homeRoute();
    Route dashboardRoute(const CompanyModel& company);

    // Closes every panel, then shows the company's page, which enters the company.
    void enterCompany(const CompanyModel& company);
    // "Exit company": closes every panel, goes back to the home view and closes the company.
    void leaveCompany();
    // The licence page, over the window.
    void showLicenses();

    Navigator* navigator() const { return m_nav; }
    ModalOverlay* overlay() const { return m_overlay; }
    MenuOverlayPortal* menus() const { return m_menus; }
    LicensePage* licensePage() const { return m_licenses; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Store& m_store;
    ThemeApplier* m_applier;
    ThemeRef m_theme;
    QtPlatform m_platform;
    Navigator* m_nav;
    ModalOverlay* m_overlay;
    MenuOverlayPortal* m_menus;
    QPointer<LicensePage> m_licenses;
};
