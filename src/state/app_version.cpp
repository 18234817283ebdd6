/*
 * Turns a version check's answer into a value the view can show, failed or not.
 */
#include "state/app_version.h"

AppVersion AppVersion::of(const QString& current, const Res<QString>& latest) {
    if (latest.isErr()) {
        return AppVersion{
            .current = current, .latest = QString(), .errMsg = latest.error(), .upToDate = true};
    }
    const QString published = latest.value().value_or(QString());
    // Plain equality, so running 1.3 against a published 1.2 is not up to date either.
    return AppVersion{
        .current = current, .latest = published, .errMsg = std::nullopt, .upToDate = current == published};
}
