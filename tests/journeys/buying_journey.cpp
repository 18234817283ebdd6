#include "journey.h"

using namespace Qt::StringLiterals;

namespace {

// Buying stock: a movement from the vendor's yard to the workshop with a product and a material from the
// catalogue, shipped, then procured: boxes at the workshop, the stock up, the movement closed to edits.
TEST_F(Journey, BuyingStock) {
    seedByHand();

    startMovement(u"Oak and oil in"_s, u"Holzhof yard, Address"_s, u"Workshop, Address"_s);
    EXPECT_TRUE(showsText(u"Destination is owned, stock will be added."_s));
    addItems({u"Oak board, Product"_s, u"Linseed oil, Material"_s}, {u"40"_s, u"12.5"_s});
    press(u"Create"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();
    shipAndProcure(u"Oak and oil in, Logistics"_s);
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
