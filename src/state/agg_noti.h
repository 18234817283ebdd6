#pragma once

#include "core/async_state.h"
#include "model/enums.h"
#include "state/store.h"
#include "storage/agg_req.h"

#include <optional>

/*
 * aggProv's notifier: the count (and, for some kinds, the sum) under a kind's data view, over every record
 * its data list's request selects. Recomputed whenever that request changes (reset included) and after a
 * search is submitted; discarded with the company and when no view shows it.
 */
class AggNoti final : public Notifier<AsyncState<std::optional<Aggregate>>, EntityKind> {
protected:
    AsyncState<std::optional<Aggregate>> build(Ref& ref) override;
};

inline constexpr Family<AggNoti> aggProv{Life::autoDispose};
