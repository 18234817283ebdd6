/*
 * Tests Res without futures: success, success with no value, and failure, how each passes through
 * the mapping and matching calls, and which steps write to the log.
 */
#include "core/res.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(Res, MakersAndConsumers) {
    const Res<int> ok = resOk(3);
    EXPECT_TRUE(ok.isOk());
    EXPECT_EQ(ok.up([](int v) { return v * 2; }).value(), 6);
    const Res<int> none = resNull();
    EXPECT_TRUE(none.isOk());
    EXPECT_FALSE(none.hasValue());
    // The value handler gets an empty optional and answers 0; a result of -1 would mean that
    // nothing was treated as a failure.
    EXPECT_EQ(none.matchOrNull([](const QString&) { return -1; }, [](const std::optional<int>& v) { return v.value_or(0); }),
              0);
    const Res<int> err = resErr(QStringLiteral("x"));
    EXPECT_EQ(err.error(), QStringLiteral("x"));
    EXPECT_EQ(err.up([](int v) { return QString::number(v); }).error(), QStringLiteral("x"));
    EXPECT_EQ(err.upErr<QString>().error(), QStringLiteral("x"));
    EXPECT_EQ(err.match([](const QString& m) { return m; }, [](int) { return QString(); }), QStringLiteral("x"));
}

TEST(Res, ErrorLoggingRules) {
    test::LogCapture log;
    const Res<int> plain = resErr(QStringLiteral("x"));
    // An error built from a message alone logs nothing; the one below logs its cause, not its
    // message, as soon as it is built.
    EXPECT_TRUE(log.lines().isEmpty());
    const Res<int> caused = resErr(QStringLiteral("x"), QStringLiteral("the cause"));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines().first(), QStringLiteral("\033[31;1mthe cause\033[0m"));
    logger().info(QStringLiteral("quiet"));
    logger().warning(QStringLiteral("quiet"));
    EXPECT_EQ(log.lines().size(), 1);
}

TEST(Res, FromFuncCatches) {
    test::LogCapture log;
    const auto own = resFromFunc([]() -> int { throw std::runtime_error("boom"); });
    EXPECT_EQ(own.error(), QStringLiteral("boom"));
    const auto given =
        resFromFunc([]() -> int { throw std::runtime_error("boom"); }, QStringLiteral("Couldn't add item to database."));
    EXPECT_EQ(given.error(), QStringLiteral("Couldn't add item to database."));
    // Two caught exceptions at two lines each, whether or not a message was given.
    EXPECT_EQ(log.lines().size(), 4);
    EXPECT_EQ(resFromFunc([] { return 5; }).value(), 5);
}
