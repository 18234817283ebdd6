#include "ui/screens/app_screens.h"

#include "io/paths.h"
#include "state/api_noti.h"
#include "state/menu_notifier.h"
#include "state/modal_notifier.h"
#include "ui/app_shell/licenses.h"
#include "ui/app_shell/main_app.h"
#include "ui/app_shell/version_check.h"
#include "ui/base/buttons/btn_entity.h"
#include "ui/forms/base_form.h"
#include "ui/help/help_modal.h"
#include "ui/home/company_module.h"
#include "ui/home/home_view.h"
#include "ui/modal/modal.h"
#include "ui/modal/modal_overlay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void settle(int ms = 0) {
    QElapsedTimer clock;
    clock.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (clock.elapsed() < ms);
}

// Answers the version check with the running version, so the home view shows a settled check.
class VersionServer final {
public:
    VersionServer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    const QByteArray body = QCoreApplication::applicationVersion().toUtf8();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QUrl url() const { return QUrl(u"http://127.0.0.1:%1/app_version"_s.arg(m_server.serverPort())); }

private:
    QTcpServer m_server;
};

void seed(Store& store, const QString& name, const QString& legal, const QString& symbol) {
    CompanyModel company;
    company.name = name;
    company.legalName = legal;
    company.currSym = symbol;
    company.currMu = 2;
    apiOf(store).addCompany(company);
}

HomeView* homeOf(MainApp& app) {
    return dynamic_cast<HomeView*>(app.navigator()->page());
}

void press(QWidget* button) {
    if (button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle(30);
    }
}

CompanyTile* tileOf(MainApp& app, const QString& name) {
    HomeView* home = homeOf(app);
    if (!home) {
        return nullptr;
    }
    for (CompanyTile* tile : home->companies()->tiles()) {
        if (tile->name() == name) {
            return tile;
        }
    }
    return nullptr;
}

void type(QWidget* form, const QString& field, const QString& text) {
    if (auto* fld = form ? form->findChild<QWidget*>(field) : nullptr) {
        if (auto* line = fld->findChild<QLineEdit*>()) {
            QTest::keyClicks(line, text);
        }
    }
}

// The view as a help picture: at most 960 wide.
QImage picture(QWidget* view) {
    const QImage shot = view->grab().toImage();
    return shot.width() > 960 ? shot.scaledToWidth(960, Qt::SmoothTransformation) : shot;
}

} // namespace

namespace Screens {

void shootApp(Store& store, const Save& save,
              const std::function<bool(const QImage&, const QString&)>& savePicture) {
    // A Documents folder of its own, so the demo companies never land among the user's.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    const QByteArray oldDocs = qgetenv("XDG_DOCUMENTS_DIR");
    qunsetenv("XDG_DOCUMENTS_DIR");

    seed(store, u"Harbour Goods"_s, u"Harbour Goods Ltd"_s, u"£"_s);
    seed(store, u"Oak & Iron Workshop"_s, u"Oak and Iron Workshop LLP"_s, u"€"_s);
    seed(store, u"Blue Fern Textiles"_s, u"Blue Fern Textiles Inc."_s, u"$"_s);
    seed(store, u"Northwind Ceramics"_s, u"Northwind Ceramics GmbH"_s, u"€"_s);
    seed(store, u"Saltmarsh Provisions"_s, u"Saltmarsh Provisions Co."_s, u"$"_s);

    Licenses::addLicenses();
    if (QCoreApplication::applicationVersion().isEmpty()) {
        QCoreApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
    }
    VersionServer server;
    store.notifier(versionSourceProv).set(VersionSource{server.url(), std::chrono::milliseconds(3000)});
    {
        MainApp app(store);
        app.resize(1100, 760);
        app.show();
        settle(300);
        save(&app, u"home"_s);
        HomeView* homeView = homeOf(app);
        if (homeView) {
            savePicture(picture(homeView->companies()), u"help-0"_s);
        }

        press(homeView ? homeView->findChild<QWidget*>(u"add"_s) : nullptr);
        auto* form = dynamic_cast<BaseFormView*>(app.overlay()->modal(ModalKind::form)->body());
        type(form, u"name"_s, u"Juniper Tea House"_s);
        type(form, u"legalName"_s, u"Juniper Tea House Ltd"_s);
        type(form, u"currSym"_s, u"$"_s);
        type(form, u"currMu"_s, u"2"_s);
        settle(50);
        savePicture(picture(app.overlay()->modal(ModalKind::form)), u"help-1"_s);
        closeAllModals(store);
        settle(50);

        press(homeView ? homeView->findChild<QWidget*>(u"add"_s) : nullptr);
        form = dynamic_cast<BaseFormView*>(app.overlay()->modal(ModalKind::form)->body());
        type(form, u"currMu"_s, u"7"_s);
        press(form ? form->submitButton() : nullptr);
        save(&app, u"company-form-error"_s);
        savePicture(picture(app.overlay()->modal(ModalKind::form)), u"help-2"_s);
        closeAllModals(store);
        settle(50);

        if (CompanyTile* tile = tileOf(app, u"Blue Fern Textiles"_s)) {
            CompanyActs::edit(store, tile->company());
            settle(50);
            save(&app, u"company-form-rename"_s);
            closeAllModals(store);
            CompanyActs::del(store, 0, tile->company());
            settle(300);
            save(&app, u"company-delete"_s);
            closeAllModals(store);
        }
        settle(50);

        if (CompanyTile* tile = tileOf(app, u"Harbour Goods"_s)) {
            QTest::mousePress(tile->button(), Qt::RightButton, {}, tile->button()->rect().center());
            settle(50);
            save(&app, u"company-menu"_s);
            store.notifier(menuProv).hide();
        }

        HelpModal::toggle(store);
        settle(100);
        save(&app, u"help"_s);
        closeAllModals(store);
        settle(50);

        app.showLicenses();
        settle(100);
        if (QWidget* page = app.licensePage()) {
            save(page, u"licenses"_s);
            page->close();
        }
        settle(50);

        if (CompanyTile* tile = tileOf(app, u"Harbour Goods"_s)) {
            app.enterCompany(tile->company());
            settle(300);
            save(&app, u"company-page"_s);
            app.leaveCompany();
            settle(50);
        }
    }
    store.notifier(platformProv).set(nullptr);
    qputenv("HOME", oldHome);
    if (!oldDocs.isEmpty()) {
        qputenv("XDG_DOCUMENTS_DIR", oldDocs);
    }
}

} // namespace Screens
