#pragma once

#include "model/records.h"
#include "state/store.h"

#include <QString>

/*
 * What the info panels do besides editing: archive an invoice, move a stock movement between its statuses and
 * procure it. Each runs through the facade on the record as the panel read it last, puts the outcome into the
 * record's tile (itemProv) and has every open panel read its record again, so that a panel never shows, nor
 * acts on, a copy older than the database; the one that failed is read again too, since the reason may be a
 * change made elsewhere. Failures show in the alert slot.
 *
 * The scope must outlive what the actions start: the application's Store.
 */
namespace InfoActs {

// Asks ("Archive Invoice [name] ?"); once confirmed, archives the invoice. A failure stays in the question.
void archiveInvoice(const Scope& scope, const InvoiceModel& invoice);
// Pending or shipping, at once; a refusal shows its message in the alert slot.
void setMovementStatus(const Scope& scope, const MovementModel& movement, MovementStatus status);
// Asks ("Procure Items?"); once confirmed, applies the movement to the boxes and the stock, marks its tile
// procured, reads the tiles of the items it moved and of their source boxes again and fetches the box lists
// again. A failure stays in the question.
void procureMovement(const Scope& scope, const MovementModel& movement);

QString archiveTitle(const InvoiceModel& invoice);
QString archiveMsg();
QString procureTitle();
QString procureMsg();
QString confirmLabel();

} // namespace InfoActs
