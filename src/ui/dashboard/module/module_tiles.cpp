/*
 * Turns a record into the ModuleItemSpec from which its tile is built. Name, icon and sub labels
 * are filled in at once, while corner and trailing parts are stored as functions that make a new
 * widget when called. Those functions may run after the record passed in is gone, so they capture
 * the store's address and copies of finished values. Colours stay functions of the theme, but
 * amounts are formatted when spec() runs, so a new money format needs a new spec.
 */
#include "ui/dashboard/module/module_tiles.h"

#include "model/display_ext.h"
#include "model/fmt.h"
#include "state/money_format_notifier.h"
#include "ui/base/icon_view.h"
#include "ui/base/txt.h"
#include "ui/dashboard/module/module_item_decor.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ModuleTiles {

namespace {

constexpr qreal payIconSize = 14;
constexpr qreal flowIconSize = 12;
constexpr qreal routeIconSize = 9;

// A missing record and a record without a name both give an empty string, so callers cannot tell
// the two apart.
template <typename T>
QString nameOf(const std::optional<T>& record) {
    return record ? record->name.value_or(QString()) : QString();
}

// Gives nothing if any link of the chain from relation to vendor to name is missing.
template <typename T>
std::optional<QString> vendorName(const T& record) {
    if (!record.relation || !record.relation->vendor) {
        return std::nullopt;
    }
    return record.relation->vendor->name;
}

QWidget* payTrailing(Store& store, const QString& amount, FlowKind flow) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const ColorFn color = flowColor(flow);
    row->addWidget(Txt::pay(store, amount, color), 0, Qt::AlignVCenter);
    const Res<Icon> icon = MoveKindExt::toPayIcon(flow);
    // A flow that has no pay icon gets the warning icon, so the amount is still followed by an
    // icon.
    row->addWidget(new IconView(store, icon.value().value_or(Icon(Icons::warning)), payIconSize, color), 0,
                   Qt::AlignVCenter);
    return box;
}

// Stacks two right-aligned lines: the flow icons, and the route from origin to destination.
QWidget* movementTrailing(Store& store, FlowKind flow, const QString& from, const QString& to) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    auto* icons = new QHBoxLayout;
    icons->setSpacing(3);
    icons->addStretch(1);
    const ColorFn color = flowColor(flow);
    icons->addWidget(new IconView(store, Icon(boxOpen), flowIconSize, color));
    icons->addWidget(new IconView(store, flowIcon(flow), flowIconSize, color));
    column->addLayout(icons);
    auto* route = new QHBoxLayout;
    route->setSpacing(3);
    route->addStretch(1);
    Txt* origin = Txt::item3(store, from, {}, Qt::AlignRight);
    // Both names get the same fixed width, so the arrow sits at the same distance from the right
    // edge whatever the length of the names.
    origin->setFixedWidth(routeNameWidth);
    route->addWidget(origin);
    // One known end is enough for the arrow; with both empty it would point from nothing to
    // nothing.
    if (!from.isEmpty() || !to.isEmpty()) {
        route->addWidget(new IconView(store, Icon(anglesRight), routeIconSize,
                                      [](const AppTheme& t) { return t.textLight; }));
    }
    Txt* destination = Txt::item3(store, to, {}, Qt::AlignLeft);
    destination->setFixedWidth(routeNameWidth);
    route->addWidget(destination);
    column->addLayout(route);
    return box;
}

} // namespace

// Returns a function, not a colour, so the colour can be worked out from whatever theme is passed
// in. The flow is copied into it, as the argument is gone by then.
ColorFn flowColor(std::optional<FlowKind> flow) {
    if (!flow) {
        return [](const AppTheme& t) { return t.textLight; };
    }
    return [flow = *flow](const AppTheme& t) { return t.shown(MoveKindExt::toColor(flow, t.textLight)); };
}

ColorFn statusColor(MovementStatus status) {
    return [status](const AppTheme& t) {
        return t.shown(MovementStatusExt::toColor(status, t.primary, t.text));
    };
}

std::optional<QString> endName(const std::optional<AddressModel>& address) {
    return address ? AddressExt::toLabel(*address) : std::nullopt;
}

// A box counts as untracked without an address and also with an address that has no id.
bool untracked(const BoxModel& box) {
    return !box.addr || !box.addr->id;
}

// Has three results: nothing when no mark is due, false when overdue, true when due soon. Both
// comparisons are strict: an invoice due exactly now is not yet overdue, and one due exactly
// dueSoonSecs from now gets no mark. The overdue test has to come first, since a past date also
// lies before the later limit.
std::optional<bool> dueWarning(const InvoiceModel& invoice, const QDateTime& now) {
    if (isFinal(invoice) || !invoice.due) {
        return std::nullopt;
    }
    if (*invoice.due < now) {
        return false;
    }
    if (*invoice.due < now.addSecs(dueSoonSecs)) {
        return true;
    }
    return std::nullopt;
}

bool isFinal(const InvoiceModel& invoice) {
    // Only the presence of `arch` counts; its value is not looked at.
    return invoice.arch.has_value();
}

bool isFinal(const MovementModel& movement) {
    // A movement without a status compares unequal here and so is not final, which agrees with
    // spec() treating it as pending.
    return movement.status == MovementStatus::procured;
}

Icon statusIcon(MovementStatus status) {
    switch (status) {
    case MovementStatus::pending:
        return Icon(0xF4DE);
    case MovementStatus::shipping:
        return Icon(0xF48B);
    case MovementStatus::procured:
        return Icon(0xF772);
    }
    // Reached only by a value outside the enumerators, which gets the pending icon.
    return Icon(0xF4DE);
}

Icon flowIcon(FlowKind flow) {
    switch (flow) {
    case FlowKind::incoming:
        return Icon(u'+');
    case FlowKind::outgoing:
        return Icon(0xF068);
    case FlowKind::transfer:
        return Icon(0xF0EC);
    case FlowKind::invalid:
        return Icon(0xF05E);
    }
    // As in statusIcon(), a value outside the enumerators falls through to here and is shown like
    // an invalid flow.
    return Icon(0xF05E);
}

ModuleItemSpec spec(Store&, const CompanyModel& company, const QDateTime&) {
    return {.kind = EntityKind::company, .name = company.name.value_or(QString())};
}

ModuleItemSpec spec(Store& store, const ProductModel& product, const QDateTime&) {
    return ModuleItemInventory::spec(store, EntityKind::product, product.name.value_or(QString()),
                                     std::nullopt, product.inventory);
}

// The sub label names the product the variant belongs to, and is an empty text when there is none.
ModuleItemSpec spec(Store& store, const VariantModel& variant, const QDateTime&) {
    return ModuleItemInventory::spec(store, EntityKind::variant, variant.name.value_or(QString()),
                                     SubLabel{.text = nameOf(variant.product)}, variant.inventory);
}

ModuleItemSpec spec(Store& store, const MaterialModel& material, const QDateTime&) {
    return ModuleItemInventory::spec(store, EntityKind::material, material.name.value_or(QString()),
                                     std::nullopt, material.inventory);
}

ModuleItemSpec spec(Store&, const VendorModel& vendor, const QDateTime&) {
    return {.kind = EntityKind::vendor, .name = vendor.name.value_or(QString())};
}

ModuleItemSpec spec(Store&, const PersonModel& person, const QDateTime&) {
    return {.kind = EntityKind::person,
            .name = person.name.value_or(QString()),
            .subLabels = {SubLabel{.text = vendorName(person)}}};
}

ModuleItemSpec spec(Store&, const AddressModel& address, const QDateTime&) {
    return {.kind = EntityKind::address,
            .name = address.name.value_or(QString()),
            .icon = AddressExt::toIcon(address),
            .subLabels = {SubLabel{.text = vendorName(address)}}};
}

ModuleItemSpec spec(Store& store, const InvoiceModel& invoice, const QDateTime& now) {
    ModuleItemSpec out{.kind = EntityKind::invoice, .name = invoice.name.value_or(QString())};
    // Without a flow the spec's icon stays unset.
    if (invoice.flow) {
        out.icon = MoveKindExt::toInvoiceIcon(*invoice.flow).value();
    }
    out.subLabels = {SubLabel{.text = nameOf(invoice.vendor)},
                     SubLabel{.text = Fmt::dtsOrNull(invoice.date)}};
    if (invoice.due) {
        out.subLabels.push_back(SubLabel{.text = QStringLiteral("due ") + Fmt::dts(*invoice.due)});
    }
    Store* const s = &store;
    // Settled once against `now` and copied into the function below, so time passing alone does
    // not change the mark; a new spec does.
    const std::optional<bool> due = dueWarning(invoice, now);
    out.topRight = [s, due] {
        // Visible if there is any result, and in the warning colour if that result is true. An
        // overdue invoice gives (true, false), which means the error colour; the fallback false
        // only fills in for a hidden dot.
        return new ModuleItemIndicator(*s, due.has_value(), due.value_or(false), false,
                                       QStringLiteral("due"));
    };
    // A missing total is shown as 0. The format is only read here, which is why ModuleItems
    // remakes its tiles when it changes.
    const QString total = store.read(moneyProv).fmt(invoice.total.value_or(0), false);
    const std::optional<FlowKind> flow = invoice.flow;
    out.trailing = [s, total, flow] { return Txt::pay(*s, total, flowColor(flow)); };
    out.selected = isFinal(invoice);
    return out;
}

ModuleItemSpec spec(Store& store, const PaymentModel& payment, const QDateTime& now) {
    ModuleItemSpec out{
        .kind = EntityKind::payment,
        .name = payment.name.value_or(QString()),
        .icon = PaymentExt::toIcon(payment),
        .subLabels = {SubLabel{.text = nameOf(payment.invoice)},
                      SubLabel{.text = Fmt::rel(payment.created, now), .since = payment.created}}};
    Store* const s = &store;
    // A missing amount is formatted as 0, as with an invoice's total.
    const QString amount = store.read(moneyProv).fmt(payment.amt.value_or(0), false);
    const FlowKind flow = PaymentExt::toFlow(payment);
    out.trailing = [s, amount, flow] { return payTrailing(*s, amount, flow); };
    return out;
}

ModuleItemSpec spec(Store& store, const BoxModel& box, const QDateTime&) {
    // The stacked icon starts at a count of 2; a count of 1, 0 or none keeps the kind's own icon.
    ModuleItemSpec out{.kind = EntityKind::box,
                       .name = box.name.value_or(QString()),
                       .icon = box.count.value_or(0) >= 2 ? Icon(boxesStacked)
                                                          : EntityKindExt::toIcon(EntityKind::box),
                       .subLabels = {SubLabel{.text = nameOf(box.addr)}}};
    Store* const s = &store;
    const std::optional<QString> qty = Fmt::qty(box.qty);
    // The label is made even without a quantity, and then shows nothing.
    out.topLeft = [s, qty] { return new ModuleItemCornerLabel(*s, qty, Qt::AlignLeft, Icon(boxIcon)); };
    const bool unstocked = untracked(box);
    // The second flag is false, so a box without a tracked address gets its dot in the error
    // colour.
    out.topRight = [s, unstocked] {
        return new ModuleItemIndicator(*s, unstocked, false, false, QStringLiteral("stock"));
    };
    const std::optional<QString> no = box.no;
    out.bottomRight = [s, no] { return new ModuleItemCornerLabel(*s, no, Qt::AlignRight); };
    return out;
}

ModuleItemSpec spec(Store& store, const MovementModel& movement, const QDateTime& now) {
    // A missing status is treated as pending throughout, so the icon, the colours and the label
    // agree.
    const MovementStatus status = movement.status.value_or(MovementStatus::pending);
    ModuleItemSpec out{
        .kind = EntityKind::movement,
        .name = movement.name.value_or(QString()),
        .icon = statusIcon(status),
        .iconColor = statusColor(status),
        .subLabels = {SubLabel{.text = MovementStatusExt::toLabel(status), .color = statusColor(status)},
                      SubLabel{.text = Fmt::rel(movement.created, now), .since = movement.created}},
        .selected = isFinal(movement)};
    Store* const s = &store;
    const FlowKind flow = movement.flow.value_or(FlowKind::invalid);
    // An end without an address or label becomes an empty text, which movementTrailing() tests to
    // decide on the arrow.
    const QString from = endName(movement.addrFrom).value_or(QString());
    const QString to = endName(movement.addrTo).value_or(QString());
    out.trailing = [s, flow, from, to] { return movementTrailing(*s, flow, from, to); };
    return out;
}

} // namespace ModuleTiles
