#pragma once

#include "core/res.h"

#include <QChar>
#include <QString>
#include <array>
#include <optional>

/*
 * The entity kinds and the small enumerations. A value's position in its declaration is its stored value, so
 * the orders below are part of the file format and must never be rearranged. Labels, colours, icons, tables
 * and column prefixes derived from them live here as pure functions.
 *
 * A case that a helper does not cover (the invoice name of a transfer, the file name of DocKind::none) is a
 * programming error: it is logged at error level and returned as a failed Res, never undefined behaviour.
 */

// Colours are 32-bit ARGB, alpha in the highest byte.
using Argb = quint32;

// Icons are code points of the bundled icon font (solid style unless said otherwise).
using Icon = QChar;

enum class EntityKind {
    entity,
    company,
    product,
    variant,
    material,
    vendor,
    person,
    address,
    invoice,
    payment,
    box,
    movement
};
enum class FlowKind { incoming, outgoing, transfer, invalid };
enum class MovementStatus { pending, shipping, procured };
enum class MovementItemKind { none, create, split, transfer, remove, deduct };
enum class RelationKind { own, other };
enum class PaymentMethod { cash, card, transfer, cheque };
enum class BoxKind { none, batch, lot };
enum class FileKind { none, code };
enum class DocKind { none, invoice, deliveryNote };
enum class ThemeKind { light, dark };
// A whole-number sum, a decimal sum, or a money sum in minor units ("int" is a keyword, hence `integer`).
enum class AggKind { integer, dbl, mny };
enum class JoinKind { inner, left };

// Per-enumeration facts: the name used in text forms and every value in stored order.
template <typename E>
struct EnumInfo;

#define MORVANE_ENUM_INFO(E, ...)                                                                            \
    template <>                                                                                              \
    struct EnumInfo<E> {                                                                                     \
        static constexpr const char* name = #E;                                                              \
        static constexpr auto values = std::to_array<E>({__VA_ARGS__});                                      \
        static const std::array<const char*, values.size()> names;                                           \
    };

MORVANE_ENUM_INFO(EntityKind, EntityKind::entity, EntityKind::company, EntityKind::product,
                  EntityKind::variant, EntityKind::material, EntityKind::vendor, EntityKind::person,
                  EntityKind::address, EntityKind::invoice, EntityKind::payment, EntityKind::box,
                  EntityKind::movement)
MORVANE_ENUM_INFO(FlowKind, FlowKind::incoming, FlowKind::outgoing, FlowKind::transfer, FlowKind::invalid)
MORVANE_ENUM_INFO(MovementStatus, MovementStatus::pending, MovementStatus::shipping, MovementStatus::procured)
MORVANE_ENUM_INFO(MovementItemKind, MovementItemKind::none, MovementItemKind::create, MovementItemKind::split,
                  MovementItemKind::transfer, MovementItemKind::remove, MovementItemKind::deduct)
MORVANE_ENUM_INFO(RelationKind, RelationKind::own, RelationKind::other)
MORVANE_ENUM_INFO(PaymentMethod, PaymentMethod::cash, PaymentMethod::card, PaymentMethod::transfer,
                  PaymentMethod::cheque)
MORVANE_ENUM_INFO(BoxKind, BoxKind::none, BoxKind::batch, BoxKind::lot)
MORVANE_ENUM_INFO(FileKind, FileKind::none, FileKind::code)
MORVANE_ENUM_INFO(DocKind, DocKind::none, DocKind::invoice, DocKind::deliveryNote)
MORVANE_ENUM_INFO(ThemeKind, ThemeKind::light, ThemeKind::dark)
MORVANE_ENUM_INFO(AggKind, AggKind::integer, AggKind::dbl, AggKind::mny)
MORVANE_ENUM_INFO(JoinKind, JoinKind::inner, JoinKind::left)

#undef MORVANE_ENUM_INFO

// The stored value of an enumeration: its position.
template <typename E>
constexpr qint64 enumPos(E value) {
    return static_cast<qint64>(value);
}

// The value at a stored position, or nothing for a position outside the list.
template <typename E>
std::optional<E> enumAt(qint64 pos) {
    if (pos < 0 || pos >= static_cast<qint64>(EnumInfo<E>::values.size())) {
        return std::nullopt;
    }
    return EnumInfo<E>::values[static_cast<size_t>(pos)];
}

// The text form used in log lines: "EntityKind.invoice".
template <typename E>
QString enumText(E value) {
    const auto pos = static_cast<size_t>(value);
    const char* valueName = pos < EnumInfo<E>::names.size() ? EnumInfo<E>::names[pos] : "?";
    return QLatin1String(EnumInfo<E>::name) + QLatin1Char('.') + QLatin1String(valueName);
}

// Logs an uncovered case at error level and returns the failure that callers must handle.
template <typename E>
ResFailure unimplementedCase(E value) {
    return resErr(QStringLiteral("Unimplemented case: ") + enumText(value),
                  QStringLiteral("unimplemented case ") + enumText(value));
}

namespace Icons {
inline constexpr char16_t warning = 0xF071;
inline constexpr char16_t building = 0xF1AD;
inline constexpr char16_t briefcase = 0xF0B1;
inline constexpr char16_t cube = 0xF1B2;
inline constexpr char16_t barcode = 0xF02A;
inline constexpr char16_t cubes = 0xF1B3;
inline constexpr char16_t personTie = 0xF508;
inline constexpr char16_t address = 0xE065;
inline constexpr char16_t invoiceDollar = 0xF570;
inline constexpr char16_t banknote = 0xF0D6;
inline constexpr char16_t box = 0xF466;
inline constexpr char16_t truck = 0xF0D1;
inline constexpr char16_t cash = 0xE1F3;
inline constexpr char16_t creditCard = 0xF09D;
inline constexpr char16_t transfer = 0xE528;
inline constexpr char16_t cheque = 0xF53C;
inline constexpr char16_t invoiceOwn = 0xF574;
inline constexpr char16_t invoiceVendor = 0xF56D;
inline constexpr char16_t arrowUp = 0xF062;
inline constexpr char16_t arrowDown = 0xF063;
} // namespace Icons

namespace Colors {
inline constexpr Argb success = 0xFF00BFB9;
inline constexpr Argb error = 0xFFFF8188;
} // namespace Colors

namespace EntityKindExt {
QString toDisplayName(EntityKind kind, bool plural = false);
QString toTable(EntityKind kind);
QString toPrefix(EntityKind kind);
// For `entity`: the fallback when given, else the warning triangle.
Icon toIcon(EntityKind kind, std::optional<Icon> fallback = std::nullopt);
QString toLinkLabel(EntityKind kind);
} // namespace EntityKindExt

namespace EntityKindNullExt {
// An absent kind gives the fallback.
Icon toIcon(std::optional<EntityKind> kind, Icon fallback);
} // namespace EntityKindNullExt

namespace MoveKindExt {
Argb toColor(FlowKind flow, Argb textLight);
// "In", "Out", "Transfer", "Invalid": the movement export labels.
QString toExportLabel(FlowKind flow);
Res<Icon> toInvoiceIcon(FlowKind flow);
Res<QString> toInvoiceName(FlowKind flow);
Res<Icon> toPayIcon(FlowKind flow);
} // namespace MoveKindExt

namespace MovementStatusExt {
QString toLabel(MovementStatus status);
Argb toColor(MovementStatus status, Argb primary, Argb text);
} // namespace MovementStatusExt

namespace RelationKindExt {
QString toLabel(RelationKind kind);
} // namespace RelationKindExt

namespace PaymentMethodExt {
QString toLabel(PaymentMethod method);
Icon toIcon(PaymentMethod method);
} // namespace PaymentMethodExt

namespace BoxKindExt {
// "Arbitrary", "Batch", "Lot": the export labels.
QString toExportLabel(BoxKind kind);
} // namespace BoxKindExt

namespace ThemeKindExt {
QString toLabel(ThemeKind kind);
} // namespace ThemeKindExt

namespace DocKindExt {
Res<QString> toName(DocKind kind);
Res<QString> toTmpl(DocKind kind);
Res<QString> toPreviewJsonFilename(DocKind kind);
} // namespace DocKindExt
