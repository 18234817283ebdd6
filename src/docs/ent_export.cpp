/*
 * Defines, for each exported record kind, which CSV columns it has and how the text of each cell
 * is read from a record. The constructor builds one table per export: commonColumns() first, then
 * the addOwn() specialization of the kind. headers() and row() both walk that table in order, so a
 * header and its cell always share a position. The cell functions hold no state of their own; the
 * money format and row number reach them through ExportCtx. A column's origin decides whether
 * row() guards its text.
 */
#include "docs/ent_export.h"

#include "docs/csv.h"
#include "model/display_ext.h"
#include "model/fmt.h"

namespace {

using Cell = std::optional<QString>;
template <typename T>
using Columns = std::vector<ExportColumn<T>>;

// The origin is a rule, not a label: row() sends typed cells through Csv::guard and writes
// formatted ones unchanged. A column that can carry text a person entered must therefore be typed,
// even when the text is usually a number, as with an invoice number.
constexpr CellOrigin typed = CellOrigin::typed;
constexpr CellOrigin formatted = CellOrigin::formatted;

// Money columns print the amount without the symbol, which their header names.
Cell amount(const ExportCtx& ctx, const std::optional<qint64>& value) {
    return ctx.money.fmtOrNull(value, true);
}

template <typename T>
Columns<T> commonColumns() {
    Columns<T> columns;
    // This has to be decided at compile time: the lambda takes a BoxModel and would not convert to
    // the cell pointer of another record type.
    if constexpr (std::is_same_v<T, BoxModel>) {
        // A box is known by its own number.
        columns.push_back(
            {QStringLiteral("No."), typed, [](const ExportCtx&, const BoxModel& r) -> Cell { return r.no; }});
    } else {
        // The number is the record's position in this file, not something stored with it, so the
        // same record can get another number in the next export. The lambda captures nothing
        // because ExportColumn::cell is a plain function pointer; whatever a cell needs besides
        // its record must come through ctx.
        columns.push_back({QStringLiteral("No."), formatted, [](const ExportCtx& ctx, const T&) -> Cell {
                               return QString::number(ctx.rowNo);
                           }});
    }
    columns.push_back({QStringLiteral("Created At"), formatted,
                       [](const ExportCtx&, const T& r) -> Cell { return Fmt::dteOrNull(r.created); }});
    columns.push_back(
        {EntExport<T>::nameHeader(), typed, [](const ExportCtx&, const T& r) -> Cell { return r.name; }});
    return columns;
}

// For record types with an inventory member. A record without an inventory keeps all three
// columns, with empty cells, so that the later columns stay aligned.
template <typename T>
void addInventory(Columns<T>& columns) {
    columns.push_back({QStringLiteral("In Stock"), formatted, [](const ExportCtx&, const T& r) -> Cell {
                           return r.inventory ? Fmt::dblOrNull(r.inventory->qty) : std::nullopt;
                       }});
    columns.push_back({QStringLiteral("Units"), typed, [](const ExportCtx&, const T& r) -> Cell {
                           return r.inventory ? r.inventory->mu : std::nullopt;
                       }});
    // Unlike amount(), this passes no second argument, and the header names no currency. Change
    // the two together.
    columns.push_back({QStringLiteral("Unit Price"), formatted, [](const ExportCtx& ctx, const T& r) -> Cell {
                           return r.inventory ? ctx.money.fmtOrNull(r.inventory->price) : std::nullopt;
                       }});
}

template <typename T>
void addRelation(Columns<T>& columns) {
    columns.push_back(
        {QStringLiteral("Info"), typed, [](const ExportCtx&, const T& r) -> Cell { return r.info; }});
    // Both links are checked in turn, so a missing relation and a relation without a vendor both
    // give an empty cell.
    columns.push_back({QStringLiteral("Vendor"), typed, [](const ExportCtx&, const T& r) -> Cell {
                           return r.relation && r.relation->vendor ? r.relation->vendor->name : std::nullopt;
                       }});
}

// The kind's own columns, after the common ones.
template <typename T>
void addOwn(Columns<T>& columns, const MoneyFormatState& money);

// The general addOwn() has no body, so a new kind without its own specialization fails to build
// instead of silently exporting the common columns alone.
template <>
void addOwn(Columns<ProductModel>& columns, const MoneyFormatState&) {
    addInventory(columns);
}

template <>
void addOwn(Columns<VariantModel>& columns, const MoneyFormatState&) {
    columns.push_back(
        {QStringLiteral("Product Name"), typed, [](const ExportCtx&, const VariantModel& r) -> Cell {
             return r.product ? r.product->name : std::nullopt;
         }});
    addInventory(columns);
}

template <>
void addOwn(Columns<MaterialModel>& columns, const MoneyFormatState&) {
    addInventory(columns);
}

// Vendors have only the common columns. The empty body is still needed, because the constructor
// calls addOwn() for every kind.
template <>
void addOwn(Columns<VendorModel>&, const MoneyFormatState&) {}

template <>
void addOwn(Columns<PersonModel>& columns, const MoneyFormatState&) {
    addRelation(columns);
}

template <>
void addOwn(Columns<AddressModel>& columns, const MoneyFormatState&) {
    addRelation(columns);
}

template <>
void addOwn(Columns<InvoiceModel>& columns, const MoneyFormatState& money) {
    // The invoice's own number, next to the common "No." column, which holds the row number.
    columns.push_back({QStringLiteral("Number"), typed,
                       [](const ExportCtx&, const InvoiceModel& r) -> Cell { return r.no; }});
    columns.push_back(
        {QStringLiteral("Issue Date"), formatted,
         [](const ExportCtx&, const InvoiceModel& r) -> Cell { return Fmt::dtsOrNull(r.date); }});
    columns.push_back(
        {QStringLiteral("Issued By"), formatted, [](const ExportCtx&, const InvoiceModel& r) -> Cell {
             if (r.flow == FlowKind::incoming) {
                 return QStringLiteral("Own");
             }
             if (r.flow == FlowKind::outgoing) {
                 return QStringLiteral("Vendor");
             }
             // An invoice with neither flow gets an empty cell.
             return std::nullopt;
         }});
    columns.push_back({QStringLiteral("Vendor"), typed, [](const ExportCtx&, const InvoiceModel& r) -> Cell {
                           return r.vendor ? r.vendor->name : std::nullopt;
                       }});
    columns.push_back(
        {QStringLiteral("Due Date"), formatted,
         [](const ExportCtx&, const InvoiceModel& r) -> Cell { return Fmt::dtsOrNull(r.due); }});
    // The header needs the currency when the table is built, which is why addOwn() receives the
    // money format; the cells get it later through ctx. Both come from m_money, so the header and
    // the amounts agree.
    columns.push_back(
        {ExportText::moneyHeader(QStringLiteral("Total"), money), formatted,
         [](const ExportCtx& ctx, const InvoiceModel& r) -> Cell { return amount(ctx, r.total); }});
}

template <>
void addOwn(Columns<PaymentModel>& columns, const MoneyFormatState& money) {
    columns.push_back(
        {QStringLiteral("Invoice Name"), typed, [](const ExportCtx&, const PaymentModel& r) -> Cell {
             return r.invoice ? r.invoice->name : std::nullopt;
         }});
    columns.push_back(
        {QStringLiteral("Invoice No."), typed, [](const ExportCtx&, const PaymentModel& r) -> Cell {
             return r.invoice ? r.invoice->no : std::nullopt;
         }});
    // The label is wrapped in std::optional because a QString and std::nullopt have no common type
    // for the conditional. The other label and count columns do the same.
    columns.push_back(
        {QStringLiteral("Payment Method"), formatted, [](const ExportCtx&, const PaymentModel& r) -> Cell {
             return r.method ? std::optional(PaymentMethodExt::toLabel(*r.method)) : std::nullopt;
         }});
    columns.push_back(
        {ExportText::moneyHeader(QStringLiteral("Amount"), money), formatted,
         [](const ExportCtx& ctx, const PaymentModel& r) -> Cell { return amount(ctx, r.amt); }});
}

template <>
void addOwn(Columns<BoxModel>& columns, const MoneyFormatState&) {
    // The kind is derived from the whole record by toBoxKind, not read from a single field.
    columns.push_back({QStringLiteral("Kind"), formatted, [](const ExportCtx&, const BoxModel& r) -> Cell {
                           return BoxKindExt::toExportLabel(BoxExt::toBoxKind(r));
                       }});
    columns.push_back({QStringLiteral("Batch No."), typed, [](const ExportCtx&, const BoxModel& r) -> Cell {
                           return r.batch ? r.batch->no : std::nullopt;
                       }});
    // The guard leaves "Not Tracked" as it is; the place name is typed.
    columns.push_back({QStringLiteral("Located At"), typed, [](const ExportCtx&, const BoxModel& r) -> Cell {
                           // An address without an id counts as no address. One with an id but no
                           // name gives an empty cell, not "Not Tracked".
                           if (!r.addr || !r.addr->id) {
                               return QStringLiteral("Not Tracked");
                           }
                           return r.addr->name;
                       }});
    columns.push_back(
        {QStringLiteral("Expiry Date"), formatted,
         [](const ExportCtx&, const BoxModel& r) -> Cell { return Fmt::dteOrNull(r.expiryDate); }});
    columns.push_back(
        {QStringLiteral("Box Count"), formatted, [](const ExportCtx&, const BoxModel& r) -> Cell {
             return r.count ? std::optional(QString::number(*r.count)) : std::nullopt;
         }});
    columns.push_back({QStringLiteral("Qty"), formatted,
                       [](const ExportCtx&, const BoxModel& r) -> Cell { return Fmt::qty(r.qty); }});
    // The box holds only the quantity; its unit comes from the linked inventory and is empty
    // without one.
    columns.push_back({QStringLiteral("Units"), typed, [](const ExportCtx&, const BoxModel& r) -> Cell {
                           return r.inventory ? r.inventory->mu : std::nullopt;
                       }});
}

template <>
void addOwn(Columns<MovementModel>& columns, const MoneyFormatState&) {
    columns.push_back(
        {QStringLiteral("Status"), formatted, [](const ExportCtx&, const MovementModel& r) -> Cell {
             return r.status ? std::optional(MovementStatusExt::toLabel(*r.status)) : std::nullopt;
         }});
    // The address is joined into a single line of stored text, so the cell is typed although a
    // function builds it.
    columns.push_back({QStringLiteral("Origin"), typed, [](const ExportCtx&, const MovementModel& r) -> Cell {
                           return r.addrFrom ? PersonExt::toOneLineInfo(*r.addrFrom) : std::nullopt;
                       }});
    columns.push_back(
        {QStringLiteral("Destination"), typed, [](const ExportCtx&, const MovementModel& r) -> Cell {
             return r.addrTo ? PersonExt::toOneLineInfo(*r.addrTo) : std::nullopt;
         }});
    columns.push_back(
        {QStringLiteral("Shipped At"), formatted,
         [](const ExportCtx&, const MovementModel& r) -> Cell { return Fmt::dteOrNull(r.shipped); }});
    columns.push_back(
        {QStringLiteral("Procured At"), formatted,
         [](const ExportCtx&, const MovementModel& r) -> Cell { return Fmt::dteOrNull(r.procured); }});
    columns.push_back(
        {QStringLiteral("Flow"), formatted, [](const ExportCtx&, const MovementModel& r) -> Cell {
             return r.flow ? std::optional(MoveKindExt::toExportLabel(*r.flow)) : std::nullopt;
         }});
}

} // namespace

template <EntityRecord T>
EntExport<T>::EntExport(MoneyFormatState money)
    : m_money(std::move(money))
    , m_columns(commonColumns<T>()) {
    // Reads m_money because the parameter has already been moved from. This works since m_money is
    // declared, and so initialized, before m_columns.
    addOwn(m_columns, m_money);
}

template <EntityRecord T>
QString EntExport<T>::docName() {
    return EntityKindExt::toDisplayName(kind) + QStringLiteral(" Data");
}

template <EntityRecord T>
QString EntExport<T>::nameHeader() {
    if constexpr (kind == EntityKind::material) {
        return QStringLiteral("Specifications");
    } else if constexpr (kind == EntityKind::box) {
        return QStringLiteral("Content");
    } else {
        return QStringLiteral("Name");
    }
}

template <EntityRecord T>
QStringList EntExport<T>::headers() const {
    QStringList out;
    out.reserve(static_cast<qsizetype>(m_columns.size()));
    for (const ExportColumn<T>& column : m_columns) {
        out << column.header;
    }
    return out;
}

template <EntityRecord T>
std::vector<std::optional<QString>> EntExport<T>::row(qint64 rowNo, const T& record) const {
    // Refers to m_money instead of copying it for each row; it must not outlive this call.
    const ExportCtx ctx{m_money, rowNo};
    std::vector<std::optional<QString>> cells;
    cells.reserve(m_columns.size());
    for (const ExportColumn<T>& column : m_columns) {
        Cell cell = column.cell(ctx, record);
        // For the third product of a file, "No." is formatted and "3" is moved through unchanged,
        // while the name is typed and goes through the guard. An empty cell is still pushed, which
        // keeps the row as long as headers().
        cells.push_back(column.origin == typed ? Csv::guard(cell) : std::move(cell));
    }
    return cells;
}

// The header declares these instantiations extern, so other sources rely on the ones made here,
// after the member definitions. A new kind needs a line in both lists and a case in
// EntityKindExt::withExport.
template class EntExport<ProductModel>;
template class EntExport<VariantModel>;
template class EntExport<MaterialModel>;
template class EntExport<VendorModel>;
template class EntExport<PersonModel>;
template class EntExport<AddressModel>;
template class EntExport<InvoiceModel>;
template class EntExport<PaymentModel>;
template class EntExport<BoxModel>;
template class EntExport<MovementModel>;

namespace ExportText {

QString moneyHeader(const QString& header, const MoneyFormatState& money) {
    // A missing symbol and one of only spaces are treated alike and leave the header plain. With "
    // € " the header "Total" becomes "Total (€)".
    const QString symbol = money.symbol().value_or(QString()).trimmed();
    if (symbol.isEmpty()) {
        return header;
    }
    return header + QStringLiteral(" (") + symbol + QLatin1Char(')');
}

} // namespace ExportText
