/*
 * Turns a box record into the rows of its info panel; the rows for quantity, count and address are
 * always there, the catalogue item only when one is linked.
 */
#include "ui/info/box_info.h"

#include "model/fmt.h"
#include "ui/info/info_common.h"

using namespace Qt::StringLiterals;

BoxInfo::BoxInfo(Store& store, const BoxModel& record, QWidget* parent)
    : EntityInfo<BoxModel>(store, record, u"Content"_s, parent) {
    start();
}

QList<InfoItem> BoxInfo::itemBuilder(const BoxModel& record) {
    QList<InfoItem> rows{InfoItem::str(m_store, u"Total Qty"_s, Fmt::qty(record.qty)),
                         InfoItem::integer(m_store, record.count),
                         InfoCommon::address(m_store, u"Located At"_s, record.addr, u"Not Tracked"_s)};
    // A missing inventory, a missing entity and an id that is absent or 0 all mean no item, so the
    // row is left out.
    const std::optional<EntityModel> item = record.inventory ? record.inventory->entity : std::nullopt;
    if (item && item->id.value_or(0) != 0) {
        rows << InfoItem::str(m_store, u"Catalogue Item"_s, item->name, true);
    }
    return rows;
}
