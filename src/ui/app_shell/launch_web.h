#pragma once

#include "io/platform.h"
#include "state/store.h"

#include <QString>
#include <QUrl>

// The maker's web site, a setting of the build: the version check and the web links go there.
namespace WebSite {
QString host();
// "https://{host}{path}".
QUrl address(const QString& host, const QString& path);
} // namespace WebSite

// Opens https://{host}{path} in the user's browser; when it cannot be opened, an error line is logged and the
// answer is false.
bool launchWeb(Platform& platform, const QString& host, const QString& path);

/*
 * Opens the maker's web site at the path with the store's platform; when no browser opens it, the alert says
 * so and shows the address, selectable, so that it can be copied.
 */
void visitWeb(Store& store, const QString& path);

namespace WebSite {
inline constexpr char16_t globeIcon = 0xF0AC;
inline QString unopenedTitle() {
    return QStringLiteral("Web Address");
}
inline QString unopenedMsg() {
    return QStringLiteral("Couldn't open the address in a web browser:");
}
} // namespace WebSite
