#pragma once

#include "core/logger.h"

#include <QString>
#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

/*
 * Res<T> is the result pair of every fallible operation: a value or nothing, and an error message or nothing.
 * A present message means failure; then the value is nothing. A success may carry nothing.
 *
 * Res is a plain value: it is copied, never shared, and carries no exception. Operations that have nothing to
 * return use Res<Unit>. Failures are made with resErr(), which converts to a Res of any value type, and
 * empty successes with resNull(), likewise.
 */

// The value of a result that carries nothing but success or failure.
struct Unit final {
    friend bool operator==(Unit, Unit) = default;
};

// A failure waiting to become a Res<T> of whatever type the caller returns.
struct ResFailure final {
    QString message;
};

// An empty success waiting to become a Res<T> of whatever type the caller returns.
struct ResNothing final {};

template <typename T>
class Res final {
public:
    using ValueType = T;

    Res(ResFailure failure)
        : m_error(std::move(failure.message)) {}
    Res(ResNothing) {}
    Res(std::optional<T> value, std::optional<QString> error)
        : m_value(error ? std::nullopt : std::move(value))
        , m_error(std::move(error)) {}

    bool isErr() const { return m_error.has_value(); }
    bool isOk() const { return !m_error.has_value(); }
    bool hasValue() const { return m_value.has_value(); }

    const std::optional<T>& value() const& { return m_value; }
    std::optional<T>&& value() && { return std::move(m_value); }
    const std::optional<QString>& error() const { return m_error; }
    // The error text, or an empty text on success.
    QString errorText() const { return m_error.value_or(QString()); }

    // Failure: the same error as a result of U. Success: the function applied to the value.
    template <typename F>
    auto up(F&& f) const -> Res<std::invoke_result_t<F, const T&>> {
        using U = std::invoke_result_t<F, const T&>;
        if (m_error) {
            return Res<U>(std::nullopt, m_error);
        }
        return Res<U>(std::optional<U>(std::forward<F>(f)(*m_value)), std::nullopt);
    }

    // The same error as a result of another value type; used on failures only.
    template <typename U>
    Res<U> upErr() const {
        return Res<U>(std::nullopt, m_error);
    }

    // A present error always wins. The value handler receives the value, which must be present on success.
    template <typename E, typename V>
    auto match(E&& onErr, V&& onValue) const {
        if (m_error) {
            return std::forward<E>(onErr)(*m_error);
        }
        return std::forward<V>(onValue)(*m_value);
    }

    // As match, but on success the value handler receives the value or nothing.
    template <typename E, typename V>
    auto matchOrNull(E&& onErr, V&& onValue) const {
        if (m_error) {
            return std::forward<E>(onErr)(*m_error);
        }
        return std::forward<V>(onValue)(m_value);
    }

    friend bool operator==(const Res&, const Res&) = default;

private:
    std::optional<T> m_value;
    std::optional<QString> m_error;
};

using ResV = Res<Unit>;

template <typename T>
Res<std::decay_t<T>> resOk(T&& value) {
    return Res<std::decay_t<T>>(std::optional<std::decay_t<T>>(std::forward<T>(value)), std::nullopt);
}

inline ResV resOk() {
    return ResV(Unit{}, std::nullopt);
}

inline ResNothing resNull() {
    return {};
}

inline ResFailure resErr(QString message) {
    return {std::move(message)};
}

// A failure whose cause is logged at error level (the cause, not the message).
template <typename C>
ResFailure resErr(QString message, const C& cause) {
    logger().error(logText(cause));
    return {std::move(message)};
}

// Runs the function at once. If it throws, the exception is logged and the result is the given message, or
// the exception's own text when no message was given.
template <typename F>
auto resFromFunc(F&& f, std::optional<QString> message = std::nullopt)
    -> Res<std::conditional_t<std::is_void_v<std::invoke_result_t<F>>, Unit, std::invoke_result_t<F>>> {
    using R = std::invoke_result_t<F>;
    try {
        if constexpr (std::is_void_v<R>) {
            std::forward<F>(f)();
            return resOk();
        } else {
            return resOk(std::forward<F>(f)());
        }
    } catch (const std::exception& e) {
        const QString what = QString::fromUtf8(e.what());
        logger().error(what);
        logger().error(currentStackTrace());
        return resErr(message.value_or(what));
    } catch (...) {
        logger().error(QStringLiteral("unknown exception"));
        logger().error(currentStackTrace());
        return resErr(message.value_or(QStringLiteral("unknown exception")));
    }
}
