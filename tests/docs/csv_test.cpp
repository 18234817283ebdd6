#include "docs/csv.h"
#include "docs/data_export.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe) {
    struct Case {
        QString field;
        QString written;
    };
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
    Csv::appendRow(row, {u"a"_s, std::nullopt, u"b,c"_s, u""_s});
    EXPECT_EQ(row, u"a,,\"b,c\",\r\n"_s);
}

TEST(Csv, TypedTextsThatASpreadsheetWouldRunGetAnApostrophe) {
    struct Case {
        QString typed;
        QString written;
    };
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
    empty.text = u""_s;
    EXPECT_EQ(DataExport::describe(empty, now), u"Exported At:,05/03/2026 07:04\r\n"_s);

    ListReq req;
    req.text = u"=cmd"_s;
    req.from = QDateTime(QDate(2025, 1, 2), QTime(0, 0));
    req.to = QDateTime(QDate(2025, 12, 31), QTime(23, 0));
    const auto label = [](const QString& on, const QString& off) {
        return [on, off](std::optional<bool> state) { return state == true ? on : off; };
    };
    req.filters = {FilterReq{0, u"vendor_id"_s, label(u"With vendor"_s, u"Without vendor"_s), {}, {}, false},
                   FilterReq{1, u"arch"_s, label(u"Archived"_s, u"Active"_s), {}, {}, std::nullopt},
                   FilterReq{2, u"amt"_s, label(u"Incoming"_s, u""_s), u"> 0"_s, u"<= 0"_s, false},
                   FilterReq{3, u"flow"_s, label(u"Own"_s, u"Vendor"_s), {}, {}, true}};
    LinkReq vendor;
    vendor.exportName = u"Vendor: Smith, Jones & Co"_s;
    LinkReq product;
    product.exportName = u"Product: -Chair"_s;
    req.links = {vendor, product};
    EXPECT_EQ(DataExport::describe(req, now), u"Exported At:,05/03/2026 07:04\r\n"
                                              u"Search Query:,'=cmd\r\n"
                                              u"From Date (Inclusive):,02/01/25\r\n"
                                              u"Until Date (Non-Inclusive):,31/12/25\r\n"
                                              u"Filters:,Without vendor,Own\r\n"
                                              u"Links:,\"Vendor: Smith, Jones & Co\",Product: -Chair\r\n"_s);
}
