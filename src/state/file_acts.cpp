/*
 * Attaches, opens, renames and deletes a record's files, and opens the application's and the
 * company's folders. Attaching and deleting change the stored data first; the owner's list and
 * tile mark follow only after success, and only where their cells already exist in the scope. A
 * rename runs through the form engine and a delete through the alert's question, so both leave
 * callbacks that run after the method has returned. Those callbacks capture the Scope pointer, the
 * facade and copies of the arguments, not the FileActGen itself.
 */
#include "state/file_acts.h"

#include "core/fres.h"
#include "model/display_ext.h"
#include "model/msg.h"
#include "state/api_noti.h"
#include "state/ent_acts.h"
#include "state/file_list_noti.h"
#include "state/form_notifier.h"
#include "state/kind_dispatch.h"
#include "state/modal_notifier.h"
#include "state/view_factories.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// Sets or clears the has-files mark of the owner's tile, when the owner is of a dashboard kind and a tile
// shows it.
void markFiles(const Scope& scope, const FileOwner& owner, bool has) {
    WithListedKinds<KindTypes>::visit(owner.kind, [&]<typename T>(std::type_identity<T>) {
        T key;
        key.id = owner.id;
        const auto cell = itemProv<T>(key);
        // `contains` comes first, so that a tile without a cell is not read; a mark that already
        // stands right, as when a second attachment is added, is left without a needless change.
        if (!scope.contains(cell) || scope.read(cell).files.has_value() == has) {
            return;
        }
        scope.notifier(cell).modify([has](T record) {
            if (has) {
                // The mark is the vector's presence, not its contents: an empty vector means the
                // owner has files.
                record.files = std::vector<FileModel>();
            } else {
                record.files.reset();
            }
            return record;
        });
    });
}

// A form being filled in keeps its state.
void resetFileForm(const Scope& scope) {
    // Whatever form fills the slot counts, not just the file form.
    if (scope.contains(modalProv(ModalKind::form)) &&
        scope.read(modalProv(ModalKind::form)).status != ModalStatus::closed) {
        return;
    }
    scope.invalidate(fileFormProv);
}

} // namespace

bool FileActGen::upload(const FileOwner& owner, const QString& path, FileKind kind) {
    FileModel file;
    file.kind = kind;
    file.path = path;
    file.entity = EntityModel(owner.kind);
    file.entity->id = owner.id;
    const Res<FileModel> added = apiOf(*m_scope).addFile(std::move(file));
    resetFileForm(*m_scope);
    // An answer without a record counts as a failure too, but has no error text of its own, so it
    // gets the general message. Past this check the record can be dereferenced.
    if (added.isErr() || !added.hasValue()) {
        m_scope->notifier(modalProv(ModalKind::alert))
            .showErr(added.isErr() ? added.errorText() : Msg::dbFetchErr(u"File"_s));
        return false;
    }
    const FileModel& stored = *added.value();
    // Codes return before the mark is touched, since it stands for attachments alone.
    if (kind == FileKind::code) {
        if (m_scope->contains(codeListProv(owner.id))) {
            m_scope->notifier(codeListProv(owner.id)).add(stored);
        }
        return true;
    }
    if (m_scope->contains(fileListProv(owner.id))) {
        m_scope->notifier(fileListProv(owner.id)).add(stored);
    }
    markFiles(*m_scope, owner, true);
    return true;
}

int FileActGen::uploadAll(const FileOwner& owner, const QStringList& paths, FileKind kind) {
    int attached = 0;
    for (const QString& path : paths) {
        // With three paths of which the second fails, the first stays attached, the third is never
        // tried and the answer is 1.
        if (!upload(owner, path, kind)) {
            break;
        }
        ++attached;
    }
    return attached;
}

void FileActGen::open(const FileModel& file) {
    if (const std::optional<QString> failed = fileProv(*m_scope).launch(file)) {
        m_scope->notifier(modalProv(ModalKind::alert)).showErr(*failed);
    }
}

void FileActGen::update(const FileModel& file, Save save) {
    const KindViews<FileModel> views = m_scope->read(viewsProv<FileModel>);
    // Without a form view there is nothing to show, so this is logged and no form state is
    // touched.
    if (!views.form) {
        ActsText::logNoView(EntityKind::entity, "file form");
        return;
    }
    Api& api = apiOf(*m_scope);
    const Scope* scope = m_scope;
    m_scope->notifier(fileFormProv)
        .showForm(
            views.form(), FileModelExt::toIcon(file),
            [&api, id = file.id]() -> Res<FileModel> {
                if (!id) {
                    return resErr(ActsText::missingId());
                }
                const Res<FileModel> stored = api.getFile(*id);
                // An empty success would make the form engine start from a fresh record, so a file
                // that is not found becomes an error instead.
                if (stored.isOk() && !stored.hasValue()) {
                    return resErr(Msg::dbFetchErr(u"File"_s));
                }
                return stored;
            },
            FormKind::update,
            [&api, save = std::move(save)](const FileModel& result) -> Res<FileModel> {
                // An untouched name leaves the file as it is.
                if (!result.path) {
                    // A success without a record: the engine skips the callback below and closes
                    // the form, so neither the store nor the cell changes.
                    return resNull();
                }
                return save ? save(result) : api.updateFile(result);
            },
            [scope, file](const FileModel& saved) {
                scope->notifier(fileItemProv(file)).modify([&saved](const FileModel& stored) {
                    // A merged file carries no id of its own; the cell keeps the stored one.
                    FileModel merged = stored.merge(saved);
                    merged.id = stored.id;
                    return merged;
                });
            },
            Msg::updateTitle(u"File"_s, file.path.value_or(QString())));
}

void FileActGen::del(int position, const FileModel& file, qint64 ownerId, Delete remove,
                     std::function<void()> followUp) {
    Api& api = apiOf(*m_scope);
    const Scope* scope = m_scope;
    const bool code = file.kind == FileKind::code;
    m_scope->notifier(modalProv(ModalKind::alert))
        .showConfirmDelete(
            file.path.value_or(QString()),
            [&api, remove = std::move(remove), id = file.id] {
                if (!id) {
                    return FResExt::ready(ResV(resErr(ActsText::missingId())));
                }
                return FResExt::ready(remove ? remove(*id) : api.deleteFile(*id));
            },
            [scope, position, ownerId, code, followUp = std::move(followUp)] {
                if (code) {
                    if (scope->contains(codeListProv(ownerId))) {
                        scope->notifier(codeListProv(ownerId)).remove(position);
                    }
                } else if (scope->contains(fileListProv(ownerId))) {
                    scope->notifier(fileListProv(ownerId)).remove(position);
                }
                // An empty std::function throws when called, and the default `followUp` is empty.
                if (followUp) {
                    followUp();
                }
            });
}

void FileActGen::del(const FileOwner& owner, int position, const FileModel& file) {
    if (file.kind == FileKind::code) {
        del(position, file, owner.id);
        return;
    }
    const Scope* scope = m_scope;
    // The empty `remove` makes the other overload use the facade; `owner` is captured by value
    // since this runs after the call has returned.
    del(position, file, owner.id, {}, [scope, owner] {
        // One row tells whether any attachment is left, however many pages the list has shown.
        ListReq req;
        req.id = owner.id;
        req.limit = 1;
        const Res<std::vector<FileModel>> left = apiOf(*scope).getFiles(req);
        // A failed query keeps the mark, as it does not show that nothing is left; an ok answer
        // without a vector counts as empty.
        if (left.isOk() && left.value().value_or(std::vector<FileModel>()).empty()) {
            markFiles(*scope, owner, false);
        }
    });
}

namespace FolderActs {

namespace {

void open(const Scope& scope, const Res<QString>& folder, const QString& message, const QString& title) {
    ModalNotifier& alert = scope.notifier(modalProv(ModalKind::alert));
    if (folder.isErr()) {
        alert.showErr(folder.errorText());
        return;
    }
    if (const std::optional<QString> failed = fileProv(scope).launchPath(*folder.value(), true)) {
        alert.showPath(message, QDir::toNativeSeparators(*folder.value()), failed, title, ModalIcons::folder);
    }
}

} // namespace

// A failed folder lookup is passed on as it is; `open` turns it into the alert.
void openDocs(const Scope& scope) {
    open(scope, fileProv(scope).docsFolder(), docsMsg(), docsTitle());
}

void openCompany(const Scope& scope) {
    open(scope, fileProv(scope).companyFolder(), companyMsg(), companyTitle());
}

} // namespace FolderActs
