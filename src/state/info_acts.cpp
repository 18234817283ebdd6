/*
 * Changes invoices and movements through the facade, then brings the cells already on screen up to
 * date. Archiving and procuring hand the alert slot two callbacks: the first does the work and
 * returns its result to the question, the second updates the cells after a success. A status
 * change needs no question and does both at once. Tiles are patched or read again singly, box
 * lists are fetched again, and the info cells are invalidated on success and failure alike.
 */
#include "state/info_acts.h"

#include "core/cons.h"
#include "state/api_noti.h"
#include "state/ent_list_notifier.h"
#include "state/kind_dispatch.h"
#include "state/kind_fetch.h"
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

// Reads the record with that id again into its tile, when one shows it.
template <EntityRecord T>
void rereadTile(const Scope& scope, qint64 id) {
    // A record carrying nothing but the id serves as the key, so the lookup relies on the id alone
    // to find the cell.
    T key;
    key.id = id;
    const auto cell = itemProv<T>(key);
    if (!scope.contains(cell)) {
        return;
    }
    // Read only after the tile is known to exist, so a record without one costs no query. A failed
    // read leaves the tile as it was.
    const Res<T> fresh = KindFetch::get<T>(apiOf(scope), id);
    if (const std::optional<T>& record = fresh.value()) {
        scope.notifier(cell).modify([&record](const T& shown) { return shown.merge(*record); });
    }
}

// The tiles whose stock a procured movement changed: the catalogue items it moved and the boxes it took them
// from. Only the movement's own items are read, however large the company.
void rereadStock(const Scope& scope, qint64 movementId) {
    // Works from a fresh read of the movement, not from the panel's copy. If that read fails or
    // brings no items, the stock tiles stay as they are.
    const Res<MovementModel> read = apiOf(scope).get<MovementModel>(movementId);
    const std::optional<MovementModel>& movement = read.value();
    if (!movement || !movement->items) {
        return;
    }
    for (const MovementItemModel& item : *movement->items) {
        // The stock row is keyed by its catalogue item's id, which no record of another kind shares.
        if (item.link && item.link->id) {
            // The link's kind isn't looked up: the same id is tried as product, variant and
            // material, and a kind without a tile for it returns before reading anything.
            rereadTile<ProductModel>(scope, *item.link->id);
            rereadTile<VariantModel>(scope, *item.link->id);
            rereadTile<MaterialModel>(scope, *item.link->id);
        }
        if (item.boxFrom && item.boxFrom->id) {
            rereadTile<BoxModel>(scope, *item.boxFrom->id);
        }
    }
}

// Fetches the first page of the list again, when the list exists.
template <typename P>
void refetch(const Scope& scope, const P& list) {
    if (scope.contains(list)) {
        // Replaces the items with the first page, so pages loaded further down leave the list
        // until they are loaded again.
        scope.notifier(list).postBuildFetch();
    }
}

} // namespace

void archiveInvoice(const Scope& scope, const InvoiceModel& invoice) {
    // The callbacks run after this function has returned, so they hold a pointer to the long-lived
    // scope and their own copy of the invoice.
    const Scope* s = &scope;
    // Carries the archived record from the first callback to the second: each lambda copies the
    // pointer, and both copies reach the same optional.
    auto archived = std::make_shared<std::optional<InvoiceModel>>();
    alert(scope).showConfirmGeneral(
        archiveMsg(), archiveTitle(invoice),
        [s, invoice, archived]() -> FResV {
            Res<InvoiceModel> done = apiOf(*s).archiveInvoice(invoice);
            if (done.isErr()) {
                // The refusal may stem from a change made elsewhere, so the panels read again
                // while the question shows the error.
                invalidateInfos(*s);
                return FResExt::ready(ResV(resErr(done.errorText())));
            }
            *archived = std::move(done).value();
            return FResExt::ready(resOk());
        },
        confirmLabel(),
        [s, invoice, archived] {
            if (*archived) {
                // The facade's answer is merged into what the tile shows instead of replacing it.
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
        // The lambda takes the shown record by value and returns the changed copy, so everything
        // but the status stays as the tile had it.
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
            // The tile gets its new status directly, without a read. The stock it affected can't
            // be worked out here and is read again below.
            modifyTile(*s, movement, [](MovementModel shown) {
                shown.status = MovementStatus::procured;
                return shown;
            });
            if (movement.id) {
                rereadStock(*s, *movement.id);
            }
            // A tile reread refreshes only boxes already shown; fetching both box lists again also
            // picks up changes in which boxes they hold.
            refetch(*s, listProv<BoxModel>);
            refetch(*s, dataListProv<BoxModel>);
            invalidateInfos(*s);
        });
}

QString archiveTitle(const InvoiceModel& invoice) {
    // An invoice without a name still gives a title, with nothing between the two spaces.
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
