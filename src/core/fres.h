#pragma once

#include "core/logger.h"
#include "core/res.h"

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

/*
 * Asynchronous results: a QFuture<Res<T>> (FRes<T>) is how every operation that waits on a worker thread or a
 * child process hands back its outcome. FutureExt::asRes turns any future (QtConcurrent, QPromise) into one,
 * catching what it throws; FResExt chains and consumes them.
 *
 * Every handler runs on the thread of the context object given with it (the user-interface thread for
 * widgets and the application object), never on the worker, and always from the event loop, never inside
 * the call that registers it. When the context object is destroyed first, its handlers are dropped and the
 * future they would have produced is canceled; this is what lets a view pass itself as the context and
 * capture `this`. A null context stands for the application object.
 */

template <typename T>
using FRes = QFuture<Res<T>>;
using FResV = QFuture<ResV>;

namespace fres_detail {

template <typename T>
struct IsFuture : std::false_type {};
template <typename T>
struct IsFuture<QFuture<T>> : std::true_type {};

// X for a plain X and for a QFuture<X>: what a handler's result settles into.
template <typename T>
struct Settled {
    using type = T;
};
template <typename T>
struct Settled<QFuture<T>> {
    using type = T;
};
template <typename T>
using SettledT = typename Settled<std::decay_t<T>>::type;

// The text of a caught exception, looking through the wrapper QtConcurrent puts around foreign exceptions.
QString exceptionText(const std::exception_ptr& error);
// Logs a caught exception, then the current stack trace, at error level.
void logException(const std::exception_ptr& error);

inline QObject* contextOrApp(QObject* context) {
    return context ? context : QCoreApplication::instance();
}

template <typename R>
void cancel(QPromise<R>& promise) {
    promise.future().cancel();
    promise.finish();
}

template <typename R>
void settle(const std::shared_ptr<QPromise<R>>& promise, QObject* context, QFuture<R> inner);

// Completes the promise with what a handler returned: a value, nothing (void), or a future to wait for.
template <typename R, typename F, typename... Args>
void settleWith(const std::shared_ptr<QPromise<R>>& promise, QObject* context, F& handler, Args&&... args) {
    try {
        using Raw = std::invoke_result_t<F&, Args...>;
        if constexpr (IsFuture<std::decay_t<Raw>>::value) {
            settle(promise, context, handler(std::forward<Args>(args)...));
        } else if constexpr (std::is_void_v<R>) {
            handler(std::forward<Args>(args)...);
            promise->finish();
        } else {
            promise->addResult(handler(std::forward<Args>(args)...));
            promise->finish();
        }
    } catch (...) {
        logException(std::current_exception());
        cancel(*promise);
    }
}

// Calls handler(future) on the context's thread once the future has finished, however it finished (results,
// an exception, cancellation). The returned future yields what the handler returns, waiting for it when the
// handler returns a future.
template <typename T, typename F>
auto onFinished(QFuture<T> future, QObject* context, F handler)
    -> QFuture<SettledT<std::invoke_result_t<F&, const QFuture<T>&>>> {
    using R = SettledT<std::invoke_result_t<F&, const QFuture<T>&>>;
    context = contextOrApp(context);
    auto promise = std::make_shared<QPromise<R>>();
    promise->start();
    QFuture<R> out = promise->future();
    // The watcher is the context's child: destroying the context drops the handler and so the promise,
    // whose destructor cancels the returned future.
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, context, promise, handler = std::move(handler)]() mutable {
                         watcher->disconnect();
                         watcher->deleteLater();
                         settleWith(promise, context, handler, watcher->future());
                     });
    watcher->setFuture(std::move(future));
    return out;
}

// As onFinished, but the handler takes the one result, and is skipped when the future has none: then the
// returned future is canceled too (an exception, which asRes never lets through, is logged first).
template <typename T, typename F>
auto onResult(QFuture<T> future, QObject* context, F handler)
    -> QFuture<SettledT<std::invoke_result_t<F&, const T&>>> {
    using R = SettledT<std::invoke_result_t<F&, const T&>>;
    auto promise = std::make_shared<QPromise<R>>();
    promise->start();
    QFuture<R> out = promise->future();
    onFinished(std::move(future), context,
               [promise, context, handler = std::move(handler)](QFuture<T> done) mutable {
                   if (done.isCanceled() || done.resultCount() == 0) {
                       try {
                           done.waitForFinished();
                       } catch (...) {
                           logException(std::current_exception());
                       }
                       cancel(*promise);
                       return;
                   }
                   settleWith(promise, context, handler, done.result());
               });
    return out;
}

template <typename R>
void settle(const std::shared_ptr<QPromise<R>>& promise, QObject* context, QFuture<R> inner) {
    onFinished(std::move(inner), context, [promise](QFuture<R> done) {
        if constexpr (std::is_void_v<R>) {
            if (done.isCanceled()) {
                cancel(*promise);
                return;
            }
        } else {
            if (done.isCanceled() || done.resultCount() == 0) {
                cancel(*promise);
                return;
            }
            promise->addResult(done.result());
        }
        promise->finish();
    });
}

template <typename X>
auto toFuture(X&& x) {
    if constexpr (IsFuture<std::decay_t<X>>::value) {
        return std::forward<X>(x);
    } else {
        return QtFuture::makeReadyFuture(std::forward<X>(x));
    }
}

template <typename T>
using ResValueOf = std::conditional_t<std::is_void_v<T>, Unit, T>;

} // namespace fres_detail

namespace FutureExt {

// The computation's value as a success, or, when it throws or is canceled, the given message as a failure.
// The exception is logged with a stack trace here and never leaves. A void computation yields a ResV.
template <typename T>
FRes<fres_detail::ResValueOf<T>> asRes(QFuture<T> computation, QString message, QObject* context = nullptr) {
    using V = fres_detail::ResValueOf<T>;
    return fres_detail::onFinished(std::move(computation), context,
                                   [message = std::move(message)](QFuture<T> done) -> Res<V> {
                                       try {
                                           done.waitForFinished();
                                       } catch (...) {
                                           fres_detail::logException(std::current_exception());
                                           return resErr(message);
                                       }
                                       if constexpr (std::is_void_v<T>) {
                                           if (done.isCanceled()) {
                                               logger().error(QStringLiteral("computation canceled"));
                                               return resErr(message);
                                           }
                                           return resOk();
                                       } else {
                                           if (done.isCanceled() || done.resultCount() == 0) {
                                               logger().error(QStringLiteral("computation canceled"));
                                               return resErr(message);
                                           }
                                           return resOk(done.result());
                                       }
                                   });
}

} // namespace FutureExt

namespace FResExt {

// An already finished asynchronous result, for operations that fail or succeed before waiting on anything.
template <typename T>
FRes<T> ready(Res<T> res) {
    return QtFuture::makeReadyFuture(std::move(res));
}

// Awaits the result, then Res::up: failures pass through unchanged, a value goes through f.
template <typename T, typename F>
auto up(FRes<T> future, QObject* context, F f) -> FRes<std::decay_t<std::invoke_result_t<F&, const T&>>> {
    return fres_detail::onResult(std::move(future), context,
                                 [f = std::move(f)](const Res<T>& res) mutable { return res.up(f); });
}

// Awaits the result, then Res::match: the error handler takes the message, the value handler the value (which
// must be present). Either may return a future, which is awaited; both must settle into the same type.
template <typename T, typename E, typename V>
auto match(FRes<T> future, QObject* context, E onErr, V onValue) {
    using A = std::invoke_result_t<E&, const QString&>;
    using B = std::invoke_result_t<V&, const T&>;
    static_assert(std::is_same_v<fres_detail::SettledT<A>, fres_detail::SettledT<B>>,
                  "both handlers must settle into the same type");
    constexpr bool anyFuture =
        fres_detail::IsFuture<std::decay_t<A>>::value || fres_detail::IsFuture<std::decay_t<B>>::value;
    return fres_detail::onResult(
        std::move(future), context,
        [onErr = std::move(onErr), onValue = std::move(onValue)](const Res<T>& res) mutable {
            if constexpr (anyFuture) {
                return res.match([&](const QString& m) { return fres_detail::toFuture(onErr(m)); },
                                 [&](const T& v) { return fres_detail::toFuture(onValue(v)); });
            } else {
                return res.match(onErr, onValue);
            }
        });
}

// Awaits the result. Failure: the message is logged at error level, then fail is called if given. Success:
// success is called with the value or nothing, if given. The returned future only tells when that is done.
template <typename T>
QFuture<void> when(FRes<T> future, QObject* context, std::function<void(const QString&)> fail = {},
                   std::function<void(const std::optional<std::type_identity_t<T>>&)> success = {}) {
    return fres_detail::onResult(std::move(future), context,
                                 [fail = std::move(fail), success = std::move(success)](const Res<T>& res) {
                                     if (res.isErr()) {
                                         logger().error(*res.error());
                                         if (fail) {
                                             fail(*res.error());
                                         }
                                         return;
                                     }
                                     if (success) {
                                         success(res.value());
                                     }
                                 });
}

} // namespace FResExt
