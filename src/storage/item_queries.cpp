/*
 * Reads the items of one invoice or movement. Each query function builds a select ordered by idx
 * and hands it to readItems, which binds the owner's id to the single placeholder and turns the
 * rows into models. Line and movement items also select their raw stored text under a label of its
 * own, beside the merged text the joins produce; shownName compares the two to learn whether the
 * text came from the item or from the linked record.
 */
#include "storage/item_queries.h"

#include "model/sql_ext.h"
#include "storage/joins.h"
#include "storage/sql.h"

using namespace Qt::StringLiterals;

namespace VariantExt {

QString toFullName(const QString& productName, const QString& variantName) {
    return productName + u" ["_s + variantName + u"]"_s;
}

} // namespace VariantExt

namespace {

// The variant behind the line's linked record (none for products and materials) and its product's name.
Joins::List lineVariantProduct() {
    // Hangs on the alias "enti" that Joins::lineItem gives the linked record, so it must follow
    // that join. A variant shares its id with its entities row, which gives "variants.id =
    // enti.id"; the product is then found through variants.product_id.
    return {Join{.kind = JoinKind::left,
                 .joinTbl = u"variants"_s,
                 .mainTbl = u"enti"_s,
                 .cols = {u"variants.id AS variants_id"_s}},
            Join{.kind = JoinKind::left,
                 .joinTbl = u"entities"_s,
                 .alias = u"prod"_s,
                 .mainTbl = u"variants"_s,
                 .cols = {u"prod.name AS prod_name"_s},
                 .colOnMain = u"product_id"_s}};
}

// The shown name: the stored text, else the linked record's name, which for a variant becomes its full name.
std::optional<QString> shownName(const Row& row, const QString& storedLabel,
                                 const std::optional<QString>& shown) {
    // Stored text wins even when the item links to a variant. Without it, a linked "Oak" whose
    // prod_name is "Chair" becomes "Chair [Oak]".
    if (SqlMapExt::strDb(row, storedLabel) || !shown) {
        return shown;
    }
    // NULL when the linked record is no variant or its product no longer exists; the plain name is
    // shown then.
    if (const auto product = SqlMapExt::strDb(row, u"prod_name"_s)) {
        return VariantExt::toFullName(*product, *shown);
    }
    return shown;
}

// A failed query answers with the given text in place of the database's own error. An owner
// without items gives an empty list, not an error.
template <typename T, typename Read>
Res<std::vector<T>> readItems(Database& db, const QString& sql, qint64 ownerId, const QString& failure,
                              Read read) {
    const auto rows = db.query(sql, {ownerId});
    if (rows.isErr()) {
        return resErr(failure);
    }
    std::vector<T> items;
    items.reserve(rows.value()->size());
    for (const Row& row : *rows.value()) {
        items.push_back(read(row));
    }
    return resOk(std::move(items));
}

} // namespace

namespace ItemQueries {

Res<std::vector<LineItemModel>> lineItems(Database& db, qint64 invoiceId) {
    Joins::List joins{Joins::lineItem()};
    const Joins::List variant = lineVariantProduct();
    joins.insert(joins.end(), variant.begin(), variant.end());
    // The columns carry their table's name because the joined tables have columns of the same
    // names, such as name.
    const QString sql =
        Sql(u"line_items"_s)
            .select({.colsNoPrefix = {u"line_items.name AS line_items_name"_s}, .joins = std::move(joins)})
            .where({u"line_items.invoice_id = ?"_s})
            .orderBy(u"line_items.idx"_s)
            .limit(0)
            .build();
    return readItems<LineItemModel>(db, sql, invoiceId, u"Couldn't fetch Line Items from database."_s,
                                    [](const Row& row) {
                                        LineItemModel item = LineItemModel::fromMap(row);
                                        item.name = shownName(row, u"line_items_name"_s, item.name);
                                        return item;
                                    });
}

Res<std::vector<ChargeItemModel>> chargeItems(Database& db, qint64 invoiceId) {
    // Nothing is joined here, so bare column names are unambiguous.
    const QString sql =
        Sql(u"charge_items"_s).select().where({u"invoice_id = ?"_s}).orderBy(u"idx"_s).limit(0).build();
    return readItems<ChargeItemModel>(db, sql, invoiceId, u"Couldn't fetch charge Items from database."_s,
                                      [](const Row& row) { return ChargeItemModel::fromMap(row); });
}

Res<std::vector<MovementItemModel>> movementItems(Database& db, qint64 movementId) {
    // The extras refer to aliases set by movementItem, so they are appended after it.
    Joins::List joins{Joins::movementItem()};
    const Joins::List extras = Joins::movementItemExtras();
    joins.insert(joins.end(), extras.begin(), extras.end());
    const QString sql = Sql(u"movement_items"_s)
                            .select({.colsNoPrefix = {u"movement_items.content AS movement_items_content"_s},
                                     .joins = std::move(joins)})
                            .where({u"movement_items.movement_id = ?"_s})
                            .orderBy(u"movement_items.idx"_s)
                            .limit(0)
                            .build();
    return readItems<MovementItemModel>(
        db, sql, movementId, u"Couldn't fetch items from database."_s, [](const Row& row) {
            MovementItemModel item = MovementItemModel::fromMap(row);
            item.content = shownName(row, u"movement_items_content"_s, item.content);
            return item;
        });
}

} // namespace ItemQueries
