/*
 * Builds the application's paths as plain strings and checks the names that go into them. Company
 * paths grow outward from one chain: companyName() trims and checks the name, docs() supplies the
 * root, companyDir() joins the two, and the database, template, file and logo paths extend that
 * result. Two strictness levels exist: isPortableName() for typed names and the looser
 * isPlainName() for stored ones. No state is kept between calls, and a refused name comes back as
 * an error instead of a path.
 */
#include "io/paths.h"

#include <QDir>
#include <QFileInfo>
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

QString companyNameErr() {
    return QStringLiteral("Company name can't be used as a folder name.");
}

// Appends a name to a folder path. Unlike QDir::filePath, a name that looks absolute stays inside the folder.
QString join(const QString& dir, const QString& name) {
    // A root such as "/" already ends with the separator; adding another would give "//name".
    if (dir.endsWith(QLatin1Char('/'))) {
        return dir + name;
    }
    return dir + QLatin1Char('/') + name;
}

// Device names Windows reserves in every folder, whatever extension follows them.
bool isReservedDeviceName(const QString& name) {
    // "CON.txt" and "CON .txt" both name the device.
    const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList fixed = {QStringLiteral("CON"),    QStringLiteral("PRN"),
                                      QStringLiteral("AUX"),    QStringLiteral("NUL"),
                                      QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (fixed.contains(base)) {
        return true;
    }
    // Exactly four characters are required, which also makes at(3) below valid. "com1.log" is cut
    // to "COM1" and is reserved, "COM10" has five characters and is not, and "COM0" passes this
    // test but fails the digit check.
    const bool numbered =
        base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")));
    if (!numbered) {
        return false;
    }
    // The superscript digits one to three count as port numbers too.
    const QChar digit = base.at(3);
    return (digit >= QLatin1Char('1') && digit <= QLatin1Char('9')) || digit == QChar(0x00B9) ||
           digit == QChar(0x00B2) || digit == QChar(0x00B3);
}

} // namespace

QString Paths::fileNameErr() {
    return QStringLiteral("File name can't be used as a file name on this system.");
}

bool Paths::isPlainName(const QString& name) {
    // An empty name joined to a folder would yield the folder itself, and ".." would yield its
    // parent.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return false;
    }
    // The backslash is refused on every system, not only where it separates folders, so a name is
    // judged alike wherever the database is opened.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(u'\0'));
}

bool Paths::isPortableName(const QString& name) {
    // The limit counts UTF-8 bytes, not characters: 128 letters "é" take 256 bytes and are
    // refused, though the string's size is only 128.
    if (!isPlainName(name) || name.toUtf8().size() > maxNameBytes) {
        return false;
    }
    static const QString forbidden = QStringLiteral("<>:\"|?*");
    for (const QChar ch : name) {
        if (ch.category() == QChar::Other_Control || forbidden.contains(ch)) {
            return false;
        }
    }
    // Windows drops trailing dots and spaces, so "a." and "a" would end up as the same file there.
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '))) {
        return false;
    }
    return !isReservedDeviceName(name);
}

Res<QString> Paths::companyName(const QString& name) {
    // Callers must go on with the returned value, not their argument: " Acme " is checked and
    // returned as "Acme".
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        return resErr(QStringLiteral("Missing company name."));
    }
    // The name is typed by the user and becomes a folder of the application folder. A hidden folder would
    // never be listed (half-built companies are hidden while they are created).
    if (!isPortableName(trimmed) || trimmed.startsWith(QLatin1Char('.'))) {
        return resErr(companyNameErr(), QStringLiteral("refused company name: ") + trimmed);
    }
    return resOk(trimmed);
}

// Unlike companyName(), this accepts a leading dot, and a blank name gets the general refusal
// because isPlainName() rejects the empty string.
Res<QString> Paths::fileName(const QString& name) {
    const QString trimmed = name.trimmed();
    if (!isPortableName(trimmed)) {
        return resErr(fileNameErr(), QStringLiteral("refused file name: ") + trimmed);
    }
    return resOk(trimmed);
}

Res<QString> Paths::joinStored(const QString& dir, const QString& storedName) {
    // A database can be edited outside the application: a stored name must not lead out of its folder.
    if (!isPlainName(storedName)) {
        return resErr(fileNameErr(), QStringLiteral("refused stored file name: ") + storedName);
    }
    return resOk(join(dir, storedName));
}

Res<QString> Paths::docs() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) {
        return resErr(QStringLiteral("Coudln't get Documents directory from operating system."));
    }
    return resOk(join(documents, appFolder()));
}

Res<QString> Paths::companyDir(const QString& company) {
    // The other company paths are built on this function, so the name check here covers them too.
    const Res<QString> name = companyName(company);
    if (name.isErr()) {
        return name;
    }
    return docs().up([&](const QString& docsDir) { return join(docsDir, *name.value()); });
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
        // The file kind is tested first, so when both kinds are given the entity kind is ignored.
        if (fileKind) {
            return *fileKind == FileKind::code ? join(files, codesFolder()) : files;
        }
        if (kind) {
            return join(files, EntityKindExt::toDisplayName(*kind, true));
        }
        return files;
    });
}

Res<QString> Paths::logo(const CompanyModel& company) {
    // Having no logo is a null result, not an error; callers have to tell the two apart.
    if (!company.logoSrc || company.logoSrc->isEmpty()) {
        return resNull();
    }
    // A company without a name passes an empty string on, which companyName() refuses as missing.
    const Res<QString> files = filesDir(company.name.value_or(QString()));
    if (files.isErr()) {
        return files;
    }
    return joinStored(*files.value(), *company.logoSrc);
}

// Where logo() reports an unusable stored name as an error, this one just returns nothing. An
// empty name is covered by isPlainName().
std::optional<QString> Paths::logoRelative(const CompanyModel& company) {
    if (!company.logoSrc || !isPlainName(*company.logoSrc)) {
        return std::nullopt;
    }
    return QLatin1Char('/') + filesFolder() + QLatin1Char('/') + *company.logoSrc;
}

std::optional<QString> Paths::codeRelative(const std::optional<FileModel>& file) {
    if (!file || !file->path) {
        return std::nullopt;
    }
    // Only the last part of the recorded path is kept: "/old/place/qr.png" becomes
    // "/Files/Codes/qr.png". A path ending in "/" has an empty base name and one ending in "/.."
    // has "..", so the check below is still needed.
    const QString base = QFileInfo(*file->path).fileName();
    if (!isPlainName(base)) {
        return std::nullopt;
    }
    return QLatin1Char('/') + filesFolder() + QLatin1Char('/') + codesFolder() + QLatin1Char('/') + base;
}

Res<QString> Paths::tempDir() {
    const QString temp = QDir::tempPath();
    if (temp.isEmpty()) {
        return resErr(QStringLiteral("Couldn't resolve temporary directory path."));
    }
    return resOk(temp);
}
