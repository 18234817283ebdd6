/*
 * Builds an https address and hands it to the platform to open. Failure is handled in two layers:
 * launchWeb() logs it and answers false, and visitWeb() turns that answer into an alert for the
 * user.
 */
#include "ui/app_shell/launch_web.h"

#include "core/logger.h"
#include "state/api_noti.h"
#include "state/modal_notifier.h"

namespace WebSite {
QString host() {
    return QStringLiteral(MORVANE_WEB_HOST);
}

QUrl address(const QString& host, const QString& path) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    // The path needs its leading slash, since QUrl treats a relative path after a host as invalid;
    // a "?" in it is encoded and starts no query.
    url.setPath(path);
    return url;
}
} // namespace WebSite

bool launchWeb(Platform& platform, const QString& host, const QString& path) {
    const QUrl url = WebSite::address(host, path);
    if (!platform.openUrl(url)) {
        logger().error(QStringLiteral("couldn't launch web url: ") + url.toString());
        return false;
    }
    return true;
}

void visitWeb(Store& store, const QString& path) {
    if (!launchWeb(store.notifier(platformProv), WebSite::host(), path)) {
        store.notifier(modalProv(ModalKind::alert))
            .showPath(WebSite::unopenedMsg(), WebSite::address(WebSite::host(), path).toString(),
                      std::nullopt, WebSite::unopenedTitle(), WebSite::globeIcon);
    }
}
