// Company and file names: whatever is typed, an accepted name is one portable name that stays inside its
// folder, and a renamed file stays in its folder with its extension and a name of at most 255 bytes.
#include "fuzz_check.h"
#include "io/files.h"
#include "io/paths.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString folder = QStringLiteral("/base/Morvane/Acme/Files");

// The path's folder is exactly `folder`, also once "." and ".." are resolved.
bool staysIn(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    return QFileInfo(clean).path() == folder && clean.startsWith(folder + QLatin1Char('/')) &&
           clean.size() > folder.size() + 1;
}

bool portable(const QString& name) {
    return Paths::isPortableName(name) && name.toUtf8().size() <= 255 && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && name != u"." && name != u"..";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    if (const Res<QString> company = Paths::companyName(name); company.isOk()) {
        fuzzCheck(portable(*company.value()), "a company name is portable", name);
        fuzzCheck(!company.value()->startsWith(QLatin1Char('.')), "no company name starts with a dot", name);
        fuzzCheck(staysIn(folder + QLatin1Char('/') + *company.value()),
                  "a company folder stays in its folder", name);
    }
    if (const Res<QString> file = Paths::fileName(name); file.isOk()) {
        fuzzCheck(portable(*file.value()), "a file name is portable", name);
        fuzzCheck(*file.value() == file.value()->trimmed(), "a file name is trimmed", name);
    }
    if (const Res<QString> joined = Paths::joinStored(folder, name); joined.isOk()) {
        fuzzCheck(staysIn(*joined.value()), "a stored name stays in its folder", name);
    }
    for (const QString& old :
         {QStringLiteral("/old.pdf"), QStringLiteral("/archive.tar.gz"), QStringLiteral("/plain")}) {
        const Res<QString> renamed = Files::getRenamePath(folder + old, name);
        if (renamed.isErr()) {
            continue;
        }
        const QString fileName = QFileInfo(*renamed.value()).fileName();
        fuzzCheck(staysIn(*renamed.value()), "a renamed file stays in its folder", name);
        fuzzCheck(portable(fileName), "a renamed file's name with its extension is portable", name);
        const QString extension =
            old.contains(QLatin1Char('.')) ? old.mid(old.lastIndexOf(QLatin1Char('.'))) : QString();
        fuzzCheck(fileName.endsWith(extension), "a renamed file keeps its extension", name);
    }
    return 0;
}
