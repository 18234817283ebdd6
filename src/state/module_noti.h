#pragma once

#include "model/enums.h"
#include "state/store.h"

#include <variant>

/*
 * moduleProv's notifier: one token per kind that holds nothing. A dashboard module watches its kind's token
 * and builds itself anew whenever the token is invalidated ("Reset results"), so the module starts from
 * scratch. Auto-disposed with the module.
 */
class ModuleNoti final : public Notifier<std::monostate, EntityKind> {
protected:
    std::monostate build(Ref&) override { return {}; }
};

inline constexpr Family<ModuleNoti> moduleProv{Life::autoDispose};
