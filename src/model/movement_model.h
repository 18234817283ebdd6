#pragma once

#include "model/address_model.h"
#include "model/invoice_model.h"
#include "model/movement_item_model.h"

#include <vector>

/*
 * A shipment of goods from an Origin to a Destination address. Table "movements". The flow follows from the
 * ownership of the two addresses; procurement moves stock according to it. The items are loaded only with
 * the full movement.
 */
struct MovementModel final : EntityModel {
    static constexpr EntityKind entityKind = EntityKind::movement;

    std::optional<InvoiceModel> invoice;
    std::optional<FlowKind> flow;
    std::optional<MovementStatus> status;
    // Set when the status becomes shipping.
    std::optional<QDateTime> shipped;
    // Set when the status becomes procured.
    std::optional<QDateTime> procured;
    // The Origin.
    std::optional<AddressModel> addrFrom;
    // The Destination.
    std::optional<AddressModel> addrTo;
    std::optional<std::vector<MovementItemModel>> items;

    MovementModel()
        : EntityModel(entityKind) {}

    // The invoice from "invo", the Origin from "addrF", the Destination from "addrT": always present,
    // possibly empty.
    static MovementModel fromMap(const Row& row, const Prefix& prefix = std::nullopt);
    // "id", "invoice_id", "flow", "status", "shipped", "procured", "addr_from_id", "addr_from", "addr_to_id",
    // "addr_to".
    ColMap toMap() const;
    // Invoice and both addresses as sub-records; flow, status and items edit-first; shipped and procured
    // through emptyOr.
    MovementModel merge(const MovementModel& edit) const;
    MovementModel strip() const;
};
static_assert(EntityRecord<MovementModel>);
