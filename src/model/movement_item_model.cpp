/*
 * Maps one movement line to and from its row, merges an edit into a stored line, and gives the
 * list field an identity for a line. Reading takes the linked stock and the source box from joined
 * columns, while writing reduces both to references.
 */
#include "model/movement_item_model.h"

using namespace Qt::StringLiterals;
using namespace SqlMapExt;

MovementItemModel MovementItemModel::fromMap(const Row& row) {
    MovementItemModel out;
    out.idx = ItemModel::readIdx(row);
    if (intDb(row, u"inventory_id"_s)) {
        out.link = InventoryModel::fromMap(row, u"inventory"_s);
    }
    out.kind = entityKindDb(row, u"entities"_s);
    out.movementId = intDb(row, u"movement_id"_s);
    out.boxFrom = BoxModel::fromMap(row, u"boxe"_s);
    out.content = strDb(row, u"content"_s);
    out.no = strDb(row, u"no"_s);
    out.qty = dblDb(row, u"qty"_s);
    out.count = intDb(row, u"count"_s);
    out.expiryDate = timeDb(row, u"expiry_date"_s);
    return out;
}

ColMap MovementItemModel::toMap() const {
    ColMap map;
    ColPut::integerKeepZero(map, u"idx"_s, idx);
    // Set even without a link, so that the map carries a NULL for the column instead of leaving it
    // out.
    map.set(u"inventory_id"_s, ColPut::intOrNull(link ? link->id : std::nullopt));
    ColPut::integer(map, u"movement_id"_s, movementId);
    BoxModel::writeRef(map, u"box_from"_s, boxFrom);
    map.set(u"content"_s, StringSqlExt::toDb(content));
    map.set(u"no"_s, StringSqlExt::toDb(no));
    map.set(u"qty"_s, DoubleSqlExt::toDb(qty));
    map.set(u"count"_s, ColPut::intOrNull(count));
    map.set(u"expiry_date"_s, DateTimeSqlExt::toDb(expiryDate));
    return map;
}

MovementItemModel MovementItemModel::merge(const MovementItemModel& edit) const {
    MovementItemModel out;
    out.link = Merge::sub(link, edit.link);
    out.boxFrom = Merge::sub(boxFrom, edit.boxFrom);
    out.movementId = Merge::editOr(edit.movementId, movementId);
    // These four are taken from the edit even when it has none, so an edit has to carry the values
    // it wants to keep.
    out.content = edit.content;
    out.no = edit.no;
    out.qty = edit.qty;
    out.count = edit.count;
    out.expiryDate = DateTimeSqlExt::emptyOr(edit.expiryDate, expiryDate);
    return out;
}

std::optional<qint64> MovementItemLink::id() const {
    // A link without an id falls through to the box. With neither id the result is nothing, and
    // two such identities compare equal.
    if (link && link->id) {
        return link->id;
    }
    return box ? box->id : std::nullopt;
}
