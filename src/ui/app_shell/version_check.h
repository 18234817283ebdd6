#pragma once

#include "core/async_state.h"
#include "core/fres.h"
#include "state/app_version.h"
#include "state/store.h"

#include <QUrl>
#include <chrono>
#include <memory>

class QNetworkAccessManager;

// Where the version check asks and how long it waits.
struct VersionSource final {
    QUrl url;
    std::chrono::milliseconds limit{10000};

    // https://{the web site's host}/app_version, 10 seconds.
    static VersionSource site();
};

/*
 * versionSourceProv's notifier: the source of the version check, the web site unless set otherwise (tests
 * point it at a local server). Read once, when the check starts. Lives as long as the store.
 */
class VersionSourceNoti final : public Notifier<VersionSource> {
public:
    void set(VersionSource source) { setState(std::move(source)); }

protected:
    VersionSource build(Ref&) override { return VersionSource::site(); }
};

inline constexpr Prov<VersionSourceNoti> versionSourceProv{Life::keepAlive};

namespace VersionCheck {

// Every failure of the check reads the same to the user.
QString errMsg();
// The longest answer taken for a version.
inline constexpr qint64 maxBody = 64;

// The latest published version: the body of a GET of the source's address. Only a 2xx answer within the
// time limit, not redirected, whose body is at most maxBody bytes counts; anything else is errMsg(), with
// the cause logged. TLS is verified as the platform does by default.
FRes<QString> latest(QNetworkAccessManager& network, const VersionSource& source);

} // namespace VersionCheck

/*
 * appVersionProv's notifier: the outcome of the version check, started shortly after the home view first
 * shows it and kept for the rest of the run. The running version is the application's own.
 */
class AppVersionNoti final : public Notifier<AsyncState<AppVersion>> {
public:
    AppVersionNoti();
    ~AppVersionNoti() override;

protected:
    AsyncState<AppVersion> build(Ref& ref) override;

    // How long after the first read the check starts.
    static constexpr std::chrono::milliseconds startDelay{250};

private:
    std::unique_ptr<QNetworkAccessManager> m_network;
    // Tells the check of the latest build from one an invalidation made stale.
    quint64 m_attempt = 0;
};

inline constexpr Prov<AppVersionNoti> appVersionProv{Life::keepAlive};
