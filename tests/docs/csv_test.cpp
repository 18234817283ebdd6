/*
 * Tests the CSV text functions on literal text, without a company or a file: quoting, parsing, the
 * choice of separator, decoding, and the guard against text that a spreadsheet would run as a
 * formula. It also checks the description that DataExport puts at the head of an export. Writing
 * and reading are first tested apart, then together on rows that appendRow wrote. Guarding is a
 * step of its own beside quoting: parse hands the apostrophe back as part of the field, and only
 * unguard takes it off.
 */
#include "docs/csv.h"
#include "docs/data_export.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe) {
    struct Case {
        QString field;
        QString written;
    };
    // Rows are written with commas, so a semicolon needs no quotes. A quote within a field is
    // doubled, which is why the field ending in "hi" closes with three of them.
    const Case cases[] = {
        {u"plain text"_s, u"plain text"_s},
        {u""_s, u""_s},
        {u"1,234.50"_s, u"\"1,234.50\""_s},
        {u"say \"hi\""_s, u"\"say \"\"hi\"\"\""_s},
        {u"two\nlines"_s, u"\"two\nlines\""_s},
        {u"carriage\rreturn"_s, u"\"carriage\rreturn\""_s},
        {u"semi;colon 'single'"_s, u"semi;colon 'single'"_s},
    };
    for (const Case& c : cases) {
        QString out;
        Csv::appendField(out, c.field);
        EXPECT_EQ(out, c.written) << c.field.toStdString();
    }
    QString row;
    // A missing field and an empty text are both written as nothing, so a reader cannot tell them
    // apart. The empty last field shows as the comma before the line break.
    Csv::appendRow(row, {u"a"_s, std::nullopt, u"b,c"_s, u""_s});
    EXPECT_EQ(row, u"a,,\"b,c\",\r\n"_s);
}

TEST(Csv, TypedTextsThatASpreadsheetWouldRunGetAnApostrophe) {
    struct Case {
        QString typed;
        QString written;
    };
    // The first character alone decides: "a=b" and a blank before the = are left as they are,
    // while a leading tab or carriage return is guarded too.
    const Case cases[] = {
        {u"=HYPERLINK(\"http://x\",\"y\")"_s, u"'=HYPERLINK(\"http://x\",\"y\")"_s},
        {u"+1-2"_s, u"'+1-2"_s},
        {u"-2+3"_s, u"'-2+3"_s},
        {u"@SUM(A1)"_s, u"'@SUM(A1)"_s},
        {u"\t=1"_s, u"'\t=1"_s},
        {u"\r=1"_s, u"'\r=1"_s},
        {u"a=b"_s, u"a=b"_s},
        {u" =1"_s, u" =1"_s},
        {u""_s, u""_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Csv::guard(c.typed), c.written) << c.typed.toStdString();
    }
    EXPECT_EQ(Csv::guard(std::optional<QString>()), std::nullopt);
}

TEST(Csv, TheDescriptionNamesWhatTheRequestSelects) {
    const QDateTime now(QDate(2026, 3, 5), QTime(7, 4));
    EXPECT_EQ(DataExport::describe(ListReq(), now), u"Exported At:,05/03/2026 07:04\r\n"_s);
    ListReq empty;
    // A search text that is set but empty counts as no search and gets no line.
    empty.text = u""_s;
    EXPECT_EQ(DataExport::describe(empty, now), u"Exported At:,05/03/2026 07:04\r\n"_s);

    ListReq req;
    req.text = u"=cmd"_s;
    req.from = QDateTime(QDate(2025, 1, 2), QTime(0, 0));
    req.to = QDateTime(QDate(2025, 12, 31), QTime(23, 0));
    const auto label = [](const QString& on, const QString& off) {
        // An unset state does not equal true, so this function would give the off text for it.
        // Leaving unset filters out is therefore up to describe.
        return [on, off](std::optional<bool> state) { return state == true ? on : off; };
    };
    // Two of the four filters are named. The second has no state, and the third is off with an
    // empty off text, which would leave a blank cell.
    req.filters = {FilterReq{0, u"vendor_id"_s, label(u"With vendor"_s, u"Without vendor"_s), {}, {}, false},
                   FilterReq{1, u"arch"_s, label(u"Archived"_s, u"Active"_s), {}, {}, std::nullopt},
                   FilterReq{2, u"amt"_s, label(u"Incoming"_s, u""_s), u"> 0"_s, u"<= 0"_s, false},
                   FilterReq{3, u"flow"_s, label(u"Own"_s, u"Vendor"_s), {}, {}, true}};
    LinkReq vendor;
    vendor.exportName = u"Vendor: Smith, Jones & Co"_s;
    LinkReq product;
    product.exportName = u"Product: -Chair"_s;
    req.links = {vendor, product};
    // The search text is typed and gets the guard, then each cell is quoted where needed. The
    // dates are shown by day only, so the 23:00 of the end date does not appear.
    EXPECT_EQ(DataExport::describe(req, now), u"Exported At:,05/03/2026 07:04\r\n"
                                              u"Search Query:,'=cmd\r\n"
                                              u"From Date (Inclusive):,02/01/25\r\n"
                                              u"Until Date (Non-Inclusive):,31/12/25\r\n"
                                              u"Filters:,Without vendor,Own\r\n"
                                              u"Links:,\"Vendor: Smith, Jones & Co\",Product: -Chair\r\n"_s);
}

TEST(CsvRead, RowsAndFieldsComeBackAsWritten) {
    struct Case {
        const char* what;
        QString text;
        QChar separator;
        std::vector<QStringList> rows;
    };
    // A final break ends the last row and starts no new one, while an empty line in between is a
    // row with one empty field. A quote opens a quoted field only at its start, so the one in 5"
    // is plain text.
    const std::vector<Case> cases = {
        {"crlf", u"a,b\r\nc,d\r\n"_s, u',', {{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}}},
        {"lf and cr, no final break", u"a,b\nc,d\re"_s, u',', {{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}, {u"e"_s}}},
        {"quoted separators, quotes and breaks",
         u"\"1,5\";\"say \"\"hi\"\"\";\"two\r\nlines\"\n"_s,
         u';',
         {{u"1,5"_s, u"say \"hi\""_s, u"two\r\nlines"_s}}},
        {"empty fields", u",\"\",\n"_s, u',', {{u""_s, u""_s, u""_s}}},
        {"tabs", u"a\tb c\n"_s, u'\t', {{u"a"_s, u"b c"_s}}},
        {"an empty line", u"a\n\nb\n"_s, u',', {{u"a"_s}, {u""_s}, {u"b"_s}}},
        {"a quote inside a plain field", u"5\" pipe,x\n"_s, u',', {{u"5\" pipe"_s, u"x"_s}}},
        {"nothing", u""_s, u',', {}},
    };
    for (const Case& c : cases) {
        const Res<std::vector<QStringList>> rows = Csv::parse(c.text, c.separator);
        ASSERT_TRUE(rows.isOk()) << c.what;
        EXPECT_EQ(*rows.value(), c.rows) << c.what;
    }
    // The open quote swallows everything up to the end of the text, yet the message names the row
    // in which it was opened.
    EXPECT_EQ(Csv::parse(u"a,b\nc,\"open\nd,e\n"_s, u',').error(),
              u"Row 2 has a quote that is never closed."_s);
    // The literal carries its length with it, so the NUL in the middle does not end the text.
    EXPECT_EQ(Csv::parse(u"a,b\nc,d\u0000e\n"_s, u',').error(),
              u"Row 2 holds a NUL character, which no text can hold."_s);
    // A field of exactly maxField characters is the longest accepted; beyond it both plain and
    // quoted fields are refused.
    const QString longest(Csv::maxField, u'x');
    EXPECT_TRUE(Csv::parse(QString(u"a,"_s + longest + u"\n"_s), u',').isOk());
    // Refused once past the length: the rest of the field, however long, is never read into it.
    for (const QString& tooLong :
         QStringList{u"a,"_s + longest + u"x\n"_s, u"a,\""_s + longest + u"xx\"\n"_s}) {
        EXPECT_EQ(Csv::parse(tooLong, u',').error(),
                  u"Row 1 has a field longer than 65536 characters, more than any field can hold."_s);
    }

    // What the export writes reads back field for field.
    QString written;
    const std::vector<std::optional<QString>> fields = {u"Oak, \"board\""_s, std::nullopt, u"line\nbreak"_s,
                                                        Csv::guard(u"=SUM(A1)"_s)};
    // With two equal rows, the second comes back right only if the break between the rows is told
    // apart from the one inside the quoted field.
    Csv::appendRow(written, fields);
    Csv::appendRow(written, fields);
    const Res<std::vector<QStringList>> back = Csv::parse(written, Csv::separator(written));
    ASSERT_TRUE(back.isOk());
    ASSERT_EQ(back.value()->size(), 2u);
    // The missing field comes back as an empty text, and the guard's apostrophe is still there.
    EXPECT_EQ(back.value()->at(1),
              (QStringList{u"Oak, \"board\""_s, u""_s, u"line\nbreak"_s, u"'=SUM(A1)"_s}));
    EXPECT_EQ(Csv::unguard(back.value()->at(1).at(3)), u"=SUM(A1)"_s);
}

TEST(CsvRead, TheSeparatorTheEncodingAndTheGuardAreRecognised) {
    // The comma in 1,5 must not be taken for the separator.
    EXPECT_EQ(Csv::separator(u"Name;Note;Price\n1,5;x;2"_s), QLatin1Char(';'));
    EXPECT_EQ(Csv::separator(u"Name\tNote\n"_s), QLatin1Char('\t'));
    EXPECT_EQ(Csv::separator(u"\"a;b;c\",d\n"_s), QLatin1Char(',')) << "quoted separators do not count";
    // With no separator to be found, the comma is the default.
    EXPECT_EQ(Csv::separator(u"Name\n"_s), QLatin1Char(','));

    // The byte order mark must go, or it would stick to the first header, which would then no
    // longer equal "Name".
    EXPECT_EQ(*Csv::decode(QByteArray("\xEF\xBB\xBFName,K\xC3\xA4se")).value(), u"Name,Käse"_s);
    EXPECT_EQ(Csv::decode(QByteArray("Name,K\xE4se")).error(), Csv::notUtf8Err()) << "Latin-1 is refused";

    // Unlike the texts before it, 'quoted' begins with an apostrophe of its own. It gets no guard
    // and must not lose that character on the way back.
    for (const QString& text :
         {u"=1+1"_s, u"+49 30"_s, u"-5"_s, u"@home"_s, u"plain"_s, u"'quoted'"_s, u""_s}) {
        EXPECT_EQ(Csv::unguard(Csv::guard(text)), text) << text.toStdString();
    }
    EXPECT_EQ(Csv::unguard(u"'plain"_s), u"'plain"_s) << "only the guard's own apostrophe goes";
}
