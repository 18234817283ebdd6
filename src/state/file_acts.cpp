#include "state/file_acts.h"

#include "core/fres.h"
#include "model/display_ext.h"
#include "model/msg.h"
#include "state/api_noti.h"
#include "state/ent_acts.h"
#include "state/file_list_noti.h"
#include "state/form_notifier.h"
#include "state/modal_notifier.h"
#include "state/view_factories.h"

#include <QDir>

using namespace Qt::StringLiterals;

void FileActGen::update(const FileModel& file, Save save) {
    const KindViews<FileModel> views = m_scope->read(viewsProv<FileModel>);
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
                if (stored.isOk() && !stored.hasValue()) {
                    return resErr(Msg::dbFetchErr(u"File"_s));
                }
                return stored;
            },
            FormKind::update,
            [&api, save = std::move(save)](const FileModel& result) -> Res<FileModel> {
                // An untouched name leaves the file as it is.
                if (!result.path) {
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
                if (followUp) {
                    followUp();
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

void openDocs(const Scope& scope) {
    open(scope, fileProv(scope).docsFolder(), docsMsg(), docsTitle());
}

void openCompany(const Scope& scope) {
    open(scope, fileProv(scope).companyFolder(), companyMsg(), companyTitle());
}

} // namespace FolderActs
