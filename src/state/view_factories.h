#pragma once

#include "state/form_records.h"
#include "state/modal_notifier.h"
#include "state/store.h"

#include <functional>
#include <utility>

/*
 * The views the actions open but only the widget layer can make: a record type's form and its info panel.
 * The widget layer registers them once per record type when it starts (viewsProv<T>.set); the actions make a
 * new body from them each time they open a panel. Until a type's views are registered its actions log the
 * omission and open nothing.
 */
template <FormRecordType T>
struct KindViews final {
    // The type's add and edit form; it watches formProv<T>.
    std::function<BodyPtr()> form{};
    // The info panel of a record (entity records only).
    std::function<BodyPtr(const T&)> info{};
};

// viewsProv<T>'s notifier. Lives as long as the store.
template <FormRecordType T>
class ViewsNoti final : public Notifier<KindViews<T>> {
public:
    void set(KindViews<T> views) { this->setState(std::move(views)); }

protected:
    KindViews<T> build(Ref&) override { return {}; }
};

template <FormRecordType T>
inline constexpr Prov<ViewsNoti<T>> viewsProv{Life::keepAlive};
