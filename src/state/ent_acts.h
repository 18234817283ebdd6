#pragma once

#include "api/api.h"
#include "core/fres.h"
#include "core/logger.h"
#include "core/res.h"
#include "model/msg.h"
#include "model/records.h"
#include "state/any_record.h"
#include "state/api_noti.h"
#include "state/ent_list_notifier.h"
#include "state/form_notifier.h"
#include "state/info_noti.h"
#include "state/kind_dispatch.h"
#include "state/kind_fetch.h"
#include "state/modal_notifier.h"
#include "state/view_factories.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

/*
 * The actions through which every view changes records: add (the kind's form, empty; the saved record goes
 * first in the module list), update (the form on a freshly read record; the saved values merged into the
 * record's cell), delete (asked first; the record leaves the lists), and the openers of the info panel and
 * the data view. EntAct<T> is written once; EntActs<T> binds it to the facade's operations of T's kind, and
 * toActs reaches them from a kind alone. Lists are never refetched: a saved record enters and leaves them
 * directly, and only after the facade has stored it.
 *
 * The scope an action is made with must outlive what it starts: the application's Store.
 */

namespace KindWrite {

// The facade's add, update and delete of each kind: companies through their own operations (the update
// being the open company's, its name unchanged), every other kind through the per-kind ones.
template <EntityRecord T>
Res<T> add(Api& api, T record) {
    if constexpr (std::is_same_v<T, CompanyModel>) {
        return api.addCompany(std::move(record));
    } else {
        return api.add<T>(std::move(record));
    }
}

template <EntityRecord T>
Res<T> update(Api& api, T record) {
    if constexpr (std::is_same_v<T, CompanyModel>) {
        return api.updateCompany(std::move(record), std::nullopt);
    } else {
        return api.update<T>(std::move(record));
    }
}

template <EntityRecord T>
ResV remove(Api& api, const T& record) {
    if constexpr (std::is_same_v<T, CompanyModel>) {
        return api.deleteCompany(record);
    } else {
        if (!record.id) {
            return resErr(QStringLiteral("Missing Entity ID"));
        }
        return api.deleteEntity(*record.id, T::entityKind);
    }
}

} // namespace KindWrite

namespace ActsText {
// "Missing Entity ID": an edit of a record without id.
QString missingId();
// "{Kind} Data": the data view's title.
QString dataTitle(EntityKind kind);
// Logs that a type's views were never registered.
void logNoView(EntityKind kind, const char* role);
} // namespace ActsText

// The generic actions on the records of type T.
template <EntityRecord T>
class EntAct {
public:
    using Save = std::function<Res<T>(const T&)>;
    using Read = std::function<Res<T>(qint64 id)>;
    using Delete = std::function<ResV(const T&)>;

    static constexpr EntityKind kind = T::entityKind;

    explicit EntAct(const Scope& scope)
        : m_scope(&scope) {}

    // Opens the type's form empty; the record `save` stores goes first in the module list.
    void add(Save save, BodyPtr form) {
        const Scope* scope = m_scope;
        m_scope->notifier(formProv<T>)
            .showForm(
                std::move(form), EntityKindExt::toIcon(kind), {}, FormKind::add, std::move(save),
                [scope](const T& saved) {
                    if (scope->contains(listProv<T>)) {
                        scope->notifier(listProv<T>).add(saved);
                    }
                },
                Msg::addModTitle(kind));
    }

    // Opens the form on the record as `read` gives it now; after `save` stores the edit, `afterSave` gets
    // the saved record and the info cells are read again, so an open panel shows what was saved (also the
    // panel of a record that shows this one's name).
    void update(BodyPtr form, Read read, const T& record, Save save,
                std::function<void(const T&)> afterSave) {
        const Scope* scope = m_scope;
        const std::optional<qint64> id = record.id;
        m_scope->notifier(formProv<T>)
            .showForm(
                std::move(form), EntityKindExt::toIcon(kind),
                [read = std::move(read), id]() -> Res<T> {
                    if (!id) {
                        return resErr(ActsText::missingId());
                    }
                    const Res<T> stored = read(*id);
                    if (stored.isOk() && !stored.hasValue()) {
                        return resErr(Msg::dbFetchModErr(kind, false));
                    }
                    return stored;
                },
                FormKind::update, std::move(save),
                [scope, afterSave = std::move(afterSave)](const T& saved) {
                    if (afterSave) {
                        afterSave(saved);
                    }
                    invalidateInfos(*scope);
                },
                Msg::updateModTitle(kind, record.name.value_or(QString())));
    }

    // Asks; once `remove` has deleted the record, it leaves the module list at `position` and the data
    // list by id, and an open info panel reads its record again (it may have gone with this one). A failure
    // stays in the alert and changes no list.
    void del(Delete remove, int position, const T& record) {
        confirmDelete(std::move(remove), record, [scope = m_scope, position, id = record.id] {
            if (scope->contains(listProv<T>)) {
                scope->notifier(listProv<T>).remove(position);
            }
            if (scope->contains(dataListProv<T>)) {
                scope->notifier(dataListProv<T>).removeById(id);
            }
            invalidateInfos(*scope);
        });
    }

    // The same from the data view: out of the data list at `position` and out of the module list by id.
    void deleteData(Delete remove, int position, const T& record) {
        confirmDelete(std::move(remove), record, [scope = m_scope, position, id = record.id] {
            if (scope->contains(dataListProv<T>)) {
                scope->notifier(dataListProv<T>).remove(position);
            }
            if (scope->contains(listProv<T>)) {
                scope->notifier(listProv<T>).removeById(id);
            }
            invalidateInfos(*scope);
        });
    }

    // Shows the kind's data view in the data slot, titled "{Kind} Data".
    void data(BodyPtr dataView) {
        m_scope->notifier(modalProv(ModalKind::data))
            .show(std::move(dataView), EntityKindExt::toIcon(kind), ActsText::dataTitle(kind));
    }

    // Shows the panel in the info slot, titled with the record's name.
    void info(const T& record, BodyPtr panel) {
        m_scope->notifier(modalProv(ModalKind::info))
            .show(std::move(panel), EntityKindExt::toIcon(kind), record.name.value_or(QString()));
    }

private:
    void confirmDelete(Delete remove, const T& record, std::function<void()> followUp) {
        m_scope->notifier(modalProv(ModalKind::alert))
            .showConfirmDelete(
                record.name.value_or(QString()),
                [remove = std::move(remove), record] { return FResExt::ready(remove(record)); },
                std::move(followUp));
    }

    const Scope* m_scope;
};

// The actions of one kind for code that holds only the kind: records are passed as AnyRecord and must be of
// the kind's type (a mismatch is logged and does nothing).
class KindActs {
public:
    virtual ~KindActs() = default;

    virtual void add() = 0;
    virtual void update(const AnyRecord& record) = 0;
    virtual void del(int position, const AnyRecord& record) = 0;
    virtual void deleteData(int position, const AnyRecord& record) = 0;
    virtual void data(BodyPtr dataView) = 0;
    virtual void info(const AnyRecord& record) = 0;

protected:
    KindActs() = default;
    KindActs(const KindActs&) = default;
    KindActs& operator=(const KindActs&) = default;

    // Logs a record of another kind than the actions'.
    static void logWrongRecord(EntityKind kind, const AnyRecord& record);
};

/*
 * The actions of T's kind: EntAct bound to the facade's add, read, update and delete of the kind, the
 * registered form and info panel of T, and as after-save of an edit the saved values merged into the record's
 * cell (which redraws the module list).
 */
template <EntityRecord T>
class EntActs final : public KindActs {
public:
    static constexpr EntityKind kind = T::entityKind;

    explicit EntActs(const Scope& scope)
        : m_scope(&scope)
        , m_act(scope) {}

    void add() override {
        const KindViews<T> views = m_scope->read(viewsProv<T>);
        if (!views.form) {
            ActsText::logNoView(kind, "form");
            return;
        }
        Api& api = apiOf(*m_scope);
        m_act.add([&api](const T& result) { return KindWrite::add<T>(api, result); }, views.form());
    }

    void update(const T& record) {
        const KindViews<T> views = m_scope->read(viewsProv<T>);
        if (!views.form) {
            ActsText::logNoView(kind, "form");
            return;
        }
        Api& api = apiOf(*m_scope);
        const Scope* scope = m_scope;
        m_act.update(
            views.form(), [&api](qint64 id) { return KindFetch::get<T>(api, id); }, record,
            [&api](const T& result) { return KindWrite::update<T>(api, result); },
            [scope, record](const T& saved) {
                scope->notifier(itemProv<T>(record)).modify([&saved](const T& stored) {
                    return stored.merge(saved);
                });
            });
    }

    void del(int position, const T& record) { m_act.del(remover(), position, record); }
    void deleteData(int position, const T& record) { m_act.deleteData(remover(), position, record); }
    void data(BodyPtr dataView) override { m_act.data(std::move(dataView)); }

    void info(const T& record) {
        const KindViews<T> views = m_scope->read(viewsProv<T>);
        if (!views.info) {
            ActsText::logNoView(kind, "info panel");
            return;
        }
        m_act.info(record, views.info(record));
    }

    void update(const AnyRecord& record) override {
        withRecord(record, [&](const T& r) { update(r); });
    }
    void del(int position, const AnyRecord& record) override {
        withRecord(record, [&](const T& r) { del(position, r); });
    }
    void deleteData(int position, const AnyRecord& record) override {
        withRecord(record, [&](const T& r) { deleteData(position, r); });
    }
    void info(const AnyRecord& record) override {
        withRecord(record, [&](const T& r) { info(r); });
    }

    EntAct<T>& generic() { return m_act; }

private:
    typename EntAct<T>::Delete remover() const {
        Api& api = apiOf(*m_scope);
        return [&api](const T& record) { return KindWrite::remove<T>(api, record); };
    }

    template <typename F>
    void withRecord(const AnyRecord& record, F&& act) {
        if (const T* typed = record.get<T>()) {
            std::forward<F>(act)(*typed);
        } else {
            logWrongRecord(kind, record);
        }
    }

    const Scope* m_scope;
    EntAct<T> m_act;
};

// The actions of the kind; the kind `entity` fails with "toActs()".
Res<std::unique_ptr<KindActs>> toActs(const Scope& scope, EntityKind kind);
