#pragma once

#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>

namespace test {

// Runs the event loop until the future has finished, so that handlers delivered to the user-interface thread
// run as they would in the application. Gives up (and fails the test) rather than hanging forever.
template <typename T>
QFuture<T> waitFinished(QFuture<T> future) {
    QEventLoop loop;
    QFutureWatcher<T> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(std::chrono::minutes(2));
    watcher.setFuture(future);
    loop.exec();
    EXPECT_TRUE(future.isFinished()) << "future did not finish";
    return future;
}

// The one result of a future that must finish with a result.
template <typename T>
T wait(QFuture<T> future) {
    waitFinished(future);
    if (!future.isFinished() || future.isCanceled() || future.resultCount() == 0) {
        throw std::runtime_error("future finished without a result");
    }
    return future.result();
}

// Handles events already posted, e.g. handlers that must not run after their context died.
inline void drainEvents() {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace test
