/*
 * Builds the panel of a stock movement from its record: the buttons, the rows and whether it may
 * be edited. All three start from statusOf(), so they agree on how a record without a status is
 * treated. The constructor hands the record to the base class and then calls start(). The button
 * callbacks hold a store pointer and their own copy of the record, not the panel, and pass the
 * work on to the document notifier or to InfoActs.
 */
#include "ui/info/movement_info.h"

#include "docs/docs_prov.h"
#include "model/double_ext.h"
#include "rules/movement_ext.h"
#include "state/info_acts.h"
#include "ui/info/info_common.h"
#include "ui/info/info_table.h"

using namespace Qt::StringLiterals;

namespace {

// A record without a status counts as pending: it can be edited, and its buttons are Ship, Procure
// and Export.
MovementStatus statusOf(const MovementModel& movement) {
    return movement.status.value_or(MovementStatus::pending);
}

} // namespace

MovementInfo::MovementInfo(Store& store, const MovementModel& record, QWidget* parent)
    : EntityInfo<MovementModel>(store, record, std::nullopt, parent) {
    // Called from this body, not from the base constructor, because virtual calls made while the
    // base is being constructed would not reach the overrides below.
    start();
}

bool MovementInfo::canEdit(const MovementModel& record) const {
    return statusOf(record) != MovementStatus::procured;
}

QList<QWidget*> MovementInfo::actionBuilder(const MovementModel& record) {
    const MovementStatus status = statusOf(record);
    Store* s = &m_store;
    // The delivery note goes with the goods: offered at every status, a draft while pending.
    const auto exportNote = [s, record] { s->notifier(docsProv).exportDeliveryNote(record); };
    // A procured movement leaves here with Export as its sole button, so the code below deals only
    // with movements that can still change.
    if (status == MovementStatus::procured) {
        return {BtnStd::prim(m_store, exportIcon, u"Export"_s, exportNote)};
    }
    // The current status is left out of the choices: pending gives Ship, Procure, Export, while
    // shipping gives Pending, Procure, Export.
    QList<QWidget*> out;
    if (status != MovementStatus::pending) {
        out << BtnStd::prim(m_store, pendingIcon, u"Pending"_s, [s, record] {
            InfoActs::setMovementStatus(*s, record, MovementStatus::pending);
        });
    }
    if (status != MovementStatus::shipping) {
        out << BtnStd::success(m_store, shipIcon, u"Ship"_s, [s, record] {
            InfoActs::setMovementStatus(*s, record, MovementStatus::shipping);
        });
    }
    out << BtnStd::text(m_store, procureIcon, u"Procure"_s,
                        [s, record] { InfoActs::procureMovement(*s, record); });
    out << BtnStd::text(m_store, exportIcon, u"Export"_s, exportNote);
    return out;
}

QList<InfoItem> MovementInfo::itemBuilder(const MovementModel& record) {
    Store& store = m_store;
    const MovementStatus status = statusOf(record);
    // The colour function holds the status by value, so it stays valid after this method returns,
    // and it takes the theme as an argument instead of fixing a colour here.
    QList<InfoItem> rows{InfoItem::str(store, u"Status"_s, MovementStatusExt::toLabel(status), std::nullopt,
                                       [status](const AppTheme& t) {
                                           return t.shown(
                                               MovementStatusExt::toColor(status, t.primary, t.text));
                                       }),
                         InfoItem::time(store, u"Shipped At"_s, record.shipped),
                         InfoItem::time(store, u"Procured At"_s, record.procured)};
    if (AddressNullExt::isNotEmpty(record.addrFrom)) {
        rows << InfoCommon::address(store, u"Origin"_s, record.addrFrom);
    }
    if (AddressNullExt::isNotEmpty(record.addrTo)) {
        rows << InfoCommon::address(store, u"Destination"_s, record.addrTo);
    }
    // A missing list and an empty list are treated alike: the panel then ends after the addresses,
    // with no empty table.
    const std::vector<MovementItemModel> items = record.items.value_or(std::vector<MovementItemModel>());
    if (items.empty()) {
        return rows;
    }
    using Item = MovementItemModel;
    const QList<TableCol<Item>> cols{
        {.flex = 0.1,
         .cell = [](int, const Item& item) -> std::optional<TableCell> {
             // An item without a link passes no id; the check keeps the empty optional from being
             // dereferenced.
             return TableCell::linkIcon(
                 EntityKindNullExt::toIcon(MovementItemExt::toEntKind(item), Icon(Icons::box)),
                 item.link ? item.link->id : std::nullopt);
         }},
        {.flex = 0.1,
         .cell = [](int index, const Item&) -> std::optional<TableCell> {
             // The index counts from zero and the display from one, so index 0 shows as "1".
             return TableCell{.text = QString::number(index + 1)};
         }},
        {.label = u"Content"_s,
         .flex = 1,
         .cell = [](int, const Item& item) -> std::optional<TableCell> {
             return TableCell{.text = item.content.value_or(QString())};
         }},
        {.label = u"No."_s,
         .flex = 0.3,
         .cell = [](int, const Item& item) -> std::optional<TableCell> {
             return TableCell{.text = item.no.value_or(QString())};
         }},
        {.label = u"Box Count"_s,
         .align = Qt::AlignRight,
         .flex = 0.2,
         .cell = [](int, const Item& item) -> std::optional<TableCell> {
             // An absent count leaves the cell blank, whereas a stored 0 is shown as "0".
             return TableCell{.text = item.count ? QString::number(*item.count) : QString()};
         }},
        {.label = u"Qty"_s,
         .align = Qt::AlignRight,
         .flex = 0.4,
         .cell = [](int, const Item& item) -> std::optional<TableCell> {
             return TableCell{.text = item.qty ? DoubleExt::toStringTrimmed(*item.qty) : QString()};
         }}};
    rows << InfoItem{.value =
                         InfoTable::framed(store, {InfoTable::of(store, cols, items, false, u"Items"_s)})};
    return rows;
}
