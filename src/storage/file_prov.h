#pragma once

#include "core/res.h"
#include "io/platform.h"
#include "model/entity_model.h"
#include "storage/current_company.h"

#include <QString>
#include <optional>
#include <vector>

/*
 * The file service of the open company: turns the stored names of file rows into paths inside the company's
 * Files folder, and opens files and the company's folders with their default handlers. It holds no state of
 * its own; the company comes from CurrentCompany at each call. Owned by the state layer; the repositories
 * borrow it.
 *
 * The launch operations answer the text to show the user in the alert modal, or nothing when the file or
 * folder was opened.
 */
class FileProv final {
public:
    FileProv(const CurrentCompany& company, Platform& platform);

    // The application folder, which holds the company folders, and the open company's folder.
    Res<QString> docsFolder() const;
    Res<QString> companyFolder() const;

    std::optional<QString> launchDocsFolder() const;
    std::optional<QString> launchCompanyFolder() const;
    std::optional<QString> launchTemplatesFolder() const;
    std::optional<QString> launchPath(const QString& path, bool isFolder) const;
    // Nothing happens for a record without a path.
    std::optional<QString> launch(const FileModel& file) const;

    // The stored copy's absolute path: the Files folder for the owner's kind and the file's kind, joined
    // with the stored name the record carries in `path`. The path is written into the record; a failure
    // (a stored name that is no base name, no usable company) clears it, so it is never used as a path.
    Res<QString> resolveFile(FileModel& file) const;
    // Resolves each record in list order.
    void resolveAllFiles(std::vector<FileModel>& files) const;

private:
    std::optional<QString> launchFolder(const Res<QString>& path) const;

    const CurrentCompany& m_company;
    Platform& m_platform;
};
