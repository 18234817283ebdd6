/*
 * Tests futures that carry a Res: how worker exceptions and cancellations become errors, on which
 * thread handlers run, how steps chain, and what happens once the context object is gone. The
 * tests build a future from QtConcurrent, a ready Res or a promise, pass it through the extension
 * functions, and then run a local event loop through the wait helpers, because handlers arrive as
 * events and would not run otherwise.
 */
#include "core/fres.h"
#include "core/future_wait.h"
#include "support/test_support.h"

#include <QPromise>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

const QString kMessage = QStringLiteral("Couldn't add item to database.");

// The thread that owns the application object counts as the user-interface thread, so a
// QCoreApplication must exist before this is called.
bool onUiThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

TEST(AsRes, ThrowingComputationYieldsTheMessageAndLogsTheException) {
    test::LogCapture log;
    const auto res = test::wait(FutureExt::asRes(
        QtConcurrent::run([]() -> int { throw std::runtime_error("disk on fire"); }), kMessage));
    EXPECT_EQ(res.error(), kMessage);
    ASSERT_EQ(log.lines().size(), 2); // the exception, then the stack trace
    EXPECT_TRUE(log.lines().at(0).contains(QStringLiteral("disk on fire")));
    EXPECT_FALSE(log.lines().join(QString()).contains(kMessage));
}

TEST(AsRes, ValuesVoidAndCancellation) {
    test::LogCapture log;
    EXPECT_EQ(test::wait(FutureExt::asRes(QtConcurrent::run([] { return 7; }), kMessage)).value(), 7);
    EXPECT_TRUE(test::wait(FutureExt::asRes(QtConcurrent::run([] {}), kMessage)).isOk());
    EXPECT_TRUE(log.lines().isEmpty());

    // A promise dropped without a result cancels its future: that is a failure, not a success with nothing.
    QFuture<int> abandoned;
    {
        QPromise<int> promise;
        promise.start();
        abandoned = promise.future();
    }
    // wait throws on a cancelled future, so reaching error() shows that asRes turned the
    // cancellation into an ordinary result.
    EXPECT_EQ(test::wait(FutureExt::asRes(abandoned, kMessage)).error(), kMessage);
}

TEST(FResExt, HandlersRunLaterOnTheUiThread) {
    test::LogCapture log;
    QObject context;
    bool called = false;
    bool onUi = false;
    auto done = FResExt::when(FutureExt::asRes(QtConcurrent::run([] { return 1; }), kMessage), &context,
                              nullptr, [&](const std::optional<int>& v) {
                                  // An empty optional never equals 1, so this is true only if the
                                  // handler ran and received the value.
                                  called = v == 1;
                                  onUi = onUiThread();
                              });
    test::waitFinished(done);
    EXPECT_TRUE(called);
    EXPECT_TRUE(onUi);

    // Even a result that is already there is handed over from the event loop, not inside the call.
    bool early = false;
    auto ready = FResExt::when(FResExt::ready(Res<int>(resOk(2))), &context, nullptr,
                               [&](const std::optional<int>&) { early = true; });
    // Checked before the event loop gets a turn; after waitFinished the flag could no longer tell
    // the two cases apart.
    EXPECT_FALSE(early);
    test::waitFinished(ready);
    EXPECT_TRUE(early);
}

TEST(FResExt, WhenOnNothingAndOnFailure) {
    test::LogCapture log;
    QObject context;
    // The outer optional records that the handler ran, the inner one what it received: here an
    // engaged outer around an empty inner.
    std::optional<std::optional<int>> got;
    bool failed = false;
    test::waitFinished(FResExt::when(
        FResExt::ready(Res<int>(resNull())), &context, [&](const QString&) { failed = true; },
        [&](const std::optional<int>& v) { got = v; }));
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->has_value());
    EXPECT_FALSE(failed);
    EXPECT_TRUE(log.lines().isEmpty());

    QString message;
    bool succeeded = false;
    test::waitFinished(FResExt::when(
        FResExt::ready(Res<int>(resErr(QStringLiteral("x")))), &context,
        [&](const QString& m) { message = m; }, [&](const std::optional<int>&) { succeeded = true; }));
    EXPECT_EQ(message, QStringLiteral("x"));
    EXPECT_FALSE(succeeded);
    // The message is logged once, in bold red escape codes, even though an error handler took it.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("\033[31;1mx\033[0m")});

    // Without handlers a failure is still logged.
    test::waitFinished(FResExt::when(FResExt::ready(Res<int>(resErr(QStringLiteral("y")))), &context));
    // The capture still holds the line for x, so y brings the count to two.
    EXPECT_EQ(log.lines().size(), 2);
}

TEST(FResExt, UpAndMatchChain) {
    QObject context;
    const auto doubled = test::wait(FResExt::up(FResExt::ready(Res<int>(resOk(4))), &context,
                                                [](int v) { return QString::number(v * 2); }));
    EXPECT_EQ(doubled.value(), QStringLiteral("8"));
    const auto passed = test::wait(FResExt::up(FResExt::ready(Res<int>(resErr(QStringLiteral("x")))),
                                               &context, [](int v) { return v * 2; }));
    EXPECT_EQ(passed.error(), QStringLiteral("x"));

    // A value handler may start more work; its future is awaited. The error handler may answer at once.
    auto chained = FResExt::match(
        FResExt::ready(Res<int>(resOk(5))), &context, [](const QString& m) -> Res<int> { return resErr(m); },
        [](int v) { return FutureExt::asRes(QtConcurrent::run([v] { return v + 1; }), kMessage); });
    EXPECT_EQ(test::wait(chained).value(), 6);
    auto failed = FResExt::match(
        FResExt::ready(Res<int>(resErr(QStringLiteral("x")))), &context,
        [](const QString& m) -> Res<int> { return resErr(m); },
        [](int v) { return FutureExt::asRes(QtConcurrent::run([v] { return v + 1; }), kMessage); });
    EXPECT_EQ(test::wait(failed).error(), QStringLiteral("x"));

    // Both handlers return a bare QString, so the chain ends in a string with no Res around it.
    const QString plain = test::wait(FResExt::match(
        FResExt::ready(Res<int>(resOk(3))), &context, [](const QString& m) { return m; },
        [](int v) { return QString::number(v); }));
    EXPECT_EQ(plain, QStringLiteral("3"));
}

TEST(FResExt, DestroyedContextDropsItsHandlers) {
    auto promise = std::make_shared<QPromise<Res<int>>>();
    promise->start();
    bool called = false;
    auto context = std::make_unique<QObject>();
    auto done = FResExt::when(
        promise->future(), context.get(), [&](const QString&) { called = true; },
        [&](const std::optional<int>&) { called = true; });
    // The context must die after the handlers are attached and before the result is added,
    // otherwise they could rightly run.
    context.reset();
    promise->addResult(resOk(1));
    promise->finish();
    // Gives a wrongly queued handler its chance to run; without this turn the check on called
    // would prove little.
    test::drainEvents();
    EXPECT_FALSE(called);
    EXPECT_TRUE(done.isCanceled());
}
