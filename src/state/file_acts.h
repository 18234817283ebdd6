#pragma once

#include "core/res.h"
#include "model/entity_model.h"
#include "state/store.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The record files are attached to: its kind names the folder of the copies and the tile that shows them.
struct FileOwner final {
    EntityKind kind = EntityKind::entity;
    qint64 id = 0;
};

/*
 * The actions on attached files and codes: attaching files, renaming one through the file form and deleting
 * one. A file's owner keeps its own lists (fileListProv for attachments, codeListProv for codes, keyed by the
 * owner's id); each file shown has its cell (fileItemProv). The tile of an owner of a dashboard kind carries
 * the mark of having attachments (its record's `files`), which attaching sets and deleting the last one
 * clears.
 *
 * The scope must outlive what the actions start: the application's Store.
 */
class FileActGen final {
public:
    using Save = std::function<Res<FileModel>(const FileModel&)>;
    using Delete = std::function<ResV(qint64 id)>;

    explicit FileActGen(const Scope& scope)
        : m_scope(&scope) {}

    // Stores a copy of the file at `path` as the owner's attachment (or code, by `kind`) through the facade
    // and puts it first in the owner's list; an attachment marks the owner's tile. A failure is shown in the
    // alert. Either way the file form starts afresh, unless a form is open. True when attached.
    bool upload(const FileOwner& owner, const QString& path, FileKind kind = FileKind::none);
    // Uploads the paths one after another in their order, stopping at the first that fails; answers how many
    // were attached.
    int uploadAll(const FileOwner& owner, const QStringList& paths, FileKind kind = FileKind::none);

    // Opens the file with its default application; when that fails the alert says so.
    void open(const FileModel& file);
    // The file form on the file as stored now, titled "Edit File: {path}"; `save` (the facade's updateFile
    // when not given) renames it, and the saved name is merged into the file's cell. A form whose name was
    // left untouched renames nothing.
    void update(const FileModel& file, Save save = {});
    // Asks with the file's path; once deleted (by `remove` when given, else the facade's deleteFile), the
    // file leaves its owner's list at `position` (the codes for a code, else the attachments) and `followUp`
    // runs.
    void del(int position, const FileModel& file, qint64 ownerId, Delete remove = {},
             std::function<void()> followUp = {});
    // As del through the facade; once the owner has no attachment left, its tile loses the mark.
    void del(const FileOwner& owner, int position, const FileModel& file);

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
