#include "ui/app_shell/launch_web.h"

#include "core/logger.h"

namespace WebSite {
QString host() {
    return QStringLiteral(MORVANE_WEB_HOST);
}

QUrl address(const QString& host, const QString& path) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    url.setPath(path);
    return url;
}
} // namespace WebSite

void launchWeb(Platform& platform, const QString& host, const QString& path) {
    const QUrl url = WebSite::address(host, path);
    if (!platform.openUrl(url)) {
        logger().error(QStringLiteral("couldn't launch web url: ") + url.toString());
    }
}
