/*
 * Holds the name tables behind enumText and the lookups that turn enumeration values into labels,
 * tables, prefixes, icons and colours. Entity kinds go through one table, kindFacts, which facts
 * indexes by the value's position; the other enumerations use switches or comparisons. Display
 * helpers answer an unexpected value with a neutral default, whereas the invoice, payment and
 * document helpers that return Res report a failure. Adding a value means extending its name table
 * and checking each helper that takes the enumeration.
 */
#include "model/enums.h"

// Position links a name to its value, so the order must match the enumeration. The header sizes
// each array from the value list, so a wrong length given here fails to compile, but too few
// strings under the right length would leave null pointers at the end.
const std::array<const char*, 12> EnumInfo<EntityKind>::names = {
    "entity", "company", "product", "variant", "material", "vendor",
    "person", "address", "invoice", "payment", "box",      "movement"};
const std::array<const char*, 4> EnumInfo<FlowKind>::names = {"incoming", "outgoing", "transfer", "invalid"};
const std::array<const char*, 3> EnumInfo<MovementStatus>::names = {"pending", "shipping", "procured"};
const std::array<const char*, 6> EnumInfo<MovementItemKind>::names = {"none",     "create", "split",
                                                                      "transfer", "remove", "deduct"};
const std::array<const char*, 2> EnumInfo<RelationKind>::names = {"own", "other"};
const std::array<const char*, 4> EnumInfo<PaymentMethod>::names = {"cash", "card", "transfer", "cheque"};
const std::array<const char*, 3> EnumInfo<BoxKind>::names = {"none", "batch", "lot"};
const std::array<const char*, 2> EnumInfo<FileKind>::names = {"none", "code"};
const std::array<const char*, 3> EnumInfo<DocKind>::names = {"none", "invoice", "deliveryNote"};
const std::array<const char*, 2> EnumInfo<ThemeKind>::names = {"light", "dark"};
// The first text is "int" although the enumerator is called integer.
const std::array<const char*, 3> EnumInfo<AggKind>::names = {"int", "dbl", "mny"};
const std::array<const char*, 2> EnumInfo<JoinKind>::names = {"inner", "left"};

namespace {

// One row per entity kind. The table name also feeds the column prefix, so renaming a table can
// change the prefix under which its columns are read.
struct KindFacts {
    const char* singular;
    const char* plural;
    const char* table;
    char16_t icon;
};

// In stored order of EntityKind; the prefix is the first four letters of the table.
constexpr std::array<KindFacts, 12> kindFacts = {{
    {"Entity", "Entities", "entities", Icons::warning},
    {"Company", "Companies", "company", Icons::briefcase},
    {"Product", "Products", "products", Icons::cube},
    {"Variant", "Variants", "variants", Icons::barcode},
    {"Material", "Materials", "materials", Icons::cubes},
    {"Vendor", "Vendors", "vendors", Icons::briefcase},
    {"Person", "People", "people", Icons::personTie},
    {"Address", "Addresses", "addresses", Icons::address},
    {"Invoice", "Invoices", "invoices", Icons::invoiceDollar},
    {"Payment", "Payments", "payments", Icons::banknote},
    {"Box", "Boxes", "boxes", Icons::box},
    {"Logistics", "Logistics", "movements", Icons::truck},
}};

const KindFacts& facts(EntityKind kind) {
    const auto pos = static_cast<size_t>(kind);
    // A negative value becomes a huge size_t, so the single upper bound catches both directions;
    // position 12 or -1 falls back to row 0, the generic entity.
    return kindFacts[pos < kindFacts.size() ? pos : 0];
}

} // namespace

namespace EntityKindExt {

QString toDisplayName(EntityKind kind, bool plural) {
    return QLatin1String(plural ? facts(kind).plural : facts(kind).singular);
}

QString toTable(EntityKind kind) {
    return QLatin1String(facts(kind).table);
}

QString toPrefix(EntityKind kind) {
    // Four letters are enough to keep the twelve tables apart, for example "prod" for products and
    // "boxe" for boxes. A new table must not share its first four letters with another, or their
    // joined columns would collide.
    return toTable(kind).left(4);
}

Icon toIcon(EntityKind kind, std::optional<Icon> fallback) {
    // The generic kind is handled before the table lookup because it alone honours the caller's
    // fallback; for a product the fallback is ignored.
    if (kind == EntityKind::entity) {
        return fallback.value_or(Icon(Icons::warning));
    }
    return Icon(facts(kind).icon);
}

QString toLinkLabel(EntityKind kind) {
    return QStringLiteral("Link to ") + toDisplayName(kind);
}

} // namespace EntityKindExt

namespace EntityKindNullExt {

Icon toIcon(std::optional<EntityKind> kind, Icon fallback) {
    // The fallback is passed on as well, so an absent kind and the generic kind end up with the
    // same icon.
    return kind ? EntityKindExt::toIcon(*kind, fallback) : fallback;
}

} // namespace EntityKindNullExt

namespace MoveKindExt {

Argb toColor(FlowKind flow, Argb textLight) {
    // There is no default branch, which lets a compiler warn when a new flow is not handled. The
    // return after the switch serves values outside the enumeration, such as an unchecked cast.
    switch (flow) {
    case FlowKind::incoming:
        return Colors::success;
    case FlowKind::outgoing:
    case FlowKind::invalid:
        return Colors::error;
    case FlowKind::transfer:
        return textLight;
    }
    return textLight;
}

QString toExportLabel(FlowKind flow) {
    switch (flow) {
    case FlowKind::incoming:
        return QStringLiteral("In");
    case FlowKind::outgoing:
        return QStringLiteral("Out");
    case FlowKind::transfer:
        return QStringLiteral("Transfer");
    case FlowKind::invalid:
        return QStringLiteral("Invalid");
    }
    // An out-of-range value reads the same as the explicit invalid flow.
    return QStringLiteral("Invalid");
}

Res<Icon> toInvoiceIcon(FlowKind flow) {
    switch (flow) {
    case FlowKind::incoming:
        return resOk(Icon(Icons::invoiceOwn));
    case FlowKind::outgoing:
        return resOk(Icon(Icons::invoiceVendor));
    // Transfer and invalid both land here: invoices are told apart by incoming and outgoing alone,
    // so callers must handle the failed Res.
    default:
        return unimplementedCase(flow);
    }
}

Res<QString> toInvoiceName(FlowKind flow) {
    switch (flow) {
    case FlowKind::incoming:
        return resOk(QStringLiteral("Own"));
    case FlowKind::outgoing:
        return resOk(QStringLiteral("Vendor"));
    // Covers the same two flows as toInvoiceIcon, so a flow that has an icon also has a name; keep
    // the pair in step.
    default:
        return unimplementedCase(flow);
    }
}

Res<Icon> toPayIcon(FlowKind flow) {
    switch (flow) {
    case FlowKind::incoming:
        // Incoming payments point up and outgoing ones down; other flows fail as they do for
        // invoices.
        return resOk(Icon(Icons::arrowUp));
    case FlowKind::outgoing:
        return resOk(Icon(Icons::arrowDown));
    default:
        return unimplementedCase(flow);
    }
}

} // namespace MoveKindExt

namespace MovementStatusExt {

QString toLabel(MovementStatus status) {
    switch (status) {
    case MovementStatus::pending:
        return QStringLiteral("Pending");
    case MovementStatus::shipping:
        return QStringLiteral("Shipping");
    case MovementStatus::procured:
        return QStringLiteral("Procured");
    }
    // An out-of-range status gives an empty label rather than a failure.
    return {};
}

// Pending and procured take colours supplied by the caller, so they can follow its palette;
// shipping uses the fixed success colour.
Argb toColor(MovementStatus status, Argb primary, Argb text) {
    switch (status) {
    case MovementStatus::pending:
        return primary;
    case MovementStatus::shipping:
        return Colors::success;
    case MovementStatus::procured:
        return text;
    }
    return text;
}

} // namespace MovementStatusExt

namespace RelationKindExt {

QString toLabel(RelationKind kind) {
    // Whatever is not other reads as "Own", out-of-range values included.
    return kind == RelationKind::other ? QStringLiteral("Other") : QStringLiteral("Own");
}

} // namespace RelationKindExt

namespace PaymentMethodExt {

QString toLabel(PaymentMethod method) {
    switch (method) {
    case PaymentMethod::cash:
        return QStringLiteral("Cash");
    case PaymentMethod::card:
        return QStringLiteral("Card");
    case PaymentMethod::transfer:
        return QStringLiteral("Transfer");
    case PaymentMethod::cheque:
        return QStringLiteral("Cheque");
    }
    return {};
}

Icon toIcon(PaymentMethod method) {
    switch (method) {
    case PaymentMethod::cash:
        return Icon(Icons::cash);
    case PaymentMethod::card:
        return Icon(Icons::creditCard);
    case PaymentMethod::transfer:
        return Icon(Icons::transfer);
    case PaymentMethod::cheque:
        return Icon(Icons::cheque);
    }
    // A neutral icon that none of the four methods uses, so an out-of-range value does not pass
    // for one of them.
    return Icon(Icons::banknote);
}

} // namespace PaymentMethodExt

namespace BoxKindExt {

QString toExportLabel(BoxKind kind) {
    switch (kind) {
    case BoxKind::none:
        // A box of kind none is still exported with a word, not as an empty cell.
        return QStringLiteral("Arbitrary");
    case BoxKind::batch:
        return QStringLiteral("Batch");
    case BoxKind::lot:
        return QStringLiteral("Lot");
    }
    return QStringLiteral("Arbitrary");
}

} // namespace BoxKindExt

namespace ThemeKindExt {

QString toLabel(ThemeKind kind) {
    return kind == ThemeKind::dark ? QStringLiteral("Dark") : QStringLiteral("Light");
}

} // namespace ThemeKindExt

namespace DocKindExt {

Res<QString> toName(DocKind kind) {
    // The three document helpers accept the same two kinds and fail for none, so a new document
    // kind needs a branch in each of them.
    if (kind == DocKind::invoice) {
        return resOk(QStringLiteral("Invoice"));
    }
    if (kind == DocKind::deliveryNote) {
        return resOk(QStringLiteral("Delivery Note"));
    }
    return unimplementedCase(kind);
}

// Gives a bare file name without a folder; the caller has to supply the location.
Res<QString> toTmpl(DocKind kind) {
    if (kind == DocKind::invoice) {
        return resOk(QStringLiteral("invoice.typ"));
    }
    if (kind == DocKind::deliveryNote) {
        return resOk(QStringLiteral("delivery_note.typ"));
    }
    return unimplementedCase(kind);
}

Res<QString> toPreviewJsonFilename(DocKind kind) {
    if (kind == DocKind::invoice) {
        return resOk(QStringLiteral("preview_invoice_data.json"));
    }
    if (kind == DocKind::deliveryNote) {
        return resOk(QStringLiteral("preview_delivery_note_data.json"));
    }
    return unimplementedCase(kind);
}

} // namespace DocKindExt
