#pragma once

#include "model/enums.h"
#include "state/any_record.h"
#include "state/store.h"

#include <QString>
#include <optional>
#include <vector>

/*
 * What each dashboard module does with a record dropped on it: it filters its list by that record (the boxes
 * holding a dropped product). The table below is the whole of it; which column the list then tests is the
 * list queries' business (LinkReq::of). Modules not in the table, and kinds not listed for a module, accept
 * nothing.
 */

// One kind a module accepts: the hint shown while it is dragged, whether its link goes through the inventory
// (at most one such link per request), and whether only the company's own addresses are taken.
struct DraggedHandler final {
    EntityKind dragged;
    QString hint;
    bool hasInventory = false;
    bool ownAddressOnly = false;
};

// A module and the kinds it accepts.
struct DropHandler final {
    EntityKind target;
    std::vector<DraggedHandler> handlers;
};

namespace ModuleDrops {
// Every module that accepts something.
const std::vector<DropHandler>& table();
QString thirdPartyTitle();
QString thirdPartyMsg(const QString& name);
} // namespace ModuleDrops

/*
 * The drop handling of one module for the kind being dragged (dragProv), made by the module's drop target on
 * each build. Holds no state of its own.
 */
class ModuleDropHandler final {
public:
    ModuleDropHandler(EntityKind target, std::optional<EntityKind> dragged);

    // A kind is being dragged and this module accepts it.
    bool canAccept() const { return m_handler != nullptr; }
    // The hint for the dragged kind; empty when it is not accepted.
    QString hint() const;
    // Links the module's list and its data list to the record. An address that is not the company's own is
    // refused on the boxes module with a message in the alert slot.
    void onAccept(const Scope& scope, const AnyRecord& record) const;

private:
    EntityKind m_target;
    const DraggedHandler* m_handler = nullptr;
};
