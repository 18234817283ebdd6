/*
 * Assembles the window and moves between its pages. The constructor publishes the platform
 * services, fills the modal layer and then pushes the home page, whose callbacks lead back here to
 * enter a company or show the licences. Entering pushes a dashboard onto the navigator and leaving
 * pops it, so the home page stays underneath. The store is only referenced and must outlive the
 * window.
 */
#include "ui/app_shell/main_app.h"

#include "state/api_noti.h"
#include "state/load_comp_noti.h"
#include "state/modal_notifier.h"
#include "ui/app_shell/license_page.h"
#include "ui/dashboard/dashboard_view.h"
#include "ui/dashboard/data/data_items.h"
#include "ui/dnd/drop_modal_view.h"
#include "ui/forms/date/cal_date_picker.h"
#include "ui/forms/form_views.h"
#include "ui/help/help_modal.h"
#include "ui/home/home_view.h"
#include "ui/import/import_panel.h"
#include "ui/info/ent_infos.h"
#include "ui/modal/menu_overlay_portal.h"
#include "ui/modal/modal_overlay.h"
#include "ui/settings/settings_modal.h"
#include "ui/theme_applier.h"

#include <QPainter>
#include <QShortcut>

// The navigator, the modal layer and the menu layer are created as children in this order, and Qt
// stacks later siblings above earlier ones; reordering the members would change what covers what.
MainApp::MainApp(Store& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_applier(new ThemeApplier(store, this))
    , m_theme(store, this)
    , m_platform(this)
    , m_nav(new Navigator([this](const QString& name) { return routeFor(name); }, this))
    , m_overlay(new ModalOverlay(store, this))
    , m_menus(new MenuOverlayPortal(store, this)) {
    setWindowTitle(QStringLiteral("Morvane"));
    // Comes before the first page is pushed, so that the page finds the platform in the store from
    // the start.
    store.notifier(platformProv).set(&m_platform);
    fillOverlay(store, *m_overlay);
    m_nav->pushNamed(QStringLiteral("/"));
    // Help from anywhere in the window.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    Store* const s = &store;
    connect(help, &QShortcut::activated, this, [s] { HelpModal::toggle(*s); });
}

void MainApp::fillOverlay(Store& store, ModalOverlay& overlay) {
    HelpModal::registerView(overlay.bodyViews());
    CalDatePicker2::registerView(overlay.bodyViews());
    DataItems::registerView(overlay.bodyViews());
    ImportPanel::registerView(overlay.bodyViews());
    FormViews::registerViews(store, overlay.bodyViews());
    EntInfos::registerViews(store, overlay.bodyViews());
    overlay.setSettingsPanel(new SetttingsModal(store));
    overlay.setDropDialog(new DropModal(store));
}

// The store outlives m_platform, a member of this window, so the pointer is cleared before that
// member is destroyed.
MainApp::~MainApp() {
    m_store.notifier(platformProv).set(nullptr);
}

Route MainApp::routeFor(const QString&) {
    return homeRoute();
}

Route MainApp::homeRoute() {
    return Route{QStringLiteral("home"), [this] {
                     return new HomeView(m_store,
                                         HomeActions{
                                             .enter = [this](const CompanyModel& c) { enterCompany(c); },
                                             .licenses = [this] { showLicenses(); },
                                         });
                 }};
}

Route MainApp::dashboardRoute(const CompanyModel& company) {
    // The company is captured by value, so the route does not depend on the caller's object still
    // existing when the page is built.
    return Route{QStringLiteral("dashboard"),
                 [this, company] { return new DashboardView(m_store, company, [this] { leaveCompany(); }); }};
}

void MainApp::enterCompany(const CompanyModel& company) {
    closeAllModals(m_store);
    m_nav->push(dashboardRoute(company));
}

// Expects the dashboard to be the top page, as enterCompany() left it. The page is popped before
// the company is closed, so the navigator no longer has it on top when its data goes.
void MainApp::leaveCompany() {
    closeAllModals(m_store);
    m_nav->pop();
    exitCompany(m_store);
}

void MainApp::showLicenses() {
    // The QPointer becomes null when the page is deleted, so a call while it is open only raises
    // it and a call after closing builds a new one, reading the licences again.
    if (!m_licenses) {
        m_licenses = new LicensePage(m_store, this);
        // Applies to the Close button too: accepting a QDialog with this attribute deletes it.
        m_licenses->setAttribute(Qt::WA_DeleteOnClose);
        // The page covers the routed pages: the keyboard stays on it until it closes.
        m_nav->setEnabled(false);
        // Tied to deletion, so each way of closing gives the keyboard back. With the navigator as
        // context, the connection ends if the navigator is destroyed first.
        connect(m_licenses, &QObject::destroyed, m_nav, [nav = m_nav] { nav->setEnabled(true); });
    }
    m_licenses->show();
    m_licenses->raise();
}

// The navigator is in no layout, so its size has to follow the window's here.
void MainApp::resizeEvent(QResizeEvent*) {
    m_nav->setGeometry(rect());
}

void MainApp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(m_theme->canvas));
}
