#include "journey.h"

using namespace Qt::StringLiterals;

namespace {

// Buying stock: a movement from the vendor's yard to the workshop with a product and a material from the
// catalogue, shipped, then procured: boxes at the workshop, the stock up, the movement closed to edits.
TEST_F(Journey, BuyingStock) {
    seedByHand();

    tap(moduleButton(u"Logistics"_s, u"Create new"_s));
    ASSERT_EQ(status(ModalKind::form), ModalStatus::shown);
    type(u"Name"_s, u"Oak and oil in"_s);
    pick(u"Origin"_s, u"Pick from dashboard"_s, u"Holzhof yard, Address"_s);
    pick(u"Destination"_s, u"Pick from dashboard"_s, u"Workshop, Address"_s);
    EXPECT_TRUE(showsText(u"Destination is owned, stock will be added."_s));
    press(u"Add from Catalogue"_s);
    ASSERT_NE(dropZone(), nullptr);
    drag(named(u"Oak board, Product"_s), dropZone());
    drag(named(u"Linseed oil, Material"_s), dropZone());
    press(u"Done"_s);
    const QList<QWidget*> quantities = boxes(u"Qty"_s);
    ASSERT_EQ(quantities.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(quantities.at(i), Qt::LeftButton);
        QTest::keyClick(quantities.at(i), Qt::Key_A, Qt::ControlModifier);
        keys(quantities.at(i), i == 0 ? u"40"_s : u"12.5"_s);
    }
    press(u"Create"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();

    QWidget* tile = named(u"Oak and oil in, Logistics"_s);
    ASSERT_NE(tile, nullptr);
    tap(tile);
    ASSERT_EQ(status(ModalKind::info), ModalStatus::shown);
    press(u"Ship"_s);
    press(u"Procure"_s);
    ASSERT_EQ(status(ModalKind::alert), ModalStatus::shown);
    press(u"Yes"_s);
    ASSERT_TRUE(waitStatus(ModalKind::alert, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();
    settle();
    EXPECT_EQ(button(u"Edit"_s), nullptr) << "a procured movement is not edited";
    EXPECT_NE(button(u"Export"_s), nullptr);

    EXPECT_TRUE(QTest::qWaitFor([&] { return shownNames(u"Boxes"_s).size() == 2; }, 2000))
        << shownNames(u"Boxes"_s).join(u", "_s).toStdString();
    Api& api = apiOf(store);
    const std::vector<ProductModel> products =
        api.list<ProductModel>(ListReq{}).value().value_or(std::vector<ProductModel>());
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(products.front().inventory->qty, 40.0);
    const std::vector<MaterialModel> materials =
        api.list<MaterialModel>(ListReq{}).value().value_or(std::vector<MaterialModel>());
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_EQ(materials.front().inventory->qty, 12.5);
    const std::vector<BoxModel> boxesStored =
        api.list<BoxModel>(ListReq{}).value().value_or(std::vector<BoxModel>());
    ASSERT_EQ(boxesStored.size(), 2u);
    for (const BoxModel& box : boxesStored) {
        ASSERT_TRUE(box.addr.has_value());
        EXPECT_EQ(box.addr->name, u"Workshop"_s);
    }
    EXPECT_EQ(audit(u"Atelier Nord"_s), QStringList());
}

} // namespace
