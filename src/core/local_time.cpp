/*
 * Sets TZ to the system's zone file, unless TZ is already set or that file is missing.
 */
#include "core/local_time.h"

#include <QByteArray>
#include <QFileInfo>
#include <QtGlobal>

namespace LocalTime {

void pinZone() {
    const QString zoneFile = QStringLiteral("/etc/localtime");
    if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(zoneFile)) {
        qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    }
}

} // namespace LocalTime
