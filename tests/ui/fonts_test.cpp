/*
 * Checks that the icon and text fonts the program asks for are the ones Qt really finds. The suite
 * loads the fonts once; after that, one test walks a table of icon codes and asks the font of the
 * given set whether it has the character, and the other compares the family, style and size Qt
 * settled on with the expected ones. Both tests get their fonts through Fonts, so loading has to
 * succeed before either result means anything.
 */
#include "state/modal_notifier.h"
#include "ui/fonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FontsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Fonts::load().isOk()); }
};

struct Glyph {
    // Goes into the failure message, where it tells apart entries that could share a code.
    const char* name;
    // One UTF-16 unit, so a code above U+FFFF would not fit here.
    char16_t code;
    IconSet set;
};

// Every icon the enumerations, the panels and the buttons name, with the set it is drawn from.
std::vector<Glyph> glyphs() {
    // Entries written as numbers or characters are tied to no constant, so they have to be changed
    // by hand when the button that draws them changes its icon.
    std::vector<Glyph> out = {
        {"warning", Icons::warning, IconSet::solid},
        {"building", Icons::building, IconSet::solid},
        {"briefcase", Icons::briefcase, IconSet::solid},
        {"cube", Icons::cube, IconSet::solid},
        {"barcode", Icons::barcode, IconSet::solid},
        {"cubes", Icons::cubes, IconSet::solid},
        {"personTie", Icons::personTie, IconSet::solid},
        {"address", Icons::address, IconSet::solid},
        {"invoiceDollar", Icons::invoiceDollar, IconSet::solid},
        {"banknote", Icons::banknote, IconSet::solid},
        {"box", Icons::box, IconSet::solid},
        {"truck", Icons::truck, IconSet::solid},
        {"cash", Icons::cash, IconSet::solid},
        {"creditCard", Icons::creditCard, IconSet::solid},
        {"transfer", Icons::transfer, IconSet::solid},
        {"cheque", Icons::cheque, IconSet::solid},
        {"invoiceOwn", Icons::invoiceOwn, IconSet::solid},
        {"invoiceVendor", Icons::invoiceVendor, IconSet::solid},
        {"arrowUp", Icons::arrowUp, IconSet::solid},
        {"arrowDown", Icons::arrowDown, IconSet::solid},
        {"square (regular)", ModalIcons::squareRegular, IconSet::regular},
        {"circleInfo", ModalIcons::circleInfo, IconSet::solid},
        {"circleExclamation", ModalIcons::circleExclamation, IconSet::solid},
        {"circleQuestion", ModalIcons::circleQuestion, IconSet::solid},
        {"calendarDay", ModalIcons::calendarDay, IconSet::solid},
        {"trash", ModalIcons::trash, IconSet::solid},
        {"check", ModalIcons::check, IconSet::solid},
        {"xmark", 0xF00D, IconSet::solid},
        {"chevronDown", 0xF078, IconSet::solid},
        {"chevronUp", 0xF077, IconSet::solid},
        {"arrowLeft", 0xF060, IconSet::solid},
        {"pen", 0xF304, IconSet::solid},
        {"plus", u'+', IconSet::solid},
        {"rotate", 0xF2F1, IconSet::solid},
        {"greaterThanEqual", 0xF532, IconSet::solid},
        {"lessThan", u'<', IconSet::solid},
        {"ellipsis", 0xF141, IconSet::solid},
        {"loading (brands)", 0xF837, IconSet::brands},
    };
    // The icons the enumerations hand out, whatever they are.
    for (const EntityKind kind : EnumInfo<EntityKind>::values) {
        // Asking the mapping for its icon means a new enumerator or a changed icon is tested
        // without an edit here, as long as it comes from the solid set. Codes already in the table
        // are simply tested twice.
        out.push_back({"entity kind", EntityKindExt::toIcon(kind).unicode(), IconSet::solid});
    }
    for (const PaymentMethod method : EnumInfo<PaymentMethod>::values) {
        out.push_back({"payment method", PaymentMethodExt::toIcon(method).unicode(), IconSet::solid});
    }
    for (const FlowKind flow : {FlowKind::incoming, FlowKind::outgoing}) {
        // Both results are dereferenced at once, so a flow added to this loop must have an invoice
        // icon and a payment icon.
        out.push_back({"invoice flow", MoveKindExt::toInvoiceIcon(flow).value()->unicode(), IconSet::solid});
        out.push_back({"payment flow", MoveKindExt::toPayIcon(flow).value()->unicode(), IconSet::solid});
    }
    return out;
}

} // namespace

TEST_F(FontsTest, EveryIconIsAGlyphOfItsSet) {
    for (const Glyph& glyph : glyphs()) {
        const QFont font = Fonts::icon(glyph.set, 16);
        // An expectation rather than an assertion, so one run reports all missing glyphs. The cast
        // prints the code as a number: 0xF078 reads as U+f078.
        EXPECT_TRUE(QFontMetrics(font).inFontUcs4(glyph.code))
            << glyph.name << " U+" << std::hex << static_cast<unsigned>(glyph.code);
    }
}

TEST_F(FontsTest, FamiliesResolveToTheBundledAndSystemFonts) {
    // QFontInfo describes the font that was matched, while QFont would just repeat the requested
    // family, so a silent substitute shows up here.
    EXPECT_EQ(QFontInfo(Fonts::icon(IconSet::solid, 16)).family(), u"Font Awesome 6 Free"_s);
    EXPECT_EQ(QFontInfo(Fonts::icon(IconSet::solid, 16)).styleName(), u"Solid"_s);
    EXPECT_EQ(QFontInfo(Fonts::icon(IconSet::regular, 16)).styleName(), u"Regular"_s);
    EXPECT_EQ(QFontInfo(Fonts::icon(IconSet::brands, 16)).family(), u"Font Awesome 6 Brands"_s);

    const AppTheme theme = AppTheme::light();
    const QFont text = Fonts::font(theme.textHeader);
    EXPECT_EQ(QFontInfo(text).family(), u"Nunito Sans"_s);
    EXPECT_EQ(QFontInfo(text).pixelSize(), 12);
    EXPECT_TRUE(QFontInfo(text).bold());
    // The theme's code family is not on this system; a monospace family stands in.
    const QFont code = Fonts::font(theme.textMny);
    // Traits are compared instead of a name, because which family stands in depends on the
    // machine.
    EXPECT_TRUE(QFontInfo(code).fixedPitch());
    EXPECT_TRUE(QFontInfo(code).italic());
}
