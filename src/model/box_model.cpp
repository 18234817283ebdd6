/*
 * Maps boxes to and from rows, merges edits into stored boxes and classifies a box by its address
 * and batch. A batch is itself a box, so fromMap and merge call themselves for it with withBatch
 * false, which ends the recursion after one level. Address, inventory and batch are written as
 * references only, not as records of their own.
 */
#include "model/box_model.h"

using namespace Qt::StringLiterals;
using namespace SqlMapExt;

BoxModel BoxModel::fromMap(const Row& row, const Prefix& prefix, bool withBatch) {
    BoxModel out;
    out.readEntity(row, prefix);
    out.no = strDb(row, u"no"_s, prefix);
    out.qty = dblDb(row, u"qty"_s, prefix);
    out.count = intDb(row, u"count"_s, prefix);
    out.expiryDate = timeDb(row, u"expiry_date"_s, prefix);
    // The address and inventory prefixes are fixed, whatever prefix the box itself is read with. A
    // batch read from "boxe" therefore picks up the same address and inventory as the box it
    // belongs to.
    out.addr = AddressModel::fromMap(row, u"addr"_s);
    out.inventory = InventoryModel::fromMap(row, u"inventory"_s);
    if (withBatch) {
        BoxModel batch = fromMap(row, u"boxe"_s, false);
        // Box list and info rows join no "boxe" box, so the batch's id would always be missing and every lot
        // would show as a batch; the row's own batch_id names it. Rows that do join the source box (movement
        // items) keep it as its own batch.
        if (!batch.id) {
            // The reset drops the address and inventory the nested read has filled in, so this
            // batch carries just an id and a number. If batch_id is NULL the id stays absent, and
            // toBoxKind does not count the batch.
            batch = BoxModel();
            batch.id = intDb(row, u"batch_id"_s, prefix);
            batch.no = strDb(row, u"batch_no"_s, prefix);
        }
        out.batch = std::move(batch);
    }
    return out;
}

ColMap BoxModel::toMap() const {
    ColMap map;
    ColPut::integer(map, u"id"_s, id);
    AddressModel::writeRef(map, u"addr"_s, addr, false);
    InventoryModel::writeRef(map, inventory);
    writeRef(map, u"batch"_s, batch);
    ColPut::text(map, u"no"_s, no);
    ColPut::real(map, u"qty"_s, qty);
    ColPut::integer(map, u"count"_s, count);
    ColPut::date(map, u"expiry_date"_s, expiryDate);
    return map;
}

BoxModel BoxModel::merge(const BoxModel& edit, bool withBatch) const {
    BoxModel out;
    out.mergeEntity(*this, edit);
    out.addr = Merge::sub(addr, edit.addr);
    out.inventory = Merge::sub(inventory, edit.inventory);
    if (withBatch) {
        // Without the false, each merge would create another pair of empty batches to merge and
        // never end.
        out.batch = batch.value_or(BoxModel()).merge(edit.batch.value_or(BoxModel()), false);
    }
    out.no = Merge::editOr(edit.no, no);
    out.qty = Merge::editOr(edit.qty, qty);
    out.count = Merge::editOr(edit.count, count);
    out.expiryDate = DateTimeSqlExt::emptyOr(edit.expiryDate, expiryDate);
    return out;
}

BoxModel BoxModel::strip() const {
    BoxModel out = *this;
    out.stripEntity();
    return out;
}

void BoxModel::writeRef(ColMap& map, const QString& base, const ValueBox<BoxModel>& box) {
    // The ColPut template accepts only std::optional, so the heap-backed holder is taken apart by
    // hand.
    ColPut::ref(map, base, box.has_value(), box ? box->id : std::nullopt);
}

void BoxModel::writeRef(ColMap& map, const QString& base, const std::optional<BoxModel>& box) {
    ColPut::ref(map, base, box);
}

namespace BoxExt {

BoxKind toBoxKind(const BoxModel& box) {
    // The address is tested first: a box with a batch but no identified address is none, not lot.
    // With address id 3 and batch id 9 it is a lot; without the batch id it is a batch.
    if (!box.addr || !box.addr->id) {
        return BoxKind::none;
    }
    if (!box.batch || !box.batch->id) {
        return BoxKind::batch;
    }
    return BoxKind::lot;
}

} // namespace BoxExt
