#pragma once

#include "core/res.h"
#include "model/entity_model.h"
#include "state/store.h"

#include <QString>
#include <functional>
#include <optional>

/*
 * The actions on attached files and codes: renaming one through the file form and deleting one. A file's
 * owner keeps its own lists (fileListProv for attachments, codeListProv for codes, keyed by the owner's id);
 * each file shown has its cell (fileItemProv).
 *
 * The scope must outlive what the actions start: the application's Store.
 */
class FileActGen final {
public:
    using Save = std::function<Res<FileModel>(const FileModel&)>;
    using Delete = std::function<ResV(qint64 id)>;

    explicit FileActGen(const Scope& scope)
        : m_scope(&scope) {}

    // The file form on the file as stored now, titled "Edit File: {path}"; `save` (the facade's updateFile
    // when not given) renames it, and the saved name is merged into the file's cell. A form whose name was
    // left untouched renames nothing.
    void update(const FileModel& file, Save save = {});
    // Asks with the file's path; once deleted (by `remove` when given, else the facade's deleteFile), the
    // file leaves its owner's list at `position` (the codes for a code, else the attachments) and `followUp`
    // runs.
    void del(int position, const FileModel& file, qint64 ownerId, Delete remove = {},
             std::function<void()> followUp = {});

private:
    const Scope* m_scope;
};

/*
 * Opening the application folder (which holds the companies) or the open company's folder in the file
 * manager. When the desktop cannot open it (no file manager is registered), an alert says where the folder
 * is, with why it did not open as a secondary line; a folder that cannot be found shows its error.
 */
namespace FolderActs {
void openDocs(const Scope& scope);
void openCompany(const Scope& scope);

inline QString docsTitle() {
    return QStringLiteral("Companies Folder");
}
inline QString docsMsg() {
    return QStringLiteral("Your companies are kept in:");
}
inline QString companyTitle() {
    return QStringLiteral("Company Folder");
}
inline QString companyMsg() {
    return QStringLiteral("The company folder is at:");
}
} // namespace FolderActs
