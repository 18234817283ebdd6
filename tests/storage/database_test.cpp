/*
 * Exercises the Database wrapper around SQLite against real files in a temporary folder: opening
 * and creating, sharing of connections, binding of arguments, caching of statements, and running
 * SQL put together by Dto, DtoList and Sql. A test usually gets a shared_ptr from the fixture,
 * changes rows with insert, execute or exec, and reads them back with query. Results arrive
 * wrapped, and value() is meant to be dereferenced after a success. A connection lives as long as
 * its owners, which is why inner blocks drop an owner at a chosen moment.
 */
#include "storage/database.h"
#include "storage/dto.h"
#include "storage/dto_list.h"
#include "storage/sql.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Rows of inventory and products borrow the id of their entities row and vanish with it through
// the cascade. The reference in files has no cascade, so with foreign keys enforced an entity that
// files still point to can't be deleted. line_items refers to nothing and can be filled without an
// entity.
const QString schema = QStringLiteral(
    "CREATE TABLE entities (id INTEGER PRIMARY KEY, kind INTEGER, name TEXT, note TEXT, created INTEGER);"
    "CREATE TABLE inventory (id INTEGER PRIMARY KEY REFERENCES entities(id) ON DELETE CASCADE,"
    " price INTEGER, mu TEXT, qty REAL, warn_qty REAL);"
    "CREATE TABLE products (id INTEGER PRIMARY KEY REFERENCES entities(id) ON DELETE CASCADE);"
    "CREATE TABLE files (id INTEGER PRIMARY KEY, entity_id INTEGER REFERENCES entities(id), kind INTEGER);"
    "CREATE TABLE line_items (id INTEGER PRIMARY KEY, idx INTEGER, name TEXT, qty REAL);");

class DatabaseTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name = QStringLiteral("database.db")) const { return m_dir.filePath(name); }
    // A fatal ASSERT can't be used in a function that returns a value, so a failed open is
    // recorded with EXPECT_TRUE and reported as nullptr. Callers therefore assert the pointer
    // before they use it.
    std::shared_ptr<Database> openWithSchema() {
        auto db = Database::open(path(), schema);
        EXPECT_TRUE(db.isOk()) << db.errorText().toStdString();
        return db.isOk() ? *db.value() : nullptr;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(DatabaseTest, CreationStepRunsOnlyForANewFile) {
    {
        // The block ends the only ownership of this connection. Without it the second open would
        // be handed the connection still in use and prove nothing about an existing file.
        const auto db = openWithSchema();
        ASSERT_TRUE(db);
        ASSERT_TRUE(
            db->insert(QStringLiteral("INSERT INTO entities (name) VALUES (?);"), {QStringLiteral("a")})
                .isOk());
    }
    // The file exists now, so the script (which would fail on existing tables) does not run again.
    const auto again = Database::open(path(), schema);
    ASSERT_TRUE(again.isOk()) << again.errorText().toStdString();
    EXPECT_EQ((*again.value())->query(QStringLiteral("SELECT name FROM entities;")).value()->size(), 1u);
}

TEST_F(DatabaseTest, FailedCreationStepFailsTheOpenAndLeavesNoFile) {
    test::LogCapture log;
    // The first CREATE TABLE succeeds and the second fails on the same name, so the open breaks
    // off half done and has to remove the file it had started.
    const auto db = Database::open(path(), QStringLiteral("CREATE TABLE t (a); CREATE TABLE t (a);"));
    EXPECT_TRUE(db.isErr());
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_FALSE(log.lines().isEmpty());

    const auto custom =
        Database::open(path(), [](Database&) -> ResV { return resErr(QStringLiteral("no script")); });
    EXPECT_EQ(custom.errorText(), QStringLiteral("no script"));
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(DatabaseTest, OneConnectionPerFile) {
    const auto first = Database::open(path(), schema);
    ASSERT_TRUE(first.isOk());
    QDir(m_dir.path()).mkdir(QStringLiteral("sub"));
    // The folder sub must exist for the detour through it to resolve. Both spellings lead to one
    // file, so connections are matched by resolved path rather than by the text passed in. No
    // script is needed for a file that exists.
    const auto second = Database::open(m_dir.path() + QStringLiteral("/sub/../database.db"));
    ASSERT_TRUE(second.isOk());
    EXPECT_EQ(first.value()->get(), second.value()->get());
    EXPECT_EQ((*first.value())->path(), QFileInfo(path()).canonicalFilePath());

    // An explicit close ends the connection for every owner; the next open makes a new one.
    ASSERT_TRUE((*first.value())->close().isOk());
    EXPECT_FALSE((*second.value())->isOpen());
    EXPECT_TRUE((*first.value())->close().isOk()) << "closing twice still succeeds";
    {
        test::LogCapture log;
        EXPECT_TRUE((*second.value())->query(QStringLiteral("SELECT 1;")).isErr());
        EXPECT_TRUE((*second.value())->exec(QStringLiteral("SELECT 1;")).isErr());
    }
    // Once the last owner lets go the connection closes and a later open starts afresh.
    std::weak_ptr<Database> weak;
    {
        // first and second still own the closed object at this point, so open has to notice that
        // it is closed and build another instead of sharing it.
        const auto third = Database::open(path());
        ASSERT_TRUE(third.isOk());
        EXPECT_NE(third.value()->get(), first.value()->get());
        EXPECT_TRUE((*third.value())->isOpen());
        // A weak_ptr watches the object without owning it. It expires at the end of the block only
        // if nothing inside Database keeps a shared_ptr of its own.
        weak = *third.value();
    }
    EXPECT_TRUE(weak.expired());
}

TEST_F(DatabaseTest, ForeignKeysAreOn) {
    const auto db = openWithSchema();
    ASSERT_TRUE(db);
    // SQLite keeps this setting per connection and normally starts with it off, so each open has
    // to switch it on; the REFERENCES clauses would otherwise not be enforced.
    EXPECT_EQ(db->query(QStringLiteral("PRAGMA foreign_keys;"))
                  .value()
                  ->front()
                  .value(QStringLiteral("foreign_keys")),
              DbValue(qint64{1}));
    test::LogCapture log;
    EXPECT_TRUE(db->insert(QStringLiteral("INSERT INTO products (id) VALUES (?);"), {qint64{99}}).isErr());
    ASSERT_FALSE(log.lines().isEmpty());
    EXPECT_TRUE(log.lines().last().contains(QStringLiteral("FOREIGN KEY constraint failed")));

    // Deletions cascade as the schema declares.
    const qint64 id =
        *db->insert(QStringLiteral("INSERT INTO entities (name) VALUES (?);"), {QStringLiteral("a")}).value();
    ASSERT_TRUE(db->insert(QStringLiteral("INSERT INTO products (id) VALUES (?);"), {id}).isOk());
    // The count is 1 although two rows disappear: SQLite counts the row deleted by the statement
    // itself and leaves out those removed by the cascade.
    EXPECT_EQ(db->execute(QStringLiteral("DELETE FROM entities WHERE id = ?;"), {id}).value(), 1);
    EXPECT_TRUE(db->query(QStringLiteral("SELECT * FROM products;")).value()->empty());
}

TEST_F(DatabaseTest, EveryConnectionDistrustsTheSchemaAndNeverWritesItDirectly) {
    const auto shared = openWithSchema();
    ASSERT_TRUE(shared);
    const auto detached = Database::openDetached(path());
    const auto memory = Database::openInMemory();
    ASSERT_TRUE(detached.isOk() && memory.isOk());
    test::LogCapture log;
    for (Database* db : {shared.get(), detached.value()->get(), memory.value()->get()}) {
        SCOPED_TRACE(db->path().toStdString());
        EXPECT_EQ(db->query(QStringLiteral("PRAGMA trusted_schema;"))
                      .value()
                      ->front()
                      .value(QStringLiteral("trusted_schema")),
                  DbValue(qint64{0}));
        // Defensive mode: the schema table cannot be written even with writable_schema.
        ASSERT_TRUE(db->exec(QStringLiteral("PRAGMA writable_schema = ON;")).isOk());
        // The in-memory database was opened without the script, so the error there comes from
        // refusing the statement as such and not from a matching row.
        EXPECT_TRUE(
            db->exec(QStringLiteral("UPDATE sqlite_schema SET sql = 'x' WHERE name = 'entities';")).isErr());
        ASSERT_TRUE(db->exec(QStringLiteral("PRAGMA writable_schema = OFF;")).isOk());
    }
}

TEST_F(DatabaseTest, FilesThatAreNoDatabaseFailCleanly) {
    test::LogCapture log;
    const QByteArray garbage = QByteArray("this is not a database at all").repeated(200);
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(garbage);
    file.close();
    const auto corrupt = Database::open(path(), schema);
    ASSERT_TRUE(corrupt.isErr());
    EXPECT_FALSE(corrupt.errorText().isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage) << "an existing file is never changed by a failed open";
    file.close();

    EXPECT_TRUE(Database::open(m_dir.path()).isErr()) << "a folder";
    EXPECT_TRUE(Database::open(m_dir.filePath(QStringLiteral("missing/database.db"))).isErr());
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("missing"))));
}

TEST_F(DatabaseTest, ValuesRoundTripThroughBoundArguments) {
    const auto db = openWithSchema();
    ASSERT_TRUE(db);
    // The quote would end the literal if this text were pasted into the SQL, and the rest would
    // run as a statement; bound as an argument it is only data. The last two characters check that
    // text outside ASCII survives.
    const QString hostile = QStringLiteral("Robert'); DROP TABLE entities;-- é 中");
    const auto id =
        db->insert(QStringLiteral("INSERT INTO entities (kind, name, note, created) VALUES (?,?,?,?);"),
                   {qint64{3}, hostile, DbValue{}, qint64{1700000000123}});
    ASSERT_TRUE(id.isOk());
    EXPECT_EQ(id.value(), 1);
    // The two literal columns supply a real and a blob, types that this row doesn't hold itself.
    // The blob bytes 68 and 69 are the letters h and i, and query returns them as text.
    const auto rows = db->query(
        QStringLiteral("SELECT id, kind, name, note, created, 1.5 AS real, X'6869' AS blob FROM entities;"));
    ASSERT_TRUE(rows.isOk());
    ASSERT_EQ(rows.value()->size(), 1u);
    const Row& row = rows.value()->front();
    EXPECT_EQ(row.value(QStringLiteral("kind")), DbValue(qint64{3}));
    EXPECT_EQ(row.value(QStringLiteral("name")), DbValue(hostile));
    EXPECT_TRUE(isNull(row.value(QStringLiteral("note"))));
    EXPECT_EQ(row.value(QStringLiteral("created")), DbValue(qint64{1700000000123}));
    EXPECT_EQ(row.value(QStringLiteral("real")), DbValue(1.5));
    EXPECT_EQ(row.value(QStringLiteral("blob")), DbValue(QStringLiteral("hi")));

    // Two-decimal texts go into real columns and come back as reals.
    ASSERT_TRUE(
        db->insert(QStringLiteral("INSERT INTO line_items (qty) VALUES (?);"), {QStringLiteral("2.01")})
            .isOk());
    EXPECT_EQ(db->query(QStringLiteral("SELECT qty FROM line_items;"))
                  .value()
                  ->front()
                  .value(QStringLiteral("qty")),
              DbValue(2.01));
}

TEST_F(DatabaseTest, MalformedCallsFailWithoutRunning) {
    const auto db = openWithSchema();
    ASSERT_TRUE(db);
    test::LogCapture log;
    const QString insert = QStringLiteral("INSERT INTO entities (name) VALUES (?);");
    EXPECT_TRUE(db->insert(insert, {}).isErr()) << "too few arguments";
    EXPECT_TRUE(db->insert(insert, {QStringLiteral("a"), QStringLiteral("b")}).isErr())
        << "too many arguments";
    // QChar() is the character zero. QString can carry it in mid-text because it stores a length,
    // whereas C code that stops at the zero would see just Acme. The call is refused with an
    // error, not cut short.
    EXPECT_EQ(db->insert(insert, {QStringLiteral("Acme") + QChar() + QStringLiteral("hidden")}).error(),
              QStringLiteral("Texts can't hold a NUL character."));
    EXPECT_TRUE(db->query(QStringLiteral("SELECT 1; DELETE FROM entities;")).isErr()) << "a second statement";
    EXPECT_TRUE(db->query(QStringLiteral("SELEC 1;")).isErr());
    EXPECT_EQ(db->query(QStringLiteral("SELECT COUNT(*) AS n FROM entities;"))
                  .value()
                  ->front()
                  .value(QStringLiteral("n")),
              DbValue(qint64{0}));
    EXPECT_GE(log.lines().size(), 4);
}

TEST_F(DatabaseTest, CachedStatementsSurviveEvictionAndSchemaChanges) {
    const auto db = openWithSchema();
    ASSERT_TRUE(db);
    for (int round = 0; round < 2; ++round) {
        for (qint64 i = 0; i < 100; ++i) {
            // The number is put into the SQL text itself, so the loop uses 100 different
            // statements, and the second round asks for each again after many others. With i at 99
            // the text is SELECT ? + 99 AS v, and the bound 1 makes 100.
            const auto rows = db->query(QStringLiteral("SELECT ? + %1 AS v;").arg(i), {qint64{1}});
            ASSERT_TRUE(rows.isOk());
            EXPECT_EQ(rows.value()->front().value(QStringLiteral("v")), DbValue(i + 1));
        }
    }
    const QString select = QStringLiteral("SELECT * FROM files;");
    // The same text runs before and after the ALTER TABLE: a prepared statement kept with its old
    // column list would lack extra, although SELECT * now includes it.
    ASSERT_TRUE(db->query(select).isOk());
    ASSERT_TRUE(db->exec(QStringLiteral("ALTER TABLE files ADD COLUMN extra TEXT;")).isOk());
    ASSERT_TRUE(
        db->insert(QStringLiteral("INSERT INTO files (extra) VALUES (?);"), {QStringLiteral("x")}).isOk());
    EXPECT_EQ(db->query(select).value()->front().value(QStringLiteral("extra")),
              DbValue(QStringLiteral("x")));
}

TEST_F(DatabaseTest, BuiltStatementsRunAsBuilt) {
    const auto db = openWithSchema();
    ASSERT_TRUE(db);
    const Dto entity = Dto::insert({{QStringLiteral("kind"), qint64{2}},
                                    {QStringLiteral("name"), QStringLiteral("Chair")},
                                    {QStringLiteral("created"), qint64{1000}}},
                                   QStringLiteral("entities"));
    const qint64 id = *db->insert(entity.sql(), entity.args()).value();
    ASSERT_TRUE(db->insert(QStringLiteral("INSERT INTO products (id) VALUES (?);"), {id}).isOk());
    const Dto inventory =
        Dto::insert({{QStringLiteral("id"), id}, {QStringLiteral("qty"), QStringLiteral("3.50")}},
                    QStringLiteral("inventory"));
    ASSERT_TRUE(db->insert(inventory.sql(), inventory.args()).isOk());

    // The update binds its values in the order of its "?" marks, the id last; the kind stays.
    const Dto update = Dto::update(id,
                                   {{QStringLiteral("id"), id},
                                    {QStringLiteral("kind"), qint64{7}},
                                    {QStringLiteral("name"), QStringLiteral("Table")},
                                    {QStringLiteral("note"), QStringLiteral("oak")}},
                                   QStringLiteral("entities"));
    EXPECT_EQ(db->execute(update.sql(), update.args()).value(), 1);

    // The two rows name different columns. The statement has to cover idx, name and qty for both,
    // and a value that a row lacks is stored as NULL; one call then reports 2 inserted rows.
    const DtoList items(
        QStringLiteral("line_items"),
        {{{QStringLiteral("idx"), qint64{0}}, {QStringLiteral("name"), QStringLiteral("a")}},
         {{QStringLiteral("idx"), qint64{1}}, {QStringLiteral("qty"), QStringLiteral("2.00")}}});
    EXPECT_EQ(db->execute(items.sql(), items.args()).value(), 2);
    const auto itemRows = db->query(QStringLiteral("SELECT idx, name, qty FROM line_items ORDER BY idx;"));
    ASSERT_EQ(itemRows.value()->size(), 2u);
    EXPECT_EQ(itemRows.value()->at(0).value(QStringLiteral("name")), DbValue(QStringLiteral("a")));
    EXPECT_TRUE(isNull(itemRows.value()->at(0).value(QStringLiteral("qty"))));
    EXPECT_TRUE(isNull(itemRows.value()->at(1).value(QStringLiteral("name"))));
    EXPECT_EQ(itemRows.value()->at(1).value(QStringLiteral("qty")), DbValue(2.0));

    const Join entityJoin{.kind = JoinKind::inner,
                          .joinTbl = QStringLiteral("entities"),
                          .alias = QStringLiteral("prod"),
                          .cols = {QStringLiteral("prod.name AS prod_name"),
                                   QStringLiteral("prod.kind AS prod_kind"),
                                   QStringLiteral("IIF(prod.note IS NULL, NULL, ' ') AS prod_note")}};
    // The entity join spells out alias and label itself, while this one leaves both to the flags:
    // the plain names id and qty come back as inve_id and inve_qty.
    const Join inventoryJoin{.kind = JoinKind::inner,
                             .joinTbl = QStringLiteral("inventory"),
                             .alias = QStringLiteral("inve"),
                             .cols = {QStringLiteral("id"), QStringLiteral("qty")},
                             .prefixed = true,
                             .labelled = true};
    const QString list = Sql(QStringLiteral("products"), QStringLiteral("prod"))
                             .select({.cols = {QStringLiteral("id")}, .joins = {entityJoin, inventoryJoin}})
                             .whereOrderByCreated({Sql::like(QStringLiteral("prod.name"))})
                             .limit()
                             .build();
    // The argument has no wildcards and is in capitals, yet it finds Table: the built SQL has to
    // supply the wildcards, and SQLite's LIKE ignores case for ASCII letters.
    const auto rows = db->query(list, {QStringLiteral("ABL")});
    ASSERT_TRUE(rows.isOk()) << rows.errorText().toStdString();
    ASSERT_EQ(rows.value()->size(), 1u);
    const Row& row = rows.value()->front();
    EXPECT_EQ(row.value(QStringLiteral("id")), DbValue(id));
    EXPECT_EQ(row.value(QStringLiteral("prod_name")), DbValue(QStringLiteral("Table")));
    // The kind is still the 2 from the insert, so the 7 handed to Dto::update was left out.
    EXPECT_EQ(row.value(QStringLiteral("prod_kind")), DbValue(qint64{2}));
    // The note itself is oak. The IIF reduces it to one blank, so a list can tell that there is a
    // note without returning its text.
    EXPECT_EQ(row.value(QStringLiteral("prod_note")), DbValue(QStringLiteral(" ")));
    EXPECT_EQ(row.value(QStringLiteral("inve_id")), DbValue(id));
    EXPECT_EQ(row.value(QStringLiteral("inve_qty")), DbValue(3.5));
    EXPECT_TRUE(db->query(list, {QStringLiteral("chair")}).value()->empty());
}
