#include "ui/app_shell/licenses.h"

#include "io/assets.h"
#include "ui/app_shell/launch_web.h"

#include <QVersionNumber>
#include <vector>

namespace Licenses {

namespace {

std::vector<Source>& registry() {
    static std::vector<Source> sources;
    return sources;
}

// Qt's notice names the version the application runs with and where to ask for the source.
QString filled(QString text) {
    const QVersionNumber qt = QVersionNumber::fromString(QString::fromLatin1(qVersion()));
    text.replace(QStringLiteral("{qt_version}"), qt.toString());
    text.replace(QStringLiteral("{qt_series}"),
                 QVersionNumber(qt.majorVersion(), qt.minorVersion()).toString());
    text.replace(QStringLiteral("{web_host}"), WebSite::host());
    return text;
}

// The application's entries, in the order the licence page lists them: what it ships (Typst and the fonts),
// then the libraries it links (Qt with the licences its notice names, SQLite).
Res<QList<LicenseEntry>> own() {
    const QList<std::pair<QString, QString>> files = {
        {QStringLiteral("typst"), QStringLiteral("assets/licenses/typst_license.txt")},
        {QStringLiteral("typst"), QStringLiteral("assets/licenses/typst_notice.txt")},
        {QStringLiteral("nunito_sans"), QStringLiteral("assets/licenses/nunito_sans.txt")},
        {QStringLiteral("font_awesome_free"), QStringLiteral("assets/licenses/font_awesome.txt")},
        {QStringLiteral("qt"), QStringLiteral("assets/licenses/qt_notice.txt")},
        {QStringLiteral("qt"), QStringLiteral("assets/licenses/lgpl-3.0.txt")},
        {QStringLiteral("qt"), QStringLiteral("assets/licenses/gpl-3.0.txt")},
        {QStringLiteral("sqlite"), QStringLiteral("assets/licenses/sqlite.txt")},
    };
    QList<LicenseEntry> out;
    for (const auto& [package, asset] : files) {
        const Res<QString> text = Assets::loadText(asset);
        if (text.isErr()) {
            return text.upErr<QList<LicenseEntry>>();
        }
        out.append(LicenseEntry{{package}, filled(*text.value())});
    }
    return resOk(std::move(out));
}

} // namespace

void add(Source source) {
    registry().push_back(std::move(source));
}

void addLicenses() {
    static bool added = false;
    if (!added) {
        added = true;
        add(own);
    }
}

Res<QList<LicenseEntry>> entries() {
    QList<LicenseEntry> out;
    for (const Source& source : registry()) {
        const Res<QList<LicenseEntry>> part = source();
        if (part.isErr()) {
            return part;
        }
        out.append(part.value().value_or(QList<LicenseEntry>()));
    }
    return resOk(std::move(out));
}

} // namespace Licenses
