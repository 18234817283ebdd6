#include "ui/app_shell/licenses.h"

#include "io/assets.h"

#include <vector>

namespace Licenses {

namespace {

std::vector<Source>& registry() {
    static std::vector<Source> sources;
    return sources;
}

// The application's entries, in the order the licence page lists them.
Res<QList<LicenseEntry>> own() {
    const QList<std::pair<QString, QString>> files = {
        {QStringLiteral("typst"), QStringLiteral("assets/licenses/typst_license.txt")},
        {QStringLiteral("typst"), QStringLiteral("assets/licenses/typst_notice.txt")},
        {QStringLiteral("nunito_sans"), QStringLiteral("assets/licenses/nunito_sans.txt")},
        {QStringLiteral("font_awesome_free"), QStringLiteral("assets/licenses/font_awesome.txt")},
    };
    QList<LicenseEntry> out;
    for (const auto& [package, asset] : files) {
        const Res<QString> text = Assets::loadText(asset);
        if (text.isErr()) {
            return text.upErr<QList<LicenseEntry>>();
        }
        out.append(LicenseEntry{{package}, *text.value()});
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
