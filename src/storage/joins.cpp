/*
 * The catalogue of joins that selects are put together from. Small helpers fill Join values, named
 * functions describe one relationship each, and toJoins collects those a record kind needs,
 * beginning with its entities row. Aliases tie the pieces together: a join may name the alias of
 * another as its main side, so it has to come later in the list, and the column labels built from
 * the aliases are what readers look up. Changing an alias therefore means changing the joins that
 * hang on it and the code that reads its labels.
 */
#include "storage/joins.h"

namespace Joins {

namespace {

// Without mainTbl the condition refers to the statement's main table. The joined side stays at
// "id", and the columns are taken as complete expressions unless the result goes through
// prefixedLabelled.
Join leftJoin(QString table, std::optional<QString> alias, QString colOnMain, QStringList cols,
              std::optional<QString> mainTbl = std::nullopt) {
    Join j;
    j.kind = JoinKind::left;
    j.joinTbl = std::move(table);
    j.alias = std::move(alias);
    j.colOnMain = std::move(colOnMain);
    j.cols = std::move(cols);
    j.mainTbl = std::move(mainTbl);
    return j;
}

// For joins whose columns are bare names: "qty" under the alias "inve" becomes "inve.qty AS
// inve_qty". A complete expression would get a second prefix and label and break the statement.
Join prefixedLabelled(Join j) {
    j.prefixed = true;
    j.labelled = true;
    return j;
}

} // namespace

// The record and its entities row share an id, so the default id columns make the condition. The
// kind's prefix serves as alias and as label.
Join entity(EntityKind kind, bool full) {
    const QString p = EntityKindExt::toPrefix(kind);
    const QString table = EntityKindExt::toTable(kind);
    Join j;
    j.kind = JoinKind::inner;
    j.joinTbl = QStringLiteral("entities");
    j.alias = p;
    j.cols << p + QStringLiteral(".created AS ") + p + QStringLiteral("_created")
           << p + QStringLiteral(".name AS ") + p + QStringLiteral("_name");
    if (full) {
        j.cols << p + QStringLiteral(".note AS ") + p + QStringLiteral("_note");
    } else {
        // The short form spares lists the note's text: a present note reads as a single space and
        // a missing one as NULL, enough to tell that there is one. has_files looks at files
        // without a kind. Its subquery names the kind's table directly, so the main table must
        // stand in the statement without an alias.
        j.cols << QStringLiteral("(SELECT EXISTS(SELECT 1 FROM files WHERE entity_id = ") + table +
                      QStringLiteral(".id AND kind IS NULL LIMIT 1)) AS has_files")
               << QStringLiteral("IIF(") + p + QStringLiteral(".note IS NULL, NULL, ' ') AS ") + p +
                      QStringLiteral("_note");
    }
    return j;
}

// Joins a record that a row may link to, and can merge the record's text with text typed on the
// row itself. With mainTbl set, COALESCE picks the first of the two that isn't NULL, flipCoalesce
// puts the row's own text first, and asColOnMain labels the result with the row's column name
// instead of the alias. Without mainTbl there is no fallback, and the linked record's column is
// selected alone.
Join linkable(const QString& alias, const QString& mainColumn, const LinkableOpts& opts) {
    QStringList cols{alias + QStringLiteral(".id AS ") + alias + QStringLiteral("_id")};
    // This label doesn't contain the alias, so two joins with hasKind in one select would give two
    // columns the same name.
    if (opts.hasKind) {
        cols << alias + QStringLiteral(".kind AS entities_kind");
    }
    const QString joined = alias + QLatin1Char('.') + opts.colOnJoin;
    const QString ownLabel = alias + QLatin1Char('_') + opts.colOnJoin;
    if (!opts.mainTbl) {
        cols << joined + QStringLiteral(" AS ") + ownLabel;
    } else {
        const QString text = opts.colOnMain.value_or(opts.colOnJoin);
        const QString onMain = *opts.mainTbl + QLatin1Char('.') + text;
        const QString first = opts.flipCoalesce ? onMain : joined;
        const QString second = opts.flipCoalesce ? joined : onMain;
        cols << QStringLiteral("COALESCE(") + first + QStringLiteral(", ") + second +
                    QStringLiteral(") AS ") + (opts.asColOnMain ? text : ownLabel);
    }
    return leftJoin(opts.joinTbl, alias, mainColumn, cols, opts.mainTbl);
}

// Joins a detail table and then, through it, the entities row that holds the name. For "addrB" on
// invoices the info column becomes "COALESCE(addrB.info, invoices.addr_bill) AS addrB_info", while
// the name comes from "entaddrB" as addrB_name. An invoice with typed text and no link therefore
// has an info text and a NULL name.
List linkableWithEntity(const QString& alias, const QString& textColumn, const QString& table,
                        const QString& mainTable, const QString& idColumn) {
    LinkableOpts opts;
    opts.joinTbl = table;
    opts.colOnJoin = QStringLiteral("info");
    opts.mainTbl = mainTable;
    opts.colOnMain = textColumn;
    const QString entAlias = QStringLiteral("ent") + alias;
    return {linkable(alias, idColumn, opts),
            leftJoin(QStringLiteral("entities"), entAlias, QStringLiteral("id"),
                     {entAlias + QStringLiteral(".name AS ") + alias + QStringLiteral("_name")}, alias)};
}

// The prefix goes into the alias, so several relations can be joined in one select: "addrF" gives
// the alias "addrF_rela" and the label "addrF_rela_kind".
Join relationKindMulti(const QString& mainColumn, const QString& prefix,
                       const std::optional<QString>& mainTbl) {
    return prefixedLabelled(leftJoin(QStringLiteral("relations"), prefix + QStringLiteral("_rela"),
                                     mainColumn, {QStringLiteral("kind")}, mainTbl));
}

Join inventory() {
    Join j =
        prefixedLabelled(leftJoin(QStringLiteral("inventory"), QStringLiteral("inve"), QStringLiteral("id"),
                                  {QStringLiteral("id"), QStringLiteral("price"), QStringLiteral("mu"),
                                   QStringLiteral("qty"), QStringLiteral("warn_qty")}));
    // The helper makes left joins; as an inner join, a record without an inventory row drops out
    // of the results.
    j.kind = JoinKind::inner;
    return j;
}

// A left join, so that a variant whose product was deleted still lists.
Join variantProduct() {
    return prefixedLabelled(
        leftJoin(QStringLiteral("entities"), QStringLiteral("prod"), QStringLiteral("product_id"),
                 {QStringLiteral("id"), QStringLiteral("name")}, QStringLiteral("variants")));
}

// The vendor's name only: the relation row stores no free text to fall back to.
List relation(const QString& prefix) {
    // The vendor hangs on the relation's alias, so the order of the two joins matters. The alias
    // "vend" is fixed, which allows one such list per select.
    const QString rela = prefix + QStringLiteral("_rela");
    return {relationKindMulti(QStringLiteral("id"), prefix),
            leftJoin(QStringLiteral("entities"), QStringLiteral("vend"), QStringLiteral("vendor_id"),
                     {QStringLiteral("vend.id AS vend_id"), QStringLiteral("vend.name AS vend_name")}, rela)};
}

// invoices.vendor holds the typed name, which is merged with the name of the record behind
// vendor_id.
Join vendor() {
    LinkableOpts opts;
    opts.mainTbl = QStringLiteral("invoices");
    opts.colOnMain = QStringLiteral("vendor");
    return linkable(QStringLiteral("vend"), QStringLiteral("vendor_id"), opts);
}

// The alias "vend" already stands for the vendor's entities row, so the vendors table gets its
// own. The label still begins with "vend_", beside the vendor's other columns.
Join vendorTaxNo() {
    return leftJoin(QStringLiteral("vendors"), QStringLiteral("vendt"), QStringLiteral("vendor_id"),
                    {QStringLiteral("vendt.tax_no AS vend_tax_no")}, QStringLiteral("invoices"));
}

// Billing and shipping sides use different aliases, here and for the contacts, so that all four
// lists fit into one invoice select.
List addrBill() {
    return linkableWithEntity(QStringLiteral("addrB"), QStringLiteral("addr_bill"),
                              QStringLiteral("addresses"), QStringLiteral("invoices"),
                              QStringLiteral("addr_bill_id"));
}

List addrShip() {
    return linkableWithEntity(QStringLiteral("addrS"), QStringLiteral("addr_ship"),
                              QStringLiteral("addresses"), QStringLiteral("invoices"),
                              QStringLiteral("addr_ship_id"));
}

List contactBill() {
    return linkableWithEntity(QStringLiteral("contB"), QStringLiteral("contact_bill"),
                              QStringLiteral("people"), QStringLiteral("invoices"),
                              QStringLiteral("contact_bill_id"));
}

List contactShip() {
    return linkableWithEntity(QStringLiteral("contS"), QStringLiteral("contact_ship"),
                              QStringLiteral("people"), QStringLiteral("invoices"),
                              QStringLiteral("contact_ship_id"));
}

namespace {

// The relation is joined straight from the movement's id column rather than through the address,
// which works because an address and its relation row share one id. For "addrF" the condition is
// "addrF_rela.id = movements.addr_from_id".
List movementEnd(const QString& alias, const QString& textColumn, const QString& idColumn) {
    List joins = linkableWithEntity(alias, textColumn, QStringLiteral("addresses"),
                                    QStringLiteral("movements"), idColumn);
    joins.push_back(relationKindMulti(idColumn, alias, QStringLiteral("movements")));
    return joins;
}

} // namespace

List addrFrom() {
    return movementEnd(QStringLiteral("addrF"), QStringLiteral("addr_from"), QStringLiteral("addr_from_id"));
}

List addrTo() {
    return movementEnd(QStringLiteral("addrT"), QStringLiteral("addr_to"), QStringLiteral("addr_to_id"));
}

// No mainTbl is given, so a box without a linked address has no typed text to fall back to.
Join boxAddress() {
    return linkable(QStringLiteral("addr"), QStringLiteral("addr_id"));
}

// Both joins use inventory_id, since the entities row and the inventory row of a record have the
// same id: one supplies the name, the other the unit.
List boxInventory() {
    return {leftJoin(QStringLiteral("entities"), QStringLiteral("enti"), QStringLiteral("inventory_id"),
                     {QStringLiteral("enti.name AS enti_name")}),
            leftJoin(QStringLiteral("inventory"), QStringLiteral("invt"), QStringLiteral("inventory_id"),
                     {QStringLiteral("invt.mu AS inventory_mu")})};
}

// A batch is itself a row of boxes, so the table is joined under another alias to keep it apart
// from the box that refers to it.
Join boxBatch() {
    return leftJoin(QStringLiteral("boxes"), QStringLiteral("batc"), QStringLiteral("batch_id"),
                    {QStringLiteral("batc.no AS batch_no")});
}

// The paid invoice's number and direction; its vendor is named from the vendor record when there is one,
// else from the typed text.
List paymentInvoice() {
    // The invoices join has no alias because the vendor join after it refers to the table by name,
    // both in its condition and in the COALESCE.
    return {
        leftJoin(QStringLiteral("entities"), QStringLiteral("invo"), QStringLiteral("invoice_id"),
                 {QStringLiteral("invo.id AS invo_id"), QStringLiteral("invo.name AS invo_name")}),
        leftJoin(QStringLiteral("invoices"), std::nullopt, QStringLiteral("invoice_id"),
                 {QStringLiteral("invoices.no AS invo_no"), QStringLiteral("invoices.flow AS invo_flow")}),
        leftJoin(QStringLiteral("entities"), QStringLiteral("invovend"), QStringLiteral("vendor_id"),
                 {QStringLiteral("COALESCE(invovend.name, invoices.vendor) AS vend_name")},
                 QStringLiteral("invoices"))};
}

// The line's own text comes first: a line storing "Spare leg" keeps it although its linked record
// is called "Oak". The merged text is labelled "name", like the line's own column.
Join lineItem() {
    LinkableOpts opts;
    opts.mainTbl = QStringLiteral("line_items");
    opts.colOnMain = QStringLiteral("name");
    opts.asColOnMain = true;
    opts.hasKind = true;
    opts.flipCoalesce = true;
    return linkable(QStringLiteral("enti"), QStringLiteral("inventory_id"), opts);
}

// Here "inve" stands for the linked entities row, whereas inventory() uses the same alias for the
// inventory table, so the two can't share a select.
Join movementItem() {
    LinkableOpts opts;
    opts.mainTbl = QStringLiteral("movement_items");
    opts.colOnMain = QStringLiteral("content");
    opts.asColOnMain = true;
    opts.hasKind = true;
    opts.flipCoalesce = true;
    return linkable(QStringLiteral("inve"), QStringLiteral("inventory_id"), opts);
}

// Follows movementItem, whose alias "inve" leads to the variant and from there to the product,
// whose prod_name completes a variant's shown name. The source box leads in the same way to its
// address. They are left joins, so an item without a box or a variant still gives a row.
List movementItemExtras() {
    return {prefixedLabelled(
                leftJoin(QStringLiteral("boxes"), QStringLiteral("boxe"), QStringLiteral("box_from_id"),
                         {QStringLiteral("id"), QStringLiteral("addr_id"), QStringLiteral("batch_id"),
                          QStringLiteral("no"), QStringLiteral("qty"), QStringLiteral("expiry_date")})),
            prefixedLabelled(leftJoin(QStringLiteral("variants"), std::nullopt, QStringLiteral("id"),
                                      {QStringLiteral("id")}, QStringLiteral("inve"))),
            prefixedLabelled(leftJoin(QStringLiteral("entities"), QStringLiteral("prod"),
                                      QStringLiteral("product_id"), {QStringLiteral("name")},
                                      QStringLiteral("variants"))),
            prefixedLabelled(
                leftJoin(QStringLiteral("entities"), QStringLiteral("addr"), QStringLiteral("addr_id"),
                         {QStringLiteral("id"), QStringLiteral("name")}, QStringLiteral("boxe")))};
}

Join entityFile() {
    Join j =
        prefixedLabelled(leftJoin(QStringLiteral("entities"), QStringLiteral("file"), QStringLiteral("id"),
                                  {QStringLiteral("created"), QStringLiteral("name")}));
    // A file has an entities row under its own id, which holds its name and creation time; a file
    // without one is left out.
    j.kind = JoinKind::inner;
    return j;
}

// Follows entity_id to the file's owner, unlike entityFile, which joins the file's own entities
// row. As an inner join it drops files whose owner is gone.
Join entityKind() {
    Join j = prefixedLabelled(leftJoin(QStringLiteral("entities"), QStringLiteral("enti"),
                                       QStringLiteral("entity_id"), {QStringLiteral("kind")}));
    j.kind = JoinKind::inner;
    return j;
}

// Left joined: an invoice without lines still counts among the results.
Join aggLineItem() {
    Join j = prefixedLabelled(
        leftJoin(QStringLiteral("line_items"), std::nullopt, QStringLiteral("id"), {QStringLiteral("idx")}));
    // Here the joined table holds the reference, so the condition runs the other way:
    // "line_items.invoice_id = invoices.id". An invoice with three lines yields three rows until
    // the statement groups them.
    j.colOnJoin = QStringLiteral("invoice_id");
    return j;
}

} // namespace Joins

namespace EntityKindExt {

// Gives the joins in an order that can be written out as it stands, with the entities row first.
Joins::List toJoins(EntityKind kind, bool full) {
    Joins::List joins{Joins::entity(kind, full)};
    const auto append = [&joins](const Joins::List& more) {
        joins.insert(joins.end(), more.begin(), more.end());
    };
    switch (kind) {
    case EntityKind::product:
    case EntityKind::material:
        joins.push_back(Joins::inventory());
        break;
    case EntityKind::variant:
        joins.push_back(Joins::inventory());
        joins.push_back(Joins::variantProduct());
        break;
    case EntityKind::address:
        append(Joins::relation(QStringLiteral("addr")));
        break;
    case EntityKind::person:
        append(Joins::relation(QStringLiteral("peop")));
        break;
    case EntityKind::invoice:
        joins.push_back(Joins::vendor());
        // Lists do without these: the full form adds nine joins, one for the tax number and two
        // for each address and contact, to the two that both forms have.
        if (full) {
            joins.push_back(Joins::vendorTaxNo());
            append(Joins::addrBill());
            append(Joins::addrShip());
            append(Joins::contactBill());
            append(Joins::contactShip());
        }
        break;
    case EntityKind::box:
        joins.push_back(Joins::boxAddress());
        append(Joins::boxInventory());
        joins.push_back(Joins::boxBatch());
        break;
    case EntityKind::movement:
        append(Joins::addrFrom());
        append(Joins::addrTo());
        break;
    case EntityKind::payment:
        append(Joins::paymentInvoice());
        break;
    // These kinds need nothing beyond the entities row. Naming them instead of using a default
    // lets a compiler that checks enum switches point out a kind added later.
    case EntityKind::company:
    case EntityKind::vendor:
    case EntityKind::entity:
        break;
    }
    return joins;
}

} // namespace EntityKindExt
