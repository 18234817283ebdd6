#pragma once

#include "model/enums.h"
#include "state/store.h"

#include <QHashFunctions>
#include <optional>

/*
 * The live flow of the movement open in the form: the Origin and Destination fields publish the flow their
 * addresses give, and the parts of the form that depend on it (the flow indicator, the batch line of each
 * item) follow it. Keyed by the flow the movement was opened with, which is also the starting state, so a
 * form opened on a stored movement starts from its stored flow. Goes with the form that watches it.
 */
struct MovementFlowKey final {
    std::optional<FlowKind> flow;

    friend bool operator==(const MovementFlowKey&, const MovementFlowKey&) = default;
};

inline size_t qHash(const MovementFlowKey& key, size_t seed = 0) {
    return qHash(key.flow ? static_cast<int>(*key.flow) : -1, seed);
}

class MovementFlowNoti final : public Notifier<std::optional<FlowKind>, MovementFlowKey> {
public:
    void set(std::optional<FlowKind> flow) { setState(flow); }

protected:
    std::optional<FlowKind> build(Ref&) override { return arg().flow; }
};

inline constexpr Family<MovementFlowNoti> movementFlowProv{Life::autoDispose};
