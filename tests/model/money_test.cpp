/*
 * Tests how MoneyFormatState turns whole amounts in minor units into text and back. Its digits set
 * how many minor places there are, and its optional symbol is printed in front. Printing, parsing
 * and their round trip are checked up to the limits of qint64 and past the range where a double is
 * exact, so the arithmetic has to stay in integers. Parsing returns a result that holds either an
 * amount or one of two messages, while process leaves text it cannot read unchanged.
 */
#include "model/money_format_state.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// With 2 digits this is 92,233,720,368,547,758.07.
constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
// Its size is one more than int64Max, so negating it in a qint64 would overflow. Printing and
// parsing have to handle that.
constexpr qint64 int64Min = std::numeric_limits<qint64>::min();
// 2^53 + 1: the first integer a double cannot hold.
constexpr qint64 aboveDouble = 9007199254740993;

QString s(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

TEST(MoneyFormatState, Construction) {
    const MoneyFormatState two(2, s("S"));
    EXPECT_EQ(two.digits(), 2);
    EXPECT_EQ(two.minorFactor(), 100);
    EXPECT_EQ(two.symbol(), s("S"));
    EXPECT_EQ(MoneyFormatState(0).minorFactor(), 1);
    EXPECT_EQ(MoneyFormatState(4).minorFactor(), 10000);
    // Out-of-range digits from a damaged company row must not overflow the factor.
    EXPECT_EQ(MoneyFormatState(40).minorFactor(), 1000000000000000000);
    // Digits are held within limits at both ends: 40 gave 10^18, the largest power of ten a qint64
    // can hold, and -1 counts as 0.
    EXPECT_EQ(MoneyFormatState(-1).minorFactor(), 1);
    EXPECT_EQ(MoneyFormatState(2, s("")).symbol(), std::nullopt);

    // An absent argument to copyWith means "keep what is there".
    const MoneyFormatState symbolOnly = two.copyWith(std::nullopt, s("E"));
    EXPECT_EQ(symbolOnly.digits(), 2);
    EXPECT_EQ(symbolOnly.symbol(), s("E"));
    const MoneyFormatState digitsOnly = two.copyWith(0);
    EXPECT_EQ(digitsOnly.minorFactor(), 1);
    EXPECT_EQ(digitsOnly.symbol(), s("S"));
    EXPECT_EQ(two.copyWith(), two);
    // Clearing the currency symbol in the company form gives an empty text, which removes it.
    EXPECT_EQ(two.copyWith(std::nullopt, s("")).symbol(), std::nullopt);
}

TEST(MoneyFormatState, Fmt) {
    struct Case {
        int digits;
        const char* symbol;
        // Counted in minor units: 123456 with 2 digits is 1,234.56.
        std::optional<qint64> amount;
        // Concerns an amount of 0; an absent amount gives empty text even when this is false.
        bool emptyOnZero;
        bool noSymbol;
        const char* expected;
    };
    // The minus goes before the symbol, as in "-S 50.00". Amounts below one unit are padded with
    // zeros, so 5 prints as 0.05 and -1 with 4 digits as 0.0001. The aboveDouble rows catch any
    // detour through a double, which would round to the even neighbour and end in .92 instead of
    // .93.
    const Case cases[] = {
        {2, "S", 123456, true, false, "S 1,234.56"},
        {2, "S", -5000, true, false, "-S 50.00"},
        {2, "S", 123456, true, true, "1,234.56"},
        {2, "S", -5000, true, true, "-50.00"},
        {0, nullptr, 1999, true, false, "1,999"},
        {0, "S", -1234567, true, false, "-S 1,234,567"},
        {2, nullptr, 5, true, false, "0.05"},
        {2, nullptr, -5, true, false, "-0.05"},
        {4, "E", -1, true, false, "-E 0.0001"},
        {2, "S", 100, true, false, "S 1.00"},
        {2, "S", 0, true, false, ""},
        {2, "S", 0, false, false, "S 0.00"},
        {0, nullptr, 0, false, false, "0"},
        {2, "S", std::nullopt, false, false, ""},
        {2, "S", aboveDouble, true, false, "S 90,071,992,547,409.93"},
        {0, nullptr, aboveDouble, true, false, "9,007,199,254,740,993"},
        {2, nullptr, int64Max, true, false, "92,233,720,368,547,758.07"},
        {2, nullptr, int64Min, true, false, "-92,233,720,368,547,758.08"},
        {0, "S", int64Min, true, false, "-S 9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) {
        // A null pointer in the table stands for a format with no symbol.
        const MoneyFormatState format(c.digits, c.symbol ? std::optional(s(c.symbol)) : std::nullopt);
        EXPECT_EQ(format.fmt(c.amount, c.emptyOnZero, c.noSymbol), s(c.expected)) << c.expected;
    }
}

TEST(MoneyFormatState, FmtOrNull) {
    const MoneyFormatState format(2, s("S"));
    EXPECT_EQ(format.fmtOrNull(std::nullopt), std::nullopt);
    // Unlike fmt with emptyOnZero set, this prints a zero in full; an absent amount alone gives
    // nothing.
    EXPECT_EQ(format.fmtOrNull(0), s("S 0.00"));
    EXPECT_EQ(format.fmtOrNull(0, true), s("0.00"));
    EXPECT_EQ(format.fmtOrNull(-123456), s("-S 1,234.56"));
    EXPECT_EQ(MoneyFormatState(2).fmtOrNull(123456), s("1,234.56"));
}

TEST(MoneyFormatState, Parse) {
    struct Case {
        int digits;
        std::optional<QString> text;
        std::optional<qint64> amount; // nothing: a failure with the message below
        // A short key for the expected message, "large" or "nan", and empty when parsing succeeds.
        const char* error;
    };
    const QString tooLarge = MoneyFormatState::tooLargeMsg();
    const QString notNumber = MoneyFormatState::notNumberMsg();
    // Blank text, "." and "-" read as 0. Halves round away from zero: 1,234.565 gives 123457, and
    // its negative gives -123457. Commas may stand anywhere before the point but not after it, and
    // the minus may come before or after the symbol. The range is checked after rounding:
    // 92233720368547758.075 rounds up to .08, one past int64Max, and is too large. A symbol other
    // than the format's own, spaces in front, exponents and non-ASCII digits are refused.
    const Case cases[] = {
        {2, std::nullopt, 0, ""},
        {2, s(""), 0, ""},
        {2, s("."), 0, ""},
        {2, s("-"), 0, ""},
        {2, s("0.35"), 35, ""},
        {2, s("1,234.565"), 123457, ""},
        {2, s("-1,234.565"), -123457, ""},
        {2, s("1,234.564"), 123456, ""},
        {2, s("0.005"), 1, ""},
        {2, s("-0.005"), -1, ""},
        {2, s("-0.004"), 0, ""},
        {2, s("12"), 1200, ""},
        {2, s(".5"), 50, ""},
        {2, s("5."), 500, ""},
        {2, s("1,2,3"), 12300, ""},
        {2, s("S 1,234.56"), 123456, ""},
        {2, s("-S 50.00"), -5000, ""},
        {2, s("S -50"), -5000, ""},
        {2, s("90,071,992,547,409.93"), aboveDouble, ""},
        {2, s("92,233,720,368,547,758.07"), int64Max, ""},
        {2, s("-92233720368547758.08"), int64Min, ""},
        {0, s("1.5"), 2, ""},
        {0, s("2.4"), 2, ""},
        {0, s("-1.5"), -2, ""},
        {0, s("9223372036854775807"), int64Max, ""},
        {4, s("0.35"), 3500, ""},
        {2, s("92233720368547758.08"), std::nullopt, "large"},
        {2, s("92233720368547758.075"), std::nullopt, "large"},
        {2, s("-92233720368547758.09"), std::nullopt, "large"},
        {2, s("99999999999999999999999999"), std::nullopt, "large"},
        {0, s("9223372036854775808"), std::nullopt, "large"},
        {2, s("abc"), std::nullopt, "nan"},
        {2, s("12a"), std::nullopt, "nan"},
        {2, s("1.2.3"), std::nullopt, "nan"},
        {2, s("1.2,3"), std::nullopt, "nan"},
        {2, s("-."), std::nullopt, "nan"},
        {2, s("--5"), std::nullopt, "nan"},
        {2, s("1e5"), std::nullopt, "nan"},
        {2, s(" 5"), std::nullopt, "nan"},
        {2, s("E 5"), std::nullopt, "nan"},
        {2, s("\u0665"), std::nullopt, "nan"},
    };
    const MoneyFormatState base(2, s("S"));
    for (const Case& c : cases) {
        // Just the digits change; the symbol S stays, so rows with and without it can share one
        // table.
        const Res<qint64> parsed = base.copyWith(c.digits).parse(c.text);
        const QString label = c.text.value_or(s("<nothing>"));
        // Tests whether an amount is expected, not its value, so an expected 0 takes this branch
        // too.
        if (c.amount) {
            EXPECT_EQ(parsed, resOk(*c.amount)) << label.toStdString();
        } else {
            EXPECT_EQ(parsed.error(), QString::fromUtf8(c.error) == u"large" ? tooLarge : notNumber)
                << label.toStdString();
        }
    }
}

TEST(MoneyFormatState, PrintedAmountsReadBack) {
    const qint64 amounts[] = {0, 1, -1, 99, 123456, -5000, aboveDouble, int64Max, int64Min};
    for (int digits : {0, 2, 4}) {
        // The symbol "kr." contains a point, which must not be taken for the decimal point when
        // the text is read back.
        for (const auto& symbol :
             {std::optional<QString>(), std::optional(s("S")), std::optional(s("kr."))}) {
            const MoneyFormatState format(digits, symbol);
            for (qint64 amount : amounts) {
                // Passing false makes 0 print as digits, so zero is tested as a number and not as
                // blank text.
                EXPECT_EQ(format.parse(format.fmt(amount, false)), resOk(amount)) << digits << " " << amount;
                // Text printed without the symbol must be readable by a format that has one.
                EXPECT_EQ(format.parse(format.fmt(amount, false, true)), resOk(amount))
                    << digits << " " << amount;
            }
        }
    }
}

TEST(MoneyFormatState, Process) {
    const MoneyFormatState format(2, s("S"));
    // The typed text is read as 123450 minor units and printed again with both decimals.
    EXPECT_EQ(format.process(s("1234.5")), s("S 1,234.50"));
    // Text that is already formatted must survive another pass, as happens when a field is left
    // twice.
    EXPECT_EQ(format.process(s("S 1,234.5")), s("S 1,234.50"));
    EXPECT_EQ(format.process(s("0")), s(""));
    // A lone minus reads as 0, and a zero amount empties the field.
    EXPECT_EQ(format.process(s("-")), s(""));
    // A text that is no amount stays, so the field keeps what was typed and its validator explains.
    EXPECT_EQ(format.process(s("12a")), s("12a"));
    // Too large for a qint64 with 2 digits; such text stays as well.
    EXPECT_EQ(format.process(s("99999999999999999999")), s("99999999999999999999"));
}
