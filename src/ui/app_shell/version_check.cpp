/*
 * Fetches a short text over HTTP and combines it with the running version into a state.
 * AppVersionNoti::build returns loading at once; a delayed timer then calls latest, and its
 * outcome arrives through setState. The handlers of one reply share a Pending, which gathers the
 * body and the cause of a failure until the finished handler settles the promise. The attempt
 * number ties an outcome to the build that asked for it.
 */
#include "ui/app_shell/version_check.h"

#include "ui/app_shell/launch_web.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QTimer>

VersionSource VersionSource::site() {
    return VersionSource{WebSite::address(WebSite::host(), QStringLiteral("/app_version")),
                         std::chrono::milliseconds(10000)};
}

namespace VersionCheck {

QString errMsg() {
    return QStringLiteral("Couldn't get latest app version");
}

namespace {

// What one request has read and why it failed, until its reply finishes.
struct Pending final {
    QPromise<Res<QString>> promise;
    QByteArray body;
    std::optional<QString> failure;
    bool done = false;

    void finish(Res<QString> res) {
        // Makes a second call harmless, as a promise takes its one result before it is finished.
        if (done) {
            return;
        }
        done = true;
        promise.addResult(std::move(res));
        promise.finish();
    }
    void fail(const QString& cause) { finish(resErr(errMsg(), QStringLiteral("version check: ") + cause)); }
};

// Reads what has arrived; false once the body is longer than a version can be.
bool take(Pending& pending, QNetworkReply& reply) {
    // Asks for one byte past the limit: with 60 of 64 bytes held it reads at most 5, so a total of
    // 65 proves the answer too long without buffering the rest.
    pending.body += reply.read(maxBody + 1 - pending.body.size());
    return pending.body.size() <= maxBody;
}

} // namespace

FRes<QString> latest(QNetworkAccessManager& network, const VersionSource& source) {
    // The handlers hold copies of this pointer, so the state outlives this call.
    auto pending = std::make_shared<Pending>();
    pending->promise.start();
    FRes<QString> out = pending->promise.future();
    if (!source.url.isValid()) {
        pending->fail(QStringLiteral("no address"));
        return out;
    }
    QNetworkRequest request(source.url);
    // A redirect is not followed, so its 3xx status reaches the status check below and fails
    // there.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    // As a child of the reply, the timer is deleted with it.
    auto* limit = new QTimer(reply);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, reply, [pending, reply] {
        // Must be set before abort(), which emits finished: that handler then reports this cause
        // rather than the generic error of a cancelled request.
        pending->failure = QStringLiteral("no answer within the time limit");
        reply->abort();
    });
    limit->start(source.limit);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [pending, reply] {
        if (!pending->failure && !take(*pending, *reply)) {
            pending->failure = QStringLiteral("answer longer than %1 bytes").arg(maxBody);
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [pending, reply, limit] {
        limit->stop();
        reply->deleteLater();
        if (pending->failure) {
            pending->fail(*pending->failure);
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            pending->fail(reply->errorString());
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A missing status reads as 0 and fails here as well.
        if (status < 200 || status > 299) {
            pending->fail(QStringLiteral("status %1").arg(status));
            return;
        }
        // Collects what is still buffered in the reply, under the same limit.
        if (!take(*pending, *reply)) {
            pending->fail(QStringLiteral("answer longer than %1 bytes").arg(maxBody));
            return;
        }
        pending->finish(resOk(QString::fromUtf8(pending->body)));
    });
    return out;
}

} // namespace VersionCheck

AppVersionNoti::AppVersionNoti() = default;
AppVersionNoti::~AppVersionNoti() = default;

AsyncState<AppVersion> AppVersionNoti::build(Ref& ref) {
    const QString current = QCoreApplication::applicationVersion();
    const VersionSource source = ref.read(versionSourceProv);
    // Makes callbacks of earlier builds stale, as they compare their own copy with the member.
    const quint64 attempt = ++m_attempt;
    // Started once the window has shown: setting up the network and its encryption is no part of the first
    // frame.
    QTimer::singleShot(startDelay, ref.context(), [this, current, source, attempt] {
        // A rebuild during the delay ends the older check here, before it sends a request.
        if (attempt != m_attempt) {
            return;
        }
        // Made on first use and kept for later attempts.
        if (!m_network) {
            m_network = std::make_unique<QNetworkAccessManager>();
        }
        FResExt::match(
            VersionCheck::latest(*m_network, source), this->ref().context(),
            [this, current, attempt](const QString& error) {
                if (attempt == m_attempt) {
                    // A failure is still data, not an error state, so the running version stays
                    // available beside it.
                    setState(AsyncState<AppVersion>::data(AppVersion::of(current, resErr(error))));
                }
            },
            [this, current, attempt](const QString& latest) {
                if (attempt == m_attempt) {
                    setState(AsyncState<AppVersion>::data(AppVersion::of(current, resOk(latest))));
                }
            });
    });
    return AsyncState<AppVersion>::loading();
}
