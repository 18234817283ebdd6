#include "state/info_acts.h"

#include "core/cons.h"
#include "state/api_noti.h"
#include "state/ent_list_notifier.h"
#include "state/kind_dispatch.h"
#include "state/modal_notifier.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace InfoActs {

namespace {

ModalNotifier& alert(const Scope& scope) {
    return scope.notifier(modalProv(ModalKind::alert));
}

// Changes the record's tile, when one shows it.
template <EntityRecord T, typename F>
void modifyTile(const Scope& scope, const T& record, F&& change) {
    const auto cell = itemProv<T>(record);
    if (scope.contains(cell)) {
        scope.notifier(cell).modify(std::forward<F>(change));
    }
}

// Fetches the first page of the list again, when the list exists.
template <typename P>
void refetch(const Scope& scope, const P& list) {
    if (scope.contains(list)) {
        scope.notifier(list).postBuildFetch();
    }
}

} // namespace

void archiveInvoice(const Scope& scope, const InvoiceModel& invoice) {
    const Scope* s = &scope;
    auto archived = std::make_shared<std::optional<InvoiceModel>>();
    alert(scope).showConfirmGeneral(
        archiveMsg(), archiveTitle(invoice),
        [s, invoice, archived]() -> FResV {
            Res<InvoiceModel> done = apiOf(*s).archiveInvoice(invoice);
            if (done.isErr()) {
                invalidateInfos(*s);
                return FResExt::ready(ResV(resErr(done.errorText())));
            }
            *archived = std::move(done).value();
            return FResExt::ready(resOk());
        },
        confirmLabel(),
        [s, invoice, archived] {
            if (*archived) {
                modifyTile(*s, invoice, [&](const InvoiceModel& shown) { return shown.merge(**archived); });
            }
            invalidateInfos(*s);
        });
}

void setMovementStatus(const Scope& scope, const MovementModel& movement, MovementStatus status) {
    const Res<qint64> changed = apiOf(scope).setMovementStatus(movement.id.value_or(0), status);
    if (changed.isErr()) {
        alert(scope).showErr(changed.errorText());
    } else {
        modifyTile(scope, movement, [status](MovementModel shown) {
            shown.status = status;
            return shown;
        });
    }
    invalidateInfos(scope);
}

void procureMovement(const Scope& scope, const MovementModel& movement) {
    const Scope* s = &scope;
    alert(scope).showConfirmGeneral(
        procureMsg(), procureTitle(),
        [s, movement]() -> FResV {
            const ResV done = apiOf(*s).procureMovement(movement);
            if (done.isErr()) {
                invalidateInfos(*s);
            }
            return FResExt::ready(done);
        },
        confirmLabel(),
        [s, movement] {
            modifyTile(*s, movement, [](MovementModel shown) {
                shown.status = MovementStatus::procured;
                return shown;
            });
            refetch(*s, listProv<BoxModel>);
            refetch(*s, dataListProv<BoxModel>);
            invalidateInfos(*s);
        });
}

QString archiveTitle(const InvoiceModel& invoice) {
    return u"Archive Invoice "_s + Cons::wrapName(invoice.name).value_or(QString()) + u" ?"_s;
}

QString archiveMsg() {
    return u"This would consolidate linked line item data so that any changes to the catalogue won't "
           u"propagate "
           u"to this invoice (e.g. name edits, deletions).\n\nThis operation cannot be undone later and will "
           u"set this invoice as an immutable record."_s;
}

QString procureTitle() {
    return u"Procure Items?"_s;
}

QString procureMsg() {
    return u"Are you sure you want to apply this transaction?\n\nThis record can't be edited later on since "
           u"it "
           u"will update the stock arrangement, however, it will remain as an immutable log entry "
           u"afterwards."_s;
}

QString confirmLabel() {
    return u"Yes"_s;
}

} // namespace InfoActs
