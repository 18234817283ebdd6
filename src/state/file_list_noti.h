#pragma once

#include "model/entity_model.h"
#include "state/api_noti.h"
#include "state/company_noti.h"
#include "state/ent_list_notifier.h"
#include "state/kind_fetch.h"
#include "state/list_mixin.h"
#include "state/store.h"

#include <vector>

/*
 * The files of one record, keyed by the owner's id: its attachments (fileListProv) or its codes
 * (codeListProv), newest first. File rows have no creation time, so a further page is the rows after the last
 * one shown, read with a limit that covers the rows shown and one more page.
 */
template <FileKind K>
class FileListNoti final : public ListMixin<FileModel, qint64> {
protected:
    Async build(Ref& ref) override {
        ref.watch(companyScopeProv);
        m_req.limit = pageSize();
        m_req.id = arg();
        return initFetch();
    }

    Res<std::vector<FileModel>> fetch(const ListReq& req) override {
        ListReq owned = req;
        owned.id = arg();
        Api& api = apiOf(ref());
        return K == FileKind::code ? api.getCodes(owned) : api.getFiles(owned);
    }

    qint64 pageSize() const override { return K == FileKind::code ? PageSize::codes : PageSize::files; }

    Res<Page> fetchNext(const std::vector<FileModel>& shown) override {
        if (shown.empty() || !shown.back().id) {
            return ListMixin::fetchNext(shown);
        }
        ListReq wider = m_req;
        wider.limit = static_cast<qint64>(shown.size()) + pageSize();
        const Res<std::vector<FileModel>> fetched = fetch(wider);
        if (fetched.isErr()) {
            return fetched.upErr<Page>();
        }
        std::vector<FileModel> rows = fetched.value().value_or(std::vector<FileModel>());
        const bool more = static_cast<qint64>(rows.size()) == *wider.limit;
        // Newest first by id: the rows after the last one shown, whatever was added meanwhile.
        const qint64 last = *shown.back().id;
        std::erase_if(rows, [last](const FileModel& file) { return !file.id || *file.id >= last; });
        return resOk(Page{std::move(rows), more});
    }
};

inline constexpr Family<FileListNoti<FileKind::none>> fileListProv{Life::autoDispose};
inline constexpr Family<FileListNoti<FileKind::code>> codeListProv{Life::autoDispose};
inline constexpr Family<ItemNoti<FileModel>> fileItemProv{Life::autoDispose};
