#pragma once

#include "core/res.h"
#include "model/invoice_model.h"
#include "storage/database.h"
#include "storage/entity_repo.h"

/*
 * Saving and archiving invoices: totals computed afresh at every save, item lists numbered and written with
 * the invoice in one transaction, and archiving, the one-way step that stores the names the lines show so
 * that later catalogue changes no longer reach the invoice. An archived invoice is immutable. Stateless
 * functions over the open company connection; the data facade calls add, update and archive.
 */
namespace InvoiceRules {

// The lines and charges checked as their forms check them (RecordCheck; the first refused one fails as
// "Line item {n}: …" or "Charge {n}: …"), totals (InvoiceExt::calc), then each line and charge numbered in
// list order and each linked line stripped of a name of its own, so that the item query shows the linked
// record's current name.
ResV prepareForSave(InvoiceModel& invoice);

// The line items ("line_items"), then the charge items ("charge_items"), as the lists of their owner.
ItemLists itemLists(const InvoiceModel& invoice);

// Prepared, then the invoice with both lists in one transaction.
Res<InvoiceModel> add(Database& db, InvoiceModel invoice);
// Checked as add checks the lists it carries, then prepared (a list the record does not carry is totalled as
// stored and left alone, except that stored rate charges take their recomputed amounts), then the rows and
// the lists the record carries, in one transaction. An archived invoice fails with "Archived invoices can't
// be edited."
Res<InvoiceModel> update(Database& db, InvoiceModel invoice);
// Stamps the archive moment and stores the names the lines show, working on the invoice as stored (re-read in
// the transaction); charges and totals stay as they are. Answers the stored invoice with its lines and
// charges; an invoice that is archived already is answered unchanged.
Res<InvoiceModel> archive(Database& db, qint64 id);

} // namespace InvoiceRules
