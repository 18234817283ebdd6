/*
 * Takes a company through a full round trip: a product with one attached file is backed up to an
 * archive, the company is left, and that archive is restored as a second company beside the first.
 * The path put into desktop for saving is later handed back as the upload, which ties the two
 * halves together. The copy is then judged by its tiles, by the database audit and by comparing
 * digests of both companies' files.
 */
#include "journey.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// The files of a company's Files folder with a digest of each.
std::map<QString, QByteArray> files(const QString& company) {
    std::map<QString, QByteArray> out;
    const QString root = *Paths::companyDir(company).value() + u"/Files"_s;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // An EXPECT, since a fatal assertion cannot be used in a function that returns a value.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // Keys are relative to the company's own root; absolute paths would make the maps of two
        // companies differ even with equal files.
        out[QDir(root).relativeFilePath(file.fileName())] =
            QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    return out;
}

// Safe keeping: the open company backed up from its header, then restored from the home view under a free
// name, holding the same records and files.
TEST_F(Journey, BackUpAndRestore) {
    seedByHand();
    fakeDesktop();
    QFile drawing(QDir::homePath() + u"/drawing.pdf"_s);
    ASSERT_TRUE(drawing.open(QIODevice::WriteOnly));
    drawing.write("%PDF-1.4 a drawing");
    // The object lives on to the end of the test, so it is closed by hand to flush the bytes
    // before the upload.
    drawing.close();
    tap(named(u"Oak board, Product"_s));
    desktop.m_upload = QStringList{drawing.fileName()};
    press(u"Attach file"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button(u"drawing.pdf"_s) != nullptr; }, 2000));
    QTest::keyClick(app, Qt::Key_Escape);
    ASSERT_TRUE(waitStatus(ModalKind::info, ModalStatus::closed));

    desktop.m_save = QDir::homePath() + u"/Atelier Nord.zip"_s;
    press(u"Back up this company"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return status(ModalKind::alert) == ModalStatus::shown; }, 20000));
    EXPECT_TRUE(showsText(u"The backup was saved to:"_s)) << errors().join(u"; "_s).toStdString();
    step(u"backed-up"_s);
    QTest::keyClick(app, Qt::Key_Escape);
    ASSERT_TRUE(waitStatus(ModalKind::alert, ModalStatus::closed));

    press(u"Exit company"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return named(u"Atelier Nord, Company"_s) != nullptr; }, 3000));
    desktop.m_upload = QStringList{desktop.m_save.value()};
    press(u"Restore a company from a backup"_s);
    ASSERT_EQ(status(ModalKind::form), ModalStatus::shown);
    step(u"restore-form"_s);
    // No name is typed: the form's own proposal is accepted, and the original company still holds
    // the plain name.
    press(u"Create"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();
    // The form closes before the restore is done, hence a second and much longer wait for the
    // tile.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return named(u"Atelier Nord (restored), Company"_s) != nullptr; }, 20000))
        << errors().join(u"; "_s).toStdString();
    EXPECT_TRUE(showsText(u"The backup was restored as the company \"Atelier Nord (restored)\"."_s));
    QTest::keyClick(app, Qt::Key_Escape);
    ASSERT_TRUE(waitStatus(ModalKind::alert, ModalStatus::closed));

    tap(named(u"Atelier Nord (restored), Company"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return module(u"Products"_s) != nullptr; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return named(u"Oak board, Product"_s) && named(u"Linseed oil, Material"_s) &&
                   named(u"Holzhof, Vendor"_s) && named(u"Holzhof yard, Address"_s);
        },
        3000));
    EXPECT_EQ(audit(u"Atelier Nord (restored)"_s), QStringList());
    EXPECT_EQ(files(u"Atelier Nord (restored)"_s), files(u"Atelier Nord"_s));
    // Two empty folders would also compare equal, so the count proves that there was a file to
    // restore.
    EXPECT_EQ(files(u"Atelier Nord"_s).size(), 1u);
}

} // namespace
