/*
 * Saves and archives invoices so that the stored totals, lines and charges agree. Adding checks
 * the lists, calculates, numbers the positions and hands the invoice with both lists to the
 * repository. Updating works inside a transaction, where it refuses an archived invoice and reads
 * a list the caller left out from storage, so that the totals cover it. Archiving reads the stored
 * invoice and writes back its archive moment and lines. The order matters in a save: checks come
 * before the calculation, and the calculation before the lists are built, as they carry the
 * rounded quantities and the charge amounts.
 */
#include "rules/invoice_rules.h"

#include "model/msg.h"
#include "model/record_check.h"
#include "rules/invoice_ext.h"
#include "storage/item_queries.h"
#include "storage/repo_gen.h"
#include "storage/transaction.h"

#include <QDateTime>
#include <algorithm>

namespace {

QString ownerColumn() {
    return QStringLiteral("invoice_id");
}

template <typename T>
void number(std::optional<std::vector<T>>& items) {
    if (!items) {
        return;
    }
    // idx is the zero-based place in the list and overwrites what the caller set, so the order of
    // the vector is the order that is stored.
    for (size_t i = 0; i < items->size(); ++i) {
        (*items)[i].idx = static_cast<int>(i);
    }
}

ItemList lineList(const std::optional<std::vector<LineItemModel>>& items) {
    // The owner id reaches the lines through the callback, since a new invoice may have no id yet
    // when the list is built.
    return ItemList(InsItems<LineItemModel>::process(
        items, {}, [](qint64 ownerId, LineItemModel& item) { item.invoiceId = ownerId; },
        QStringLiteral("line_items")));
}

ItemList chargeList(const std::optional<std::vector<ChargeItemModel>>& items) {
    return ItemList(InsItems<ChargeItemModel>::process(
        items, {}, [](qint64 ownerId, ChargeItemModel& item) { item.invoiceId = ownerId; },
        QStringLiteral("charge_items")));
}

// Whether the invoice has an archive moment, or the fetch failure.
Res<bool> isArchived(Database& db, qint64 id) {
    const auto rows = db.query(QStringLiteral("SELECT arch FROM invoices WHERE id = ?;"), {id});
    if (rows.isErr()) {
        return resErr(Msg::dbFetchModErr(EntityKind::invoice, false));
    }
    // An id without a row counts as not archived.
    return resOk(!rows.value()->empty() && SqlMapExt::intDb(rows.value()->front(), QStringLiteral("arch")));
}

bool hasRate(const std::vector<ChargeItemModel>& charges) {
    return std::any_of(charges.begin(), charges.end(),
                       [](const ChargeItemModel& charge) { return charge.rate.has_value(); });
}

// Numbers both lists and strips linked lines of a name of their own.
void prepareLists(InvoiceModel& invoice) {
    number(invoice.items);
    number(invoice.charges);
    if (invoice.items) {
        for (LineItemModel& item : *invoice.items) {
            // A link without an id, or with id 0, is no link, so such a line keeps its typed name.
            if (item.link && item.link->id && *item.link->id != 0) {
                item.name.reset();
            }
        }
    }
}

// The first line or charge the record carries that breaks the forms' rules, named by its position.
ResV checkItems(const InvoiceModel& invoice) {
    const auto first = [](const auto& items, const QString& what, const auto& check) -> ResV {
        if (!items) {
            return resOk();
        }
        for (size_t i = 0; i < items->size(); ++i) {
            if (const std::optional<QString> refused = check((*items)[i])) {
                return resErr(what + QStringLiteral(" %1: ").arg(i + 1) + *refused);
            }
        }
        return resOk();
    };
    const ResV lines = first(invoice.items, QStringLiteral("Line item"), RecordCheck::lineItem);
    // The charges are looked at only when no line was refused.
    return lines.isErr() ? lines : first(invoice.charges, QStringLiteral("Charge"), RecordCheck::chargeItem);
}

} // namespace

namespace InvoiceRules {

ResV prepareForSave(InvoiceModel& invoice) {
    // Refused before the amounts are calculated, so a refusal here leaves the invoice untouched.
    if (const ResV checked = checkItems(invoice); checked.isErr()) {
        return checked;
    }
    const ResV calculated = InvoiceExt::calc(invoice);
    if (calculated.isErr()) {
        return calculated;
    }
    prepareLists(invoice);
    return resOk();
}

ItemLists itemLists(const InvoiceModel& invoice) {
    return {lineList(invoice.items), chargeList(invoice.charges)};
}

Res<InvoiceModel> add(Database& db, InvoiceModel invoice) {
    const ResV prepared = prepareForSave(invoice);
    if (prepared.isErr()) {
        return prepared.upErr<InvoiceModel>();
    }
    // Built before the invoice is moved into the call below, which leaves nothing dependable to
    // build them from.
    ItemLists lists = itemLists(invoice);
    return EntityRepo::addWithListsTxn(db, std::move(invoice), std::move(lists));
}

Res<InvoiceModel> update(Database& db, InvoiceModel invoice) {
    if (!invoice.id) {
        return resErr(Msg::dbUpdateModErr(EntityKind::invoice),
                      QStringLiteral("update of an invoice without id"));
    }
    const qint64 id = *invoice.id;
    if (const ResV checked = checkItems(invoice); checked.isErr()) {
        return checked.upErr<InvoiceModel>();
    }
    return txnRes(db, [&]() -> Res<InvoiceModel> {
        // Read inside the transaction, so the answer belongs to the same unit of work as the write
        // that relies on it.
        const Res<bool> archived = isArchived(db, id);
        if (archived.isErr()) {
            return archived.upErr<InvoiceModel>();
        }
        if (*archived.value()) {
            return resErr(QStringLiteral("Archived invoices can't be edited."));
        }
        // The stored totals must stay the sum of the stored items, so a list the record leaves out is
        // totalled as it is stored.
        InvoiceModel totals = invoice;
        // totals is a copy, so filling in a stored list does not make the update carry it; whether
        // the invoice itself has a list still decides what is written.
        if (!totals.items) {
            Res<std::vector<LineItemModel>> stored = ItemQueries::lineItems(db, id);
            if (stored.isErr()) {
                return stored.upErr<InvoiceModel>();
            }
            totals.items = *std::move(stored).value();
        }
        if (!totals.charges) {
            Res<std::vector<ChargeItemModel>> stored = ItemQueries::chargeItems(db, id);
            if (stored.isErr()) {
                return stored.upErr<InvoiceModel>();
            }
            totals.charges = *std::move(stored).value();
        }
        const ResV calculated = InvoiceExt::calc(totals);
        if (calculated.isErr()) {
            return calculated.upErr<InvoiceModel>();
        }
        invoice.subtotal = totals.subtotal;
        invoice.total = totals.total;
        // A rate charge's amount follows the subtotal, so the stored charges are written back with their new
        // amounts even when the record left them out; otherwise they would no longer add up to the total.
        if (invoice.charges || hasRate(*totals.charges)) {
            // With a 10 % charge on a subtotal of 10000, a stored amount of 1000 has to become
            // 2000 once new lines bring the subtotal to 20000.
            invoice.charges = totals.charges;
        }
        // Taken from the calculated copy because its quantities are rounded to two decimals.
        if (invoice.items) {
            invoice.items = totals.items;
        }
        prepareLists(invoice);
        const ItemLists lists = itemLists(invoice);
        return EntityRepo::updateNoTxn<InvoiceModel>(db, std::move(invoice), [&](InvoiceModel&) {
            return EntityRepo::updateLists(db, ownerColumn(), id, lists);
        });
    });
}

Res<InvoiceModel> archive(Database& db, qint64 id) {
    return txnRes(db, [&]() -> Res<InvoiceModel> {
        Res<InvoiceModel> read = InvoiceRepoGen::info(db, id);
        if (read.isErr()) {
            return read;
        }
        if (!read.hasValue()) {
            return resErr(Msg::dbFetchModErr(EntityKind::invoice, false),
                          QStringLiteral("no invoice to archive with id ") + QString::number(id));
        }
        InvoiceModel invoice = *std::move(read).value();
        Res<std::vector<LineItemModel>> lines = ItemQueries::lineItems(db, id);
        if (lines.isErr()) {
            return lines.upErr<InvoiceModel>();
        }
        Res<std::vector<ChargeItemModel>> charges = ItemQueries::chargeItems(db, id);
        if (charges.isErr()) {
            return charges.upErr<InvoiceModel>();
        }
        invoice.items = *std::move(lines).value();
        invoice.charges = *std::move(charges).value();
        // An invoice archived earlier keeps its first moment, and its lines are not written again.
        if (invoice.arch) {
            return resOk(std::move(invoice));
        }
        invoice.arch = QDateTime::currentDateTime();
        // prepareLists is not used here because it would clear the names of linked lines, which
        // archiving is there to store.
        number(invoice.items);

        // Only the archive moment is written to the invoice's rows; the lines keep the names they show.
        InvoiceModel stamp;
        stamp.id = id;
        stamp.arch = invoice.arch;
        const Res<InvoiceModel> updated =
            EntityRepo::updateNoTxn<InvoiceModel>(db, stamp, [&](InvoiceModel&) {
                // Only the lines are passed, so the charge rows are not part of this write.
                return EntityRepo::updateLists(db, ownerColumn(), id, {lineList(invoice.items)});
            });
        if (updated.isErr()) {
            return updated;
        }
        return resOk(std::move(invoice));
    });
}

} // namespace InvoiceRules
