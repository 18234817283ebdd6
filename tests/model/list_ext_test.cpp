/*
 * Checks the list helpers: moving an item in place, edits that return a changed copy, putting
 * separators between items, and questions about lists and strings that may be absent. The tests
 * start from the same four-letter list and flatten results into one short string, so an order
 * reads as a word such as "bacd". Indices outside the list are expected to change nothing rather
 * than fail.
 */
#include "model/list_ext.h"

#include <gtest/gtest.h>

namespace {

// Shared by the tests and const, so no test can disturb another.
const QList<QString> abcd = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                             QStringLiteral("d")};

// With an empty separator the items run together, which lets expected orders be written as plain
// words.
QString joined(const QList<QString>& list) {
    return list.join(QString());
}

} // namespace

TEST(ListExt, Reorder) {
    struct Case {
        qsizetype from;
        qsizetype to;
        const char* expected;
    };
    // The target is a gap counted before the item is taken out, not a final index. Moving 0 to 2
    // puts a in front of c, giving "bacd"; 4, the list's size, means the end. Moving 1 to 2
    // changes nothing, because gap 2 is already right behind b.
    const Case cases[] = {
        {0, 2, "bacd"},
        {2, 0, "cabd"},
        {0, 4, "bcda"},
        {3, 0, "dabc"},
        {1, 1, "abcd"},
        {1, 2, "abcd"},
        // Indices outside the list leave it as it is.
        {-1, 0, "abcd"},
        {4, 0, "abcd"},
        {0, 5, "abcd"},
        {0, -1, "abcd"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, because reorder changes the list it is given.
        QList<QString> list = abcd;
        ListExt::reorder(list, c.from, c.to);
        EXPECT_EQ(joined(list), QString::fromUtf8(c.expected)) << c.from << "->" << c.to;
    }
}

TEST(ListExt, CopyingEditsLeaveTheInputAlone) {
    const QList<QString> input = abcd;
    // The predicate picks the items to drop, not those to keep.
    EXPECT_EQ(joined(ListExt::copyRemoveWhere(input, [](const QString& v) { return v == u"b"; })),
              QStringLiteral("acd"));
    EXPECT_EQ(joined(ListExt::copyRemoveWhere(input, [](const QString& v) { return v != u"c"; })),
              QStringLiteral("c"));
    EXPECT_EQ(joined(ListExt::copyReplaceAt(input, 3, QStringLiteral("x"))), QStringLiteral("abcx"));
    EXPECT_EQ(joined(ListExt::copyRemoveAt(input, 0)), QStringLiteral("bcd"));
    EXPECT_EQ(joined(ListExt::copyReplaceAt(input, 4, QStringLiteral("x"))), QStringLiteral("abcd"));
    EXPECT_EQ(joined(ListExt::copyRemoveAt(input, -1)), QStringLiteral("abcd"));
    EXPECT_EQ(input, abcd);
}

TEST(ListExt, SeparateItems) {
    const QString bar = QStringLiteral("|");
    // An empty list must stay empty, with no stray separator.
    EXPECT_TRUE(ListExt::separateItems(QList<QString>(), bar).isEmpty());
    EXPECT_EQ(joined(ListExt::separateItems(QList<QString>{QStringLiteral("a")}, bar)), QStringLiteral("a"));
    EXPECT_EQ(joined(ListExt::separateItems(abcd.mid(0, 3), bar)), QStringLiteral("a|b|c"));
    // Separators go between items and not at the ends: 4 items and 3 bars make 7.
    EXPECT_EQ(ListExt::separateItems(abcd, bar).size(), 7);
}

TEST(ListExt, NullHelpers) {
    // Absent, present but empty, and filled are the three states the helpers must tell apart.
    const std::optional<QList<int>> none;
    const std::optional<QList<int>> empty = QList<int>();
    const std::optional<QList<int>> some = QList<int>{1, 2};
    EXPECT_TRUE(ListNullExt::isNullOrEmpty(none));
    EXPECT_TRUE(ListNullExt::isNullOrEmpty(empty));
    EXPECT_FALSE(ListNullExt::isNullOrEmpty(some));
    EXPECT_TRUE(ListNullExt::isNotNullOrEmpty(some));
    EXPECT_EQ(ListNullExt::copyOrNull(none), std::nullopt);
    EXPECT_EQ(ListNullExt::copyOrNull(some), some);
    EXPECT_TRUE(ListNullExt::copyOrEmpty(none).isEmpty());
    EXPECT_EQ(ListNullExt::copyOrEmpty(some), (QList<int>{1, 2}));
    EXPECT_FALSE(StringNullExt::isNotNullOrEmpty(std::nullopt));
    EXPECT_FALSE(StringNullExt::isNotNullOrEmpty(QString()));
    // A single space counts as content, as the text is not trimmed first.
    EXPECT_TRUE(StringNullExt::isNotNullOrEmpty(QStringLiteral(" ")));
}
