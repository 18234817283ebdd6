#pragma once

#include "model/movement_model.h"
#include "state/movement_flow.h"
#include "ui/base/txt.h"
#include "ui/forms/fld_list.h"

#include <QPointer>
#include <functional>
#include <vector>

/*
 * The three item lists of the forms: an invoice's line items and charge items, and a movement's items.
 */

/*
 * Line items: "Name", "Qty" and "Price" per row; products, variants and materials dropped from the catalogue
 * become items linked to their inventory record, named and priced after it, and a linked item's name is not
 * editable. Dirty from the start, so an invoice always submits its lines.
 */
class FldLineItems final : public FldListWithCols<LineItemModel, InventoryModel> {
public:
    FldLineItems(Store& store, FormKeyPtr key, Fld<List>& field);

    static Fld<List>* make(Store& store, const FormKeyPtr& key, FldOpts<List> opts);

protected:
    LineItemModel create() const override { return {}; }
    std::vector<DropHandle<LineItemModel>> dropHandles() const override;
    std::optional<InventoryModel> getLink(const LineItemModel& item) const override { return item.link; }
    std::optional<qint64> getLinkId(const InventoryModel& link) const override { return link.id; }
    std::optional<EntityKind> getLinkKind(const LineItemModel& item) const override { return item.kind; }
    std::vector<ListItemCol<LineItemModel>> cols() override;
};

/*
 * Charge items: "Name", the rate toggle and "Amount / Rate" per row. A rate item (one with a rate) edits its
 * rate as a signed decimal, an amount item its amount as signed money; toggling switches the kind and clears
 * the value to 0. Dirty from the start, like the line items.
 */
class FldChargeItems final : public FldListWithCols<ChargeItemModel, InventoryModel> {
public:
    static constexpr char16_t percentIcon = 0xF295;

    FldChargeItems(Store& store, FormKeyPtr key, Fld<List>& field);

    static Fld<List>* make(Store& store, const FormKeyPtr& key, FldOpts<List> opts);
    // The toggle's tooltip for a rate item and for an amount item.
    static QString toggleTip(bool isRate);

protected:
    ChargeItemModel create() const override { return {}; }
    std::vector<ListItemCol<ChargeItemModel>> cols() override;
};

/*
 * Movement items: one framed block per item with the line telling what procurement makes of it (a new lot
 * from its source box, a new batch at the Destination, or nothing for a stock-neutral linked item), its
 * "Content" and number, its "Box Count" and "Qty" (bounded by the source box's quantity). Products, variants,
 * materials and boxes may be dropped; a box is a duplicate only of an item taken from that box. Each item is
 * checked against the movement as the form holds it at that moment, and the batch line follows the form's
 * live flow.
 */
class FldMovementItems final : public FldListNoCols<MovementItemModel, MovementItemLink> {
public:
    using Movement = std::function<MovementModel()>;

    FldMovementItems(Store& store, FormKeyPtr key, Fld<List>& field, MovementFlowKey flowKey,
                     Movement movement);

    static Fld<List>* make(Store& store, const FormKeyPtr& key, FldOpts<List> opts, MovementFlowKey flowKey,
                           Movement movement);
    // The line of an item linked to the catalogue without a source box, for the movement's flow.
    static QString batchText(std::optional<FlowKind> flow);
    // The line of an item taken from a box.
    static QString lotText(const BoxModel& box);

protected:
    MovementItemModel create() const override { return {}; }
    std::vector<DropHandle<MovementItemModel>> dropHandles() const override;
    std::optional<MovementItemLink> getLink(const MovementItemModel& item) const override;
    std::optional<qint64> getLinkId(const MovementItemLink& link) const override { return link.id(); }
    std::optional<EntityKind> getLinkKind(const MovementItemModel& item) const override;
    std::optional<DropId> dropId(const MovementItemModel& item) const override;
    std::optional<QString> itemValidator(const MovementItemModel& item) const override;
    QWidget* buildItem(const ItemCtx<MovementItemModel>& ctx, const MovementItemModel& shown) override;

private:
    void followFlow();

    Movement m_movement;
    Watch<MovementFlowNoti> m_flow;
    std::vector<QPointer<Txt>> m_batchLines;
};
