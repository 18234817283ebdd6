/*
 * Checks the SQL text and the arguments built for the database, without opening one. Sql puts
 * statements together from clauses, Join supplies the join clauses and their columns, and Dto and
 * DtoList pair a statement with its values in placeholder order. InsItems prepares the rows of an
 * owned list by numbering them and later giving them their owner. The expected texts are exact,
 * including line breaks, so a change in layout shows up here as well.
 */
#include "storage/dto.h"
#include "storage/dto_list.h"
#include "storage/ins_items.h"
#include "storage/sql.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// The products list as the list query reads it: the entity row under "prod" and the inventory row.
std::vector<Join> productListJoins() {
    // These columns are written out in full with alias and label, because some are expressions
    // that no automatic prefix could handle. The prefixed and labelled options therefore stay off.
    const Join entity{
        .kind = JoinKind::inner,
        .joinTbl = QStringLiteral("entities"),
        .alias = QStringLiteral("prod"),
        .cols = {QStringLiteral("prod.created AS prod_created"), QStringLiteral("prod.name AS prod_name"),
                 QStringLiteral(
                     "(SELECT EXISTS(SELECT 1 FROM files WHERE entity_id = products.id AND kind IS "
                     "NULL LIMIT 1)) AS has_files"),
                 QStringLiteral("IIF(prod.note IS NULL, NULL, ' ') AS prod_note")},
    };
    // Here both options are on, so a bare name gets qualifier and label: "price" becomes
    // "inve.price AS inve_price". Without labels, the id of this join would collide with the
    // product's own.
    const Join inventory{
        .kind = JoinKind::inner,
        .joinTbl = QStringLiteral("inventory"),
        .alias = QStringLiteral("inve"),
        .cols = {QStringLiteral("id"), QStringLiteral("price"), QStringLiteral("mu"), QStringLiteral("qty"),
                 QStringLiteral("warn_qty")},
        .prefixed = true,
        .labelled = true,
    };
    // The order counts: it sets both the order of the column groups and that of the JOIN lines.
    return {entity, inventory};
}

} // namespace

// Builds a full list query with a name search and a creation-time bound. Its two placeholders have
// to be filled in the order of the conditions: first the search text, then the time.
TEST(Sql, ProductListStatementLineByLine) {
    const QString text =
        Sql(QStringLiteral("products"), QStringLiteral("prod"))
            .select({.cols = {QStringLiteral("id")}, .joins = productListJoins()})
            .whereOrderByCreated({Sql::like(QStringLiteral("prod.name")), QStringLiteral("prod.created < ?")})
            .limit()
            .build();
    // The conditions are joined with AND, the sorting uses the alias and not the table name, and a
    // limit without a number gives 6.
    const QStringList expected = {
        QStringLiteral("SELECT"),
        QStringLiteral("products.id,"),
        QStringLiteral(
            "prod.created AS prod_created, prod.name AS prod_name, (SELECT EXISTS(SELECT 1 FROM files "
            "WHERE entity_id = products.id AND kind IS NULL LIMIT 1)) AS has_files, IIF(prod.note IS "
            "NULL, NULL, ' ') AS prod_note,"),
        QStringLiteral(
            "inve.id AS inve_id, inve.price AS inve_price, inve.mu AS inve_mu, inve.qty AS inve_qty, "
            "inve.warn_qty AS inve_warn_qty"),
        QStringLiteral("FROM products"),
        QStringLiteral("INNER JOIN entities prod ON prod.id = products.id"),
        QStringLiteral("INNER JOIN inventory inve ON inve.id = products.id"),
        QStringLiteral("WHERE prod.name LIKE '%' || ? || '%' AND prod.created < ?"),
        QStringLiteral("ORDER BY prod.created DESC"),
        QStringLiteral("LIMIT 6;"),
    };
    // Split into lines so that a mismatch points to the clause that differs.
    EXPECT_EQ(text.split(QLatin1Char('\n')), expected);
}

TEST(Sql, StatementTexts) {
    // Includes id and kind on purpose, as updates treat both in a special way.
    const QStringList cols = {QStringLiteral("id"), QStringLiteral("kind"), QStringLiteral("name")};
    struct Case {
        const char* what;
        QString built;
        QString expected;
    };
    // In an update the id leaves the SET list and moves to WHERE, so (id, kind, name) needs its
    // values as kind, name, id, and for entities just as name, id. For insertList the number 2 is
    // the count of rows, which repeats the placeholder group. The semicolon follows a LIMIT
    // directly but stands on its own line where a select or update has none.
    const Case cases[] = {
        {"select without joins ignores prefixes",
         Sql(QStringLiteral("boxes")).select().whereId().limit1().build(),
         QStringLiteral("SELECT\n*\nFROM boxes\nWHERE boxes.id = ?\nLIMIT 1;")},
        {"select with expressions and joins",
         Sql(QStringLiteral("invoices"))
             .select({.colsNoPrefix = {QStringLiteral("COUNT(1) AS count")},
                      .joins = {Join{.kind = JoinKind::left,
                                     .joinTbl = QStringLiteral("entities"),
                                     .alias = QStringLiteral("vend"),
                                     .cols = {QStringLiteral("vend.id AS vend_id")},
                                     .colOnMain = QStringLiteral("vendor_id")}}})
             .build(),
         QStringLiteral("SELECT\ninvoices.*,\nCOUNT(1) AS count,\nvend.id AS vend_id\nFROM invoices\n"
                        "LEFT JOIN entities vend ON vend.id = invoices.vendor_id\n;")},
        {"insert", Sql(QStringLiteral("products")).insert(cols).build(),
         QStringLiteral("INSERT INTO products\n(id,kind,name)\nVALUES (?,?,?);")},
        {"insertList", Sql(QStringLiteral("line_items")).insertList(cols, 2).build(),
         QStringLiteral("INSERT INTO line_items\n(id,kind,name)\nVALUES\n(?,?,?),(?,?,?)\n;")},
        {"update keeps kind outside entities", Sql(QStringLiteral("files")).updateWhereId(cols).build(),
         QStringLiteral("UPDATE files SET\nkind = ?,name = ?\nWHERE files.id = ?\n;")},
        {"update of entities never sets kind", Sql(QStringLiteral("entities")).updateWhereId(cols).build(),
         QStringLiteral("UPDATE entities SET\nname = ?\nWHERE entities.id = ?\n;")},
        {"orderByCreated falls back to the table",
         Sql(QStringLiteral("entities")).select().orderByCreated().limit(0).build(),
         QStringLiteral("SELECT\n*\nFROM entities\nORDER BY entities.created DESC\n;")},
        {"orderBy", Sql(QStringLiteral("line_items")).orderBy(QStringLiteral("idx ASC")).limit(25).build(),
         QStringLiteral("ORDER BY idx ASC\nLIMIT 25;")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.built, c.expected) << c.what;
    }
}

// Separates the three ways to set a limit: 0 means no LIMIT clause at all and not zero rows, no
// argument means 6, and limit1 means a single row.
TEST(Sql, LimitRules) {
    EXPECT_EQ(Sql(QStringLiteral("t")).limit(0).build(), QStringLiteral(";"));
    EXPECT_EQ(Sql(QStringLiteral("t")).limit().build(), QStringLiteral("LIMIT 6;"));
    EXPECT_EQ(Sql(QStringLiteral("t")).limit1().build(), QStringLiteral("LIMIT 1;"));
    // A locale with digit grouping must not leak into the statement.
    const QLocale previous;
    // German groups digits with dots, so a number formatted for this locale would read 1.234.567
    // and break the statement.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Sql(QStringLiteral("t")).limit(1234567).build(), QStringLiteral("LIMIT 1234567;"));
    // The default locale belongs to the whole process, so it has to be put back for the tests that
    // follow. The check before it is an EXPECT, which doesn't return early and skip this line.
    QLocale::setDefault(previous);
}

TEST(Join, ClausesAndColumnLists) {
    // With no alias, the table name takes its place both as qualifier and in the label, giving
    // line_items_idx.
    const Join noAlias{.kind = JoinKind::inner,
                       .joinTbl = QStringLiteral("line_items"),
                       .cols = {QStringLiteral("idx")},
                       .colOnJoin = QStringLiteral("invoice_id"),
                       .prefixed = true,
                       .labelled = true};
    // Only the column on the joined side is given, so the main side falls back to id. This is the
    // form for rows that point to their owner.
    EXPECT_EQ(noAlias.getJoinStatement(QStringLiteral("invoices")),
              QStringLiteral("INNER JOIN line_items ON line_items.invoice_id = invoices.id"));
    EXPECT_EQ(noAlias.getColList(), QStringList{QStringLiteral("line_items.idx AS line_items_idx")});

    // The reverse case: the main side has its own column and the joined side falls back to id.
    // Prefixed without labelled adds the qualifier but no AS part.
    const Join otherMain{.kind = JoinKind::left,
                         .joinTbl = QStringLiteral("entities"),
                         .alias = QStringLiteral("vend"),
                         .mainTbl = QStringLiteral("peop_rela"),
                         .cols = {QStringLiteral("id")},
                         .colOnMain = QStringLiteral("vendor_id"),
                         .prefixed = true};
    // The mainTbl of the join wins over the table passed in, so a join can hang on another joined
    // table: the condition names peop_rela although the query is on people.
    EXPECT_EQ(otherMain.getJoinStatement(QStringLiteral("people")),
              QStringLiteral("LEFT JOIN entities vend ON vend.id = peop_rela.vendor_id"));
    EXPECT_EQ(otherMain.getColName(), QStringLiteral("vend.id"));
    EXPECT_EQ(otherMain.getColList(), QStringList{QStringLiteral("vend.id")});
}

// An entity's kind is fixed once the row is written, so an update leaves it out, while other
// tables may change theirs.
TEST(Dto, UpdateOfEntitiesDropsIdAndKindAndEndsWithId) {
    const ColMap map = {{QStringLiteral("id"), qint64{5}},
                        {QStringLiteral("kind"), qint64{2}},
                        {QStringLiteral("name"), QStringLiteral("Chair")},
                        {QStringLiteral("note"), DbValue{}}};
    const Dto entities = Dto::update(5, map, QStringLiteral("entities"));
    EXPECT_EQ(entities.cols(), (QStringList{QStringLiteral("name"), QStringLiteral("note")}));
    // The arguments have to match the placeholders one by one: "Chair" for name, null for note,
    // and 5 for the id in WHERE. The null stays in, because setting a column to NULL is a change
    // and not the same as leaving it out.
    EXPECT_EQ(entities.args(), (std::vector<DbValue>{QStringLiteral("Chair"), DbValue{}, qint64{5}}));
    EXPECT_EQ(entities.sql(),
              QStringLiteral("UPDATE entities SET\nname = ?,note = ?\nWHERE entities.id = ?\n;"));
    EXPECT_FALSE(entities.isEmpty());

    // Only entities keep their kind; other tables update it like any column.
    const Dto files = Dto::update(5, map, QStringLiteral("files"));
    EXPECT_EQ(files.args(), (std::vector<DbValue>{qint64{2}, QStringLiteral("Chair"), DbValue{}, qint64{5}}));

    // A dto counts as empty when no column is left to write. For products that is the id alone,
    // for entities also the id with the kind, and an insert holding only an id is treated the same
    // way.
    EXPECT_TRUE(Dto::update(5, {{QStringLiteral("id"), qint64{5}}}, QStringLiteral("products")).isEmpty());
    EXPECT_TRUE(Dto::update(5, {{QStringLiteral("id"), qint64{5}}, {QStringLiteral("kind"), qint64{1}}},
                            QStringLiteral("entities"))
                    .isEmpty());
    EXPECT_TRUE(Dto::insert({{QStringLiteral("id"), qint64{5}}}, QStringLiteral("products")).isEmpty());
}

// An insert keeps the kind even for entities, since this is the only moment it can be set.
TEST(Dto, InsertArgsFollowTheMap) {
    const Dto dto =
        Dto::insert({{QStringLiteral("kind"), qint64{2}}, {QStringLiteral("name"), QStringLiteral("A")}},
                    QStringLiteral("entities"));
    EXPECT_EQ(dto.sql(), QStringLiteral("INSERT INTO entities\n(kind,name)\nVALUES (?,?);"));
    EXPECT_EQ(dto.args(), (std::vector<DbValue>{qint64{2}, QStringLiteral("A")}));
    // The map has no id, so the dto has none to offer either.
    EXPECT_FALSE(dto.id().has_value());
}

// The callback gets the position, counted from 0, and the arguments run through one whole row
// before the next. Two rows of two columns give four values: 0, a, 1, b.
TEST(DtoList, ArgsRowByRowInColumnOrder) {
    const std::vector<QString> names = {QStringLiteral("a"), QStringLiteral("b")};
    const DtoList list = DtoList::of(QStringLiteral("line_items"), names, [](int pos, const QString& name) {
        return ColMap{{QStringLiteral("idx"), qint64{pos}}, {QStringLiteral("name"), name}};
    });
    EXPECT_EQ(list.sql(), QStringLiteral("INSERT INTO line_items\n(idx,name)\nVALUES\n(?,?),(?,?)\n;"));
    EXPECT_EQ(list.args(),
              (std::vector<DbValue>{qint64{0}, QStringLiteral("a"), qint64{1}, QStringLiteral("b")}));
}

TEST(DtoList, RowsWithDifferentColumnsStayInTheirColumns) {
    // The second row lacks "name" and carries "qty" the first has not: each value keeps its own column.
    const DtoList list(
        QStringLiteral("line_items"),
        {{{QStringLiteral("idx"), qint64{0}}, {QStringLiteral("name"), QStringLiteral("a")}},
         {{QStringLiteral("qty"), QStringLiteral("2.00")}, {QStringLiteral("idx"), qint64{1}}}});
    // One statement has a single column list, so it has to be the union of what the rows bring.
    EXPECT_EQ(list.cols(),
              (QStringList{QStringLiteral("idx"), QStringLiteral("name"), QStringLiteral("qty")}));
    // Each row fills all three columns, with null where it has no value, which makes 2 times 3
    // arguments. Without the fillers the second row would be one value short for each missing
    // column, and its values would slide into the wrong columns.
    EXPECT_EQ(list.args(), (std::vector<DbValue>{qint64{0}, QStringLiteral("a"), DbValue{}, qint64{1},
                                                 DbValue{}, QStringLiteral("2.00")}));
}

namespace {

// A stand-alone item with just what the test watches: idx is written by process itself, ownerId
// only by the callback given to it.
struct Item {
    std::optional<int> idx;
    std::optional<qint64> ownerId;
    QString name;
};

} // namespace

TEST(InsItems, NumbersItemsInListOrderAndSetsOwners) {
    // The starting numbers 7, none and 0 are deliberately useless: the result has to come from the
    // list position alone.
    const std::optional<std::vector<Item>> items =
        std::vector<Item>{{7, std::nullopt, QStringLiteral("a")},
                          {std::nullopt, std::nullopt, QStringLiteral("b")},
                          {0, std::nullopt, QStringLiteral("c")}};
    QStringList seen;
    // The first callback reads idx, which "b" doesn't have at the start, so it relies on the item
    // being numbered before it is called. The second one isn't called yet, as the owner is still
    // unknown.
    auto ins = InsItems<Item>::process(
        items, [&](Item& item) { seen << item.name + QString::number(*item.idx); },
        [](qint64 owner, Item& item) { item.ownerId = owner; }, QStringLiteral("line_items"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("a0"), QStringLiteral("b1"), QStringLiteral("c2")}));
    // A separate step, because the id of a new owner exists only after its own row has been
    // inserted. Until then ownerId stays unset.
    ins.setIds(42);
    ASSERT_TRUE(ins.items().has_value());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ins.items()->at(static_cast<size_t>(i)).idx, i);
        EXPECT_EQ(ins.items()->at(static_cast<size_t>(i)).ownerId, 42);
    }
    EXPECT_EQ(items->front().idx, 7) << "the owner's own list is left as it was";
    EXPECT_EQ(ins.table(), QStringLiteral("line_items"));

    // A list that is nothing has to stay nothing and must not turn into an empty one, since an
    // update reads the first as "keep the rows" and the second as "delete them". Setting the owner
    // must cope with that too.
    auto none = InsItems<Item>::process(
        std::nullopt, {}, [](qint64, Item&) {}, QStringLiteral("line_items"));
    none.setIds(42);
    EXPECT_FALSE(none.items().has_value());
}
