#pragma once

#include "core/res.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// One licence text and the packages it covers; the text is shown as it stands, line breaks kept.
struct LicenseEntry final {
    QStringList packages;
    QString text;

    friend bool operator==(const LicenseEntry&, const LicenseEntry&) = default;
};

/*
 * The licences of what the application ships (the Typst program, the fonts) and links (Qt, SQLite). Sources
 * are registered at start-up and read only when the licence page asks, so start-up loads no licence text.
 */
namespace Licenses {

using Source = std::function<Res<QList<LicenseEntry>>()>;

// Adds a source to the process's registry.
void add(Source source);
// Registers the application's own licences once: Typst's licence and notice, Nunito Sans, Font Awesome Free,
// Qt's notice with the LGPL-3.0 and the GPL-3.0, SQLite.
void addLicenses();
// Every registered entry, sources in the order they were added; the first failing source fails it all.
Res<QList<LicenseEntry>> entries();

} // namespace Licenses
