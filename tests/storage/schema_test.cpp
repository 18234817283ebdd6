/*
 * Checks how a company database of version 1 is treated when it is opened: brought to version 2,
 * refused if it is newer, or left as it was when the upgrade fails. Each test gets its own copy of
 * a stored database file in a folder named after the company, which is how openDb finds it. The
 * file is also read through a separate SQLite connection, so the checks don't depend on the code
 * under test.
 */
#include "storage/company_fixture.h"
#include "storage/company_repo.h"
#include "storage/schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// A company folder holding a copy of the version 1 database that this application's first release made.
class SchemaTest : public testing::Test {
protected:
    void SetUp() override {
        // Static, so the number goes on rising across the tests of one run and no two of them
        // share a company folder.
        static int next = 0;
        m_company.name = u"Older Company %1"_s.arg(++next);
        m_folder = test::docsDir() + u'/' + *m_company.name;
        ASSERT_TRUE(QDir().mkpath(m_folder));
        m_path = m_folder + u"/database.db"_s;
        ASSERT_TRUE(QFile::copy(QStringLiteral(MORVANE_TEST_FIXTURES "/company-v1.db"), m_path));
        // A copy takes over the permissions of its source, so a read-only fixture would give a
        // database that can't be upgraded.
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    }
    void TearDown() override {
        // Runs even after a failed ASSERT. The database has to be closed first, since some systems
        // refuse to delete a file that is open.
        if (m_db) {
            m_db->close();
        }
        QDir(m_folder).removeRecursively();
    }

    // Runs the statement on the file through a connection of its own, outside the application.
    QStringList raw(const char* sql) const {
        sqlite3* db = nullptr;
        // Without the CREATE flag a wrong path is an error; with it, SQLite would quietly make an
        // empty database.
        EXPECT_EQ(sqlite3_open_v2(m_path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        QStringList out;
        // SQLite calls the function once per row and passes a null pointer for NULL, which can't
        // be turned into a string and is therefore spelled out. A row of 'e', 3 and NULL becomes
        // "e|3|NULL". Returning anything but 0 would stop the query.
        sqlite3_exec(
            db, sql,
            [](void* rows, int count, char** values, char**) {
                QStringList row;
                for (int i = 0; i < count; ++i) {
                    row << (values[i] ? QString::fromUtf8(values[i]) : u"NULL"_s);
                }
                static_cast<QStringList*>(rows)->push_back(row.join(u'|'));
                return 0;
            },
            &out, nullptr);
        sqlite3_close(db);
        return out;
    }
    QByteArray digest() const {
        QFile file(m_path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    // Every row of the tables an older version knew, in a fixed order.
    static constexpr const char* dump =
        "SELECT 'e', id, created, kind, name, note FROM entities UNION ALL "
        "SELECT 'c', id, curr_mu, curr_sym, legal_name, logo_src FROM company UNION ALL "
        "SELECT 'i', id, price, mu, qty, warn_qty FROM inventory UNION ALL "
        "SELECT 'r', id, vendor_id, kind, NULL, NULL FROM relations UNION ALL "
        "SELECT 'v', id, vendor_id, no, total, addr_bill_id FROM invoices UNION ALL "
        "SELECT 'l', invoice_id, idx, name, price, qty FROM line_items UNION ALL "
        "SELECT 'p', id, invoice_id, method, amt, NULL FROM payments ORDER BY 1, 2, 3";

    CompanyModel m_company;
    QString m_folder;
    QString m_path;
    std::shared_ptr<Database> m_db;
};

} // namespace

TEST_F(SchemaTest, AnOlderCompanyIsBroughtUpToDateOnceAndKeepsEveryRow) {
    ASSERT_EQ(Schema::fileVersion(m_path), 1);
    const QStringList before = raw(dump);
    // Guards the later comparison: two empty dumps would also be equal and prove nothing.
    ASSERT_GE(before.size(), 10);

    Res<std::shared_ptr<Database>> opened = CompanyRepo::openDb(m_company);
    ASSERT_TRUE(opened.hasValue()) << opened.errorText().toStdString();
    m_db = *opened.value();
    // These columns come with the upgrade, so the queries would fail on a version 1 file.
    EXPECT_TRUE(m_db->query(u"SELECT iban, pay_terms, address FROM company"_s).isOk());
    EXPECT_TRUE(m_db->query(u"SELECT tax_no FROM vendors"_s).isOk());
    // Closed before the file is looked at from outside, so that the checks see what was really
    // written to disk.
    m_db->close();
    m_db.reset();

    EXPECT_EQ(raw("PRAGMA user_version"), QStringList{u"2"_s});
    // The dump names only columns that version 1 had, so added columns can't disturb the
    // comparison.
    EXPECT_EQ(raw(dump), before);
    // Upgraded, it holds what a company made today holds, comments and spacing aside.
    Res<std::shared_ptr<Database>> today = Database::openInMemory();
    ASSERT_TRUE(today.isOk());
    ASSERT_TRUE(CompanyRepo::createSchema(**today.value()).isOk());
    // The control case: if a freshly made schema didn't pass, the result for the upgraded file
    // would mean nothing.
    EXPECT_TRUE(Schema::verify(**today.value()).isOk());
    const Res<std::shared_ptr<Database>> upgraded = Database::openDetached(m_path);
    ASSERT_TRUE(upgraded.isOk());
    const ResV same = Schema::verify(**upgraded.value());
    EXPECT_TRUE(same.isOk()) << same.errorText().toStdString();
    (*upgraded.value())->close();
    EXPECT_EQ(raw("PRAGMA integrity_check"), QStringList{u"ok"_s});
    // Opened again, nothing is left to do.
    opened = CompanyRepo::openDb(m_company);
    ASSERT_TRUE(opened.hasValue()) << opened.errorText().toStdString();
    m_db = *opened.value();
    // Adding a column twice is an error in SQLite, so a second run of the step would already have
    // failed the opening.
    EXPECT_EQ(m_db->query(u"SELECT COUNT(*) AS n FROM pragma_table_info('company') WHERE name = 'iban'"_s)
                  .value()
                  ->front()
                  .value(u"n"_s),
              DbValue(qint64{1}));
}

TEST_F(SchemaTest, ADatabaseOfANewerVersionIsRefusedAndLeftUntouched) {
    raw("PRAGMA user_version = 3");
    // Taken after the version was changed, because that change itself alters the file.
    const QByteArray before = digest();
    const Res<std::shared_ptr<Database>> opened = CompanyRepo::openDb(m_company);
    EXPECT_EQ(opened.error(), Schema::newerErr());
    EXPECT_EQ(digest(), before);
    // The digest covers the main file only, so a write-ahead log left beside it has to be ruled
    // out separately.
    EXPECT_FALSE(QFile::exists(m_path + u"-wal"_s));
}

TEST_F(SchemaTest, AFailingStepLeavesTheOlderDatabaseAsItWas) {
    // A column the step adds is there already, so the step fails half-way.
    raw("ALTER TABLE company ADD COLUMN iban TEXT");
    const Res<std::shared_ptr<Database>> opened = CompanyRepo::openDb(m_company);
    EXPECT_TRUE(opened.isErr());
    // The version and the columns have to go back together; a file marked 2 without its columns
    // would never be upgraded again.
    EXPECT_EQ(raw("PRAGMA user_version"), QStringList{u"1"_s});
    EXPECT_TRUE(raw("SELECT name FROM pragma_table_info('company') WHERE name = 'address'").isEmpty());
}
