/*
 * Decides what a movement does to stock without touching the database. Which of its two ends the
 * company owns gives the flow, and the flow together with an item's source box and quantity gives
 * the kind of stock change. The kind is read from the movement's flow field, so updateFlow has to
 * run before toKind. Validation looks at the addresses themselves instead, and tells items that
 * bring in new stock apart from items taken out of a box.
 */
#include "rules/movement_ext.h"

#include "rules/exact_math.h"

namespace {

bool hasId(const std::optional<qint64>& id) {
    return id && *id != 0;
}

QString idText(const std::optional<qint64>& id) {
    return id ? QString::number(*id) : QStringLiteral("null");
}

} // namespace

namespace MovementExt {

bool isOwnedEnd(const std::optional<AddressModel>& address) {
    return AddressNullExt::isNotEmpty(address) && hasId(address->id) && AddressNullExt::isOwned(address);
}

FlowKind toFlow(const MovementModel& movement) {
    if (AddressNullExt::isEmpty(movement.addrFrom) && AddressNullExt::isEmpty(movement.addrTo)) {
        return FlowKind::invalid;
    }
    const bool fromOwned = isOwnedEnd(movement.addrFrom);
    const bool toOwned = isOwnedEnd(movement.addrTo);
    if (fromOwned && toOwned) {
        return FlowKind::transfer;
    }
    if (fromOwned) {
        return FlowKind::outgoing;
    }
    if (toOwned) {
        return FlowKind::incoming;
    }
    return FlowKind::invalid;
}

void updateFlow(MovementModel& movement) {
    movement.flow = toFlow(movement);
}

} // namespace MovementExt

namespace MovementItemExt {

bool isFromBox(const MovementItemModel& item) {
    return item.boxFrom && hasId(item.boxFrom->id);
}

bool isLinked(const MovementItemModel& item) {
    return item.link && hasId(item.link->id);
}

std::optional<QString> validate(const MovementItemModel& item, const MovementModel& movement) {
    const auto& from = movement.addrFrom;
    const auto& to = movement.addrTo;
    // A linked item without a source box brings in new stock, so only an incoming movement can
    // carry it.
    if (isLinked(item) && !isFromBox(item)) {
        if (from && hasId(from->id) && AddressNullExt::isOwned(from)) {
            return QStringLiteral(
                "Origin cannot be owned for stock additions, this is reserved for Transfers.");
        }
        if (!to || !hasId(to->id) || !AddressNullExt::isOwned(to)) {
            return QStringLiteral("Destination must be owned in order to add stock.");
        }
        return std::nullopt;
    }
    if (!isFromBox(item)) {
        // boxFrom may be present without a usable id, so its address is still worth logging.
        const std::optional<qint64> boxAddr =
            item.boxFrom && item.boxFrom->addr ? item.boxFrom->addr->id : std::nullopt;
        logger().warning(QStringLiteral("movement item without catalogue or box link: kind ") +
                         (item.kind ? enumText(*item.kind) : QStringLiteral("null")) +
                         QStringLiteral(", link ") + idText(item.link ? item.link->id : std::nullopt) +
                         QStringLiteral(", origin ") + idText(from ? from->id : std::nullopt) +
                         QStringLiteral(", box address ") + idText(boxAddr));
        return QStringLiteral("Item is missing both catalogue and box links.");
    }
    // Ids are never negative, so -1 stands for an absent one: two absent ids are equal.
    const qint64 boxAddr = item.boxFrom->addr ? item.boxFrom->addr->id.value_or(-1) : -1;
    const qint64 origin = from ? from->id.value_or(-1) : -1;
    if (boxAddr != origin) {
        return QStringLiteral("Linked box is not located at the Origin.");
    }
    return std::nullopt;
}

MovementItemKind toKind(const MovementItemModel& item, const MovementModel& movement) {
    // Any flow other than outgoing, an unset one included, counts as stock arriving at the
    // Destination.
    const bool out = movement.flow == FlowKind::outgoing;
    if (!isFromBox(item)) {
        return out ? MovementItemKind::none : MovementItemKind::create;
    }
    const std::optional<double>& boxQty = item.boxFrom->qty;
    // Compared at two decimals: 2.5 out of a box of 10 is a part, 10.001 out of 10 is the whole
    // box. An item without a quantity takes the whole box, and a quantity against a box without
    // one counts as a part.
    const bool part = item.qty && (!boxQty || !ExactMath::sameQty(*item.qty, *boxQty));
    if (part) {
        return out ? MovementItemKind::deduct : MovementItemKind::split;
    }
    return out ? MovementItemKind::remove : MovementItemKind::transfer;
}

BoxModel toBox(const MovementItemModel& item, const MovementModel& movement) {
    BoxModel box;
    const bool fromBox = isFromBox(item);
    // A source box id of 0 is not passed on; it is treated like a missing one.
    box.id = fromBox ? item.boxFrom->id : std::nullopt;
    box.name = item.content;
    box.addr = movement.addrTo;
    box.inventory = item.link;
    box.qty = item.qty;
    box.count = item.count;
    box.expiryDate = item.expiryDate;
    box.no = item.no;
    if (fromBox) {
        box.batch = item.boxFrom->batch;
    }
    return box;
}

std::optional<EntityKind> toEntKind(const MovementItemModel& item) {
    // The source box wins over the catalogue link, so an item with both answers box.
    if (isFromBox(item)) {
        return EntityKind::box;
    }
    if (isLinked(item)) {
        return item.kind;
    }
    return std::nullopt;
}

} // namespace MovementItemExt
