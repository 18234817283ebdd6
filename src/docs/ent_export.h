#pragma once

#include "core/res.h"
#include "model/money_format_state.h"
#include "model/records.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <type_traits>
#include <vector>

// Whether a cell holds a text a person typed (guarded against formulas when written) or one the application
// formatted (numbers, money, dates and fixed labels, written as they are).
enum class CellOrigin { formatted, typed };

// What a cell is computed from besides its record.
struct ExportCtx final {
    const MoneyFormatState& money;
    // The record's row number in the file, from 1.
    qint64 rowNo;
};

// One column of an export: its header and how its cell is read from a record.
template <typename T>
struct ExportColumn final {
    QString header;
    CellOrigin origin;
    std::optional<QString> (*cell)(const ExportCtx& ctx, const T& record);
};

/*
 * The CSV export description of one record kind: its document name and its columns, the three common ones
 * ("No.", "Created At" and the name) followed by the kind's own. The columns of every kind are a table in
 * ent_export.cpp; this class only runs them. A plain value made for one export with the company's money
 * format, which the money columns print with and name the currency of.
 */
template <EntityRecord T>
class EntExport final {
public:
    explicit EntExport(MoneyFormatState money);

    static constexpr EntityKind kind = T::entityKind;
    // "Invoice Data", "Logistics Data".
    static QString docName();
    // "Name", "Specifications" for materials, "Content" for boxes.
    static QString nameHeader();

    QStringList headers() const;
    // The cells of a record in header order; typed texts are guarded (Csv::guard).
    std::vector<std::optional<QString>> row(qint64 rowNo, const T& record) const;

private:
    MoneyFormatState m_money;
    std::vector<ExportColumn<T>> m_columns;
};

extern template class EntExport<ProductModel>;
extern template class EntExport<VariantModel>;
extern template class EntExport<MaterialModel>;
extern template class EntExport<VendorModel>;
extern template class EntExport<PersonModel>;
extern template class EntExport<AddressModel>;
extern template class EntExport<InvoiceModel>;
extern template class EntExport<PaymentModel>;
extern template class EntExport<BoxModel>;
extern template class EntExport<MovementModel>;

using ProductExport = EntExport<ProductModel>;
using VariantExport = EntExport<VariantModel>;
using MaterialExport = EntExport<MaterialModel>;
using VendorExport = EntExport<VendorModel>;
using PersonExport = EntExport<PersonModel>;
using AddressExport = EntExport<AddressModel>;
using InvoiceExport = EntExport<InvoiceModel>;
using PaymentExport = EntExport<PaymentModel>;
using BoxExport = EntExport<BoxModel>;
using MovementExport = EntExport<MovementModel>;

namespace ExportText {
// A money column's header naming the currency, "Total ($)", when the company has a symbol; its cells then
// hold the amounts without it.
QString moneyHeader(const QString& header, const MoneyFormatState& money);
} // namespace ExportText

namespace EntityKindExt {
// Calls onKind(std::type_identity<T>{}) with the record type of an exported kind and returns what it
// returns; for the kinds without an export (company, entity) onOther gets the failure of an unimplemented
// case.
template <typename F, typename G>
auto withExport(EntityKind kind, F&& onKind, G&& onOther)
    -> decltype(onKind(std::type_identity<ProductModel>{})) {
    switch (kind) {
    case EntityKind::product:
        return onKind(std::type_identity<ProductModel>{});
    case EntityKind::variant:
        return onKind(std::type_identity<VariantModel>{});
    case EntityKind::material:
        return onKind(std::type_identity<MaterialModel>{});
    case EntityKind::vendor:
        return onKind(std::type_identity<VendorModel>{});
    case EntityKind::person:
        return onKind(std::type_identity<PersonModel>{});
    case EntityKind::address:
        return onKind(std::type_identity<AddressModel>{});
    case EntityKind::invoice:
        return onKind(std::type_identity<InvoiceModel>{});
    case EntityKind::payment:
        return onKind(std::type_identity<PaymentModel>{});
    case EntityKind::box:
        return onKind(std::type_identity<BoxModel>{});
    case EntityKind::movement:
        return onKind(std::type_identity<MovementModel>{});
    case EntityKind::entity:
    case EntityKind::company:
        break;
    }
    return onOther(unimplementedCase(kind));
}
} // namespace EntityKindExt
