#pragma once

#include "model/enums.h"
#include "storage/joins.h"

#include <QString>
#include <QStringList>
#include <optional>

// The item rows of a listed record that hold a link's column: the line items of an invoice, the items of a
// movement.
struct LinkItems final {
    // "line_items"
    QString table{};
    // The item table's column naming its owner: "invoice_id".
    QString ownerColumn{};
};

/*
 * One link of a list to a record: only the listed records tied to that record are shown. Made by the state
 * layer from a record dropped on a module (LinkReq::of gives the link of each pair the dashboard accepts).
 *
 * A link tests one column against the record's id. The column is qualified by the table or join alias that
 * the list already reads, so that it never becomes ambiguous and no table is joined twice. A column on item
 * rows (a product on the line items of invoices) is tested by the owner's id being among the owners of the
 * matching items instead of by a join, so that a record with several matching items is still listed once.
 * Every link column is indexed: a linked list is read through that index and sorted, so its cost follows the
 * number of linked records rather than the size of the kind.
 */
struct LinkReq final {
    // The linked record's id, the link's only argument.
    qint64 id = 0;
    // "invoices.vendor_id"; with items, the item table's own column ("inventory_id").
    QString column{};
    // The linked record's kind display name, ": " and its name, for export headers.
    QString exportName{};
    // Joins the condition needs, appended to the list's joins in link order; they must not repeat rows.
    Joins::List joins{};
    std::optional<LinkItems> items{};

    // The condition with one "?" for the id, on the list whose kind's entity row stands under `prefix`.
    // Item rows that the statement already joins (an aggregate summing them) are tested directly, so that the
    // sum covers the matching items only.
    QString toCond(const QString& prefix, const QStringList& joinedTables = {}) const;

    // The link of a record of kind `linked` (its id and name) on the list of kind `target`; nothing for a
    // pair that does not link.
    static std::optional<LinkReq> of(EntityKind target, EntityKind linked, qint64 id, const QString& name);
};
