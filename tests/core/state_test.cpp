/*
 * Tests that matchState turns a successful Res into mapped data and a failed one into an error
 * state, and that wrapName brackets a name but keeps an absent one absent.
 */
#include "core/async_state.h"
#include "core/cons.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

TEST(AsyncState, MatchState) {
    test::LogCapture log;
    const auto data = matchState(Res<int>(resOk(2)), [](int v) { return QString::number(v * 10); });
    ASSERT_TRUE(data.hasData());
    EXPECT_EQ(*data.dataPtr(), QStringLiteral("20"));
    EXPECT_TRUE(log.lines().isEmpty());

    const auto failed = matchState(Res<int>(resErr(QStringLiteral("x"))), [](int v) { return v; });
    ASSERT_TRUE(failed.isError());
    EXPECT_EQ(failed.errorPtr()->message, QStringLiteral("x"));
    EXPECT_TRUE(failed.errorPtr()->stackTrace.isEmpty());
    EXPECT_EQ(failed.dataPtr(), nullptr);
    // The line comes from matchState, since an error built from a message alone logs nothing by
    // itself.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("\033[31;1mx\033[0m")});

    EXPECT_TRUE(AsyncState<int>::loading().isLoading());
    EXPECT_EQ(AsyncState<int>::data(1), AsyncState<int>::data(1));
    EXPECT_NE(AsyncState<int>::data(1), AsyncState<int>::loading());
}

TEST(Cons, WrapName) {
    EXPECT_EQ(Cons::wrapName(QStringLiteral("Chair")), QStringLiteral("[Chair]"));
    EXPECT_EQ(Cons::wrapName(std::nullopt), std::nullopt);
}
