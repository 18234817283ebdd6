/*
 * Pins the fixed tables and conversions between the model's enums, the database and the texts a
 * person reads. The readers and writers are checked against literal stored values and not against
 * each other, so a change made to both sides alike still fails. That matters because enums are
 * stored by position and table names and column prefixes are part of the database: reordering or
 * renaming them would misread existing data.
 */
#include "model/enums.h"
#include "model/msg.h"
#include "model/sql_ext.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

TEST(EntityKind, TableOfNamesTablesPrefixesAndFolders) {
    struct Case {
        EntityKind kind;
        const char* singular;
        const char* plural;
        const char* table;
        const char* prefix;
    };
    // In these rows the prefix is the first four letters of the table name, not of the display
    // name: people gives "peop" and movements gives "move". Logistics reads the same in singular
    // and plural.
    const Case cases[] = {
        {EntityKind::entity, "Entity", "Entities", "entities", "enti"},
        {EntityKind::company, "Company", "Companies", "company", "comp"},
        {EntityKind::variant, "Variant", "Variants", "variants", "vari"},
        {EntityKind::person, "Person", "People", "people", "peop"},
        {EntityKind::address, "Address", "Addresses", "addresses", "addr"},
        {EntityKind::box, "Box", "Boxes", "boxes", "boxe"},
        {EntityKind::movement, "Logistics", "Logistics", "movements", "move"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(EntityKindExt::toDisplayName(c.kind), QLatin1String(c.singular));
        EXPECT_EQ(EntityKindExt::toDisplayName(c.kind, true), QLatin1String(c.plural));
        EXPECT_EQ(EntityKindExt::toTable(c.kind), QLatin1String(c.table));
        EXPECT_EQ(EntityKindExt::toPrefix(c.kind), QLatin1String(c.prefix));
    }
    EXPECT_EQ(EntityKindExt::toLinkLabel(EntityKind::movement), QStringLiteral("Link to Logistics"));
    // The text is the type's name, a dot and the value's name, unlike the display names above.
    EXPECT_EQ(enumText(EntityKind::invoice), QStringLiteral("EntityKind.invoice"));
    EXPECT_EQ(enumText(MovementStatus::pending), QStringLiteral("MovementStatus.pending"));
}

TEST(EntityKind, Icons) {
    EXPECT_EQ(EntityKindExt::toIcon(EntityKind::entity), QChar(0xF071));
    // The second argument is a fallback. It replaces the icon of the general kind and is used when
    // there is no kind, but a kind with an icon of its own, such as movement, ignores it.
    EXPECT_EQ(EntityKindExt::toIcon(EntityKind::entity, QChar(0xF000)), QChar(0xF000));
    EXPECT_EQ(EntityKindExt::toIcon(EntityKind::vendor), EntityKindExt::toIcon(EntityKind::company));
    EXPECT_EQ(EntityKindNullExt::toIcon(std::nullopt, QChar(0xF000)), QChar(0xF000));
    EXPECT_EQ(EntityKindNullExt::toIcon(EntityKind::movement, QChar(0xF000)), QChar(0xF0D1));
}

TEST(FlowKind, ColoursAndInvoiceHelpers) {
    // An arbitrary colour that is easy to recognise: transfer has to hand it back unchanged, while
    // incoming has a fixed colour of its own.
    const Argb textLight = 0xFF123456;
    EXPECT_EQ(MoveKindExt::toColor(FlowKind::invalid, textLight),
              MoveKindExt::toColor(FlowKind::outgoing, textLight));
    EXPECT_EQ(MoveKindExt::toColor(FlowKind::transfer, textLight), textLight);
    EXPECT_EQ(MoveKindExt::toColor(FlowKind::incoming, textLight), 0xFF00BFB9u);
    EXPECT_EQ(MoveKindExt::toInvoiceName(FlowKind::incoming).value(), QStringLiteral("Own"));
    EXPECT_EQ(MoveKindExt::toInvoiceName(FlowKind::outgoing).value(), QStringLiteral("Vendor"));
    EXPECT_EQ(MoveKindExt::toPayIcon(FlowKind::outgoing).value(), QChar(0xF063));

    // The capture has to exist before the call, because a transfer has no invoice name and asking
    // for one both returns an error and logs one line. The count is taken before the next failing
    // call.
    test::LogCapture log;
    const auto transfer = MoveKindExt::toInvoiceName(FlowKind::transfer);
    EXPECT_TRUE(transfer.isErr());
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(DocKindExt::toTmpl(DocKind::none).isErr());
    EXPECT_EQ(DocKindExt::toTmpl(DocKind::invoice).value(), QStringLiteral("invoice.typ"));
    // 1 and 2 are not real colours; they only show which argument is returned, the first for
    // pending and the second for procured.
    EXPECT_EQ(MovementStatusExt::toColor(MovementStatus::pending, 1, 2), 1u);
    EXPECT_EQ(MovementStatusExt::toColor(MovementStatus::procured, 1, 2), 2u);
}

TEST(SqlReaders, StoredPositionsAndNulls) {
    // The row mixes good and awkward values: 11 and 2 are valid positions, 9 lies outside
    // FlowKind, and vend_kind is present but null.
    const Row row{{QStringLiteral("kind"), qint64(11)},     {QStringLiteral("vend_kind"), DbValue()},
                  {QStringLiteral("flow"), qint64(9)},      {QStringLiteral("status"), qint64(2)},
                  {QStringLiteral("b"), qint64(2)},         {QStringLiteral("q"), 2.00049},
                  {QStringLiteral("c"), qint64(0xFF00BFB9)}};
    EXPECT_EQ(SqlMapExt::entityKindDb(row), EntityKind::movement);
    // The prefix makes the reader look at vend_kind. Its null gives the same result as a missing
    // column: the general kind.
    EXPECT_EQ(SqlMapExt::entityKindDb(row, QStringLiteral("vend")), EntityKind::entity);
    EXPECT_EQ(SqlMapExt::entityKindDb(Row{}), EntityKind::entity);
    // Missing values are handled by type: relation and theme fall back to a default, while file
    // kind and payment method read as nothing, so callers have to deal with the empty case.
    EXPECT_EQ(SqlMapExt::relationKindDb(Row{}), RelationKind::own);
    EXPECT_EQ(SqlMapExt::themeKindDb(Row{}), ThemeKind::light);
    EXPECT_EQ(SqlMapExt::fileKindDb(Row{}), std::nullopt);
    EXPECT_EQ(SqlMapExt::paymentMethodDb(Row{}), std::nullopt);
    EXPECT_EQ(SqlMapExt::flowKindDb(row), std::nullopt) << "a position outside the list reads as nothing";
    EXPECT_EQ(SqlMapExt::movementStatusDb(row), MovementStatus::procured);
    // Flags are stored as integers, and a value other than 1 can still read as true.
    EXPECT_EQ(SqlMapExt::boolDb(row, QStringLiteral("b")), true);
    // Quantities are rounded to four decimals on reading: 2.00049 becomes 2.0005, where three
    // decimals would have given 2.
    EXPECT_EQ(SqlMapExt::dblDb(row, QStringLiteral("q")), 2.0005);
    // With full opacity the colour exceeds a signed 32-bit integer, so it travels as 64 bits and
    // is narrowed to unsigned here.
    EXPECT_EQ(SqlMapExt::colDb(Row{{QStringLiteral("color"), qint64(0xFF00BFB9)}}), 0xFF00BFB9u);
    EXPECT_EQ(colName(QStringLiteral("name"), QStringLiteral("vend")), QStringLiteral("vend_name"));
    EXPECT_EQ(colName(QStringLiteral("name")), QStringLiteral("name"));
}

TEST(SqlWriters, EncodingsTable) {
    EXPECT_EQ(StringSqlExt::toDb(QStringLiteral("  a b ")), DbValue(QStringLiteral("a b")));
    // Text is trimmed before it is judged, so blanks alone are stored as null, just like a missing
    // value.
    EXPECT_TRUE(isNull(StringSqlExt::toDb(QStringLiteral("   "))));
    EXPECT_TRUE(isNull(StringSqlExt::toDb(std::nullopt)));
    // Quantities are stored as the typed decimal rounded halves away from zero, not as their binary value.
    const std::pair<double, const char*> quantities[] = {
        {12.5, "12.50"},   {1.005, "1.01"}, {0.285, "0.29"},   {2.675, "2.68"},
        {-1.005, "-1.01"}, {0.004, "0.00"}, {-0.005, "-0.01"}, {1e17, "100000000000000000.00"},
    };
    // 1.005 is held in binary as slightly less than that, so rounding the raw value would give
    // 1.00 and not the 1.01 expected. The row with 1e17 shows that large numbers are written out
    // in full, without an exponent.
    for (const auto& [value, text] : quantities) {
        EXPECT_EQ(DoubleSqlExt::toDb(value), DbValue(QString::fromUtf8(text))) << value;
    }
    // Exactly zero is stored as null, but 0.004 above is stored as the text "0.00", so the check
    // for zero comes before the rounding.
    EXPECT_TRUE(isNull(DoubleSqlExt::toDb(0.0)));
    EXPECT_TRUE(isNull(DoubleSqlExt::toDb(std::nullopt)));
    EXPECT_EQ(ColorSqlExt::toDb(Argb(0xFFFF8188)), DbValue(qint64(0xFFFF8188)));
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1700000000123);
    EXPECT_EQ(DateTimeSqlExt::toDb(when), DbValue(qint64(1700000000123)));
    // empty() is a marker for a date that was cleared, which is not the same as nullopt, a date
    // that was not given. Both cases matter to emptyOr below: the marker gives nothing, while
    // nullopt gives the fallback.
    EXPECT_TRUE(isNull(DateTimeSqlExt::toDb(DateTimeSqlExt::empty())));
    EXPECT_FALSE(DateTimeSqlExt::isEmpty(std::nullopt));
    EXPECT_TRUE(DateTimeSqlExt::isEmpty(DateTimeSqlExt::empty()));
    EXPECT_EQ(DateTimeSqlExt::emptyOr(DateTimeSqlExt::empty(), when), std::nullopt);
    EXPECT_EQ(DateTimeSqlExt::emptyOr(std::nullopt, when), when);
    // Enums are written as their position, counted from zero, so a new FlowKind placed before
    // transfer would change the meaning of stored rows.
    EXPECT_EQ(enumDb<FlowKind>(FlowKind::transfer), DbValue(qint64(2)));
}

TEST(Msg, BuildersTable) {
    // The flag of dbFetchModErr chooses the plural. The messages use the display name and not the
    // table, so movement reads "Logistics", and builders called without a name say "item".
    const std::pair<QString, const char*> cases[] = {
        {Msg::dbFetchModErr(EntityKind::person, true), "Couldn't fetch People from database."},
        {Msg::dbFetchModErr(EntityKind::person, false), "Couldn't fetch Person from database."},
        {Msg::dbInsertErr(), "Couldn't add item to database."},
        {Msg::dbUpdateErr(QStringLiteral("file")), "Couldn't update file in database."},
        {Msg::dbDeleteModErr(EntityKind::movement), "Couldn't delete Logistics from database."},
        {Msg::dbInsertModErr(EntityKind::box), "Couldn't add Box to database."},
        {Msg::dbUpdateModErr(EntityKind::address), "Couldn't update Address in database."},
        {Msg::dbFetchErr(), "Couldn't fetch item from database."},
        {Msg::dbDeleteErr(), "Couldn't delete item from database."},
        {Msg::addModTitle(EntityKind::invoice), "Create New Invoice"},
        {Msg::updateModTitle(EntityKind::product, QStringLiteral("Chair")), "Edit Product: Chair"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(text, QLatin1String(expected));
    }
}
