/*
 * Exercises the company storage against real folders and SQLite files: creating, listing, opening,
 * renaming, locking and deleting companies, then logos, settings and template renewal. The fixture
 * empties the application folder around each test, so a test can state exactly what the folder
 * holds. Companies come from CompanyRepo::add, or from bare folders and damaged files where a
 * broken state is wanted, and the results are checked in three places: the returned value or
 * error, the disk, and the database opened again. Error texts are compared literally, so rewording
 * a message in the storage code means changing it here too. Failure cases also check that the
 * folders are left as they were.
 */
#include "io/assets.h"
#include "model/address_model.h"
#include "storage/company_fixture.h"
#include "storage/company_repo.h"
#include "storage/joins.h"
#include "storage/schema.h"
#include "storage/sql.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLockFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The application folder emptied, so that the test sees only the companies it makes.
class CompanyRepoTest : public testing::Test {
protected:
    // The folder is emptied here as well as in TearDown, since a run that was killed leaves its
    // companies behind, and a leftover name would make add refuse the new one.
    void SetUp() override {
        QDir(test::docsDir()).removeRecursively();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its folder.
        ASSERT_TRUE(QDir().mkpath(test::docsDir()));
    }
    void TearDown() override { QDir(test::docsDir()).removeRecursively(); }

    static QString dir(const QString& name) { return test::docsDir() + QLatin1Char('/') + name; }
    static bool exists(const QString& name) { return QFileInfo(dir(name)).isDir(); }

    // Only the name is set. Tests that update a company must set the id themselves, because an
    // update without one is refused.
    static CompanyModel named(const QString& name) {
        CompanyModel company;
        company.name = name;
        return company;
    }

    // Runs the whole creation with the default schema step, so the result is a complete company on
    // disk and not just a folder.
    static Res<CompanyModel> add(const QString& name) { return CompanyRepo::add(named(name)); }

    // Whether this process holds the file open: a new company's connection must be closed again.
    static bool isOpenHere(const QString& file) {
        // The links in /proc/self/fd name the resolved path of an open file, so the path must be
        // canonical too; a temporary HOME reached through a symbolic link would otherwise never
        // match.
        const QString target = QFileInfo(file).canonicalFilePath();
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
            if (fd.symLinkTarget() == target) {
                return true;
            }
        }
        return false;
    }

    // A failed query reads as no rows. Callers that take front() therefore rely on the statement
    // giving at least one row.
    static std::vector<Row> query(Database& db, const QString& sql) {
        return db.query(sql).value().value_or(std::vector<Row>{});
    }
};

} // namespace

TEST_F(CompanyRepoTest, ANewCompanyHoldsExactlyItsFirstRows) {
    // The spaces around the name are deliberate: the returned model, the folder and the stored
    // record must all carry the trimmed "Acme Trading".
    CompanyModel company = named(QStringLiteral("  Acme Trading  "));
    company.legalName = QStringLiteral("Acme Trading Ltd");
    company.currSym = QStringLiteral("$");
    const Res<CompanyModel> added = CompanyRepo::add(company);
    ASSERT_TRUE(added.isOk()) << added.errorText().toStdString();
    EXPECT_EQ(added.value()->id, 1);
    EXPECT_EQ(added.value()->name, QStringLiteral("Acme Trading"));

    const QString folder = dir(QStringLiteral("Acme Trading"));
    QFile invoice(folder + QStringLiteral("/Templates/invoice.typ"));
    ASSERT_TRUE(invoice.open(QIODevice::ReadOnly));
    // The template is compared byte for byte with the bundled asset, so creation may not alter it,
    // not even its line ends.
    EXPECT_EQ(invoice.readAll(), *Assets::load(QStringLiteral("assets/typst/invoice.typ")).value());
    EXPECT_FALSE(isOpenHere(folder + QStringLiteral("/database.db")));

    const auto opened = CompanyRepo::openDb(*added.value());
    ASSERT_TRUE(opened.isOk());
    // Two steps lead to the database: the optional inside the result, then the shared pointer in
    // it. The reference stays valid because opened lives until the end of the test.
    Database& db = **opened.value();
    // user_version is the integer SQLite keeps in the database file for the application. A new
    // database must already carry the current schema version.
    EXPECT_EQ(query(db, QStringLiteral("PRAGMA user_version;")).front().value(QStringLiteral("user_version")),
              DbValue(Schema::version));
    const auto settings = query(db, QStringLiteral("SELECT * FROM settings;"));
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings.front().value(QStringLiteral("id")), DbValue(qint64{1}));
    // The colour is stored as the positive number 4289101288, which is beyond a signed 32-bit
    // integer. Passed through an int it would come back as -5866008 and this comparison would
    // fail.
    EXPECT_EQ(settings.front().value(QStringLiteral("color")), DbValue(qint64{0xFFA67DE8}));
    // No theme is written for a new company. The column stays NULL, and getSettings below turns
    // that into the light theme.
    EXPECT_TRUE(isNull(settings.front().value(QStringLiteral("theme_kind"))));
    const auto read = CompanyRepo::getSettings(db);
    EXPECT_EQ(read.value()->color, Argb{0xFFA67DE8});
    EXPECT_EQ(read.value()->themeKind, ThemeKind::light);

    // The order by id matters, because the checks below go by position: the company is entity 1
    // and its first address entity 2.
    const auto entities = query(db, QStringLiteral("SELECT id, kind, name, note FROM entities ORDER BY id;"));
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(entities[0].value(QStringLiteral("kind")), DbValue(enumPos(EntityKind::company)));
    EXPECT_EQ(entities[1].value(QStringLiteral("id")), DbValue(qint64{2}));
    EXPECT_EQ(entities[1].value(QStringLiteral("kind")), DbValue(enumPos(EntityKind::address)));
    EXPECT_EQ(entities[1].value(QStringLiteral("name")), DbValue(QStringLiteral("Headquarters")));
    EXPECT_EQ(entities[1].value(QStringLiteral("note")),
              DbValue(QStringLiteral("This your main physical address of operation!")));
    // The first address gets no relation row, yet it must still read as the company's own further
    // down.
    EXPECT_EQ(
        query(db, QStringLiteral("SELECT COUNT(*) AS n FROM relations;")).front().value(QStringLiteral("n")),
        DbValue(qint64{0}));
    EXPECT_EQ(query(db, QStringLiteral("SELECT id FROM addresses;")).size(), 1u);

    const Res<CompanyModel> stored = CompanyRepo::getCompany(db, 1);
    ASSERT_TRUE(stored.isOk()) << stored.errorText().toStdString();
    EXPECT_EQ(stored.value()->name, QStringLiteral("Acme Trading"));
    EXPECT_EQ(stored.value()->legalName, QStringLiteral("Acme Trading Ltd"));
    // An id of 0 counts as missing and is refused with its own message, not reported as a row that
    // wasn't found.
    EXPECT_EQ(CompanyRepo::getCompany(db, 0).error(), QStringLiteral("Company id is missing"));

    // The address lists as own, read as the lists read it.
    const auto address =
        db.query(Sql(QStringLiteral("addresses"))
                     .select({{QStringLiteral("*")}, {}, EntityKindExt::toJoins(EntityKind::address, true)})
                     .whereId()
                     .build(),
                 {qint64{2}});
    ASSERT_EQ(address.value()->size(), 1u);
    // Ownership comes out of the joined columns of this one row, so the joins have to be built for
    // the address kind with the own flag set, as above.
    EXPECT_TRUE(AddressNullExt::isOwned(AddressModel::fromMap(address.value()->front())));

    test::LogCapture log;
    // The name is now taken, so a second creation must stop at the folder. The connection opened
    // earlier then shows that the first company still has just its two entities.
    EXPECT_EQ(add(QStringLiteral("Acme Trading")).error(),
              QStringLiteral("Company directory already exists at path: ") + folder);
    EXPECT_EQ(query(db, QStringLiteral("SELECT id FROM entities;")).size(), 2u);
}

TEST_F(CompanyRepoTest, AFailedCreationRemovesTheFolder) {
    test::LogCapture log;
    const QString creationErr =
        QStringLiteral("Could not create company database, possible database initialization error.");
    // One way for creation to break: a label for the failure output, the step that replaces the
    // default schema script, and the error add must return.
    struct Case {
        const char* what;
        Database::CreationStep schema;
        QString message;
    };
    const Case cases[] = {
        {"the script fails",
         [](Database& db) -> ResV {
             // The second CREATE TABLE fails because t exists by then. The step returns its own
             // message, but add is expected to answer with the general creation error instead.
             if (db.exec(QStringLiteral("CREATE TABLE t (a); CREATE TABLE t (a);")).isErr()) {
                 return resErr(QStringLiteral("Could not execute initial database migration."));
             }
             return resOk();
         },
         creationErr},
        {"the script has no settings table",
         [](Database& db) {
             // This script lacks the company table as well, so getting the item message rather
             // than the company one shows that the settings row is tried first.
             return db.exec(QStringLiteral(
                 "CREATE TABLE entities (id INTEGER PRIMARY KEY, created, kind, name, note);"));
         },
         QStringLiteral("Couldn't add item to database.")},
        {"the script has no company table",
         [](Database& db) {
             // With settings and entities present, creation gets past the settings row and fails
             // only at the company record, the latest point tried here.
             return db.exec(QStringLiteral(
                 "CREATE TABLE settings (id INTEGER PRIMARY KEY, color, theme_kind);"
                 "CREATE TABLE entities (id INTEGER PRIMARY KEY, created, kind, name, note);"));
         },
         QStringLiteral("Couldn't add Company to database.")},
    };
    for (const Case& c : cases) {
        // The same name is used for each case on purpose: a folder left by one would make the next
        // fail with "already exists" instead of its own message.
        EXPECT_EQ(CompanyRepo::add(named(QStringLiteral("Half Made")), c.schema).error(), c.message)
            << c.what;
        EXPECT_FALSE(QFileInfo::exists(dir(QStringLiteral("Half Made")))) << c.what;
        // Hidden entries are counted because an unfinished creation lives in a folder whose name
        // starts with a dot, which a plain listing would pass over.
        EXPECT_TRUE(
            QDir(test::docsDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
            << c.what << ": nothing half-built is left, hidden or not";
    }
}

TEST_F(CompanyRepoTest, NamesAreCheckedBeforeAnythingIsMade) {
    test::LogCapture log;
    // Each name breaks a different rule: the parent folder, a path separator, the Windows device
    // names CON and COM1 (reserved even with an extension), a trailing dot that Windows drops, a
    // colon, and a leading dot, which the company list skips.
    for (const char* name : {"..", "a/b", "CON", "com1.txt", "Acme.", "a:b", ".hidden"}) {
        EXPECT_EQ(add(QString::fromUtf8(name)).error(),
                  QStringLiteral("Company name can't be used as a folder name."))
            << name;
    }
    // A name of spaces is empty once trimmed, so it gets the same message as a name that was never
    // set, not the one about folder names.
    EXPECT_EQ(add(QStringLiteral("   ")).error(), QStringLiteral("Missing company name."));
    EXPECT_EQ(CompanyRepo::add(CompanyModel{}).error(), QStringLiteral("Missing company name."));
    EXPECT_TRUE(QDir(test::docsDir()).isEmpty());
}

// Only a dot at the start rules a name out: ".creating-0001" and ".hidden" are dropped below,
// while "Acme .creating" stays.
TEST_F(CompanyRepoTest, TheCompanyListIsSortedAndHoldsOnlyRealFolders) {
    // These folders hold no database and are still expected in the list, so listing goes by the
    // folders alone and opens nothing.
    for (const char* name : {"beta", "Alpha", "gamma", "alpha two"}) {
        ASSERT_TRUE(QDir().mkpath(dir(QString::fromUtf8(name))));
    }
    test::writeFile(dir(QStringLiteral("notes.txt")), "not a company");
    ASSERT_TRUE(QDir().mkpath(dir(QStringLiteral(".creating-0001")))) << "an interrupted creation";
    const QString outside = QDir::homePath() + QStringLiteral("/outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    test::writeFile(outside + QStringLiteral("/keep.txt"), "kept");
    // A link to a folder passes an ordinary "is a folder" check, so the list has to test for links
    // separately.
    ASSERT_TRUE(QFile::link(outside, dir(QStringLiteral("linked"))));

    const auto companies = CompanyRepo::getCompanies();
    ASSERT_TRUE(companies.isOk());
    QStringList listed;
    for (const CompanyModel& company : *companies.value()) {
        // The id in this list is the position after sorting, counted from 0, and not the id of the
        // company's record, which is 1 in its own database.
        listed << QStringLiteral("%1:%2").arg(*company.id).arg(*company.name);
    }
    EXPECT_EQ(listed, (QStringList{QStringLiteral("0:Alpha"), QStringLiteral("1:alpha two"),
                                   QStringLiteral("2:beta"), QStringLiteral("3:gamma")}));

    // Skipped by name, also where the system would not hide such a folder.
    EXPECT_EQ(CompanyRepo::companyNames({QStringLiteral(".creating-0001"), QStringLiteral("Acme"),
                                         QStringLiteral(".hidden"), QStringLiteral("Acme .creating")}),
              (QStringList{QStringLiteral("Acme"), QStringLiteral("Acme .creating")}));

    // Deleting never goes through a link.
    test::LogCapture log;
    // The file behind the link shows that nothing was followed: a recursive delete through
    // "linked" would have emptied the outside folder.
    EXPECT_TRUE(CompanyRepo::deleteCompany(named(QStringLiteral("linked"))).isErr());
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/keep.txt")));
}

TEST_F(CompanyRepoTest, OpeningAndDeleting) {
    test::LogCapture log;
    // A folder made by hand holds no database, and opening it makes none.
    ASSERT_TRUE(QDir().mkpath(dir(QStringLiteral("By Hand"))));
    // SQLite normally creates a missing file when it opens one, so the check for the file must
    // come before the connection.
    EXPECT_EQ(CompanyRepo::openDb(named(QStringLiteral("By Hand"))).error(),
              QStringLiteral("No company database in folder at path: ") + dir(QStringLiteral("By Hand")));
    // Hidden entries are included so that a lock file left by the refused opening would show up as
    // well.
    EXPECT_TRUE(
        QDir(dir(QStringLiteral("By Hand"))).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    // Nor does a folder in the place of the database.
    ASSERT_TRUE(QDir().mkpath(dir(QStringLiteral("By Hand")) + QStringLiteral("/database.db")));
    // Here the path exists but is a folder, so a check for mere existence would not be enough; the
    // database has to be a file.
    EXPECT_EQ(CompanyRepo::openDb(named(QStringLiteral("By Hand"))).error(),
              QStringLiteral("No company database in folder at path: ") + dir(QStringLiteral("By Hand")));

    // A database file that is no database fails to open, cleanly, with SQLite's reason.
    ASSERT_TRUE(QDir().mkpath(dir(QStringLiteral("Corrupt"))));
    // SQLite reads the header only when it first needs the file, so these 4096 bytes are refused
    // at the first statement and not at the opening itself.
    test::writeFile(dir(QStringLiteral("Corrupt")) + QStringLiteral("/database.db"), QByteArray(4096, 'x'));
    EXPECT_EQ(CompanyRepo::openDb(named(QStringLiteral("Corrupt"))).error(),
              QStringLiteral("Could't open company database. SQLite: file is not a database"));
    // Only the damaged file may remain: no journal and no lock file.
    EXPECT_EQ(QDir(dir(QStringLiteral("Corrupt")))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("database.db")});

    ASSERT_TRUE(add(QStringLiteral("Gone Soon")).isOk());
    // Deleting trims the name as creation does, so " Gone Soon " finds the folder "Gone Soon".
    ASSERT_TRUE(CompanyRepo::deleteCompany(named(QStringLiteral(" Gone Soon "))).isOk());
    EXPECT_FALSE(exists(QStringLiteral("Gone Soon")));
    EXPECT_EQ(CompanyRepo::deleteCompany(named(QStringLiteral("Gone Soon"))).error(),
              QStringLiteral("Company directoy doesn't exist at path: ") + dir(QStringLiteral("Gone Soon")));
}

TEST_F(CompanyRepoTest, EditingAClosedCompanyRenamesItsFolder) {
    ASSERT_TRUE(add(QStringLiteral("Old Co")).isOk());
    CompanyModel edit = named(QStringLiteral("  New Co  "));
    // This is the id of the company's record in its own database. Each company has its own file,
    // so the id is 1 whatever other companies exist.
    edit.id = 1;
    edit.legalName = QStringLiteral("New Co Ltd");
    // The model carries the new name and the second argument the folder's present one. The two
    // differ after trimming, which is what causes the rename.
    const Res<CompanyModel> updated = CompanyRepo::updateCompany(edit, QStringLiteral("Old Co"));
    ASSERT_TRUE(updated.isOk()) << updated.errorText().toStdString();
    EXPECT_EQ(updated.value()->name, QStringLiteral("New Co"));
    EXPECT_FALSE(exists(QStringLiteral("Old Co")));
    ASSERT_TRUE(exists(QStringLiteral("New Co")));
    {
        // The block closes this connection before the test goes on, so the later updates again
        // work on a company that isn't open. The name is read here because it is kept both as the
        // folder name and in the record, and the two must agree.
        const auto db = CompanyRepo::openDb(named(QStringLiteral("New Co")));
        const auto stored = CompanyRepo::getCompany(**db.value(), 1);
        EXPECT_EQ(stored.value()->name, QStringLiteral("New Co"));
        EXPECT_EQ(stored.value()->legalName, QStringLiteral("New Co Ltd"));
        (*db.value())->close();
    }

    test::LogCapture log;
    // The target exists: refused, both folders as they were.
    ASSERT_TRUE(add(QStringLiteral("Taken")).isOk());
    edit.name = QStringLiteral("Taken");
    EXPECT_EQ(CompanyRepo::updateCompany(edit, QStringLiteral("New Co")).error(),
              QStringLiteral("Company directory already exists at path: ") + dir(QStringLiteral("Taken")));
    EXPECT_TRUE(exists(QStringLiteral("New Co")));
    EXPECT_TRUE(exists(QStringLiteral("Taken")));

    // A failure after the rename renames the folder back.
    test::writeFile(dir(QStringLiteral("New Co")) + QStringLiteral("/database.db"), QByteArray(4096, 'x'));
    // The rename comes before the database is opened, so the damaged file is met only under the
    // new name, and the update must then undo its first step.
    edit.name = QStringLiteral("Newer Co");
    // The fixed message, then SQLite's reason.
    EXPECT_TRUE(CompanyRepo::updateCompany(edit, QStringLiteral("New Co"))
                    .errorText()
                    .startsWith(QStringLiteral("Could't open company database. SQLite: ")));
    EXPECT_TRUE(exists(QStringLiteral("New Co")));
    EXPECT_FALSE(exists(QStringLiteral("Newer Co")));

    // The database is still damaged at this point. Getting the id message and not SQLite's shows
    // that the id is checked before the file is opened.
    edit.id = 0;
    EXPECT_EQ(CompanyRepo::updateCompany(edit, QStringLiteral("New Co")).error(),
              QStringLiteral("Company id is missing"));
    EXPECT_EQ(CompanyRepo::renameDirectory(named(QStringLiteral(" ")), QStringLiteral("New Co")).error(),
              QStringLiteral("New company name is missing"));
    // Renaming applies the same name rule as creation; "../x" would otherwise move the company out
    // of the application folder.
    EXPECT_EQ(CompanyRepo::renameDirectory(named(QStringLiteral("../x")), QStringLiteral("New Co")).error(),
              QStringLiteral("Company name can't be used as a folder name."));
}

TEST_F(CompanyRepoTest, ACompanyOpenInAnotherWindowIsNeitherRenamedNorDeleted) {
    ASSERT_TRUE(add(u"Held Co"_s).isOk());
    const QString db = dir(u"Held Co"_s) + u"/database.db"_s;
    // A lock held through a separate QLockFile stands for the other window. It must be the file
    // name CompanyLock uses, or the calls below would find the company free.
    QLockFile held(dir(u"Held Co"_s) + u"/.morvane.lock"_s);
    // A timeout of 0 means one attempt without waiting, which is enough since nothing else holds
    // the new company.
    ASSERT_TRUE(held.tryLock(0));
    CompanyModel edit = named(u"Moved Co"_s);
    edit.id = 1;
    EXPECT_EQ(CompanyRepo::deleteCompany(named(u"Held Co"_s)).error(), CompanyLock::heldErr());
    EXPECT_EQ(CompanyRepo::renameDirectory(edit, u"Held Co"_s).error(), CompanyLock::heldErr());
    EXPECT_EQ(CompanyRepo::updateCompany(edit, u"Held Co"_s).error(), CompanyLock::heldErr());
    // With the name equal to the folder's there is nothing to rename, so this covers the remaining
    // path, where only the record would change.
    edit.name = u"Held Co"_s;
    EXPECT_EQ(CompanyRepo::updateCompany(edit, u"Held Co"_s).error(), CompanyLock::heldErr())
        << "its record is not written either";
    EXPECT_TRUE(QFileInfo(db).isFile());
    EXPECT_FALSE(exists(u"Moved Co"_s));

    // Let go: renamed under the lock, which goes with the folder and is let go there.
    held.unlock();
    edit.name = u"Moved Co"_s;
    ASSERT_TRUE(CompanyRepo::updateCompany(edit, u"Held Co"_s).isOk());
    EXPECT_FALSE(exists(u"Held Co"_s));
    // Hidden files are listed to show that the lock file is gone after the rename and that the
    // database alone came along.
    EXPECT_EQ(QDir(dir(u"Moved Co"_s)).entryList(QDir::Files | QDir::Hidden), QStringList{u"database.db"_s});
    // The lock is taken into a temporary that ends with this statement; the delete on the next
    // line needs the company free again.
    EXPECT_TRUE(CompanyLock::take(dir(u"Moved Co"_s)).isOk());
    ASSERT_TRUE(CompanyRepo::deleteCompany(named(u"Moved Co"_s)).isOk());
    EXPECT_FALSE(QFileInfo::exists(dir(u"Moved Co"_s)));
}

TEST_F(CompanyRepoTest, LogoAndSettingsOfTheOpenCompany) {
    ASSERT_TRUE(add(QStringLiteral("Logo Co")).isOk());
    const auto opened = CompanyRepo::openDb(named(QStringLiteral("Logo Co")));
    Database& db = **opened.value();
    const QString files = dir(QStringLiteral("Logo Co")) + QStringLiteral("/Files/");
    const QString picked = QDir::homePath() + QStringLiteral("/picked");
    // At 2000 by 1000 the image is larger than a stored logo may be. Both sides are scaled by
    // 0.72, giving 1440 by 720 and keeping the 2:1 shape.
    QImage image(2000, 1000, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picked + QStringLiteral(".png")));
    ASSERT_TRUE(image.save(picked + QStringLiteral(".jpg")));

    FileModel file;
    EXPECT_EQ(CompanyRepo::uploadLogo(db, file, files + QStringLiteral("logo.png")).error(),
              QStringLiteral("Missing local image path."));
    // The order matters for the checks after the loop: the .jpg goes last, so the record must name
    // logo.jpg, while the earlier logo.png stays on disk.
    for (const char* extension : {".png", ".jpg"}) {
        file.path = picked + QString::fromUtf8(extension);
        const QString destination = files + QStringLiteral("logo") + QString::fromUtf8(extension);
        EXPECT_EQ(CompanyRepo::uploadLogo(db, file, destination).value(), destination);
        EXPECT_EQ(QImage(destination).size(), QSize(1440, 720));
    }
    EXPECT_TRUE(QFile::exists(files + QStringLiteral("logo.png")));
    // The record keeps the bare file name and not the full path, so it still holds after the
    // company's folder is renamed.
    EXPECT_EQ(CompanyRepo::getCompany(db, 1).value()->logoSrc, QStringLiteral("logo.jpg"));

    // A copy that fails leaves the company pointing at the logo it had.
    test::LogCapture log;
    // The extension says image but the bytes are not one, so the failure comes from decoding and
    // not from a missing path.
    file.path = test::writeFile(QDir::homePath() + QStringLiteral("/not-an-image.gif"), "GIF? no");
    EXPECT_EQ(CompanyRepo::uploadLogo(db, file, files + QStringLiteral("logo.gif")).error(),
              QStringLiteral("Couldn't decode image file."));
    EXPECT_EQ(CompanyRepo::getCompany(db, 1).value()->logoSrc, QStringLiteral("logo.jpg"));

    SettingsModel settings;
    settings.id = 1;
    settings.color = 0xFF112233;
    settings.themeKind = ThemeKind::dark;
    ASSERT_TRUE(CompanyRepo::updateSettings(db, settings).isOk());
    EXPECT_EQ(CompanyRepo::getSettings(db).value()->color, Argb{0xFF112233});
    EXPECT_EQ(CompanyRepo::getSettings(db).value()->themeKind, ThemeKind::dark);

    // The open company is edited in place.
    CompanyModel edit;
    // Only the id and the currency symbol are set. This form takes the open database and no folder
    // name, so no rename is involved and a model without a name is accepted.
    edit.id = 1;
    edit.currSym = QStringLiteral("EUR");
    EXPECT_EQ(CompanyRepo::updateCompany(db, edit).value()->currSym, QStringLiteral("EUR"));
    EXPECT_EQ(CompanyRepo::getCompany(db, 1).value()->currSym, QStringLiteral("EUR"));
    EXPECT_EQ(CompanyRepo::updateCompany(db, CompanyModel{}).error(),
              QStringLiteral("Company id is missing"));
    // The connection is closed before TearDown removes the folder its file lies in.
    db.close();
}

// A template still as an earlier version wrote it becomes today's default; one the company edited, or one
// already today's, is left alone.
TEST_F(CompanyRepoTest, UneditedTemplatesOfAnEarlierVersionAreRenewed) {
    ASSERT_TRUE(add(u"Renewed"_s).isOk());
    // invoice.typ appears twice because two different earlier texts of it must both be recognised.
    for (const auto& [name, fixture] :
         {std::pair{u"invoice.typ"_s, u"invoice-before-details.typ"_s},
          std::pair{u"invoice.typ"_s, u"invoice-before-names.typ"_s},
          std::pair{u"delivery_note.typ"_s, u"delivery-note-before-draft.typ"_s}}) {
        SCOPED_TRACE(fixture.toStdString());
        const QString tmpl = dir(u"Renewed"_s) + u"/Templates/"_s + name;
        const QByteArray today = *Assets::load(u"assets/typst/"_s + name).value();
        QFile before(test::sourceDir() + u"/tests/io/fixtures/"_s + fixture);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray earlier = before.readAll();
        // If a fixture equalled today's asset, the renewal below would pass without having changed
        // anything.
        ASSERT_NE(earlier, today);
        // ASSERT macros need a function that returns void, and a failure leaves only this lambda.
        // The file is flushed and closed when it goes out of scope, before the renewal reads it.
        const auto write = [&](const QByteArray& bytes) {
            QFile file(tmpl);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(bytes), bytes.size());
        };
        // This one returns the bytes, so it can only use EXPECT.
        const auto read = [&] {
            QFile file(tmpl);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            return file.readAll();
        };
        // One added line is enough to make the text the company's own, so an earlier template must
        // be matched on its whole content and not on its beginning.
        const QByteArray edited = earlier + QByteArray("// mine\n");
        // Three states go through the same call: the earlier text becomes today's, the edited text
        // comes back unchanged with its added line, and today's text stays as it is.
        for (const auto& [text, expected] :
             {std::pair{earlier, today}, std::pair{edited, edited}, std::pair{today, today}}) {
            write(text);
            ASSERT_TRUE(CompanyRepo::renewUneditedTemplates(named(u"Renewed"_s)).isOk());
            EXPECT_EQ(read(), expected);
        }
    }
    // A template not made yet stays unmade until it is first used.
    ASSERT_TRUE(QFile::remove(dir(u"Renewed"_s) + u"/Templates/delivery_note.typ"_s));
    // A missing template is not an error: the call still succeeds, and it must not create the file
    // as a side effect.
    EXPECT_TRUE(CompanyRepo::renewUneditedTemplates(named(u"Renewed"_s)).isOk());
    EXPECT_FALSE(QFileInfo::exists(dir(u"Renewed"_s) + u"/Templates/delivery_note.typ"_s));
}
