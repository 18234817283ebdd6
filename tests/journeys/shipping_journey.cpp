/*
 * Brings 40 boards into the workshop and ships 15 of them out again, checking the form, the stored
 * quantities and two exports of the delivery note. The incoming movement comes first because it
 * creates the box that the outgoing one draws from. Between the two exports the movement goes from
 * shipped to procured, and the stock is read only after that. Every export needs the save path set
 * beforehand and an empty list of opened files to wait on.
 */
#include "journey.h"

#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

// Shipping out: part of a box taken from the workshop to the vendor's yard (the whole box first, then
// edited down), its delivery note exported as it ships, procured: the box and the stock hold the rest; the
// delivery note lists the item.
TEST_F(Journey, ShippingOut) {
    seedByHand();
    fakeDesktop();
    // The goods come from the vendor's yard to the workshop, so procuring this movement puts a box
    // of 40 there.
    startMovement(u"Oak in"_s, u"Holzhof yard, Address"_s, u"Workshop, Address"_s);
    addItems({u"Oak board, Product"_s}, {u"40"_s});
    press(u"Create"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();
    shipAndProcure(u"Oak in, Logistics"_s);
    press(u"Close"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return named(u"Oak board, Box"_s) != nullptr; }, 2000))
        << shownNames(u"Boxes"_s).join(u", "_s).toStdString();

    startMovement(u"Oak out"_s, u"Workshop, Address"_s, u"Holzhof yard, Address"_s);
    EXPECT_TRUE(showsText(u"Origin is owned, stock will be deducted."_s));
    press(u"Add from Catalogue"_s);
    ASSERT_NE(dropZone(), nullptr);
    drag(named(u"Oak board, Box"_s), dropZone());
    press(u"Done"_s);
    ASSERT_EQ(boxes(u"Qty"_s).size(), 1);
    // A quantity other than 40 goes in first, so the 40 read below can only come from the button.
    typeInto(boxes(u"Qty"_s).front(), u"1"_s);
    press(u"Whole box (set to full quantity)"_s);
    // The box is looked up again after the press, and cast because its text has to be read and not
    // just typed over.
    QLineEdit* qty = qobject_cast<QLineEdit*>(boxes(u"Qty"_s).front());
    ASSERT_NE(qty, nullptr);
    EXPECT_EQ(qty->text(), u"40"_s);
    step(u"whole-box"_s);
    typeInto(qty, u"15"_s);
    step(u"part-of-box"_s);
    press(u"Create"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();
    // The delivery note goes with the goods: exported as they leave, before anything is procured.
    tap(named(u"Oak out, Logistics"_s));
    press(u"Ship"_s);
    const QString shipped = QDir::homePath() + u"/oak-out-shipped.pdf"_s;
    desktop.m_save = shipped;
    press(u"Export"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.m_opened.isEmpty(); }, 30000))
        << errors().join(u"; "_s).toStdString();
    EXPECT_EQ(desktop.m_opened, QList<QUrl>{QUrl::fromLocalFile(shipped)});
    // Without this the wait after the second export would be satisfied at once by the first PDF.
    desktop.m_opened.clear();
    press(u"Procure"_s);
    press(u"Yes"_s);
    ASSERT_TRUE(waitStatus(ModalKind::alert, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();

    Api& api = apiOf(store);
    const std::vector<BoxModel> stored =
        api.list<BoxModel>(ListReq{}).value().value_or(std::vector<BoxModel>());
    ASSERT_EQ(stored.size(), 1u);
    // 40 came in and 15 went out, so 25 remain in the box. The product's own inventory holds the
    // same figure separately and is checked next.
    EXPECT_EQ(stored.front().qty, 25.0);
    const std::vector<ProductModel> products =
        api.list<ProductModel>(ListReq{}).value().value_or(std::vector<ProductModel>());
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(products.front().inventory->qty, 25.0);
    press(u"Close"_s);
    step(u"boxes-after"_s);
    tap(named(u"Oak out, Logistics"_s));

    const QString pdf = QDir::homePath() + u"/oak-out.pdf"_s;
    desktop.m_save = pdf;
    press(u"Export"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.m_opened.isEmpty(); }, 30000))
        << errors().join(u"; "_s).toStdString();
    QProcess text;
    text.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString note = QString::fromUtf8(text.readAllStandardOutput());
    // 15 is the quantity shipped, neither the 40 of the whole box nor the 25 left in it.
    for (const QString& expected : {u"Oak out"_s, u"Oak board"_s, u"15"_s, u"Holzhof yard"_s}) {
        EXPECT_TRUE(note.contains(expected)) << expected.toStdString() << " in\n" << note.toStdString();
    }
    EXPECT_FALSE(note.contains(u"DRAFT"_s)) << "the goods have left";
    EXPECT_EQ(audit(u"Atelier Nord"_s), QStringList());
}

} // namespace
