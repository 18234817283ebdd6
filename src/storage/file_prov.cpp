/*
 * Works out where the open company's folders and file copies lie, and hands paths to the platform
 * to be opened. The company's name is read afresh for each path, so results follow a change of
 * company. launch() uses a record's path as it stands, so a stored name has to go through
 * resolveFile() first.
 */
#include "storage/file_prov.h"

#include "io/files.h"
#include "io/paths.h"

FileProv::FileProv(const CurrentCompany& company, Platform& platform)
    : m_company(company)
    , m_platform(platform) {}

std::optional<QString> FileProv::launchFolder(const Res<QString>& path) const {
    if (path.isErr()) {
        return path.errorText();
    }
    return Files::launch(m_platform, *path.value(), true);
}

Res<QString> FileProv::docsFolder() const {
    return Paths::docs();
}

Res<QString> FileProv::companyFolder() const {
    return Paths::companyDir(m_company.currentCompany().name.value_or(QString()));
}

std::optional<QString> FileProv::launchDocsFolder() const {
    return launchFolder(docsFolder());
}

std::optional<QString> FileProv::launchCompanyFolder() const {
    return launchFolder(companyFolder());
}

std::optional<QString> FileProv::launchTemplatesFolder() const {
    return launchFolder(Paths::templatesDir(m_company.currentCompany().name.value_or(QString())));
}

std::optional<QString> FileProv::launchPath(const QString& path, bool isFolder) const {
    return Files::launch(m_platform, path, isFolder);
}

std::optional<QString> FileProv::launch(const FileModel& file) const {
    if (!file.path) {
        return std::nullopt;
    }
    return launchPath(*file.path, false);
}

Res<QString> FileProv::resolveFile(FileModel& file) const {
    const std::optional<EntityKind> ownerKind =
        file.entity ? std::optional<EntityKind>(file.entity->kind()) : std::nullopt;
    const Res<QString> dir =
        Paths::filesDir(m_company.currentCompany().name.value_or(QString()), ownerKind, file.kind);
    Res<QString> resolved =
        dir.isErr() ? dir : Paths::joinStored(*dir.value(), file.path.value_or(QString()));
    // The path is both input and output, so resolve a record only once: a second call would take
    // the absolute path for a stored name.
    file.path = resolved.value();
    return resolved;
}

void FileProv::resolveAllFiles(std::vector<FileModel>& files) const {
    for (FileModel& file : files) {
        // The result can be dropped: a failure has cleared that record's path, and the remaining
        // records are still resolved.
        resolveFile(file);
    }
}
