#pragma once

#include "core/logger.h"
#include "core/res.h"

#include <QString>
#include <type_traits>
#include <utility>
#include <variant>

/*
 * AsyncState<T> is what a state cell holds while its value is being fetched: loading, an error (the message
 * meant for the user and a stack trace, empty for failures that arrived as results), or the data. Views
 * switch on it to show a waiting bar, the error text or the content. A plain value, copied freely.
 */

struct AsyncLoading final {
    friend bool operator==(const AsyncLoading&, const AsyncLoading&) = default;
};

struct AsyncError final {
    QString message;
    QString stackTrace;
    friend bool operator==(const AsyncError&, const AsyncError&) = default;
};

template <typename T>
class AsyncState final {
public:
    using ValueType = T;

    static AsyncState loading() { return AsyncState(AsyncLoading{}); }
    static AsyncState error(QString message, QString stackTrace = {}) {
        return AsyncState(AsyncError{std::move(message), std::move(stackTrace)});
    }
    static AsyncState data(T value) { return AsyncState(Data{std::move(value)}); }

    bool isLoading() const { return std::holds_alternative<AsyncLoading>(m_state); }
    bool isError() const { return std::holds_alternative<AsyncError>(m_state); }
    bool hasData() const { return std::holds_alternative<Data>(m_state); }

    // Null unless the state holds data or an error respectively.
    const T* dataPtr() const {
        const Data* d = std::get_if<Data>(&m_state);
        return d ? &d->value : nullptr;
    }
    const AsyncError* errorPtr() const { return std::get_if<AsyncError>(&m_state); }

    friend bool operator==(const AsyncState&, const AsyncState&) = default;

private:
    // Wrapped so that a T that happens to be one of the other alternatives stays distinguishable.
    struct Data final {
        T value;
        friend bool operator==(const Data&, const Data&) = default;
    };

    explicit AsyncState(std::variant<AsyncLoading, AsyncError, Data> state)
        : m_state(std::move(state)) {}

    std::variant<AsyncLoading, AsyncError, Data> m_state;
};

// Success: data holding f applied to the value (which must be present). Failure: the message is logged at
// error level and the state is an error with that message and an empty stack trace.
template <typename T, typename F>
auto matchState(const Res<T>& res, F&& f) -> AsyncState<std::decay_t<std::invoke_result_t<F, const T&>>> {
    using U = std::decay_t<std::invoke_result_t<F, const T&>>;
    if (res.isErr()) {
        logger().error(*res.error());
        return AsyncState<U>::error(*res.error());
    }
    return AsyncState<U>::data(std::forward<F>(f)(*res.value()));
}
