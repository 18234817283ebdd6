/*
 * Runs txnRes and Transaction against a real SQLite file and checks the result, the rows left
 * behind and whether a transaction is still open. The fixture gives each test a fresh file with
 * two tables, and its helpers insert parents and count rows. Failures are brought about by an
 * error result, an exception, a deferred foreign key, a nested BEGIN, a page limit and a lock held
 * by a second connection. The last test follows work queued with afterCommit through commit,
 * rollback and close.
 */
#include "storage/transaction.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdexcept>

namespace {

// A parent and a child whose reference is checked only at COMMIT, so a transaction can be made to fail there.
class TxnTest : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests use m_db without
    // checking it.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        auto opened =
            Database::open(m_dir.filePath(QStringLiteral("database.db")),
                           QStringLiteral("CREATE TABLE parents (id INTEGER PRIMARY KEY, name TEXT);"
                                          "CREATE TABLE children (id INTEGER PRIMARY KEY, parent_id INTEGER"
                                          " REFERENCES parents(id) DEFERRABLE INITIALLY DEFERRED);"));
        ASSERT_TRUE(opened.isOk()) << opened.errorText().toStdString();
        m_db = *opened.value();
    }

    ResV addParent(const QString& name) {
        return m_db->insert(QStringLiteral("INSERT INTO parents (name) VALUES (?);"), {name}).up([](qint64) {
            return Unit{};
        });
    }
    qint64 count(const QString& table) {
        // COUNT(*) gives one row even for an empty table, so front() has a row to read. The table
        // name is joined in because SQL can't bind an identifier as a parameter.
        return std::get<qint64>(
            m_db->query(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table + QLatin1Char(';'))
                .value()
                ->front()
                .value(QStringLiteral("n")));
    }

    // Declared before m_db and so destroyed after it: the fixture lets go of the database before
    // its folder is deleted.
    QTemporaryDir m_dir;
    std::shared_ptr<Database> m_db;
};

} // namespace

TEST_F(TxnTest, SuccessCommitsAndKeepsTheValue) {
    const Res<int> res = txnRes(*m_db, [&]() -> Res<int> {
        if (addParent(QStringLiteral("a")).isErr() || addParent(QStringLiteral("b")).isErr()) {
            return resErr(QStringLiteral("insert failed"));
        }
        return resOk(7);
    });
    EXPECT_EQ(res.value(), 7);
    EXPECT_EQ(count(QStringLiteral("parents")), 2);
    EXPECT_FALSE(m_db->inTransaction());
}

TEST_F(TxnTest, FailuresRollBack) {
    // Saved ahead of the cases as a baseline: after each rollback the count must be back at 1,
    // while 2 would mean that "gone" was kept.
    ASSERT_TRUE(addParent(QStringLiteral("kept")).isOk());
    test::LogCapture log;
    struct Case {
        const char* what;
        std::function<ResV()> fn;
        QString message;
    };
    const Case cases[] = {
        {"the function's own failure comes back unchanged",
         [&]() -> ResV {
             EXPECT_TRUE(addParent(QStringLiteral("gone")).isOk());
             return resErr(QStringLiteral("Couldn't add item to database."));
         },
         QStringLiteral("Couldn't add item to database.")},
        {"an exception becomes the transaction error",
         [&]() -> ResV {
             EXPECT_TRUE(addParent(QStringLiteral("gone")).isOk());
             throw std::runtime_error("boom");
         },
         QStringLiteral("Databse transaction error.")},
        {"a COMMIT refused by a deferred foreign key is a failure, never a success",
         [&]() -> ResV {
             EXPECT_TRUE(addParent(QStringLiteral("gone")).isOk());
             // No parent has the id 999, but the deferred reference lets the insert pass, so the
             // error first shows at COMMIT.
             return m_db
                 ->insert(QStringLiteral("INSERT INTO children (parent_id) VALUES (?);"), {qint64{999}})
                 .up([](qint64) { return Unit{}; });
         },
         QStringLiteral("Databse transaction error.")},
    };
    for (const Case& c : cases) {
        const ResV res = txnRes(*m_db, c.fn);
        EXPECT_EQ(res.error(), c.message) << c.what;
        EXPECT_EQ(count(QStringLiteral("parents")), 1) << c.what;
        EXPECT_EQ(count(QStringLiteral("children")), 0) << c.what;
        // SQLite keeps the transaction open when a deferred key refuses COMMIT, so this needs a
        // ROLLBACK after the refusal.
        EXPECT_FALSE(m_db->inTransaction()) << c.what;
    }
    EXPECT_TRUE(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("boom")));
    EXPECT_TRUE(
        log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("FOREIGN KEY constraint failed")));
    // The connection is usable afterwards.
    EXPECT_TRUE(txnRes(*m_db, [&] { return addParent(QStringLiteral("next")); }).isOk());
    EXPECT_EQ(count(QStringLiteral("parents")), 2);
}

TEST_F(TxnTest, ABeginThatFailsIsAFailure) {
    test::LogCapture log;
    bool ran = false;
    const ResV outer = txnRes(*m_db, [&]() -> ResV {
        EXPECT_TRUE(addParent(QStringLiteral("outer")).isOk());
        // SQLite refuses a BEGIN inside a transaction, so the inner call fails before its function
        // runs and `ran` stays false.
        const ResV inner = txnRes(*m_db, [&] {
            ran = true;
            return resOk();
        });
        EXPECT_EQ(inner.error(), QStringLiteral("Databse transaction error."));
        // The failed inner BEGIN must not have ended the outer transaction.
        EXPECT_TRUE(m_db->inTransaction());
        // The inner error isn't passed on, so the outer transaction commits and its row is the 1
        // counted below.
        return resOk();
    });
    EXPECT_TRUE(outer.isOk());
    EXPECT_FALSE(ran);
    EXPECT_EQ(count(QStringLiteral("parents")), 1);

    ASSERT_TRUE(m_db->close().isOk());
    EXPECT_EQ(txnRes(*m_db, [] { return resOk(); }).error(), QStringLiteral("Databse transaction error."));
}

TEST_F(TxnTest, AFullDiskOrACompanyHeldByAnotherProgramSaysSo) {
    test::LogCapture log;
    // A name of 100000 characters fills about 25 pages at SQLite's default of 4096 bytes, far over
    // the limit of 4 set below.
    const auto addBig = [&]() -> ResV {
        if (addParent(QString(100000, QLatin1Char('x'))).isErr()) {
            return resErr(QStringLiteral("Couldn't add item to database."));
        }
        return resOk();
    };
    // The file may not grow: SQLite answers as it does on a full disk.
    ASSERT_TRUE(m_db->exec(QStringLiteral("PRAGMA max_page_count = 4;")).isOk());
    // addBig's own text comes first; the sentence about the disk isn't in its error, so txnRes has
    // to add it.
    EXPECT_EQ(txnRes(*m_db, addBig).error(),
              QStringLiteral("Couldn't add item to database. The disk is full: free some space on it and try "
                             "again."));
    ASSERT_TRUE(m_db->exec(QStringLiteral("PRAGMA max_page_count = 1073741823;")).isOk());
    EXPECT_TRUE(txnRes(*m_db, addBig).isOk()) << "saved once there is room";

    // Another program holds the write lock for longer than a save waits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(m_dir.filePath(QStringLiteral("database.db")).toUtf8().constData(), &other),
              SQLITE_OK);
    // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first write
    // and block nobody.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(
        txnRes(*m_db, addBig).error(),
        QStringLiteral("Databse transaction error. Another program is using the company: close it and try "
                       "again."));
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // With the lock gone, an ordinary refusal must come back without a hint left over from the
    // failures before.
    EXPECT_EQ(txnRes(*m_db, []() -> ResV { return resErr(QStringLiteral("refused")); }).error(),
              QStringLiteral("refused"));
}

TEST_F(TxnTest, TransactionRollsBackUnlessCommitted) {
    {
        // No commit() before the scope ends, so the destructor has to roll back.
        Transaction txn(*m_db);
        ASSERT_TRUE(txn.begin().isOk());
        ASSERT_TRUE(addParent(QStringLiteral("dropped")).isOk());
    }
    EXPECT_EQ(count(QStringLiteral("parents")), 0);
    EXPECT_FALSE(m_db->inTransaction());
    {
        Transaction txn(*m_db);
        ASSERT_TRUE(txn.begin().isOk());
        ASSERT_TRUE(addParent(QStringLiteral("kept")).isOk());
        ASSERT_TRUE(txn.commit().isOk());
    }
    // Counted after the scope, so destroying a committed Transaction must not undo it.
    EXPECT_EQ(count(QStringLiteral("parents")), 1);
}

TEST_F(TxnTest, AfterCommitWorkRunsOnlyOnceCommitted) {
    QStringList ran;
    // Outside a transaction the work runs at once.
    m_db->afterCommit([&] { ran << QStringLiteral("now"); });
    EXPECT_EQ(ran, QStringList{QStringLiteral("now")});
    ran.clear();

    const ResV committed = txnRes(*m_db, [&]() -> ResV {
        m_db->afterCommit([&] { ran << QStringLiteral("first"); });
        m_db->afterCommit([&] {
            // Committed by now: the rows are there, and work queued here runs at once.
            ran << QStringLiteral("second:%1").arg(count(QStringLiteral("parents")));
            m_db->afterCommit([&] { ran << QStringLiteral("nested"); });
        });
        EXPECT_TRUE(ran.isEmpty());
        return addParent(QStringLiteral("a"));
    });
    ASSERT_TRUE(committed.isOk());
    // Work runs in the order queued; the 1 in "second:1" is the row "a", already counted.
    EXPECT_EQ(ran,
              (QStringList{QStringLiteral("first"), QStringLiteral("second:1"), QStringLiteral("nested")}));
    ran.clear();

    test::LogCapture log;
    // Three ways into a rollback: an error result, an exception and a refused COMMIT. Each queues
    // its work first, under its own name, so a leak shows in the message below.
    const std::function<ResV()> rollbacks[] = {
        [&]() -> ResV {
            m_db->afterCommit([&] { ran << QStringLiteral("failed"); });
            return resErr(QStringLiteral("Couldn't delete item from database."));
        },
        [&]() -> ResV {
            m_db->afterCommit([&] { ran << QStringLiteral("threw"); });
            throw std::runtime_error("boom");
        },
        [&]() -> ResV {
            m_db->afterCommit([&] { ran << QStringLiteral("commit refused"); });
            return m_db->insert(QStringLiteral("INSERT INTO children (parent_id) VALUES (?);"), {qint64{999}})
                .up([](qint64) { return Unit{}; });
        },
    };
    for (const auto& fn : rollbacks) {
        EXPECT_TRUE(txnRes(*m_db, fn).isErr());
    }
    // Nothing dropped by a rollback comes back with the next commit.
    ASSERT_TRUE(txnRes(*m_db, [&] { return addParent(QStringLiteral("b")); }).isOk());
    EXPECT_TRUE(ran.isEmpty()) << ran.join(QLatin1Char(',')).toStdString();

    {
        Transaction txn(*m_db);
        ASSERT_TRUE(txn.begin().isOk());
        // Closing with the transaction open must drop the queued work as well, and the destructor
        // that follows must not run it.
        m_db->afterCommit([&] { ran << QStringLiteral("closed"); });
        ASSERT_TRUE(m_db->close().isOk());
    }
    EXPECT_TRUE(ran.isEmpty());
}
