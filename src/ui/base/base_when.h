#pragma once

#include "core/async_state.h"
#include "core/res.h"
#include "state/store.h"

#include <QWidget>
#include <functional>
#include <type_traits>

/*
 * How a view shows an asynchronous value: a busy view while it loads, the error where it failed, and the
 * builder's view of the value. Each baseWhen call makes the view of one state (the caller owns it); WhenHost
 * keeps the view of a cell's state as it changes.
 */

// Options of the Res form of baseWhen.
struct WhenOpts final {
    // A small loading icon and a small warning icon instead of the waiting bar and the error text.
    bool compact = false;
    // Given the error view (and its ownership); what it returns is shown instead, the error view itself when
    // it returns nothing.
    std::function<QWidget*(QWidget* errorView)> errBuilder{};
    // Shown while loading instead of the waiting bar (not in the compact form).
    std::function<QWidget*()> loadBuilder{};
    // Sets the waiting bar and the error views 10 in from either side, in line with the rows of a module.
    bool module = false;
    // Shown for a success with nothing; an empty box of zero size when none.
    std::function<QWidget*()> nullWid{};
};

namespace when_detail {

template <typename T>
struct IsRes : std::false_type {};
template <typename U>
struct IsRes<Res<U>> : std::true_type {};

QWidget* loadingView(Store& store, bool compact, bool module);
QWidget* errorView(Store& store, const QString& message, bool compact, bool module);
QWidget* emptyView();
// What errBuilder makes of the error view; the error view when it answers nothing.
QWidget* errorShown(QWidget* errorView, const WhenOpts& opts);

} // namespace when_detail

// The view of a state holding a plain value.
template <typename T, typename B>
QWidget* baseWhen(Store& store, const AsyncState<T>& state, B&& builder, bool compact = false) {
    if (const T* value = state.dataPtr()) {
        return std::forward<B>(builder)(*value);
    }
    if (const AsyncError* error = state.errorPtr()) {
        return when_detail::errorView(store, error->message, compact, false);
    }
    return when_detail::loadingView(store, compact, false);
}

// The view of a state holding a result: a failed result shows like a failed computation.
template <typename T, typename B>
QWidget* baseWhen(Store& store, const AsyncState<Res<T>>& state, B&& builder, const WhenOpts& opts = {}) {
    if (state.isLoading()) {
        if (!opts.compact && opts.loadBuilder) {
            return opts.loadBuilder();
        }
        return when_detail::loadingView(store, opts.compact, opts.module);
    }
    if (const AsyncError* error = state.errorPtr()) {
        return when_detail::errorShown(
            when_detail::errorView(store, error->message, opts.compact, opts.module), opts);
    }
    const Res<T>& res = *state.dataPtr();
    if (res.isErr()) {
        return when_detail::errorShown(when_detail::errorView(store, *res.error(), opts.compact, opts.module),
                                       opts);
    }
    if (!res.hasValue()) {
        return opts.nullWid ? opts.nullWid() : when_detail::emptyView();
    }
    return std::forward<B>(builder)(*res.value());
}

/*
 * Holds the view of one asynchronous state and swaps it as the state changes. With `keepWhileLoading`, a
 * value already shown stays while the state loads again (a refresh), instead of the busy view.
 */
class WhenHost final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WhenHost)

public:
    explicit WhenHost(bool keepWhileLoading = false, QWidget* parent = nullptr);

    // Shows the view of a state (taking it over); `loading` and `value` say what the state holds.
    void setView(QWidget* view, bool loading, bool value);

    template <typename T, typename B>
    void show(Store& store, const AsyncState<T>& state, B&& builder, const WhenOpts& opts = {}) {
        if (state.isLoading() && m_keep && m_showsValue) {
            return;
        }
        if constexpr (when_detail::IsRes<T>::value) {
            setView(baseWhen(store, state, std::forward<B>(builder), opts), state.isLoading(),
                    state.hasData());
        } else {
            setView(baseWhen(store, state, std::forward<B>(builder), opts.compact), state.isLoading(),
                    state.hasData());
        }
    }

    QWidget* view() const { return m_view; }

private:
    bool m_keep;
    bool m_showsValue = false;
    QWidget* m_view = nullptr;
};
