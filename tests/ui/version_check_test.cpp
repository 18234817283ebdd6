/*
 * Checks the fetch of the latest app version against a small HTTP server on the loopback address,
 * so that the test chooses the answer or leaves it out. fetch() calls VersionCheck directly, while
 * VersionBlockTest puts the server's address into versionSourceProv, opens the app and looks at
 * the buttons on the home view. The server lives on the test's own thread and answers while the
 * test waits in the event loop, so a blocking wait would never see a response.
 */
#include "app_fixture.h"
#include "ui/home/home_view.h"

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace {

/*
 * A web server on 127.0.0.1 that answers every request with one fixed response, or never answers when it has
 * none.
 */
class StubServer final {
public:
    explicit StubServer(QByteArray response = {})
        : m_response(std::move(response)) {
        // Port 0 lets the system pick a free port, which url() reads back through serverPort().
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in several pieces, so they are collected until the
                    // blank line that ends the HTTP headers. Without a response the socket simply
                    // stays open and the client has to run into its own time limit.
                    m_request += socket->readAll();
                    if (m_request.contains("\r\n\r\n") && !m_response.isEmpty()) {
                        socket->write(m_response);
                        // Qt sends what is still waiting to be written before it closes the
                        // socket, so the response is not cut off.
                        socket->disconnectFromHost();
                    }
                });
            }
        });
    }

    // Content-Length is taken from the body, so a 65 byte body is also announced as 65 bytes.
    static QByteArray answer(int status, const QByteArray& body) {
        return "HTTP/1.1 " + QByteArray::number(status) +
               " Stub\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

    QUrl url() const { return QUrl(u"http://127.0.0.1:%1/app_version"_s.arg(m_server.serverPort())); }
    const QByteArray& request() const { return m_request; }

private:
    QTcpServer m_server;
    QByteArray m_response;
    QByteArray m_request;
};

Res<QString> fetch(const StubServer& server,
                   std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    // The manager has to live until the request is over, which is why the wait happens inside this
    // function.
    QNetworkAccessManager network;
    FRes<QString> future = VersionCheck::latest(network, VersionSource{server.url(), limit});
    // The wait is longer than the default limit of 5000 ms, so a check that keeps its limit
    // finishes before the test gives up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 10000));
    // A future without a result is turned into the error "none", which differs from the real
    // failure text and so fails the comparison.
    return future.isFinished() && future.resultCount() > 0 ? future.result()
                                                           : Res<QString>(resErr(u"none"_s));
}

TEST(VersionCheckTest, OnlyAShortSuccessfulAnswerWithinTheLimitCounts) {
    const QString failure = VersionCheck::errMsg();
    EXPECT_EQ(failure, u"Couldn't get latest app version"_s);
    struct Case {
        const char* name;
        QByteArray response;
        Res<QString> expected;
    };
    // The border lies between 64 and 65 bytes. The text is neither trimmed nor checked for the
    // form of a version, since the line break stays and 64 ones pass, and a 204 gives an empty
    // text and not an error.
    const std::vector<Case> cases = {
        {"version", StubServer::answer(200, "0.2.0"), resOk(u"0.2.0"_s)},
        {"line break kept", StubServer::answer(200, "0.1.0\n"), resOk(u"0.1.0\n"_s)},
        {"no content", StubServer::answer(204, ""), resOk(QString())},
        {"64 bytes", StubServer::answer(200, QByteArray(64, '1')), resOk(QString(64, u'1'))},
        {"65 bytes", StubServer::answer(200, QByteArray(65, '1')), resErr(failure)},
        {"megabyte", StubServer::answer(200, QByteArray(1 << 20, '1')), resErr(failure)},
        {"not found", StubServer::answer(404, "0.1.0"), resErr(failure)},
        {"server error", StubServer::answer(500, "0.1.0"), resErr(failure)},
        {"redirect", "HTTP/1.1 301 Moved\r\nLocation: http://127.0.0.1:1/\r\nContent-Length: 0\r\n\r\n",
         resErr(failure)},
    };
    for (const Case& c : cases) {
        StubServer server(c.response);
        EXPECT_EQ(fetch(server), c.expected) << c.name;
        EXPECT_TRUE(server.request().startsWith("GET /app_version ")) << c.name;
    }
    // Accepts the connection but never answers, so the 200 ms limit ends the check, with the same
    // error as a bad status.
    StubServer silent;
    EXPECT_EQ(fetch(silent, std::chrono::milliseconds(200)), Res<QString>(resErr(failure)));
}

TEST(VersionCheckTest, TheSiteIsTheBuildsHostOverTls) {
    const VersionSource site = VersionSource::site();
    EXPECT_EQ(site.url.scheme(), u"https"_s);
    // The host is a macro set by the build, and QStringLiteral needs it to be a string literal.
    EXPECT_EQ(site.url.host(), QStringLiteral(MORVANE_WEB_HOST));
    EXPECT_EQ(site.url.path(), u"/app_version"_s);
    EXPECT_EQ(site.limit, std::chrono::milliseconds(10000));
}

class VersionBlockTest : public AppTest {
protected:
    // The home view once the check has answered.
    QWidget* versionBlock(const StubServer& server, std::chrono::milliseconds limit) {
        // The source is set before the app opens, so that the home view's check goes to the stub
        // server.
        store.notifier(versionSourceProv).set(VersionSource{server.url(), limit});
        open();
        // A failed check also arrives as data, holding an error result, so this wait ends for the
        // failing cases too.
        EXPECT_TRUE(QTest::qWaitFor([&] { return store.read(appVersionProv).hasData(); }, 10000));
        settle();
        auto* home = dynamic_cast<HomeView*>(app->navigator()->page());
        return home ? home->versionView() : nullptr;
    }
};

TEST_F(VersionBlockTest, TheHomeViewOffersTheDownloadOnlyForADifferentVersionAndWarnsOnFailure) {
    struct Case {
        const char* name;
        QByteArray response;
        std::chrono::milliseconds limit;
        // Which button shows beside the version: none, "download" or "versionWarning".
        QString button;
    };
    // The home view compares for equality, not for newer or older: "0.1.0" counts as the running
    // version, while "x" with a line break is simply different and offers the download.
    const std::vector<Case> cases = {
        {"equal", StubServer::answer(200, "0.1.0"), std::chrono::milliseconds(5000), QString()},
        {"trailing line break", StubServer::answer(200, "x\n"), std::chrono::milliseconds(5000),
         u"download"_s},
        {"not found", StubServer::answer(404, "0.1.0"), std::chrono::milliseconds(5000), u"versionWarning"_s},
        {"no answer", QByteArray(), std::chrono::milliseconds(200), u"versionWarning"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StubServer server(c.response);
        QWidget* block = versionBlock(server, c.limit);
        ASSERT_NE(block, nullptr);
        EXPECT_NE(block->findChild<QWidget*>(u"version"_s), nullptr);
        const QList<BtnBase*> buttons = block->findChildren<BtnBase*>();
        if (c.button.isEmpty()) {
            EXPECT_TRUE(buttons.isEmpty());
        } else {
            ASSERT_EQ(buttons.size(), 1);
            EXPECT_EQ(buttons.first()->objectName(), c.button);
        }
        if (c.button == u"download"_s) {
            EXPECT_EQ(buttons.first()->spec().tooltip, u"Latest official version: x\n"_s);
        }
        // The app goes before its server does, and the pointer is cleared so that the fixture
        // keeps no dangling one. Invalidating the provider makes the next round ask its own server
        // and not reuse this answer.
        delete app;
        app = nullptr;
        store.invalidate(appVersionProv);
    }
}

} // namespace
