/*
 * Pins down the exact text that Fmt and DoubleExt produce for dates, relative times, decimals and
 * quantities. Where many inputs matter, a local table of cases runs through one loop that streams
 * the input or a name into the failure message, so a failing row can be found. Dates come from one
 * helper that builds them in the machine's own time zone, which keeps the expected text valid in
 * any zone. Relative times are measured against a fixed moment, apart from one check that reads
 * the clock.
 */
#include "model/double_ext.h"
#include "model/fmt.h"

#include <QTimeZone>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A QDateTime built without a zone is in local time, the same zone the formatters print in, so no
// expected text has to be shifted.
QDateTime local(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

} // namespace

TEST(Fmt, DatePatternsAndLocales) {
    struct Case {
        const char* name;
        // Holding the formatter as a value lets one loop call a different Fmt function for each
        // row.
        std::function<QString(const QDateTime&)> format;
        QDateTime date;
        QString expected;
    };
    // Single-digit day, month and minute show which patterns pad: dts gives 03/02/25 but dtnt
    // gives 3/2/2025. The 9 seconds appear in boxNo alone, as its last "09".
    const QDateTime afternoon = local(2025, 2, 3, 14, 5, 9);
    const QDateTime morning = local(2025, 12, 25, 9, 7);
    // Half past midnight and noon are the two odd spots of a 12-hour clock: hour 0 must print as
    // 12:30 AM and hour 12 as 12:00 PM.
    const QDateTime pastMidnight = local(2024, 7, 1, 0, 30);
    const QDateTime noon = local(2024, 7, 1, 12, 0);
    const Case cases[] = {
        {"dts", Fmt::dts, afternoon, QStringLiteral("03/02/25")},
        {"dtnt", Fmt::dtnt, afternoon, QStringLiteral("Monday 3/2/2025")},
        {"dt pm", Fmt::dt, afternoon, QStringLiteral("Monday 3/2/2025 02:05 PM")},
        {"dt am", Fmt::dt, morning, QStringLiteral("Thursday 25/12/2025 09:07 AM")},
        {"dt midnight", Fmt::dt, pastMidnight, QStringLiteral("Monday 1/7/2024 12:30 AM")},
        {"dt noon", Fmt::dt, noon, QStringLiteral("Monday 1/7/2024 12:00 PM")},
        {"dte", Fmt::dte, afternoon, QStringLiteral("03/02/2025 14:05")},
        {"dte morning", Fmt::dte, morning, QStringLiteral("25/12/2025 09:07")},
        {"m", Fmt::m, afternoon, QStringLiteral("Mon, 3 Feb 2025")},
        {"boxNo", Fmt::boxNo, afternoon, QStringLiteral("03-02-25-09")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.format(c.date), c.expected) << c.name;
        // The same instant given in UTC still prints in local time.
        EXPECT_EQ(c.format(c.date.toTimeZone(QTimeZone::utc())), c.expected) << c.name << " (UTC)";
    }
}

TEST(Fmt, OptionalDates) {
    const QDateTime date = local(2025, 2, 3, 14, 5);
    EXPECT_EQ(Fmt::dtsOrNull(std::nullopt), std::nullopt);
    EXPECT_EQ(Fmt::dtsOrNull(date), QStringLiteral("03/02/25"));
    // Qt treats a null and an empty QString as equal, so this accepts either.
    EXPECT_EQ(Fmt::dtsOrEmpty(std::nullopt), QString());
    EXPECT_EQ(Fmt::dtsOrEmpty(date), QStringLiteral("03/02/25"));
    EXPECT_EQ(Fmt::dtOrNull(std::nullopt), std::nullopt);
    EXPECT_EQ(Fmt::dtOrNull(date), QStringLiteral("Monday 3/2/2025 02:05 PM"));
    // Passing true drops the time of day, which leaves the same text as dtnt.
    EXPECT_EQ(Fmt::dtOrNull(date, true), QStringLiteral("Monday 3/2/2025"));
    EXPECT_EQ(Fmt::dteOrNull(std::nullopt), std::nullopt);
    EXPECT_EQ(Fmt::dteOrNull(date), QStringLiteral("03/02/2025 14:05"));
}

TEST(Fmt, RelativeTimeThresholds) {
    // A fixed reference moment makes the thresholds testable to the second.
    const QDateTime now = local(2025, 6, 15, 12, 0);
    constexpr qint64 sec = 1000;
    constexpr qint64 min = 60 * sec;
    constexpr qint64 hour = 60 * min;
    constexpr qint64 day = 24 * hour;
    struct Case {
        qint64 offsetMs;
        const char* expected;
    };
    // Pairs of rows sit on both sides of a threshold: 44 s is still "a few seconds", 45 s is "a
    // minute", 89 s too, and 90 s rounds to 2 minutes. Likewise 100 minutes, or 1.67 hours, reads
    // as 2 hours. An offset of 0 counts as the future, and 364 days back still reads as 12 months,
    // not a year.
    const Case cases[] = {
        {0, "in a few seconds"},       {-30 * sec, "a few seconds ago"}, {-44 * sec, "a few seconds ago"},
        {-45 * sec, "a minute ago"},   {-89 * sec, "a minute ago"},      {-90 * sec, "2 minutes ago"},
        {-44 * min, "44 minutes ago"}, {-45 * min, "an hour ago"},       {60 * min, "in an hour"},
        {-100 * min, "2 hours ago"},   {-23 * hour, "23 hours ago"},     {-36 * hour, "a day ago"},
        {3 * day, "in 3 days"},        {-29 * day, "29 days ago"},       {-40 * day, "a month ago"},
        {-100 * day, "3 months ago"},  {-364 * day, "12 months ago"},    {-400 * day, "a year ago"},
        {400 * day, "in a year"},      {-800 * day, "2 years ago"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Fmt::rel(now.addMSecs(c.offsetMs), now), QString::fromUtf8(c.expected)) << c.offsetMs;
    }
    EXPECT_EQ(Fmt::rel(std::nullopt, now), std::nullopt);
    // Without a second argument the age is taken from the current clock. Thirty seconds leaves
    // about 15 to spare before the text changes at 45.
    EXPECT_EQ(Fmt::rel(QDateTime::currentDateTime().addSecs(-30)), QStringLiteral("a few seconds ago"));
}

TEST(Fmt, RelativeMonthsFollowTheCalendar) {
    // Counted in calendar months, so short February and long months read alike.
    const QDateTime now = local(2025, 5, 31, 12, 0);
    // Three months back from 31 May lands on 28 February, the last day that month has, so this
    // counts as exactly 3.
    EXPECT_EQ(Fmt::rel(local(2025, 2, 28, 12, 0), now), QStringLiteral("3 months ago"));
    EXPECT_EQ(Fmt::rel(local(2025, 9, 30, 12, 0), now), QStringLiteral("in 4 months"));
}

TEST(Fmt, Decimals) {
    struct Case {
        double value;
        const char* expected;
    };
    // Up to three decimals are kept, trailing zeros go and thousands get commas. Rounding hides
    // binary noise, as 0.1 + 0.2 is slightly above 0.3, and -0.0004 rounds to zero and must lose
    // its minus.
    const Case cases[] = {
        {0.0, "0"},
        {2.0, "2"},
        {1234.5, "1,234.5"},
        {-1234.5, "-1,234.5"},
        {1234567.125, "1,234,567.125"},
        {0.1 + 0.2, "0.3"},
        {2.0004, "2"},
        {-0.0004, "0"},
        {1000000.0, "1,000,000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Fmt::dbl(c.value), QString::fromUtf8(c.expected)) << c.value;
    }
    EXPECT_EQ(Fmt::dblOrNull(std::nullopt), std::nullopt);
    EXPECT_EQ(Fmt::dblOrNull(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(Fmt::dblOrEmpty(std::nullopt), QString());
    EXPECT_EQ(Fmt::dblOrEmpty(1500.0), QStringLiteral("1,500"));
}

TEST(Fmt, Quantities) {
    EXPECT_EQ(Fmt::qty(std::nullopt, QStringLiteral("U")), std::nullopt);
    // Zero gives no text at all, just like an absent quantity, even when a unit is passed.
    EXPECT_EQ(Fmt::qty(0.0, QStringLiteral("U")), std::nullopt);
    EXPECT_EQ(Fmt::qty(-0.0), std::nullopt);
    EXPECT_EQ(Fmt::qty(12.0, QStringLiteral("U")), QStringLiteral("12 U"));
    EXPECT_EQ(Fmt::qty(2.50), QStringLiteral("2.5"));
    EXPECT_EQ(Fmt::qty(-3.0), QStringLiteral("-3"));
    // Quantities round more coarsely than Fmt::dbl, which keeps three decimals: 1.999 becomes 2
    // here.
    EXPECT_EQ(Fmt::qty(1.999, QStringLiteral("kg")), QStringLiteral("2 kg"));
}

TEST(DoubleExt, ToStringTrimmed) {
    struct Case {
        double value;
        const char* expected;
    };
    // Two decimals at most and no commas. Zeros are trimmed only after the point: 10.5 keeps its
    // first zero, and 100.001 must end as "100", not "1".
    const Case cases[] = {
        {5.0, "5"},   {-3.0, "-3"},   {2.5, "2.5"},           {2.05, "2.05"},   {0.333, "0.33"},
        {1.999, "2"}, {-2.5, "-2.5"}, {10.5, "10.5"},         {100.001, "100"}, {99.999, "100"},
        {0.001, "0"}, {-0.001, "0"},  {1234567.0, "1234567"}, {20.04, "20.04"}, {-0.0, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DoubleExt::toStringTrimmed(c.value), QString::fromUtf8(c.expected)) << c.value;
    }
}

TEST(DoubleExt, NonFiniteValuesDoNotFail) {
    // The wording for NaN and infinity is left open; the text just must not be empty.
    EXPECT_FALSE(DoubleExt::toStringTrimmed(std::nan("")).isEmpty());
    EXPECT_FALSE(DoubleExt::toStringTrimmed(HUGE_VAL).isEmpty());
    EXPECT_FALSE(Fmt::dbl(-HUGE_VAL).isEmpty());
}
