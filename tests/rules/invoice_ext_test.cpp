/*
 * Checks how quantities and rates are rounded and how an invoice's totals follow from them,
 * working up from integer division through line totals to whole invoices. Quantities and rates
 * count in whole hundredths, so a total agrees with the figure that the stored text shows. Most
 * checks are tables of cases run in a loop, and small builders make models carrying just the
 * fields a case needs. The last test expects a calculation that cannot fit 64 bits to report an
 * error and leave the earlier totals alone.
 */
#include "model/sql_ext.h"
#include "rules/exact_math.h"
#include "rules/invoice_ext.h"

#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

constexpr qint64 int64Max = std::numeric_limits<qint64>::max();

// Both arguments are optional so that a case can leave out the price or the quantity, which is not
// the same as passing 0.
LineItemModel line(std::optional<qint64> price, std::optional<double> qty) {
    LineItemModel item;
    item.price = price;
    item.qty = qty;
    return item;
}

// Leaves amt unset, for calc to work out from the subtotal: 20 % of 1500 gives 300.
ChargeItemModel rate(double percent) {
    ChargeItemModel charge;
    charge.rate = percent;
    return charge;
}

// Leaves rate unset, which makes this a fixed charge: calc keeps amt as given, negative for a
// discount, and adds it to the total.
ChargeItemModel amount(qint64 amt) {
    ChargeItemModel charge;
    charge.amt = amt;
    return charge;
}

} // namespace

TEST(ExactMath, DivRoundHalvesAwayFromZero) {
    struct Case {
        qint64 n;
        qint64 d;
        qint64 expected;
    };
    // The rows over 10000 have the shape of percentages, a rate in hundredths times an amount:
    // 0.35 % of 1000 is 35 × 1000 / 10000 = 3.5, which rounds to 4. The last two rows start at the
    // edge of the range, where adding half the divisor before dividing would overflow.
    const Case cases[] = {
        {449, 100, 4},
        {450, 100, 5},
        {-450, 100, -5},
        {-449, 100, -4},
        {0, 100, 0},
        {35000, 10000, 4},
        {-1005000, 10000, -101},
        {1499250, 10000, 150},
        {int64Max, 100, int64Max / 100},
        {-int64Max, 10, -int64Max / 10 - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExactMath::divRound(c.n, c.d), c.expected) << c.n << " / " << c.d;
    }
}

TEST(ExactMath, HundredthsAgreeWithTheStoredText) {
    EXPECT_EQ(ExactMath::toHundredths(0.29), 29);
    EXPECT_EQ(ExactMath::toHundredths(0.333), 33);
    EXPECT_EQ(ExactMath::toHundredths(-2.5), -250);
    EXPECT_EQ(ExactMath::toHundredths(2.999), 300);
    EXPECT_EQ(ExactMath::toHundredths(1e300), std::nullopt);
    EXPECT_EQ(ExactMath::toHundredths(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(ExactMath::toHundredths(std::numeric_limits<double>::infinity()), std::nullopt);
    // A value that already is a whole number of hundredths must survive the trip to double and
    // back, or recalculating a loaded invoice could shift its figures.
    for (const qint64 h : {qint64{29}, qint64{-101}, qint64{33}, qint64{123456789}}) {
        EXPECT_EQ(ExactMath::toHundredths(ExactMath::fromHundredths(h)), h);
    }
    // What was typed rounds halves away from zero, although the nearest double of 1.005 lies below it.
    struct Typed {
        double value;
        qint64 expected;
    };
    const Typed typed[] = {
        {1.005, 101},
        {0.285, 29},
        {2.675, 268},
        {-1.005, -101},
        {0.125, 13},
        {-0.125, -13},
        {0.015, 2},
        {1.115, 112},
        {123456.785, 12345679},
        {0.005, 1},
        {0.004, 0},
        {-0.0049, 0},
        {1e-300, 0},
        {1e11 + 0.005, 10000000000001},
    };
    for (const Typed& t : typed) {
        EXPECT_EQ(ExactMath::toHundredths(t.value), t.expected) << QString::number(t.value).toStdString();
    }
    // Against exact integer arithmetic on thousandths, and always in step with the stored text.
    std::mt19937_64 rng(7);
    // The range is ±1e9 with three decimals, at most 13 significant digits, so a double still
    // identifies the decimal that was meant.
    std::uniform_int_distribution<qint64> thousandths(-1'000'000'000'000, 1'000'000'000'000);
    for (int i = 0; i < 20000; ++i) {
        // Even rounds step through exact halves (0.005, 0.025, 0.045 and on to 199.985), where
        // rounding is most delicate; odd rounds draw from the whole range.
        const qint64 t = i % 2 ? thousandths(rng) : i * 10 + 5;
        const double v = static_cast<double>(t) / 1000.0;
        const std::optional<qint64> h = ExactMath::toHundredths(v);
        ASSERT_EQ(h, ExactMath::divRound(t, 10)) << t;
        // The assertion above ends the test on an empty result, so h holds a value here. Zero is
        // left out because it is stored as NULL and not as the text "0.00".
        if (*h != 0) {
            ASSERT_EQ(DoubleSqlExt::toDb(v),
                      DbValue(QString::number(static_cast<double>(*h) / 100.0, 'f', 2)))
                << t;
        }
    }
    // Quantities are the same when their hundredths are: 2.999 and 3.0 both give 300, while 2.98
    // gives 298.
    EXPECT_TRUE(ExactMath::sameQty(2.999, 3.0));
    EXPECT_FALSE(ExactMath::sameQty(2.98, 3.0));
}

TEST(InvoiceExt, LineTotals) {
    struct Case {
        std::optional<qint64> price;
        std::optional<double> qty;
        qint64 expected;
    };
    // In hundredths, 1999 × 2.5 is 1999 × 250 / 100 = 4997.5, which rounds to 4998, and to -4998
    // when the price is negative.
    const Case cases[] = {
        {1999, 2.5, 4998},
        {-1999, 2.5, -4998},
        // Binary floating point makes 50 × 0.29 14.499999…; the stored 0.29 times 50 is 14.5.
        {50, 0.29, 15},
        // The quantity counts as the stored 0.33.
        {300, 0.333, 99},
        // The typed 1.005 counts as 1.01, not as the 1.00 its binary value would round to.
        {1000, 1.005, 1010},
        {1000, 1, 1000},
        // 0 is stored as NULL, so a loaded free line or an emptied quantity reads as absent.
        {std::nullopt, 3, 0},
        {1000, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineItemExt::calcLineTotal(line(c.price, c.qty)).value(), c.expected)
            << c.price.value_or(0) << " x " << c.qty.value_or(0);
    }
}

TEST(InvoiceExt, CalcSetsSubtotalChargesAndTotal) {
    struct Case {
        const char* what;
        std::optional<std::vector<LineItemModel>> items;
        std::optional<std::vector<ChargeItemModel>> charges;
        qint64 subtotal;
        std::vector<qint64> amounts;
        qint64 total;
    };
    // Rates apply to the subtotal of the lines, not to a running total: with lines of 1000, a
    // fixed 500 and two rates of 10 %, each rate gives 100 and the total is 1700.
    const Case cases[] = {
        {"lines, a rate and a discount",
         std::vector{line(1000, 1), line(250, 2)},
         std::vector{rate(20), amount(-100)},
         1500,
         {300, -100},
         1700},
        {"7.5 % of 1999", std::vector{line(1999, 1)}, std::vector{rate(7.5)}, 1999, {150}, 2149},
        {"-10 % of 1005", std::vector{line(1005, 1)}, std::vector{rate(-10)}, 1005, {-101}, 904},
        {"0.35 % of 1000 is 3.5, so 4", std::vector{line(1000, 1)}, std::vector{rate(0.35)}, 1000, {4}, 1004},
        {"rates apply to the subtotal whatever their order",
         std::vector{line(1000, 1)},
         std::vector{amount(500), rate(10), rate(10)},
         1000,
         {500, 100, 100},
         1700},
        {"a rate without lines", std::vector<LineItemModel>{}, std::vector{rate(10)}, 0, {0}, 0},
        {"no lists at all", std::nullopt, std::nullopt, 0, {}, 0},
        {"a rate rounded to its stored precision",
         std::vector{line(10000, 1)},
         std::vector{rate(12.345)},
         10000,
         {1235},
         11235},
    };
    for (const Case& c : cases) {
        InvoiceModel invoice;
        invoice.items = c.items;
        invoice.charges = c.charges;
        ASSERT_TRUE(InvoiceExt::calc(invoice).isOk()) << c.what;
        EXPECT_EQ(invoice.subtotal, c.subtotal) << c.what;
        EXPECT_EQ(invoice.total, c.total) << c.what;
        std::vector<qint64> amounts;
        // Absent charges read as an empty list here, so the case without lists compares equal to
        // its empty amounts.
        for (const ChargeItemModel& charge : invoice.charges.value_or(std::vector<ChargeItemModel>())) {
            amounts.push_back(charge.amt.value_or(0));
        }
        EXPECT_EQ(amounts, c.amounts) << c.what;
    }
}

TEST(InvoiceExt, CalcStoresTheRoundedQuantitiesItTotalled) {
    InvoiceModel invoice;
    invoice.items = std::vector{line(300, 0.333)};
    invoice.charges = std::vector{rate(12.345)};
    ASSERT_TRUE(InvoiceExt::calc(invoice).isOk());
    // What is written ("0.33", "12.35") is what was multiplied.
    EXPECT_EQ(invoice.items->front().qty, 0.33);
    // The comparison is exact, so calc must leave the very double that the literal denotes.
    EXPECT_EQ(invoice.charges->front().rate, 12.35);
    EXPECT_EQ(invoice.subtotal, 99);
}

TEST(InvoiceExt, FiguresBeyondSixtyFourBitsAreRefusedNotWrapped) {
    struct Case {
        const char* what;
        std::vector<LineItemModel> items;
        std::vector<ChargeItemModel> charges;
    };
    // Some results would fit although the product on the way does not. Twice int64Max / 10 is in
    // range, but with the quantity as 200 hundredths the product is about twenty times int64Max.
    // Likewise a rate of 100 % counts as 10000, which takes int64Max / 100 far out of range.
    const Case cases[] = {
        {"price times quantity", {line(int64Max / 10, 2)}, {}},
        // Each line total fits; 101 of them do not.
        {"sum of lines", std::vector<LineItemModel>(101, line(int64Max / 100, 1)), {}},
        {"rate times subtotal", {line(int64Max / 100, 1)}, {rate(100)}},
        {"subtotal plus a fixed charge", {line(int64Max / 100, 1)}, {amount(int64Max)}},
        {"a quantity beyond any count", {line(1, 1e300)}, {}},
        {"a rate that is not a number", {line(1, 1)}, {rate(std::numeric_limits<double>::quiet_NaN())}},
    };
    for (const Case& c : cases) {
        InvoiceModel invoice;
        invoice.items = c.items;
        invoice.charges = c.charges;
        // Marker values that no calculation here would give; finding them unchanged shows that a
        // refused calc does not touch the totals.
        invoice.subtotal = 7;
        invoice.total = 8;
        const ResV res = InvoiceExt::calc(invoice);
        EXPECT_EQ(res.error(), InvoiceExt::tooLargeErr()) << c.what;
        EXPECT_EQ(invoice.subtotal, 7) << c.what;
        EXPECT_EQ(invoice.total, 8) << c.what;
    }
}
