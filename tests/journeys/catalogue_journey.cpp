/*
 * Builds a small catalogue by hand and then looks at it in several ways. Products come first,
 * because the variants are tied to them by dragging a product's tile onto the pick dialog; a price
 * edit, two searches and a drop that filters the variants follow. The interface is checked through
 * the sorted names a module shows, and the stored records are read through the api at the end, so
 * an edit that changed only the screen would be caught.
 */
#include "journey.h"
#include "state/ent_list_notifier.h"

using namespace Qt::StringLiterals;

namespace {

// The catalogue: a product with its stock settings, two variants of it picked by dragging, a material, a
// price edited, a search, and the variants of one product by dropping it on the variants.
TEST_F(Journey, Catalogue) {
    createAndOpen(u"Atelier Nord"_s);

    tap(moduleButton(u"Products"_s, u"Create new"_s));
    ASSERT_EQ(status(ModalKind::form), ModalStatus::shown);
    type(u"Name"_s, u"Oak board"_s);
    type(u"Measurement Units"_s, u"pc"_s);
    type(u"Warning Stock Level"_s, u"5"_s);
    type(u"Unit Price"_s, u"12.50"_s);
    press(u"Create"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();
    // The tile is dragged and tapped further on, so it has to be on the canvas before the journey
    // moves on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return named(u"Oak board, Product"_s) != nullptr; }, 2000));

    tap(moduleButton(u"Materials"_s, u"Create new"_s));
    type(u"Name"_s, u"Linseed oil"_s);
    type(u"Measurement Units"_s, u"l"_s);
    press(u"Create"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();

    press(u"Show related"_s);
    for (const QString& variant : {u"Oak board 2 m"_s, u"Oak board 3 m"_s}) {
        tap(moduleButton(u"Variants"_s, u"Create new"_s));
        ASSERT_EQ(status(ModalKind::form), ModalStatus::shown);
        type(u"Name"_s, variant);
        press(u"Pick Product"_s);
        ASSERT_NE(dropZone(), nullptr);
        drag(named(u"Oak board, Product"_s), dropZone());
        EXPECT_EQ(dropZone(), nullptr) << "the dialog closes on the product";
        press(u"Create"_s);
        ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();
    }
    // A second product with a variant of its own.
    tap(moduleButton(u"Products"_s, u"Create new"_s));
    // This product and its variant give the searches and the filter something to leave out;
    // without them an unfiltered list would pass too.
    type(u"Name"_s, u"Pine board"_s);
    press(u"Create"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return named(u"Pine board, Product"_s) != nullptr; }, 2000));
    tap(moduleButton(u"Variants"_s, u"Create new"_s));
    type(u"Name"_s, u"Pine strip"_s);
    press(u"Pick Product"_s);
    drag(named(u"Pine board, Product"_s), dropZone());
    press(u"Create"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();

    // The price edited from the tile's menu.
    tap(named(u"Oak board, Product"_s), Qt::RightButton);
    press(u"Edit"_s);
    ASSERT_EQ(status(ModalKind::form), ModalStatus::shown);
    type(u"Unit Price"_s, u"14.20"_s);
    press(u"Update"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();

    // Searching.
    tap(moduleButton(u"Products"_s, u"Toggle search bar"_s));
    // Typed in lower case while the tiles say "Oak", so the search must ignore case.
    type(u"Search Products"_s, u"oak"_s);
    QTest::keyClick(box(u"Search Products"_s), Qt::Key_Return);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return shownNames(u"Products"_s) == QStringList{u"Oak board"_s}; }, 2000))
        << shownNames(u"Products"_s).join(u", "_s).toStdString();
    tap(moduleButton(u"Variants"_s, u"Toggle search bar"_s));
    type(u"Search Variants"_s, u"oak"_s);
    QTest::keyClick(box(u"Search Variants"_s), Qt::Key_Return);
    // In alphabetical order, because shownNames sorts what it returns and the lists are compared
    // item by item.
    const QStringList oakVariants{u"Oak board 2 m"_s, u"Oak board 3 m"_s};
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownNames(u"Variants"_s) == oakVariants; }, 2000))
        << shownNames(u"Variants"_s).join(u", "_s).toStdString();
    // Back to all three variants first: the drop below expects the same two names as the search,
    // and could otherwise pass on the search's leftover result.
    tap(moduleButton(u"Variants"_s, u"Reset results"_s));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownNames(u"Variants"_s).size() == 3; }, 2000))
        << shownNames(u"Variants"_s).join(u", "_s).toStdString();

    // The product dropped on the variants shows its own.
    drag(named(u"Oak board, Product"_s), module(u"Variants"_s));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownNames(u"Variants"_s) == oakVariants; }, 2000))
        << shownNames(u"Variants"_s).join(u", "_s).toStdString();

    const Res<std::vector<ProductModel>> oaks =
        apiOf(store).list<ProductModel>(ListReq{.text = u"Oak board"_s});
    ASSERT_TRUE(oaks.hasValue());
    // One hit, although two variants also begin with "Oak board": they are listed as another type.
    ASSERT_EQ(oaks.value()->size(), 1u);
    const Res<ProductModel> oak = apiOf(store).get<ProductModel>(oaks.value()->front().id.value_or(0));
    ASSERT_TRUE(oak.hasValue());
    // The company was created with two minor units and prices are stored in them, so 14.20 is
    // 1420. A stored 1250 would mean that the edit was lost.
    EXPECT_EQ(oak.value()->inventory->price, 1420);
    // The unit and the warning level were not touched by the edit and must still be as first
    // typed.
    EXPECT_EQ(oak.value()->inventory->mu, u"pc"_s);
    EXPECT_EQ(oak.value()->inventory->warnQty, 5.0);

    const Res<std::vector<VariantModel>> variants =
        apiOf(store).list<VariantModel>(ListReq{.text = u"Oak"_s});
    ASSERT_TRUE(variants.hasValue());
    // Both oak variants match by name and "Pine strip" does not. The loop then checks that the
    // dragged product, not just the variant's name, was stored.
    ASSERT_EQ(variants.value()->size(), 2u);
    for (const VariantModel& variant : *variants.value()) {
        ASSERT_TRUE(variant.product.has_value());
        EXPECT_EQ(variant.product->name, u"Oak board"_s);
    }
    EXPECT_EQ(audit(u"Atelier Nord"_s), QStringList());
}

} // namespace
