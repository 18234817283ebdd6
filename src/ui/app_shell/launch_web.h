#pragma once

#include "io/platform.h"

#include <QString>
#include <QUrl>

// The maker's web site, a setting of the build: the version check and the web links go there.
namespace WebSite {
QString host();
// "https://{host}{path}".
QUrl address(const QString& host, const QString& path);
} // namespace WebSite

// Opens https://{host}{path} in the user's browser; when it cannot be opened, only an error line is logged.
void launchWeb(Platform& platform, const QString& host, const QString& path);
