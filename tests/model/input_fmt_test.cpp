/*
 * Feeds single edits of a number box through InputFmt::apply and checks what the box shows
 * afterwards. Each call gets the value before and after the edit, text and cursor together, and
 * returns the value to show: the old text when the edit is refused, or the new text with its
 * thousands regrouped. The first test compares text alone over many formats, and the second
 * follows the cursor as commas appear.
 */
#include "model/input_fmt.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One keystroke or paste, described by the text before it, the raw text after it and the text the
// box must end up with.
struct Edit final {
    const char* name;
    InputFmt fmt;
    QString old;
    QString next;
    // The cursor after the edit; at the end when negative.
    int cursor;
    // Equals old when the edit is refused.
    QString shown;
};

// Typing or pasting at the end of the box unless the case says where.
TEST(InputFmt, KeepsNumbersGroupedAndRefusesWhatWouldBreakThem) {
    // The flag given to dbl and mny allows a minus, and the number given to mny is how many
    // decimals may be typed. Half-typed input such as a lone "-" or "12." must pass, or a longer
    // number could not be typed one key at a time.
    const Edit edits[] = {
        {"a letter is refused", InputFmt::dbl(true), u"12"_s, u"12a"_s, -1, u"12"_s},
        {"a pasted 12a is refused whole", InputFmt::dbl(false), u""_s, u"12a"_s, -1, u""_s},
        {"a letter inside, then a digit, fails the pattern", InputFmt::dbl(false), u""_s, u"1a2"_s, -1,
         u""_s},
        {"thousands are grouped", InputFmt::dbl(false), u"1234."_s, u"1234.5"_s, -1, u"1,234.5"_s},
        {"a minus is not counted", InputFmt::dbl(true), u"-123456"_s, u"-1234567"_s, -1, u"-1,234,567"_s},
        {"regrouped while typing", InputFmt::dbl(false), u"123"_s, u"1234"_s, -1, u"1,234"_s},
        {"a second decimal is taken", InputFmt::dbl(false), u"1.2"_s, u"1.23"_s, -1, u"1.23"_s},
        {"a third decimal is refused", InputFmt::dbl(false), u"1.23"_s, u"1.234"_s, -1, u"1.23"_s},
        {"a second point is refused", InputFmt::dbl(false), u"1.2"_s, u"1.2."_s, -1, u"1.2"_s},
        {"an unsigned box takes no minus", InputFmt::dbl(false), u"5"_s, u"-5"_s, 1, u"5"_s},
        {"a lone minus in a signed box", InputFmt::dbl(true), u""_s, u"-"_s, -1, u"-"_s},
        {"money with 2 decimals", InputFmt::mny(true, 2), u"12.3"_s, u"12.34"_s, -1, u"12.34"_s},
        {"money refuses a third decimal", InputFmt::mny(true, 2), u"12.34"_s, u"12.345"_s, -1, u"12.34"_s},
        {"money with 0 decimals takes no digit after the point", InputFmt::mny(false, 0), u"12."_s, u"12.5"_s,
         -1, u"12."_s},
        {"a minus typed over a selection stays out of unsigned money", InputFmt::mny(false, 2), u"5"_s,
         u"-"_s, 1, u"5"_s},
        {"emptying the box", InputFmt::mny(false, 2), u"1"_s, u""_s, 0, u""_s},
    };
    for (const Edit& edit : edits) {
        // Converts the negative marker into a real position, since apply gets an actual cursor.
        const int cursor = edit.cursor < 0 ? int(edit.next.size()) : edit.cursor;
        const TextEditValue old{edit.old, int(edit.old.size())};
        EXPECT_EQ(edit.fmt.apply(old, {edit.next, cursor}).text, edit.shown) << edit.name;
    }
}

TEST(InputFmt, TheCursorMovesWithTheCommasItGains) {
    const InputFmt fmt = InputFmt::dbl(false);
    // "123|" + "4" at the end: "1,234|".
    EXPECT_EQ(fmt.apply({u"123"_s, 3}, {u"1234"_s, 4}), (TextEditValue{u"1,234"_s, 5}));
    // Digits typed at the front: the commas are counted again from the right, the cursor stays after them.
    EXPECT_EQ(fmt.apply({u"1,234.5"_s, 0}, {u"91,234.5"_s, 1}), (TextEditValue{u"91,234.5"_s, 1}));
    // The text is already grouped correctly, so no comma is gained and the cursor keeps its place.
    EXPECT_EQ(fmt.apply({u"91,234.5"_s, 1}, {u"991,234.5"_s, 2}), (TextEditValue{u"991,234.5"_s, 2}));
    // Regrouping 9991 puts a comma after the first 9, to the left of the cursor, so position 3
    // becomes 4 and the cursor still follows three digits.
    EXPECT_EQ(fmt.apply({u"991,234.5"_s, 2}, {u"9991,234.5"_s, 3}), (TextEditValue{u"9,991,234.5"_s, 4}));
}

} // namespace
