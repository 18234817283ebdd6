/*
 * Checks how attachments and pictures of codes are kept in two places at once: a row in the files
 * table with a bare file name, and a copy in the company's Files folder. FileRepo adds, renames,
 * lists and deletes them, and EntityRepo removes those of a whole product. The fixture creates
 * that product and supplies short helpers, so a test typically picks a file, calls the repository,
 * and then compares both rows and disk. The recurring rule is that a copy stays or goes according
 * to whether the transaction of its row commits.
 */
#include "storage/company_fixture.h"
#include "storage/entity_repo.h"
#include "storage/file_repo.h"
#include "storage/transaction.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class FileRepoTest : public test::CompanyTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because adding the product already uses db().
        test::CompanyTest::SetUp();
        ProductModel product;
        product.name = QStringLiteral("Chair");
        m_product = *EntityRepo::addWithInventoryTxn(db(), product).value()->id;
    }

    // A file picked by the user, outside the company.
    QString picked(const QString& name, const QByteArray& bytes = "content") {
        // The default bytes do for names like a.pdf or manual.txt, but a picture name needs a real
        // picture: the bytes "not a picture" under photo.png are refused further down.
        return test::writeFile(QDir::homePath() + QStringLiteral("/picked/") + name, bytes);
    }

    // Without a kind the file counts as an ordinary attachment and its row holds NULL there. The
    // entity kind is set as well as the id, and attachments of products end up in Files/Products.
    FileModel attachment(const QString& path, std::optional<FileKind> kind = std::nullopt) {
        FileModel file;
        file.path = path;
        file.kind = kind;
        file.entity = EntityModel(EntityKind::product);
        file.entity->id = m_product;
        return file;
    }

    Res<FileModel> add(const QString& path, std::optional<FileKind> kind = std::nullopt) {
        return FileRepo::add(db(), m_files, attachment(path, kind));
    }

    QString products() const { return companyDir() + QStringLiteral("/Files/Products/"); }

    // Gives the stored names in order of row id, which is not the order FileRepo::list uses.
    // std::get throws if src is NULL, so each row must have a name.
    QStringList srcs() {
        QStringList out;
        for (const Row& row : rows(QStringLiteral("SELECT src FROM files ORDER BY id;"))) {
            out << std::get<QString>(row.value(QStringLiteral("src")));
        }
        return out;
    }

    // A file that can't be opened gives a marker instead of empty bytes, so a missing copy can't
    // be mistaken for an empty one.
    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    static QStringList paths(const std::vector<FileModel>& files) {
        QStringList out;
        for (const FileModel& file : files) {
            out << file.path.value_or(QStringLiteral("<none>"));
        }
        return out;
    }

    // While on, every COMMIT after a change of "files" fails, as it does while another connection holds a
    // read transaction: the change leaves a row that breaks a constraint checked only at COMMIT.
    void refuseCommits(bool on) {
        if (on) {
            // refused_parent stays empty, so the 1 that a trigger writes to refused points at
            // nothing. The key is deferred, which lets the INSERT, UPDATE or DELETE itself succeed
            // and makes only the COMMIT fail. Temporary objects belong to this connection alone
            // and don't alter the company's own schema.
            ASSERT_TRUE(
                db().exec(QStringLiteral(
                              "CREATE TEMP TABLE refused_parent (id INTEGER PRIMARY KEY);"
                              "CREATE TEMP TABLE refused (parent_id INTEGER REFERENCES refused_parent(id)"
                              " DEFERRABLE INITIALLY DEFERRED);"
                              "CREATE TEMP TRIGGER refuse_insert AFTER INSERT ON files"
                              " BEGIN INSERT INTO refused VALUES (1); END;"
                              "CREATE TEMP TRIGGER refuse_update AFTER UPDATE ON files"
                              " BEGIN INSERT INTO refused VALUES (1); END;"
                              "CREATE TEMP TRIGGER refuse_delete AFTER DELETE ON files"
                              " BEGIN INSERT INTO refused VALUES (1); END;"))
                    .isOk());
        } else {
            ASSERT_TRUE(
                db().exec(QStringLiteral("DROP TRIGGER temp.refuse_insert; DROP TRIGGER temp.refuse_update;"
                                         "DROP TRIGGER temp.refuse_delete; DROP TABLE temp.refused;"
                                         "DROP TABLE temp.refused_parent;"))
                    .isOk());
        }
    }

    qint64 m_product = 0;
};

} // namespace

TEST_F(FileRepoTest, TheDiskChangesOnlyWithACommittedRow) {
    // Added while commits still work, so that the refused rename and delete below have a row and a
    // copy to act on.
    const FileModel kept = *add(picked(QStringLiteral("a.pdf"))).value();
    FileModel rename;
    rename.id = kept.id;
    rename.path = QStringLiteral("renamed");
    const QString original = products() + QStringLiteral("a.pdf");
    const QString renamed = products() + QStringLiteral("renamed.pdf");
    const QString second = products() + QStringLiteral("b.pdf");

    test::LogCapture log;
    refuseCommits(true);
    // A copy made for a row that did not commit goes again.
    EXPECT_EQ(add(picked(QStringLiteral("b.pdf"))).error(), txnErrMsg());
    EXPECT_FALSE(QFile::exists(second));
    // When a COMMIT fails on a deferred key, SQLite leaves the transaction open. Each failed call
    // must therefore roll back, or the next one could not begin its own transaction.
    EXPECT_EQ(FileRepo::update(db(), m_files, rename).error(), txnErrMsg());
    EXPECT_TRUE(QFile::exists(original));
    EXPECT_FALSE(QFile::exists(renamed));
    EXPECT_EQ(FileRepo::deleteFile(db(), m_files, *kept.id).error(), txnErrMsg());
    EXPECT_TRUE(QFile::exists(original));
    EXPECT_EQ(srcs(), QStringList{QStringLiteral("a.pdf")});
    refuseCommits(false);

    // The name is free for a later attachment, and committed changes reach the disk.
    ASSERT_TRUE(add(picked(QStringLiteral("b.pdf"))).isOk());
    EXPECT_TRUE(QFile::exists(second));
    ASSERT_TRUE(FileRepo::update(db(), m_files, rename).isOk());
    EXPECT_FALSE(QFile::exists(original));
    EXPECT_TRUE(QFile::exists(renamed));
    ASSERT_TRUE(FileRepo::deleteFile(db(), m_files, *kept.id).isOk());
    EXPECT_FALSE(QFile::exists(renamed));
    EXPECT_EQ(srcs(), QStringList{QStringLiteral("b.pdf")});
}

TEST_F(FileRepoTest, AttachmentsAreCopiedListedRenamedAndDeleted) {
    const Res<FileModel> sheet = add(picked(QStringLiteral("spec sheet.pdf"), "%PDF sheet"));
    ASSERT_TRUE(sheet.isOk()) << sheet.errorText().toStdString();
    const QString stored = products() + QStringLiteral("spec sheet.pdf");
    // The returned path is that of the copy inside the company, not the one that was picked. The
    // row keeps just the name, so the folder has to be worked out on reading.
    EXPECT_EQ(sheet.value()->path, stored);
    QFile copy(stored);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("%PDF sheet"));
    const auto row = rows(QStringLiteral("SELECT * FROM files WHERE id = ?;"), {*sheet.value()->id});
    EXPECT_EQ(row.front().value(QStringLiteral("src")), DbValue(QStringLiteral("spec sheet.pdf")));
    EXPECT_TRUE(isNull(row.front().value(QStringLiteral("kind"))));
    EXPECT_EQ(row.front().value(QStringLiteral("entity_id")), DbValue(m_product));

    test::LogCapture log;
    EXPECT_EQ(add(QString()).error(),
              QStringLiteral("Missing paths needed to save a copy of the attached file."));

    const qint64 other = *add(picked(QStringLiteral("other.pdf"))).value()->id;
    EXPECT_EQ(paths(*FileRepo::list(db(), m_files, m_product, 0).value()),
              (QStringList{products() + QStringLiteral("other.pdf"), stored}));
    EXPECT_EQ(FileRepo::list(db(), m_files, m_product, 1).value()->size(), 1u);
    EXPECT_EQ(FileRepo::info(db(), m_files, other).value()->entity->kind(), EntityKind::product);

    // Renaming keeps the extension and moves the copy.
    FileModel rename;
    rename.id = sheet.value()->id;
    // The blanks around the name are dropped and .pdf is taken over from the stored name, so the
    // copy becomes datasheet.pdf.
    rename.path = QStringLiteral(" datasheet ");
    const Res<FileModel> renamed = FileRepo::update(db(), m_files, rename);
    ASSERT_TRUE(renamed.isOk()) << renamed.errorText().toStdString();
    EXPECT_EQ(renamed.value()->path, products() + QStringLiteral("datasheet.pdf"));
    EXPECT_FALSE(QFile::exists(stored));
    EXPECT_TRUE(QFile::exists(products() + QStringLiteral("datasheet.pdf")));
    EXPECT_EQ(srcs(), (QStringList{QStringLiteral("datasheet.pdf"), QStringLiteral("other.pdf")}));

    // Onto an existing file, or to a name no system can take: the row keeps its name.
    rename.path = QStringLiteral("other");
    // A rename onto a taken name is refused, unlike an add, which looks for a free variant. Here
    // other gets the extension .pdf and so meets the second attachment.
    EXPECT_EQ(FileRepo::update(db(), m_files, rename).error(),
              QStringLiteral("File already exists at path \"") + products() + QStringLiteral("other.pdf\"."));
    // A path out of the folder, a Windows device name, a colon and an empty name are turned down
    // with one message, whatever system the test runs on.
    for (const char* name : {"../escape", "CON", "a:b", ""}) {
        rename.path = QString::fromUtf8(name);
        EXPECT_EQ(FileRepo::update(db(), m_files, rename).error(),
                  QStringLiteral("File name can't be used as a file name on this system."))
            << name;
    }
    EXPECT_EQ(srcs(), (QStringList{QStringLiteral("datasheet.pdf"), QStringLiteral("other.pdf")}));
    EXPECT_TRUE(QFile::exists(products() + QStringLiteral("datasheet.pdf")));

    // Deleting takes row and copy; a copy that is already gone is no error.
    ASSERT_TRUE(FileRepo::deleteFile(db(), m_files, *sheet.value()->id).isOk());
    EXPECT_FALSE(QFile::exists(products() + QStringLiteral("datasheet.pdf")));
    ASSERT_TRUE(QFile::remove(products() + QStringLiteral("other.pdf")));
    EXPECT_TRUE(FileRepo::deleteFile(db(), m_files, other).isOk());
    EXPECT_TRUE(srcs().isEmpty());
}

TEST_F(FileRepoTest, CodesGetAUniqueNameInCodes) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QString scan = QDir::homePath() + QStringLiteral("/scan.PNG");
    ASSERT_TRUE(image.save(scan, "PNG"));
    const Res<FileModel> code = add(scan, FileKind::code);
    ASSERT_TRUE(code.isOk()) << code.errorText().toStdString();
    const QFileInfo stored(*code.value()->path);
    EXPECT_EQ(stored.path(), companyDir() + QStringLiteral("/Files/Codes"));
    // The pattern is the text form of a version 7 UUID: the third group starts with 7 and the
    // fourth with 8, 9, a or b. Of the picked name only the ending remains, capitals included, so
    // two scans named alike get different names.
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.PNG$"))
            .match(stored.fileName())
            .hasMatch())
        << stored.fileName().toStdString();
    EXPECT_TRUE(stored.exists());
    // A second code of the same picture does not collide.
    ASSERT_TRUE(add(scan, FileKind::code).isOk());
    EXPECT_EQ(count(QStringLiteral("files"), QStringLiteral("kind = 1")), 2);

    // An explicit "none" is an attachment like any other.
    ASSERT_TRUE(add(picked(QStringLiteral("manual.txt")), FileKind::none).isOk());
    // FileKind::none is written as NULL, the same as no kind at all, while the two codes hold 1.
    // list then shows only this file and listCodes the other two.
    EXPECT_EQ(count(QStringLiteral("files"), QStringLiteral("kind IS NULL")), 1);
    EXPECT_EQ(FileRepo::listCodes(db(), m_files, m_product, 0).value()->size(), 2u);
    EXPECT_EQ(paths(*FileRepo::list(db(), m_files, m_product, 0).value()),
              QStringList{products() + QStringLiteral("manual.txt")});
}

TEST_F(FileRepoTest, DeletingARecordRemovesItsCopiesOnlyOnceCommitted) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QString scan = QDir::homePath() + QStringLiteral("/code.png");
    ASSERT_TRUE(image.save(scan));
    const QStringList copies{*add(picked(QStringLiteral("a.pdf"))).value()->path,
                             *add(picked(QStringLiteral("b.pdf"))).value()->path,
                             *add(scan, FileKind::code).value()->path};
    const auto allThere = [&] {
        return std::all_of(copies.begin(), copies.end(),
                           [](const QString& copy) { return QFile::exists(copy); });
    };
    ASSERT_TRUE(allThere());

    // Deleted inside a larger transaction that then fails: rows and copies stay.
    test::LogCapture log;
    // deleteNoTxn reports success, and only the outer function turns the result into an error. A
    // rollback could not bring back a copy removed inside deleteNoTxn, so the removal has to wait
    // for the outermost commit.
    const ResV rolledBack = txnRes(db(), [&]() -> ResV {
        EXPECT_TRUE(EntityRepo::deleteNoTxn(db(), m_files, m_product, EntityKind::product).isOk());
        return resErr(QStringLiteral("Couldn't update Inventory in database."));
    });
    EXPECT_TRUE(rolledBack.isErr());
    EXPECT_TRUE(allThere());
    EXPECT_EQ(count(QStringLiteral("files")), 3);
    // The function passed along can still refuse the deletion: its error makes deleteTxn fail and
    // undoes the work just as above.
    EXPECT_TRUE(EntityRepo::deleteTxn(db(), m_files, m_product, EntityKind::product, [] {
                    return ResV(resErr(QStringLiteral("refused")));
                }).isErr());
    EXPECT_TRUE(allThere());

    ASSERT_TRUE(EntityRepo::deleteTxn(db(), m_files, m_product, EntityKind::product).isOk());
    for (const QString& copy : copies) {
        EXPECT_FALSE(QFile::exists(copy)) << copy.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("files")), 0);
    EXPECT_EQ(count(QStringLiteral("products")), 0);
}

TEST_F(FileRepoTest, StoredNamesAreNeverJoinedIntoPaths) {
    // Rows edited outside the application, pointing at a file beside the company.
    const QString victim = test::writeFile(test::docsDir() + QStringLiteral("/victim.txt"), "keep me");
    QList<qint64> ids;
    // From Files/Products the first name climbs three levels, past Products, Files and the company
    // folder, and lands on the victim beside it. The others try the parent folder, a subfolder and
    // a backslash, which separates folders on Windows.
    for (const char* src : {"../../../victim.txt", "..", "sub/victim.txt", "..\\victim.txt"}) {
        ids << *db().insert(QStringLiteral("INSERT INTO files (entity_id, src) VALUES (?, ?);"),
                            {m_product, QString::fromUtf8(src)})
                    .value();
    }
    test::LogCapture log;
    const auto listed = FileRepo::list(db(), m_files, m_product, 0);
    // Such a row still appears in the list but without a path, so a caller gets nothing with which
    // to open, move or remove a file.
    ASSERT_EQ(listed.value()->size(), 4u);
    for (const FileModel& file : *listed.value()) {
        EXPECT_FALSE(file.path) << file.path->toStdString();
    }
    EXPECT_FALSE(FileRepo::info(db(), m_files, ids.first()).value()->path);
    FileModel rename;
    rename.id = ids.first();
    rename.path = QStringLiteral("victim");
    EXPECT_EQ(FileRepo::update(db(), m_files, rename).error(),
              QStringLiteral("Missing original path needed to rename the file."));
    // The call returns an error and yet removes the row, which is why the next count is 3 and not
    // 4.
    EXPECT_EQ(FileRepo::deleteFile(db(), m_files, ids.first()).error(),
              QStringLiteral("Missing path needed to delete the file, only deleted the database entry."));
    EXPECT_EQ(count(QStringLiteral("files")), 3);

    // Deleting the whole product doesn't fail on names that give no path: the three remaining rows
    // go, and the file they point at stays.
    ASSERT_TRUE(EntityRepo::deleteTxn(db(), m_files, m_product, EntityKind::product).isOk());
    EXPECT_EQ(count(QStringLiteral("files")), 0);
    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
}

TEST_F(FileRepoTest, LaunchingFilesAndFolders) {
    test::LogCapture log;
    EXPECT_EQ(m_files.launchCompanyFolder(), std::nullopt);
    EXPECT_EQ(m_files.launchTemplatesFolder(), std::nullopt);
    EXPECT_EQ(m_files.launchDocsFolder(), std::nullopt);
    ASSERT_EQ(m_platform.m_opened.size(), 3);
    EXPECT_EQ(m_platform.m_opened.at(0).toLocalFile(), companyDir() + QLatin1Char('/'));
    EXPECT_EQ(m_platform.m_opened.at(1).toLocalFile(), companyDir() + QStringLiteral("/Templates/"));

    const FileModel stored = *add(picked(QStringLiteral("open me.pdf"))).value();
    EXPECT_EQ(m_files.launch(stored), std::nullopt);
    EXPECT_EQ(m_platform.m_opened.last(), QUrl::fromLocalFile(*stored.path));
    EXPECT_EQ(m_files.launch(FileModel{}), std::nullopt);
    // A FileModel without a path is passed over without an alert: three folders and one file make
    // 4, and the empty model adds nothing.
    EXPECT_EQ(m_platform.m_opened.size(), 4);

    // A folder removed outside the application gives the alert text, never an exception.
    ASSERT_TRUE(QDir(companyDir() + QStringLiteral("/Templates")).removeRecursively());
    EXPECT_TRUE(m_files.launchTemplatesFolder()->startsWith(QStringLiteral("Coulnd't open file at path \"")));
    const CompanyModel company = m_current.m_company;
    // The folder is worked out from the company name at the time of the call. A name of .. would
    // lead to the parent folder, so it is refused; the saved model is put back afterwards.
    m_current.m_company.name = QStringLiteral("..");
    EXPECT_EQ(m_files.launchCompanyFolder(), QStringLiteral("Company name can't be used as a folder name."));
    m_current.m_company = company;
}

// Every product shares one folder and phones name every photo alike: a name in use is stored under the first
// free variant, the copies already there stay as they are, and a refused copy gives its name back.
TEST_F(FileRepoTest, AFileNameInUseIsStoredUnderAFreeName) {
    ProductModel lamp;
    lamp.name = QStringLiteral("Lamp");
    const qint64 other = *EntityRepo::addWithInventoryTxn(db(), lamp).value()->id;
    const QString photo = picked(QStringLiteral("photo.pdf"), "first");
    ASSERT_TRUE(add(photo).isOk());

    // picked writes to the same path again, so the source file now holds "second". The copy stored
    // by the first add must still hold "first".
    FileModel second = attachment(picked(QStringLiteral("photo.pdf"), "second"));
    second.entity->id = other;
    const Res<FileModel> stored = FileRepo::add(db(), m_files, second);
    ASSERT_TRUE(stored.isOk()) << stored.errorText().toStdString();
    EXPECT_EQ(stored.value()->path, products() + QStringLiteral("photo (2).pdf"));
    EXPECT_EQ(contents(products() + QStringLiteral("photo.pdf")), QByteArray("first"));
    EXPECT_EQ(contents(products() + QStringLiteral("photo (2).pdf")), QByteArray("second"));

    // A name whose row stands without its copy is taken too, and so is a file no row names.
    ASSERT_TRUE(QFile::remove(products() + QStringLiteral("photo (2).pdf")));
    test::writeFile(products() + QStringLiteral("photo (3).pdf"), "stray");
    // photo.pdf is taken, photo (2).pdf by a row whose copy is gone, and photo (3).pdf by a file
    // without a row, which leaves photo (4).pdf.
    EXPECT_EQ(add(photo).value()->path, products() + QStringLiteral("photo (4).pdf"));
    EXPECT_EQ(contents(products() + QStringLiteral("photo (3).pdf")), QByteArray("stray"));

    // A copy that fails leaves neither a row nor the reserved name behind.
    test::LogCapture log;
    // No photo.png is stored yet, so the name itself is no obstacle. It is the bytes that are
    // rejected, and the name must be given up again.
    ASSERT_TRUE(add(picked(QStringLiteral("photo.png"), "not a picture")).isErr());
    EXPECT_FALSE(QFile::exists(products() + QStringLiteral("photo.png")));
    EXPECT_EQ(srcs(), (QStringList{QStringLiteral("photo.pdf"), QStringLiteral("photo (2).pdf"),
                                   QStringLiteral("photo (4).pdf")}));

    // The longest name a copy can be written under is shortened to make room for the number.
    const QString longName = QString(244, QLatin1Char('n')) + QStringLiteral(".pdf");
    ASSERT_TRUE(add(picked(longName)).isOk());
    // The name has 244 letters and 4 characters for .pdf, 248 in all. The number with its blank
    // and brackets takes 4 more, so 4 letters are cut: 240 + 4 + 4 is 248 again.
    const Res<FileModel> shortened = add(picked(longName));
    ASSERT_TRUE(shortened.isOk()) << shortened.errorText().toStdString();
    EXPECT_EQ(shortened.value()->path,
              products() + QString(240, QLatin1Char('n')) + QStringLiteral(" (2).pdf"));
}
