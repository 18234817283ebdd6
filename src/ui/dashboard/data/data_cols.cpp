/*
 * Chooses which cells make up the row of each kind of record, and in which order. An overload of
 * of() takes the model, starts with the creation date and the name, and appends the cells of its
 * own kind through with(). Values a record lacks are passed on as empty optionals, so a kind has
 * the same number of columns for each of its records. The result is only a description; widgets
 * come into being when a cell's make function is called.
 */
#include "ui/dashboard/data/data_cols.h"

#include "model/display_ext.h"
#include "ui/base/icon_view.h"
#include "ui/dashboard/module/module_tiles.h"

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int flowWidth = 32;
constexpr int methodWidth = 66;

std::vector<DataCol> generic(const EntityModel& record) {
    return {DataCol::created(record.created), DataCol::name(record)};
}

// Takes the own cells by value so they can be moved behind the two common ones; their order is the
// order on screen.
std::vector<DataCol> with(const EntityModel& record, std::vector<DataCol> own) {
    std::vector<DataCol> out = generic(record);
    out.insert(out.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
    return out;
}

// The open box and the flow's icon, right-aligned in the flow's colour.
DataCol flowCell(std::optional<FlowKind> flow) {
    // The two icons of 9 and the gap of 5 need 23 of the 32. The stretch in front pushes them to
    // the right edge.
    return DataCol{
        .make = [flow](Store& store) -> QWidget* {
            auto* box = new QWidget;
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(DataCol::iconGap);
            row->addStretch(1);
            // Without a flow the box stays empty but keeps its width, so the columns still line
            // up.
            if (flow) {
                const ColorFn color = ModuleTiles::flowColor(flow);
                row->addWidget(new IconView(store, Icon(ModuleTiles::boxOpen), DataCol::iconSize, color));
                row->addWidget(new IconView(store, ModuleTiles::flowIcon(*flow), DataCol::iconSize, color));
            }
            return box;
        },
        .width = flowWidth};
}

} // namespace

namespace DataCols {

std::vector<DataCol> of(const CompanyModel& record) {
    return generic(record);
}

// Five cells in all: date, name, stock dot, quantity and price.
std::vector<DataCol> of(const ProductModel& record) {
    return with(record, DataCol::inventory(record.inventory));
}

std::vector<DataCol> of(const VariantModel& record) {
    return with(record, DataCol::inventory(record.inventory));
}

std::vector<DataCol> of(const MaterialModel& record) {
    return generic(record);
}

std::vector<DataCol> of(const VendorModel& record) {
    return generic(record);
}

// Name, info and relation share the free width 3 : 2 : 1.
std::vector<DataCol> of(const PersonModel& record) {
    return with(record,
                {DataCol::str(PersonExt::toOneLineInfo(record), 2), DataCol::relation(record.relation)});
}

std::vector<DataCol> of(const AddressModel& record) {
    return with(record, {DataCol::addressInfo(record), DataCol::relation(record.relation)});
}

// The flow goes along with the total because the money cell's colour depends on it; payments below
// pass an amount alone.
std::vector<DataCol> of(const InvoiceModel& record) {
    const std::optional<QString> vendor = record.vendor ? record.vendor->name : std::nullopt;
    return with(record,
                {DataCol::no(record.no), DataCol::str(vendor), DataCol::mny(record.total, record.flow)});
}

std::vector<DataCol> of(const PaymentModel& record) {
    const std::optional<QString> invoiceNo = record.invoice ? record.invoice->no : std::nullopt;
    // Label and icon are set together or not at all, so a payment without a method shows a blank
    // cell, still 66 wide.
    std::optional<QString> method;
    std::optional<Icon> methodIcon;
    if (record.method) {
        method = PaymentMethodExt::toLabel(*record.method);
        methodIcon = PaymentMethodExt::toIcon(*record.method);
    }
    return with(record, {DataCol::no(invoiceNo), DataCol::str(method, 1, methodIcon, methodWidth),
                         DataCol::mny(record.amt)});
}

// The number, not the record's name, gets the tag icon; the dot marks a box that
// ModuleTiles::untracked reports.
std::vector<DataCol> of(const BoxModel& record) {
    return with(record,
                {DataCol::tag(record.no), DataCol::address(record.addr), DataCol::integer(record.count),
                 DataCol::indicator(ModuleTiles::untracked(record)), DataCol::qty(record.qty)});
}

std::vector<DataCol> of(const MovementModel& record) {
    // A missing status counts as pending. It is resolved once, so that icon, colour and short
    // label agree: such a movement shows "Pnd" with the pending icon.
    const MovementStatus status = record.status.value_or(MovementStatus::pending);
    // The arrow icon belongs to the destination's text, so it disappears when that end has no
    // name.
    return with(record, {DataCol::iconLabel(ModuleTiles::statusIcon(status), ModuleTiles::statusColor(status),
                                            statusShort(status)),
                         DataCol::str(ModuleTiles::endName(record.addrFrom)),
                         DataCol::str(ModuleTiles::endName(record.addrTo), 1, Icon(ModuleTiles::anglesRight)),
                         flowCell(record.flow)});
}

QString statusShort(MovementStatus status) {
    switch (status) {
    case MovementStatus::pending:
        return u"Pnd"_s;
    case MovementStatus::shipping:
        return u"Shp"_s;
    case MovementStatus::procured:
        return u"Prc"_s;
    }
    // Reached only by a value outside the three cases; the label is then empty, though iconLabel
    // still shows an icon.
    return {};
}

} // namespace DataCols
