#pragma once

#include "core/async_state.h"
#include "model/records.h"
#include "state/api_noti.h"
#include "state/company_noti.h"
#include "state/kind_fetch.h"
#include "state/store.h"

#include <optional>

// What code holding only a kind does with an info cell (toInfoProv).
class InfoOps {
public:
    virtual ~InfoOps() = default;

    // Reads the record again.
    virtual void reload() = 0;
    // The entity part of the record read; nothing while there is none.
    virtual std::optional<EntityModel> entity() const = 0;

protected:
    InfoOps() = default;
    InfoOps(const InfoOps&) = default;
    InfoOps& operator=(const InfoOps&) = default;
};

/*
 * infoProv<T>'s notifier: the full record with that id as its info panel shows it (an invoice with its
 * items), read through the facade. While watched it is read again only when invalidated (after the record is
 * saved) or when the company changes. Nothing when no record has the id.
 */
template <EntityRecord T>
class InfoNoti final : public Notifier<AsyncState<std::optional<T>>, qint64>, public InfoOps {
public:
    using Async = AsyncState<std::optional<T>>;

    void reload() override { this->ref().invalidateSelf(); }

    std::optional<EntityModel> entity() const override {
        const std::optional<T>* record = this->state().dataPtr();
        if (!record || !*record) {
            return std::nullopt;
        }
        return (*record)->toEnt();
    }

protected:
    Async build(Ref& ref) override {
        ref.watch(companyScopeProv);
        const Res<T> read = KindFetch::get<T>(apiOf(ref), this->arg());
        if (read.isErr()) {
            logger().error(*read.error());
            return Async::error(*read.error());
        }
        return Async::data(read.value());
    }
};

template <EntityRecord T>
inline constexpr Family<InfoNoti<T>> infoProv{Life::autoDispose};
