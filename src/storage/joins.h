#pragma once

#include "storage/join.h"

#include <QString>
#include <optional>
#include <vector>

/*
 * The catalogue of every join the application reads records with, and each kind's join list. The labels the
 * joins give their columns ("{alias}_{column}") are a contract with the record readers, which read the values
 * back under exactly those labels.
 */
namespace Joins {

using List = std::vector<Join>;

// Options of a left join of a referenced record with a free-text fallback stored on the main row.
struct LinkableOpts final {
    QString joinTbl = QStringLiteral("entities");
    QString colOnJoin = QStringLiteral("name");
    std::optional<QString> mainTbl{};
    // The free-text column of the main row that COALESCE falls back to (used with mainTbl).
    std::optional<QString> colOnMain{};
    // Label the COALESCE result with colOnMain instead of "{alias}_{colOnJoin}".
    bool asColOnMain = false;
    // Also read the referenced record's kind, labelled entities_kind.
    bool hasKind = false;
    // Prefer the main row's text over the referenced record's column.
    bool flipCoalesce = false;
};

// The kind's own "entities" row under its prefix: created, name, and the note (a blank in lists) and, in
// lists, whether the record has attachments.
Join entity(EntityKind kind, bool full);
Join linkable(const QString& alias, const QString& mainColumn, const LinkableOpts& opts = {});
// The referenced address or person with its text (falling back to the main row's text), then its name.
List linkableWithEntity(const QString& alias, const QString& textColumn, const QString& table,
                        const QString& mainTable, const QString& idColumn);
// The relation kind of the record whose id is in mainColumn, labelled {prefix}_rela_kind.
Join relationKindMulti(const QString& mainColumn, const QString& prefix,
                       const std::optional<QString>& mainTbl = {});

Join inventory();
Join variantProduct();
// The relation of a person or address and the vendor it belongs to.
List relation(const QString& prefix);
Join vendor();
// The invoice vendor's tax number, labelled vend_tax_no; for the invoice's document.
Join vendorTaxNo();
List addrBill();
List addrShip();
List contactBill();
List contactShip();
List addrFrom();
List addrTo();
Join boxAddress();
// The catalogue item's name and its measurement unit.
List boxInventory();
// The number of the batch a lot belongs to.
Join boxBatch();
List paymentInvoice();
Join lineItem();
Join movementItem();
// What the movement-item read adds after movementItem: the source box, the variant and its product, and the
// source box's address.
List movementItemExtras();
Join entityFile();
Join entityKind();
Join aggLineItem();

} // namespace Joins

namespace EntityKindExt {
// The joins that read records of the kind: full for one record, else for lists. Link joins of a list request
// are appended by the list query.
Joins::List toJoins(EntityKind kind, bool full);
} // namespace EntityKindExt
