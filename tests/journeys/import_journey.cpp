/*
 * Fills a new company from two CSV files written on the spot, each put into desktop before the
 * import button is pressed. Both go through the same stages: the file is read, a summary is shown,
 * and the rows are added once Import is pressed. The first file has a row that must be refused and
 * skipped, the second names a vendor that does not exist yet. An audit of the database closes the
 * journey.
 */
#include "journey.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Returns void because ASSERT_TRUE needs it; a failure leaves this helper, not the test that
// called it.
void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// A new company filled from two spreadsheets: the catalogue, one row of which is refused and skipped, and the
// contacts, whose vendor is made on the way.
TEST_F(Journey, BringingData) {
    createAndOpen(u"Harbour Goods"_s);
    fakeDesktop();
    const QString products = QDir::homePath() + u"/products.csv"_s;
    // A byte order mark, semicolons as separators and a quoted cell with a line break inside, all
    // to be understood without settings.
    writeFile(products, "\xEF\xBB\xBF"
                        "Name;Unit;Price;Notes\r\n"
                        "Oak chair;pcs;1.234,50;\r\n"
                        "Pine table;pcs;\"1,234.50\";\"Flat-packed\nAssembly 20 min\"\r\n"
                        "Desk lamp;;12.5;\r\n");
    desktop.m_upload = QStringList{products};
    tap(moduleButton(u"Products"_s, u"Import CSV"_s));
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::shown));
    // Four lines of text follow the header but three rows are counted, as the quoted line break
    // belongs to the table's notes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(u"3 rows read, 1 with errors."_s); }, 10000));
    // The header counts as row 1, so row 2 is the chair: its 1.234,50 is refused, while 1,234.50
    // and 12.5 are accepted.
    EXPECT_TRUE(showsText(u"Row 2 · Unit Price: Not a number"_s));
    // With an error in the file, Import stays disabled until skipping is chosen.
    EXPECT_FALSE(button(u"Import"_s)->isEnabled());
    step(u"products-read"_s);
    press(u"Skip rows with errors"_s);
    press(u"Import"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(u"2 Products added."_s); }, 10000))
        << errors().join(u"; "_s).toStdString();
    QTest::keyClick(app, Qt::Key_Escape);
    ASSERT_TRUE(waitStatus(ModalKind::alert, ModalStatus::closed));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return named(u"Pine table, Product"_s) && named(u"Desk lamp, Product"_s); }, 3000));
    EXPECT_EQ(named(u"Oak chair, Product"_s), nullptr);

    const QString people = QDir::homePath() + u"/people.csv"_s;
    // Separated by commas this time, so the separator has to be told from the file itself.
    writeFile(people, "Name,Vendor,Info\r\n"
                      "Jane Doe,Acme Supplies,\"Accounts\njane@acme.example\"\r\n"
                      "John Roe,Acme Supplies,Sales\r\n");
    desktop.m_upload = QStringList{people};
    tap(moduleButton(u"People"_s, u"Import CSV"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(u"2 rows will be imported."_s); }, 10000))
        << errors().join(u"; "_s).toStdString();
    step(u"people-read"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsText(u"Acme Supplies (new)"_s); }, 2000));
    press(u"Import"_s);
    // Both rows name the same new vendor, and it must be made once, not once per row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(u"2 People added.\n1 Vendor created."_s); }, 10000))
        << errors().join(u"; "_s).toStdString();
    QTest::keyClick(app, Qt::Key_Escape);
    ASSERT_TRUE(waitStatus(ModalKind::alert, ModalStatus::closed));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return named(u"Jane Doe, Person"_s) && named(u"Acme Supplies, Vendor"_s); }, 3000));
    step(u"imported"_s);
    EXPECT_EQ(audit(u"Harbour Goods"_s), QStringList());
}

} // namespace
