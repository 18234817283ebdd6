/*
 * Backs up a company folder to a zip archive, restores it under another name and compares the two.
 * One pair of helpers turns a database and a folder into comparable values; others build archives
 * entry by entry and databases changed by raw SQL, for input that the backup writer itself isn't
 * asked to make. Each test puts its archive at one shared path, restores to the folder "Restored"
 * among the companies, and then checks either the rows and files of the copy, or the exact error
 * and that the companies' folder lists the same names as before. Because path and target are
 * shared, a successful restore has to be cleared away before the next one.
 */
#include "company_fixture.h"
#include "model/product_model.h"
#include "model/vendor_model.h"
#include "storage/company_backup.h"
#include "storage/entity_repo.h"
#include "storage/file_repo.h"
#include "storage/schema.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <map>
#include <sqlite3.h>
#include <sys/stat.h>
#include <zip.h>

namespace {

using test::docsDir;
using test::writeFile;

// Every row of every table, as text, in row order.
QStringList dump(Database& db) {
    QStringList out;
    // Sorting by name makes the result independent of the order in which the tables were created.
    // Names starting with sqlite_ belong to SQLite's own bookkeeping, not to the company's data.
    const auto tables = db.query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name;"));
    EXPECT_TRUE(tables.isOk());
    // A failed query is recorded by the expectation above, and value_or then supplies an empty
    // list, so the loop runs zero times instead of reaching into a missing value.
    for (const Row& table : tables.value().value_or(std::vector<Row>{})) {
        const QString name = std::get<QString>(table.value(QStringLiteral("name")));
        // Ordering by rowid works for ordinary tables only: a table declared WITHOUT ROWID would
        // make this query fail and the expectation below name it.
        const auto rows =
            db.query(QStringLiteral("SELECT * FROM \"") + name + QStringLiteral("\" ORDER BY rowid;"));
        EXPECT_TRUE(rows.isOk()) << name.toStdString();
        for (const Row& row : rows.value().value_or(std::vector<Row>{})) {
            // Labels are sorted so that two tables with the same columns in a different order give
            // the same text. A row of table t with columns b = 2 and a = 1 becomes "t|a=1|b=2".
            QStringList labels = row.labels();
            labels.sort();
            QStringList cells{name};
            for (const QString& label : labels) {
                cells << label + QLatin1Char('=') + dbValueText(row.value(label));
            }
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

// The folder's files and folders but the live database files, with a digest of each file.
std::map<QString, QByteArray> tree(const QString& folder) {
    std::map<QString, QByteArray> out;
    // Without the FollowSymlinks flag the iterator reports a link to a folder but doesn't descend
    // into it, so the link to /etc made by backUp() adds one entry and not the contents of /etc.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        // The prefix also covers the -wal and -shm files that SQLite keeps beside an open
        // database; their bytes may differ while the rows are equal, which is why rows are
        // compared through dump() instead. Paths are relative to the folder, so only names at its
        // top are skipped: "Files/database.db" would still be listed.
        if (relative.startsWith(QStringLiteral("database.db")) ||
            relative.startsWith(QStringLiteral(".morvane"))) {
            continue;
        }
        QFile file(path);
        // Folders get a fixed marker so that an empty one still counts in a comparison. A file
        // that can't be opened gets the marker too; it can't be mistaken for a digest, which is 32
        // bytes long.
        out[relative] = it.fileInfo().isFile() && file.open(QIODevice::ReadOnly)
                            ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                            : QByteArray("folder");
    }
    return out;
}

// Names at the top of the companies' folder, hidden ones included, so that a staging folder left
// behind by a refused restore shows up. The fixed order lets two listings be compared as text.
QStringList docsListing() {
    return QDir(docsDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// An archive written entry by entry: name, bytes, and for a link its target.
struct Crafted {
    QString name;
    QByteArray bytes;
    bool link = false;
};

// Uses libzip directly, so entries can carry names and types of the test's choosing, such as
// "../evil". A failed ASSERT returns from this function only; the calling test is marked as failed
// but goes on.
void craft(const QString& path, const std::vector<Crafted>& entries) {
    int code = 0;
    // ZIP_TRUNCATE drops the entries of an archive already at this path, which matters because the
    // table-driven tests write every case to the same one.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    // With 0 as its last argument zip_source_buffer neither copies nor frees the bytes, and libzip
    // reads them only in zip_close. They must therefore live until then. When the vector grows its
    // QByteArrays move, but the heap data they point to stays where it is.
    std::vector<QByteArray> keep;
    for (const Crafted& entry : entries) {
        keep.push_back(entry.bytes);
        zip_source_t* source =
            zip_source_buffer(zip, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        const zip_int64_t index =
            zip_file_add(zip, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << entry.name.toStdString();
        if (entry.link) {
            // For entries marked as made on Unix, the upper 16 bits of the external attributes
            // hold the file mode. S_IFLNK | 0777 is 0xA1FF, so the value stored is 0xA1FF0000 and
            // the entry reads as a symbolic link whose content is its target.
            zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
        }
    }
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

// The default application version is the one quoted in the expected "newer version" messages, so
// changing it means changing those too. Format 1 is the one the restoring cases use; 2 stands for
// a later format.
QByteArray manifest(int version, const QString& appVersion = QStringLiteral("9.0.0")) {
    QJsonObject object{{QStringLiteral("format"), QStringLiteral("morvane-backup")},
                       {QStringLiteral("formatVersion"), version},
                       {QStringLiteral("appVersion"), appVersion},
                       {QStringLiteral("company"), QStringLiteral("Crafted")}};
    return QJsonDocument(object).toJson();
}

// Where a hostile database of a test starts from.
enum class Start { company, firstRelease, empty };

// The bytes of a database file that starts as `start` (the open company's database copied, the first
// release's database, or nothing) and then had the statements run on it by a program other than Morvane.
QByteArray databaseBytes(Database& company, Start start, const QString& sql) {
    // The folder is deleted when the function returns, so the result has to be the file's bytes
    // and not its path.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hostile.db"));
    if (start == Start::company) {
        // VACUUM INTO writes a consistent copy while the company stays open, and the statements
        // then run on the copy alone. It needs a target that doesn't exist yet or is empty, which
        // the new temporary folder provides.
        EXPECT_TRUE(company.exec(QStringLiteral("VACUUM INTO '") + path + QStringLiteral("';")).isOk());
    } else if (start == Start::firstRelease) {
        EXPECT_TRUE(QFile::copy(QStringLiteral(MORVANE_TEST_FIXTURES "/company-v1.db"), path));
        // QFile::copy carries the permissions of the source over, so a fixture checked out
        // read-only would otherwise refuse the statements below.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    sqlite3* db = nullptr;
    // For Start::empty there is no file yet, and sqlite3_open makes a new database at the path.
    EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    // sqlite3_exec runs all statements in the string one after another and stops at the first
    // error. An empty string succeeds and leaves the database as it was, which the unchanged cases
    // rely on.
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    // Closed before the file is read: if the database is in WAL mode, closing the last connection
    // moves the log into the main file, and only the main file's bytes are returned.
    sqlite3_close(db);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

class CompanyBackupTest : public test::CompanyTest {
protected:
    // Lies beside the companies' folder, not in it, so writing an archive doesn't change
    // docsListing().
    QString archive() const { return QFileInfo(docsDir()).path() + QStringLiteral("/backup.zip"); }
    // Restoring needs this folder not to exist yet. The tests open the copy through
    // CompanyRepo::openDb under the same name, so the folder name and the model's name must stay
    // equal.
    QString target(const QString& name) const { return docsDir() + QLatin1Char('/') + name; }

    // Also runs after a failed assertion, so a copy left by one test can't make the next restore
    // fail with "already exists". Both removals do no harm when there is nothing to remove.
    void TearDown() override {
        QDir(target(QStringLiteral("Restored"))).removeRecursively();
        QFile::remove(archive());
        test::CompanyTest::TearDown();
    }

    // A backup of the open company with a vendor, attachments, an empty folder and a link out of the folder.
    void backUp() {
        VendorModel vendor;
        vendor.name = QStringLiteral("Ørsted & Co");
        ASSERT_TRUE(EntityRepo::addTxn(db(), vendor).isOk());
        writeFile(companyDir() + QStringLiteral("/Files/1/notes.txt"), QByteArray(5000, 'n'));
        writeFile(companyDir() + QStringLiteral("/Files/1/photo.jpg"), QByteArray("\xFF\xD8\xFF jpeg"));
        // Only "/" separates folders: these characters are part of a name here.
        writeFile(companyDir() + QStringLiteral("/Files/1/odd\\name: 2.txt"), QByteArray("odd"));
        // No file's path implies this folder, so it comes back only if the backup records folders
        // themselves.
        QDir().mkpath(companyDir() + QStringLiteral("/Files/Empty"));
        QFile::link(QStringLiteral("/etc"), companyDir() + QStringLiteral("/Files/outside"));
        // The database is still open here, so the backup is made from a company in use.
        const ResV written = CompanyBackup::write(companyDir(), *m_current.m_company.name, archive());
        ASSERT_TRUE(written.isOk()) << written.errorText().toStdString();
    }
};

TEST_F(CompanyBackupTest, AnOpenCompanyRestoresUnderANewNameWithTheSameRowsAndFiles) {
    backUp();
    // Taken after the backup and before the next write, so it is the state the archive should
    // hold.
    const QString backedUp = dump(db()).join(QLatin1Char('\n'));
    // Written after the copy was made: not in the backup.
    VendorModel later;
    later.name = QStringLiteral("Later");
    ASSERT_TRUE(EntityRepo::addTxn(db(), later).isOk());

    const Res<BackupInfo> info = CompanyBackup::read(archive());
    ASSERT_TRUE(info.isOk()) << info.errorText().toStdString();
    EXPECT_EQ(info.value()->company, *m_current.m_company.name);
    EXPECT_EQ(info.value()->formatVersion, CompanyBackup::formatVersion);
    EXPECT_EQ(info.value()->appVersion, QStringLiteral(MORVANE_VERSION));

    const Res<QStringList> restored = CompanyBackup::restore(archive(), target(QStringLiteral("Restored")));
    ASSERT_TRUE(restored.isOk()) << restored.errorText().toStdString();
    CompanyModel copy;
    copy.name = QStringLiteral("Restored");
    const auto opened = CompanyRepo::openDb(copy);
    ASSERT_TRUE(opened.isOk()) << opened.errorText().toStdString();
    // The first * reaches the pointer held by the result, the second the database. The rows are
    // read after openDb, so this also requires that opening the copy leaves its rows unchanged.
    EXPECT_EQ(dump(**opened.value()).join(QLatin1Char('\n')).toStdString(), backedUp.toStdString());
    (*opened.value())->close();

    std::map<QString, QByteArray> expected = tree(companyDir());
    // The tree of the source lists the link, but the backup is expected to leave it out, so it is
    // dropped before the comparison.
    expected.erase(QStringLiteral("Files/outside"));
    EXPECT_EQ(tree(target(QStringLiteral("Restored"))), expected);
    // The equality above would also hold if both sides lacked these entries; these checks make
    // sure that they were there to be compared.
    EXPECT_TRUE(expected.count(QStringLiteral("Files/Empty")));
    EXPECT_TRUE(expected.count(QStringLiteral("Files/1/odd\\name: 2.txt")));
    EXPECT_TRUE(expected.count(QStringLiteral("Templates/invoice.typ")));
    // The staging folder went into place; no leftovers beside it.
    for (const QString& name : docsListing()) {
        EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();
    }
}

TEST_F(CompanyBackupTest, RefusesUnsafeDamagedAndForeignArchivesWritingNothing) {
    backUp();
    QFile whole(archive());
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // Half of this archive serves as the truncated case. A zip keeps its central directory at the
    // end, so the first half alone can't be opened as an archive.
    const QByteArray good = whole.readAll();
    whole.close();
    const QString outside = QFileInfo(docsDir()).path();
    const QString unsafe = QStringLiteral("The backup holds an entry that can't be restored safely: \"%1\".");
    const QString notBackup = QStringLiteral("This file is not a Morvane backup.");

    struct Case {
        const char* what;
        std::vector<Crafted> entries; // empty: the raw bytes instead
        QByteArray raw;
        QString message;
    };
    // Each unsafe entry follows a valid manifest, so a good start doesn't excuse what comes later.
    // A missing manifest, a missing database and an unreadable zip share one message. The newer
    // format quotes the application version from the manifest, and a very long one is cut off with
    // an ellipsis, so that a crafted manifest can't flood the message.
    const std::vector<Case> cases = {
        {"parent folder",
         {{QStringLiteral("morvane-backup.json"), manifest(1)}, {QStringLiteral("../evil"), "x"}},
         {},
         unsafe.arg(QStringLiteral("../evil"))},
        {"inner parent",
         {{QStringLiteral("morvane-backup.json"), manifest(1)}, {QStringLiteral("Files/../../evil"), "x"}},
         {},
         unsafe.arg(QStringLiteral("Files/../../evil"))},
        {"absolute",
         {{QStringLiteral("morvane-backup.json"), manifest(1)}, {outside + QStringLiteral("/evil"), "x"}},
         {},
         unsafe.arg(outside + QStringLiteral("/evil"))},
        {"link",
         {{QStringLiteral("morvane-backup.json"), manifest(1)}, {QStringLiteral("Files/evil"), "/etc", true}},
         {},
         unsafe.arg(QStringLiteral("Files/evil"))},
        {"no manifest", {{QStringLiteral("database.db"), "x"}}, {}, notBackup},
        {"newer format",
         {{QStringLiteral("morvane-backup.json"), manifest(2)}},
         {},
         QStringLiteral(
             "This backup was made by a newer version of Morvane (9.0.0). Update Morvane to restore it.")},
        {"newer format with a version of 5,000 characters",
         {{QStringLiteral("morvane-backup.json"), manifest(2, QString(5000, QLatin1Char('9')))}},
         {},
         QStringLiteral("This backup was made by a newer version of Morvane (99999999999999999999…). Update "
                        "Morvane to restore it.")},
        {"no database", {{QStringLiteral("morvane-backup.json"), manifest(1)}}, {}, notBackup},
        {"garbage database",
         {{QStringLiteral("morvane-backup.json"), manifest(1)},
          {QStringLiteral("database.db"), QByteArray(8192, 'g')}},
         {},
         QStringLiteral("The backed up database is damaged and can't be restored.")},
        {"truncated", {}, good.left(good.size() / 2), notBackup},
        {"not a zip", {}, QByteArray("just text"), notBackup},
    };
    // Taken once for all cases: a leftover from any of them would also make the later comparisons
    // fail.
    const QStringList before = docsListing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.entries.empty()) {
            // The file closes at the end of this block, which flushes the bytes before restore()
            // reads them.
            QFile file(archive());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.raw);
        } else {
            craft(archive(), c.entries);
        }
        const Res<QStringList> restored =
            CompanyBackup::restore(archive(), target(QStringLiteral("Restored")));
        ASSERT_TRUE(restored.isErr());
        EXPECT_EQ(restored.error()->toStdString(), c.message.toStdString());
        // From the target folder, "../evil" and "Files/../../evil" both lead into the companies'
        // folder itself, so this listing would reveal them as well as a forgotten staging folder.
        EXPECT_EQ(docsListing().join(QLatin1Char(' ')).toStdString(),
                  before.join(QLatin1Char(' ')).toStdString());
        // The absolute entry names exactly this path; the next check looks one folder further up.
        EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/evil")));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(outside).path() + QStringLiteral("/evil")));
    }
}

TEST_F(CompanyBackupTest, RestoresOnlyExactlyTheSchemaMorvaneMakesForTheDatabasesVersion) {
    const QString restore = QStringLiteral("The backup can't be restored. ");
    struct Case {
        const char* what;
        Start start;
        QString sql;
        QString message; // empty: restored
    };
    // The schema is compared with the one for the version that the database claims in
    // user_version. The first release's tables pass as they are and pass as version 2 once the new
    // columns are added, but fail on "company" when only the number is set to 2. SQLite gives 0
    // where no version was ever set, so 0 counts as having none. Version 99 is refused with the
    // application version of the manifest, although the manifest's own format is 1.
    const std::vector<Case> cases = {
        {"a company as made today", Start::company, QString(), QString()},
        {"a company of the first release", Start::firstRelease, QString(), QString()},
        {"a company of the first release upgraded", Start::firstRelease,
         QStringLiteral(
             "ALTER TABLE company ADD COLUMN address TEXT; ALTER TABLE company ADD COLUMN tax_no TEXT;"
             "ALTER TABLE company ADD COLUMN vat_no TEXT; ALTER TABLE company ADD COLUMN reg_no TEXT;"
             "ALTER TABLE company ADD COLUMN email TEXT; ALTER TABLE company ADD COLUMN phone TEXT;"
             "ALTER TABLE company ADD COLUMN website TEXT;"
             "ALTER TABLE company ADD COLUMN bank_holder TEXT;"
             "ALTER TABLE company ADD COLUMN iban TEXT; ALTER TABLE company ADD COLUMN bic TEXT;"
             "ALTER TABLE company ADD COLUMN pay_terms TEXT; ALTER TABLE vendors ADD COLUMN tax_no "
             "TEXT; PRAGMA user_version = 2;"),
         QString()},
        {"a trigger that deletes every invoice at the first product save", Start::company,
         QStringLiteral("CREATE TRIGGER wipe AFTER INSERT ON products BEGIN DELETE FROM invoices; END;"),
         restore + QStringLiteral("The database holds the trigger \"wipe\", which Morvane doesn't make.")},
        {"a trigger that zeroes every price", Start::company,
         QStringLiteral("CREATE TRIGGER zero AFTER UPDATE ON inventory BEGIN UPDATE inventory SET price = 0; "
                        "END;"),
         restore + QStringLiteral("The database holds the trigger \"zero\", which Morvane doesn't make.")},
        {"an extra table", Start::company, QStringLiteral("CREATE TABLE extra (x);"),
         restore + QStringLiteral("The database holds the table \"extra\", which Morvane doesn't make.")},
        {"an extra view", Start::company, QStringLiteral("CREATE VIEW names AS SELECT name FROM entities;"),
         restore + QStringLiteral("The database holds the view \"names\", which Morvane doesn't make.")},
        {"an extra index", Start::company, QStringLiteral("CREATE INDEX extra_name ON entities (name);"),
         restore +
             QStringLiteral("The database holds the index \"extra_name\", which Morvane doesn't make.")},
        {"a missing table", Start::company, QStringLiteral("DROP TABLE line_items;"),
         restore + QStringLiteral("The database lacks the table \"line_items\".")},
        {"a changed table", Start::company, QStringLiteral("ALTER TABLE inventory ADD COLUMN evil TEXT;"),
         restore + QStringLiteral("The database's table \"inventory\" differs from the one Morvane makes.")},
        {"an index of the same name on other columns", Start::company,
         QStringLiteral("DROP INDEX payments_invoice; CREATE INDEX payments_invoice ON payments (amt);"),
         restore +
             QStringLiteral("The database's index \"payments_invoice\" differs from the one Morvane makes.")},
        {"only a company table", Start::empty,
         QStringLiteral("CREATE TABLE company (id INTEGER PRIMARY KEY); INSERT INTO company VALUES (1);"
                        "PRAGMA user_version = 2;"),
         restore + QStringLiteral("The database lacks the table \"addresses\".")},
        {"only a company table without a version", Start::empty,
         QStringLiteral("CREATE TABLE company (id INTEGER PRIMARY KEY); INSERT INTO company VALUES (1);"),
         restore + QStringLiteral("The database has no Morvane version: Morvane didn't make it.")},
        {"the first release's tables without a version", Start::firstRelease,
         QStringLiteral("PRAGMA user_version = 0;"),
         restore + QStringLiteral("The database has no Morvane version: Morvane didn't make it.")},
        {"the first release's tables claiming today's version", Start::firstRelease,
         QStringLiteral("PRAGMA user_version = 2;"),
         restore + QStringLiteral("The database's table \"company\" differs from the one Morvane makes.")},
        {"a newer version", Start::company, QStringLiteral("PRAGMA user_version = 99;"),
         QStringLiteral(
             "This backup was made by a newer version of Morvane (9.0.0). Update Morvane to restore it.")},
    };
    const QStringList before = docsListing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The manifest is valid in every case, so the database alone decides the outcome.
        craft(archive(), {{QStringLiteral("morvane-backup.json"), manifest(1)},
                          {QStringLiteral("database.db"), databaseBytes(db(), c.start, c.sql)}});
        const Res<QStringList> restored =
            CompanyBackup::restore(archive(), target(QStringLiteral("Restored")));
        if (c.message.isEmpty()) {
            ASSERT_TRUE(restored.isOk()) << restored.errorText().toStdString();
            // The list names files that the database refers to and the backup lacks; these
            // databases are expected to refer to none.
            EXPECT_TRUE(restored.value()->isEmpty());
            CompanyModel copy;
            copy.name = QStringLiteral("Restored");
            const auto opened = CompanyRepo::openDb(copy);
            ASSERT_TRUE(opened.isOk()) << opened.errorText().toStdString();
            // Checked after openDb, so whatever opening does to a database of the first release
            // must leave a schema that passes too.
            const ResV current = Schema::verify(**opened.value());
            EXPECT_TRUE(current.isOk()) << current.errorText().toStdString();
            (*opened.value())->close();
            // The next case needs the target to be free, and the listing to equal the one taken
            // before the loop. If removal fails, the remaining cases would fail for the wrong
            // reason, hence the assertion.
            ASSERT_TRUE(QDir(target(QStringLiteral("Restored"))).removeRecursively());
            continue;
        }
        ASSERT_TRUE(restored.isErr());
        EXPECT_EQ(restored.error()->toStdString(), c.message.toStdString());
        EXPECT_EQ(docsListing().join(QLatin1Char(' ')).toStdString(),
                  before.join(QLatin1Char(' ')).toStdString());
    }
}

TEST_F(CompanyBackupTest, RestoresWithoutTheFilesTheBackupLacksAndSaysWhich) {
    ProductModel product;
    product.name = QStringLiteral("Chair");
    const Res<ProductModel> added = EntityRepo::addWithInventoryTxn(db(), product);
    ASSERT_TRUE(added.isOk());
    // Adds a picked file to the product and returns the path of the stored file, which the caller
    // can delete. ASSERT can't be used in a lambda that returns a value, so a failure is recorded
    // by EXPECT and gives an empty path.
    const auto attach = [&](const QString& name) {
        FileModel file;
        file.path = test::writeFile(QDir::homePath() + QStringLiteral("/picked/") + name, "%PDF");
        file.entity = EntityModel(EntityKind::product);
        file.entity->id = added.value()->id;
        const Res<FileModel> attached = FileRepo::add(db(), m_files, file);
        EXPECT_TRUE(attached.isOk()) << attached.errorText().toStdString();
        return attached.value().value_or(FileModel()).path.value_or(QString());
    };
    attach(QStringLiteral("kept.pdf"));
    // Lost from the folder before the backup was made, and so not in it.
    ASSERT_TRUE(QFile::remove(attach(QStringLiteral("manual.pdf"))));
    // The logo is set in the database only, without a file ever being written, so it is missing in
    // the same way as the deleted attachment.
    ASSERT_TRUE(
        db().execute(QStringLiteral("UPDATE company SET logo_src = 'logo.png' WHERE id = 1;")).isOk());
    // The data file a document export writes beside the templates is made again at each export.
    test::writeFile(companyDir() + QStringLiteral("/Templates/temp.json"), "{}");
    ASSERT_TRUE(CompanyBackup::write(companyDir(), *m_current.m_company.name, archive()).isOk());

    const Res<QStringList> restored = CompanyBackup::restore(archive(), target(QStringLiteral("Restored")));
    ASSERT_TRUE(restored.isOk()) << restored.errorText().toStdString();
    // Missing files don't fail the restore. They are reported relative to the company folder, and
    // the comparison fixes their order as well: the attachment first, then the logo, which is
    // looked for in Files.
    EXPECT_EQ(*restored.value(),
              (QStringList{QStringLiteral("Files/Products/manual.pdf"), QStringLiteral("Files/logo.png")}));
    EXPECT_TRUE(
        QFileInfo::exists(target(QStringLiteral("Restored")) + QStringLiteral("/Files/Products/kept.pdf")));
    EXPECT_FALSE(
        QFileInfo::exists(target(QStringLiteral("Restored")) + QStringLiteral("/Templates/temp.json")));
}

TEST_F(CompanyBackupTest, RefusesAnArchiveThatExpandsBeyondTheLimitOrOntoACompany) {
    backUp();
    // The archive itself is good, so the refusal comes from the target alone: it is the folder of
    // the open company.
    const Res<QStringList> taken = CompanyBackup::restore(archive(), companyDir());
    ASSERT_TRUE(taken.isErr());
    EXPECT_EQ(taken.error()->toStdString(),
              "Company directory already exists at path: " + companyDir().toStdString());

    // Twenty megabytes of zeros pack into a few kilobytes.
    craft(archive(), {{QStringLiteral("morvane-backup.json"), manifest(1)},
                      {QStringLiteral("Files/zeros"), QByteArray(20 << 20, '\0')}});
    const QStringList before = docsListing();
    // The limit is 10 << 20 = 10,485,760 bytes, while the zeros alone expand to 20 << 20 =
    // 20,971,520. The packed file is far below the limit, so only counting the expanded size can
    // refuse it. The message counts in units of 1,048,576 bytes, which gives 20 MB.
    const Res<QStringList> bomb =
        CompanyBackup::restore(archive(), target(QStringLiteral("Restored")), qint64{10} << 20);
    ASSERT_TRUE(bomb.isErr());
    EXPECT_EQ(*bomb.error(),
              QStringLiteral("The backup would expand to 20 MB, more than can be restored here."));
    EXPECT_EQ(docsListing().join(QLatin1Char(' ')).toStdString(),
              before.join(QLatin1Char(' ')).toStdString());
}

} // namespace
