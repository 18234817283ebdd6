/*
 * Checks the exact message that the validators return for chosen inputs, and checks that a
 * Validated chain stops calling rules once there is nothing left to judge. The first test is a
 * table: each row holds a deferred call and the message expected from it, and a single loop at the
 * end makes the calls and compares. Small helpers build the texts and dates for the rows, and two
 * constants hold the results that recur most. The second test builds its chains by hand with a
 * rule that counts its own calls, because the final message alone can't show whether a rule was
 * run. The tests share only constants and pure helpers, so either can run alone.
 */
#include "model/validators.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One table row. It is an aggregate filled by position, so the member order is part of every row
// below: a member added or moved here means changing the rows too.
struct ValidatorCase {
    // Not owned. The rows pass string literals, which live as long as the program. It is used only
    // in the failure output, so a duplicate breaks nothing but makes two failures hard to tell
    // apart.
    const char* name;
    // Takes no arguments so that validators of texts, numbers and dates, and those that are first
    // given a bound such as requiredMax(5.0)(6.0), fit in one table. The validator runs when the
    // loop calls this, not while the table is built.
    std::function<ValidationMsg()> run;
    // Empty means the input passes. Otherwise the whole text is compared, so a changed full stop
    // or digit in a message fails the row.
    ValidationMsg expected;
};

// Gives a present text of exactly n characters, used to stand on either side of a length limit:
// chars(200) passes requiredShort and chars(201) does not. With n = 0 the result would be an empty
// text, which is still not the same as no text.
std::optional<QString> chars(int n) {
    return QString(n, u'a');
}

// Gives a day in February 2025, so d must be 1 to 28; 29 would make the date invalid. Two calls
// with the same d are equal to the millisecond, which the "same day" rows for after and before
// rely on. In messages the day comes first: day(3) is shown as 03/02/25.
QDateTime day(int d) {
    // The time lies well away from midnight, so the afterDay row can shift it and stay on one
    // date: day(3) plus 8 hours is 17:30 and minus one hour is 08:30, both on 3 February.
    return QDateTime(QDate(2025, 2, d), QTime(9, 30));
}

const ValidationMsg ok = std::nullopt;
// Expected for an absent value in the text, whole number, decimal, money and generic rows, and
// also for an empty text where one is required. A text of three spaces is not empty and passes
// requiredShort.
const ValidationMsg required = u"Required"_s;

// Some inputs break more than one rule, and those rows fix which message wins.
// requiredMax(1.0)(2e16) exceeds both its own bound and the general limit of 999,999,999,999.99,
// and must name the 1.0. Reordering the rules inside a validator can therefore fail a row even
// though the input is still rejected.
TEST(ValidatorsTest, EveryValidatorReportsItsFirstFailingRuleWordForWord) {
    // Captured by reference in the two rows that use it, so it has to be declared before the table
    // and stay alive until the loop has run.
    const std::optional<QString> noText;
    // Many rows come in pairs around an edge. Decimals are judged after rounding: 0.004 becomes
    // 0.00 and is refused, while 0.005 becomes 0.01 and passes. For the same reason -0.001 fails
    // requiredNotZero but passes optionalNotNegative. optionalLevel accepts an exact 0 yet refuses
    // 0.004. A bound that is just reached passes, as with 5 of 5. Money is whole minor units:
    // sixteen nines pass, one more is "Too large", and the same text serves the negative end. The
    // swapped IBAN digits keep the length at 22, so only the check digits can catch them.
    const std::vector<ValidatorCase> cases = {
        // Texts: nothing and an empty text are missing for a required wrapper, present for an optional one.
        {"requiredShort null", [&] { return StringValidators::requiredShort(noText); }, required},
        {"requiredShort empty", [] { return StringValidators::requiredShort(u""_s); }, required},
        {"requiredShort spaces", [] { return StringValidators::requiredShort(u"   "_s); }, ok},
        {"requiredShort 200", [] { return StringValidators::requiredShort(chars(200)); }, ok},
        {"requiredShort 201", [] { return StringValidators::requiredShort(chars(201)); },
         u"Must be 200 characters or less"_s},
        {"optionalShort null", [&] { return StringValidators::optionalShort(noText); }, ok},
        {"optionalShort empty", [] { return StringValidators::optionalShort(u""_s); }, ok},
        {"optionalShort 201", [] { return StringValidators::optionalShort(chars(201)); },
         u"Must be 200 characters or less"_s},
        {"optionalLong 5000", [] { return StringValidators::optionalLong(chars(5000)); }, ok},
        {"optionalLong 5001", [] { return StringValidators::optionalLong(chars(5001)); },
         u"Must be 5000 characters or less"_s},
        {"optionalUnits 21", [] { return StringValidators::optionalUnits(chars(21)); },
         u"Must be 20 characters or less"_s},
        {"optionalSymbol 5", [] { return StringValidators::optionalSymbol(chars(5)); }, ok},
        {"optionalSymbol 6", [] { return StringValidators::optionalSymbol(chars(6)); },
         u"Must be 5 characters or less"_s},
        // Bank details and addresses: blanks and lower case accepted, the check digits tested.
        {"iban DE", [] { return StringValidators::optionalIban(u"DE89 3704 0044 0532 0130 00"_s); }, ok},
        {"iban GB lower", [] { return StringValidators::optionalIban(u"gb82west12345698765432"_s); }, ok},
        {"iban NO shortest", [] { return StringValidators::optionalIban(u"NO93 8601 1117 947"_s); }, ok},
        {"iban empty", [] { return StringValidators::optionalIban(u"  "_s); }, ok},
        {"iban checksum", [] { return StringValidators::optionalIban(u"DE88 3704 0044 0532 0130 00"_s); },
         u"The check digits don't match: look for a typing error"_s},
        {"iban swapped digits",
         [] { return StringValidators::optionalIban(u"DE89 3704 0044 0523 0130 00"_s); },
         u"The check digits don't match: look for a typing error"_s},
        {"iban length", [] { return StringValidators::optionalIban(u"DE89 3704 0044 0532 0130 0"_s); },
         u"Must be 22 characters for DE"_s},
        {"iban shape", [] { return StringValidators::optionalIban(u"3704 0044 0532 0130 00"_s); },
         u"Must be a country code, two check digits and the account number"_s},
        {"bic 8", [] { return StringValidators::optionalBic(u"DEUTDEFF"_s); }, ok},
        {"bic 11 lower", [] { return StringValidators::optionalBic(u"deutdeff500"_s); }, ok},
        {"bic digit in bank", [] { return StringValidators::optionalBic(u"DEU1DEFF"_s); },
         u"Must be 8 or 11 letters and digits, e.g. DEUTDEFF"_s},
        {"bic 9", [] { return StringValidators::optionalBic(u"DEUTDEFF5"_s); },
         u"Must be 8 or 11 letters and digits, e.g. DEUTDEFF"_s},
        {"email", [] { return StringValidators::optionalEmail(u"accounts@atelier-nord.example"_s); }, ok},
        {"email no dot", [] { return StringValidators::optionalEmail(u"name@localhost"_s); },
         u"Must be an email address, e.g. name@example.com"_s},
        {"email blank inside", [] { return StringValidators::optionalEmail(u"a b@c.de"_s); },
         u"Must be an email address, e.g. name@example.com"_s},
        // Whole numbers.
        {"minorUnits null", [] { return IntValidators::requiredCurrencyMinorUnits(std::nullopt); }, required},
        {"minorUnits 0", [] { return IntValidators::requiredCurrencyMinorUnits(0); }, ok},
        {"minorUnits 4", [] { return IntValidators::requiredCurrencyMinorUnits(4); }, ok},
        {"minorUnits 5", [] { return IntValidators::requiredCurrencyMinorUnits(5); },
         u"Must be between 0 and 4"_s},
        {"minorUnits -1", [] { return IntValidators::requiredCurrencyMinorUnits(-1); },
         u"Must be between 0 and 4"_s},
        {"hour12 0", [] { return IntValidators::hour12(0); }, ok},
        {"hour12 12", [] { return IntValidators::hour12(12); }, ok},
        {"hour12 13", [] { return IntValidators::hour12(13); }, u"Must be between 0 and 12"_s},
        {"hour12 null", [] { return IntValidators::hour12(std::nullopt); }, required},
        {"minute 60", [] { return IntValidators::minute(60); }, u"Must be between 0 and 59"_s},
        {"int optional null", [] { return IntValidators::optionalMoreThanZero(std::nullopt); }, ok},
        {"int optional 0", [] { return IntValidators::optionalMoreThanZero(0); },
         u"Must be greater than zero"_s},
        // Decimals.
        {"dbl required 0", [] { return DoubleValidators::requiredMoreThanZero(0.0); },
         u"Must be greater than zero"_s},
        {"dbl required -1", [] { return DoubleValidators::requiredMoreThanZero(-1.0); },
         u"Must be greater than zero"_s},
        {"dbl required 0.01", [] { return DoubleValidators::requiredMoreThanZero(0.01); }, ok},
        // Judged at the two decimals they are stored with: 0.004 would be stored as 0.00.
        {"dbl required 0.004", [] { return DoubleValidators::requiredMoreThanZero(0.004); },
         u"Must be greater than zero"_s},
        {"dbl required 0.005", [] { return DoubleValidators::requiredMoreThanZero(0.005); }, ok},
        {"dbl max 0.001 of 5", [] { return DoubleValidators::requiredMax(5.0)(0.001); },
         u"Must be greater than zero"_s},
        {"dbl optional 0.0049", [] { return DoubleValidators::optionalMoreThanZero(0.0049); },
         u"Must be greater than zero"_s},
        {"dbl notZero 0.004", [] { return DoubleValidators::requiredNotZero(0.004); }, u"Can't be zero"_s},
        {"dbl notZero -0.001", [] { return DoubleValidators::requiredNotZero(-0.001); }, u"Can't be zero"_s},
        // Up to the largest quantity whose hundredths stay exact, also in sums: 999,999,999,999.99.
        {"dbl required 2e16", [] { return DoubleValidators::requiredMoreThanZero(2e16); },
         u"Must be 999,999,999,999.99 or less"_s},
        {"dbl required largest", [] { return DoubleValidators::requiredMoreThanZero(999999999999.99); }, ok},
        {"dbl required beyond", [] { return DoubleValidators::requiredMoreThanZero(1e12); },
         u"Must be 999,999,999,999.99 or less"_s},
        {"dbl required 1e15", [] { return DoubleValidators::requiredMoreThanZero(1e15); },
         u"Must be 999,999,999,999.99 or less"_s},
        {"dbl notZero below", [] { return DoubleValidators::requiredNotZero(-1e12); },
         u"Must be -999,999,999,999.99 or more"_s},
        {"dbl notZero lowest", [] { return DoubleValidators::requiredNotZero(-999999999999.99); }, ok},
        {"dbl notNegative -0.001", [] { return DoubleValidators::optionalNotNegative(-0.001); }, ok},
        {"dbl notNegative -3.5", [] { return DoubleValidators::optionalNotNegative(-3.5); },
         u"Can't be negative"_s},
        {"dbl level 0", [] { return DoubleValidators::optionalLevel(0.0); }, ok},
        {"dbl level 0.004", [] { return DoubleValidators::optionalLevel(0.004); },
         u"Must be greater than zero"_s},
        {"dbl optional null", [] { return DoubleValidators::optionalMoreThanZero(std::nullopt); }, ok},
        {"dbl optional -2", [] { return DoubleValidators::optionalMoreThanZero(-2.0); },
         u"Must be greater than zero"_s},
        {"dbl notZero 0", [] { return DoubleValidators::requiredNotZero(0.0); }, u"Can't be zero"_s},
        {"dbl notZero -3", [] { return DoubleValidators::requiredNotZero(-3.0); }, ok},
        {"dbl notZero null", [] { return DoubleValidators::requiredNotZero(std::nullopt); }, required},
        {"dbl max 6 of 5", [] { return DoubleValidators::requiredMax(5.0)(6.0); },
         u"Must be less than 5.0"_s},
        {"dbl max 13 of 12.5", [] { return DoubleValidators::requiredMax(12.5)(13.0); },
         u"Must be less than 12.5"_s},
        {"dbl max 5 of 5", [] { return DoubleValidators::requiredMax(5.0)(5.0); }, ok},
        {"dbl max unbound", [] { return DoubleValidators::requiredMax(std::nullopt)(1e9); }, ok},
        {"dbl max unbound 0", [] { return DoubleValidators::requiredMax(std::nullopt)(0.0); },
         u"Must be greater than zero"_s},
        {"dbl max before limit", [] { return DoubleValidators::requiredMax(1.0)(2e16); },
         u"Must be less than 1.0"_s},
        // Money, in minor units: "then" in its own message.
        {"mny more 0", [] { return MoneyValidators::requiredMoreThanZero(0); },
         u"Must be greater then zero"_s},
        {"mny more -5", [] { return MoneyValidators::requiredMoreThanZero(-5); },
         u"Must be greater then zero"_s},
        {"mny more limit", [] { return MoneyValidators::requiredMoreThanZero(9999999999999999); }, ok},
        {"mny more too large", [] { return MoneyValidators::requiredMoreThanZero(10000000000000000); },
         u"Too large"_s},
        {"mny notZero negative", [] { return MoneyValidators::requiredNotZero(-5000); }, ok},
        {"mny notZero 0", [] { return MoneyValidators::requiredNotZero(0); }, u"Can't be zero"_s},
        {"mny notZero null", [] { return MoneyValidators::requiredNotZero(std::nullopt); }, required},
        {"mny notZero too large", [] { return MoneyValidators::requiredNotZero(10000000000000000); },
         u"Too large"_s},
        {"mny notZero too small", [] { return MoneyValidators::requiredNotZero(-10000000000000000); },
         u"Too large"_s},
        {"mny notZero lowest", [] { return MoneyValidators::requiredNotZero(-9999999999999999); }, ok},
        {"mny notNegative 0", [] { return MoneyValidators::optionalNotNegative(0); }, ok},
        {"mny notNegative -1", [] { return MoneyValidators::optionalNotNegative(-1); },
         u"Can't be negative"_s},
        {"mny notNegative too large", [] { return MoneyValidators::optionalNotNegative(10000000000000000); },
         u"Too large"_s},
        // Any value.
        {"generic null", [] { return GenericValidators::required<QDateTime>(std::nullopt); }, required},
        {"generic date", [] { return GenericValidators::required<QDateTime>(day(3)); }, ok},
        {"generic empty text", [] { return GenericValidators::required<QString>(u""_s); }, required},
        // Date ranges: either passes while the other end is unset.
        {"after same day", [] { return DateValidators::after(day(3))(day(3)); }, ok},
        {"after day before", [] { return DateValidators::after(day(3))(day(2)); },
         u"Must be after 03/02/25."_s},
        {"after unset start", [] { return DateValidators::after(std::nullopt)(day(2)); }, ok},
        {"after cleared start",
         [] { return DateValidators::after(QDateTime::fromMSecsSinceEpoch(0))(day(2)); }, ok},
        {"after unset end", [] { return DateValidators::after(day(3))(std::nullopt); }, ok},
        {"before day after", [] { return DateValidators::before(day(3))(day(4)); },
         u"Must be before 03/02/25."_s},
        {"before same", [] { return DateValidators::before(day(3))(day(3)); }, ok},
        // Dates without times: the day counts, not the time of day.
        {"afterDay earlier time same day",
         [] { return DateValidators::afterDay(day(3).addSecs(8 * 3600))(day(3).addSecs(-3600)); }, ok},
        {"afterDay late on the day before",
         [] { return DateValidators::afterDay(day(3))(QDateTime(QDate(2025, 2, 2), QTime(23, 59))); },
         u"Must be after 03/02/25."_s},
        {"afterDay unset start", [] { return DateValidators::afterDay(std::nullopt)(day(2)); }, ok},
    };
    // The rows keep no state between calls, so their order doesn't affect the results and new ones
    // can go in anywhere. The reference avoids copying each stored function.
    for (const ValidatorCase& c : cases) {
        // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run lists all
        // failing rows. They all fail at this same line, which is why the name is added to the
        // output.
        EXPECT_EQ(c.run(), c.expected) << c.name;
    }
}

// Covers three ways for a rule to be skipped: an earlier rule failed, an optional value is absent,
// or a required value is absent. Only the absent optional ends without an error.
TEST(ValidatorsTest, ChainStopsAtTheFirstFailureAndOptionalNothingRunsNoRule) {
    // The rule below holds a reference to this, so calls made through a copy of the rule are
    // counted here as well.
    int runs = 0;
    // Fails for every value, with a text that no other rule here uses. If it ran when it
    // shouldn't, the count would rise, and "second" could turn up in place of the expected
    // message.
    const Rule<qint64> counted = [&](const qint64&) -> ValidationMsg {
        ++runs;
        return u"second"_s;
    };
    // The order matters: -1 fails moreThanZero first, and that message must survive the second
    // validate call. With counted in front, the error would be "second" and the count 1.
    EXPECT_EQ(Validated<qint64>::required(-1).validate(IntRules::moreThanZero()).validate(counted).error(),
              u"Must be greater than zero"_s);
    // Checked at this point as well as at the end, so a failure shows whether the chain with a
    // present value or one of the absent ones called the rule.
    EXPECT_EQ(runs, 0);
    // No rule is attached, so the next check sees the absent state by itself, before any validate
    // call.
    const Validated<qint64> absent = Validated<qint64>::optional(std::nullopt);
    EXPECT_TRUE(absent.hasNullValue());
    // An absent optional value has nothing to judge, so the chain ends without a message even
    // though its rule would refuse any value.
    EXPECT_EQ(Validated<qint64>::optional(std::nullopt).validate(counted).error(), std::nullopt);
    // The message can't come from counted, which only returns "second": a missing required value
    // is already a failure, and the rule is skipped as after any other.
    EXPECT_EQ(Validated<qint64>::required(std::nullopt).validate(counted).error(), u"Required"_s);
    // The counter is never reset, so zero here covers every chain in this test.
    EXPECT_EQ(runs, 0);
}

} // namespace
