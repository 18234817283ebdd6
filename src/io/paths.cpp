#include "io/paths.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString appFolder() {
    return QStringLiteral("Morvane");
}
QString dbFile() {
    return QStringLiteral("database.db");
}
QString templatesFolder() {
    return QStringLiteral("Templates");
}
QString filesFolder() {
    return QStringLiteral("Files");
}
QString codesFolder() {
    return QStringLiteral("Codes");
}

// Appends a name to a folder path. Unlike QDir::filePath, a name that looks absolute stays inside the folder.
QString join(const QString& dir, const QString& name) {
    if (dir.endsWith(QLatin1Char('/'))) {
        return dir + name;
    }
    return dir + QLatin1Char('/') + name;
}

} // namespace

bool Paths::isPlainName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return false;
    }
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(u'\0'));
}

Res<QString> Paths::docs() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) {
        return resErr(QStringLiteral("Coudln't get Documents directory from operating system."));
    }
    return resOk(join(documents, appFolder()));
}

Res<QString> Paths::companyDir(const QString& company) {
    if (company.isEmpty()) {
        return resErr(QStringLiteral("Missing company name."));
    }
    // The name is typed by the user; a separator or a dot folder would reach outside the application folder.
    if (!isPlainName(company)) {
        return resErr(QStringLiteral("Invalid company name."),
                      QStringLiteral("invalid company name: ") + company);
    }
    return docs().up([&](const QString& docsDir) { return join(docsDir, company); });
}

Res<QString> Paths::companyDb(const QString& company) {
    return companyDir(company).up([](const QString& dir) { return join(dir, dbFile()); });
}

Res<QString> Paths::templatesDir(const QString& company, const std::optional<QString>& fileName) {
    return companyDir(company).up([&](const QString& dir) {
        const QString templates = join(dir, templatesFolder());
        return fileName ? join(templates, *fileName) : templates;
    });
}

Res<QString> Paths::filesDir(const QString& company, std::optional<EntityKind> kind,
                             std::optional<FileKind> fileKind) {
    return companyDir(company).up([&](const QString& dir) {
        const QString files = join(dir, filesFolder());
        if (fileKind) {
            return *fileKind == FileKind::code ? join(files, codesFolder()) : files;
        }
        if (kind) {
            return join(files, EntityKindExt::toDisplayName(*kind, true));
        }
        return files;
    });
}

Res<QString> Paths::tempDir() {
    const QString temp = QDir::tempPath();
    if (temp.isEmpty()) {
        return resErr(QStringLiteral("Couldn't resolve temporary directory path."));
    }
    return resOk(temp);
}
