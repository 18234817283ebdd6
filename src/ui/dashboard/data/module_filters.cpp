/*
 * Describes each kind's two-way filters in one table and turns them into request definitions or
 * buttons. table() is the single source: defs() takes only the request parts from it, and
 * buttons() wraps each full entry in a ModuleFilterBtn. A button keeps no filter state of its own
 * to decide from. A press toggles the filter in the request, and the watch on that request brings
 * the new status back to the button.
 */
#include "ui/dashboard/data/module_filters.h"

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t briefcase = Icons::briefcase;
constexpr char16_t tag = 0xF02B;
constexpr char16_t boxArchive = 0xF187;
constexpr char16_t procured = 0xF772;
constexpr char16_t arrowsUpDown = 0xF07D;

// An unset filter has no label and gives an empty string. The two texts are moved into the
// returned function, which can therefore outlive this call.
std::function<QString(std::optional<bool>)> labels(QString whenTrue, QString whenFalse) {
    return [whenTrue = std::move(whenTrue), whenFalse = std::move(whenFalse)](std::optional<bool> status) {
        if (!status) {
            return QString();
        }
        return *status ? whenTrue : whenFalse;
    };
}

std::function<Icon(std::optional<bool>)> fixedIcon(char16_t icon) {
    return [icon](std::optional<bool>) { return Icon(icon); };
}

// A filter that tests its column for being set (true) or not set (false).
FilterDef setOrNot(int slot, const QString& column, const QString& tooltip, char16_t icon, QString whenTrue,
                   QString whenFalse) {
    // No conditions are given here, unlike in paymentFlow(), so the request's defaults apply to
    // the column.
    return FilterDef{.req = FilterReq{.slot = slot,
                                      .column = column,
                                      .label = labels(std::move(whenTrue), std::move(whenFalse))},
                     .tooltip = tooltip,
                     .icon = fixedIcon(icon)};
}

// A set vendor_id means the record belongs to a vendor, and an empty one means it belongs to this
// company.
FilterDef ownership() {
    return setOrNot(0, u"vendor_id"_s, u"Filter by ownership status"_s, briefcase, u"Owned by Vendor"_s,
                    u"Owned by this Company"_s);
}

// IFNULL turns a missing amount into 0, and 0 meets "<= 0", so it is found under outgoing; 250
// meets "> 0" and is incoming. A bare NULL would satisfy neither comparison in SQL.
FilterDef paymentFlow() {
    // A payment of 0 is stored without an amount and shows as outgoing, so it must not fall out of both
    // states.
    return FilterDef{.req = FilterReq{.slot = 0,
                                      .column = u"IFNULL(amt, 0)"_s,
                                      .label = labels(u"Incoming Payments"_s, u"Outgoing Payments"_s),
                                      .onCond = u"> 0"_s,
                                      .offCond = u"<= 0"_s},
                     .tooltip = u"Filter by payment flow"_s,
                     .icon =
                         [](std::optional<bool> status) {
                             // The unset filter has its own icon, so the icon function takes an
                             // optional. The colour function below takes a plain bool and covers
                             // just the two set states.
                             if (!status) {
                                 return Icon(arrowsUpDown);
                             }
                             return Icon(*status ? Icons::arrowUp : Icons::arrowDown);
                         },
                     .color = [](const AppTheme& t, bool status) -> std::optional<Argb> {
                         return status ? t.success : t.error;
                     }};
}

} // namespace

ModuleFilterBtn::ModuleFilterBtn(Store& store, EntityKind kind, bool dataView, FilterDef def, QWidget* parent)
    : QWidget(parent)
    , m_def(std::move(def)) {
    // Exactly one of the two watches is filled, and from then on m_data being null means that the
    // button works on the module's request. This must come before status(), which reads through
    // the chosen watch.
    if (dataView) {
        m_data = store.watch(reqDataProv(kind), [this] { follow(); });
    } else {
        m_module = store.watch(reqProv(kind), [this] { follow(); });
    }
    const std::optional<bool> now = status();
    // The definition was moved into m_def, so the parameter is no longer usable here. The press
    // handler also reads m_def, which lives as long as this widget.
    m_button = new BtnTripleToggle(
        store, now, m_def.icon(now), [this] { request().toggleFilter(m_def.req); }, m_def.tooltip,
        m_def.color, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
}

// The filter is found by its slot, not by its column, so two filters of one kind must not share a
// slot.
std::optional<bool> ModuleFilterBtn::status() const {
    const ReqState& state = m_data.isNull() ? m_module.value() : m_data.value();
    return FilterExt::status(state.filters, m_def.req.slot);
}

ReqNoti& ModuleFilterBtn::request() const {
    if (m_data.isNull()) {
        return m_module.notifier();
    }
    return m_data.notifier();
}

// Value and icon are set together, since the icon of some filters depends on the status.
void ModuleFilterBtn::follow() {
    const std::optional<bool> now = status();
    m_button->setValue(now);
    m_button->setIcon(m_def.icon(now));
}

namespace ModuleFilters {

// Slots are counted within a kind: invoices use 0 and 1, the other kinds with a filter just 0. A
// new filter for a kind needs a slot of its own.
std::vector<FilterDef> table(EntityKind kind) {
    switch (kind) {
    case EntityKind::address:
    case EntityKind::person:
        return {ownership()};
    case EntityKind::box:
        // Qualified: the list joins a box's batch, another boxes row.
        return {setOrNot(0, u"boxes.inventory_id"_s, u"Filter by catalogue availability"_s, tag,
                         u"In Catalogue"_s, u"Not in Catalogue"_s)};
    case EntityKind::invoice:
        return {setOrNot(0, u"arch"_s, u"Filter by archive status"_s, boxArchive, u"Is archived"_s,
                         u"Not archived"_s),
                setOrNot(1, u"vendor_id"_s, u"Filter by issuer status"_s, briefcase, u"Issued by Vendor"_s,
                         u"Issued by this Company"_s)};
    case EntityKind::movement:
        return {setOrNot(0, u"procured"_s, u"Filter by procurement status"_s, procured, u"is procured"_s,
                         u"not procured yet"_s)};
    case EntityKind::payment:
        return {paymentFlow()};
    // The kinds without filters are listed instead of using a default, so a compiler that checks
    // switches can point out a newly added kind. They get an empty table, hence no buttons.
    case EntityKind::entity:
    case EntityKind::company:
    case EntityKind::product:
    case EntityKind::variant:
    case EntityKind::material:
    case EntityKind::vendor:
        break;
    }
    return {};
}

std::vector<FilterReq> defs(EntityKind kind) {
    std::vector<FilterReq> out;
    // table() builds a new vector on each call, so moving parts out of its entries affects no
    // other caller.
    for (FilterDef& def : table(kind)) {
        out.push_back(std::move(def.req));
    }
    return out;
}

// The data flag decides which request the buttons change: true for the data view's, false for the
// module's. The parent given here owns the buttons, and the returned list only points to them.
QList<QWidget*> buttons(Store& store, EntityKind kind, bool data, QWidget* parent) {
    QList<QWidget*> out;
    for (FilterDef& def : table(kind)) {
        out << new ModuleFilterBtn(store, kind, data, std::move(def), parent);
    }
    return out;
}

} // namespace ModuleFilters
