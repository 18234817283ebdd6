/*
 * Checks the helpers that turn models into short display texts, and those that split a file path
 * into name, extension and icon. Each test fills a model by hand and compares exact strings, so a
 * changed separator or bracket fails here. Absent values matter as much as present ones: some
 * helpers answer with nothing, others with an empty string.
 */
#include "model/display_ext.h"

#include <gtest/gtest.h>

TEST(DisplayExt, NamesAndOneLineTexts) {
    VariantModel variant;
    variant.name = QStringLiteral("B");
    variant.product = ProductModel();
    variant.product->name = QStringLiteral("A");
    EXPECT_EQ(VariantExt::toFullName(variant), QStringLiteral("A [B]"));

    PersonModel person;
    // A person without info gives no value at all, while the orEmpty helpers below turn a missing
    // record into an empty string.
    EXPECT_EQ(PersonExt::toOneLineInfo(person), std::nullopt);
    person.info = QStringLiteral("Ann Lee\nMain St 1\r\nTown");
    // Both "\n" and "\r\n" count as one line break, so the Windows ending leaves no stray
    // character or second dash.
    EXPECT_EQ(PersonExt::toOneLineInfo(person), QStringLiteral("Ann Lee - Main St 1 - Town"));
    EXPECT_EQ(PersonNullExt::orEmpty(std::optional<AddressModel>()), QString());
    EXPECT_EQ(VendorNullExt::orEmpty(std::nullopt), QString());

    ChargeItemModel charge;
    charge.name = QStringLiteral("Discount");
    EXPECT_EQ(ChargeItemExt::toName(charge), QStringLiteral("Discount"));
    charge.rate = -10.0;
    // The rate is added only when it is set, and whole numbers lose their decimals: -10.0 reads
    // "-10%", 7.5 stays "7.5%".
    EXPECT_EQ(ChargeItemExt::toName(charge), QStringLiteral("Discount (-10%)"));
    charge.rate = 7.5;
    EXPECT_EQ(ChargeItemExt::toName(charge), QStringLiteral("Discount (7.5%)"));

    InventoryModel inventory;
    inventory.qty = 12.0;
    inventory.mu = QStringLiteral("kg");
    EXPECT_EQ(Fmt::qtyInv(inventory), QStringLiteral("12 kg"));
    EXPECT_EQ(Fmt::qtyInv(std::nullopt), std::nullopt);
}

TEST(FileModelExt, NamesExtensionsAndIcons) {
    struct Case {
        std::optional<QString> path;
        const char* ext;
        const char* name;
        bool image;
        char16_t icon;
    };
    // Only the last dot splits the name, so "Report.final.pdf" keeps "Report.final". A leading dot
    // starts a name and not an extension, as ".hidden" shows. The extension keeps its case, yet
    // ".JPG" still counts as an image; its icon is the same one that files without an extension
    // get.
    const Case cases[] = {
        {QStringLiteral("/x/Report.final.pdf"), ".pdf", "Report.final", false, 0xF1C1},
        {QStringLiteral("/x/photo.JPG"), ".JPG", "photo", true, 0xF15B},
        {QStringLiteral("/x/sheet.csv"), ".csv", "sheet", false, 0xF1C3},
        {QStringLiteral("/x/movie.wmv"), ".wmv", "movie", false, 0xF1C8},
        {QStringLiteral("/x/notes"), "", "notes", false, 0xF15B},
        {QStringLiteral("/x/.hidden"), "", ".hidden", false, 0xF15B},
        {std::nullopt, "", "", false, 0xF15B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.value_or(QStringLiteral("<none>")).toStdString());
        FileModel file;
        file.path = c.path;
        EXPECT_EQ(FileModelExt::toExt(file), QLatin1String(c.ext));
        EXPECT_EQ(FileModelExt::toFileName(file), QLatin1String(c.name));
        EXPECT_EQ(FileModelExt::isImage(file), c.image);
        EXPECT_EQ(FileModelExt::toIcon(file), QChar(c.icon));
    }
    FileModel file;
    file.path = QStringLiteral("/x/a.b.png");
    EXPECT_EQ(FileModelExt::toFileNameExt(file), QStringLiteral("a.b.png"));
}
