/*
 * Builds the movement form and the message about what its stock will do. A change to either
 * address is written to the form's result, the flow is updated from there, and the new flow is
 * published under m_flowKey. FlowFormIndicator watches that flow and swaps its message, and the
 * items field is given the same key along with a callback to the current movement. The key must
 * therefore be set before these widgets are built.
 */
#include "ui/forms/ent_forms/movement_form.h"

#include "rules/movement_ext.h"
#include "ui/base/icon_view.h"
#include "ui/base/txt.h"
#include "ui/base/txt_box.h"
#include "ui/forms/fld_date.h"
#include "ui/forms/fld_ent.h"
#include "ui/forms/fld_list_items.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The gap between an address field and the icon beside it, between the two icons, and the icons' drop.
constexpr int fieldGap = 20;
// Added between the two icons only; the gaps to the address fields on either side use fieldGap.
constexpr int iconGap = 10;
// Moves the icons down from the top of the row, where the address fields begin.
constexpr int iconTop = 24;
constexpr char16_t fromIcon = 0xF48B;
constexpr char16_t toIcon = 0xF101;

// Compares by id alone. A missing or zero id matches nothing, so two records that both have id 0
// count as different, while 7 and 7 are the same even if their names differ.
bool sameAddress(const std::optional<AddressModel>& a, const AddressModel& b) {
    return a && a->id && *a->id != 0 && a->id == b.id;
}

} // namespace

FlowFormIndicator::FlowFormIndicator(Store& store, MovementFlowKey flowKey, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_flow(store.watch(movementFlowProv(flowKey), [this] { follow(); })) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The first message is built by hand once the layout exists, because follow adds to it; later
    // ones come through the watch.
    follow();
}

std::optional<QString> FlowFormIndicator::message(std::optional<FlowKind> flow) {
    if (!flow) {
        return std::nullopt;
    }
    // Invalid leaves the switch and gets the text after it, so a flow that is set always yields a
    // message. Only an empty flow yields none.
    switch (*flow) {
    case FlowKind::incoming:
        return u"Destination is owned, stock will be added."_s;
    case FlowKind::outgoing:
        return u"Origin is owned, stock will be deducted."_s;
    case FlowKind::transfer:
        return u"Both Origin and Destination are owned, stock will be transferred maintaining recorded quantity."_s;
    case FlowKind::invalid:
        break;
    }
    return u"Neither the Origin or the Destination are owned, the arrangment is invalid. At least one of "
           u"them "
           u"should set to an owned address before procurement."_s;
}

QString FlowFormIndicator::noFlowText() {
    return u"Stock arrangements will be implied from Origin/Destination ownership status."_s;
}

QString FlowFormIndicator::text() const {
    return m_text;
}

void FlowFormIndicator::follow() {
    // An empty message still has a text to show, so msg itself is kept to choose the widget below:
    // an information box for a flow, a plain label for none.
    const std::optional<QString> msg = message(m_flow.value());
    const QString next = msg.value_or(noFlowText());
    // An unchanged text keeps its widget. The check on m_content lets the first call through, when
    // nothing has been built yet.
    if (m_content && next == m_text) {
        return;
    }
    m_text = next;
    // Deleting the old widget also takes it out of the layout, so the new one takes its place. On
    // the first call the pointer is null and nothing happens.
    delete m_content;
    m_content = msg ? static_cast<QWidget*>(new TxtMsg(m_store, *msg))
                    : static_cast<QWidget*>(Txt::label2(m_store, next, 0));
    layout()->addWidget(m_content);
}

MovementForm::MovementForm(Store& store, QWidget* parent)
    : EntityForm<MovementModel>(store, EntityFormOpts{.showCreated = true}, parent) {
    start();
}

BodyPtr MovementForm::body() {
    return std::make_shared<FormBody>([](Store& store) { return new MovementForm(store); });
}

QString MovementForm::alreadySetMsg(const QString& name, bool asOrigin) {
    return name + (asOrigin ? u" has already been set as the Origin."_s
                            : u" has already been set as the Destination."_s);
}

MovementModel MovementForm::current() const {
    const BaseFormState<MovementModel>& form = notifier().state().form;
    // Merged anew on each call, so a caller sees the fields as they are now; the result by itself
    // lacks what was loaded but not changed.
    return form.initial.merge(form.result);
}

QWidget* MovementForm::endField(const BaseFormState<MovementModel>& state, bool origin) {
    // The address and the flow change within one write, so the result is not left with a new
    // address and the old flow.
    const auto set = [this, origin](const std::optional<AddressModel>& address) {
        write([&](MovementModel& r) {
            (origin ? r.addrFrom : r.addrTo) = address;
            // Works on the result, not on the merged movement, so it has to come after the address
            // above is stored.
            MovementExt::updateFlow(r);
        });
    };
    return FldAddress::make(
        store(), key(),
        FldAddressSpec{
            .searchBoxes = origin,
            .pickValidator = [this, origin](const AddressModel& dropped) -> std::optional<QString> {
                // Looks at the opposite end as it is at the moment of the drop. If the Destination
                // has id 7 and address 7 is dropped on the Origin, origin is true, addrTo matches,
                // and the message gets asOrigin false: already set as the Destination.
                const MovementModel movement = current();
                if (sameAddress(origin ? movement.addrTo : movement.addrFrom, dropped)) {
                    return alreadySetMsg(dropped.name.value_or(QString()), !origin);
                }
                return std::nullopt;
            },
        },
        FldOpts<AddressModel>{
            .key = origin ? u"addrFrom"_s : u"addrTo"_s,
            .initial = origin ? state.initial.addrFrom : state.initial.addrTo,
            .label = origin ? u"Origin"_s : u"Destination"_s,
            .onChanged =
                [this, set](const std::optional<AddressModel>& address) {
                    set(address);
                    store().notifier(movementFlowProv(m_flowKey)).set(notifier().state().form.result.flow);
                },
            .onInit = set,
        });
}

QList<QWidget*> MovementForm::buildEntFields(const BaseFormState<MovementModel>& state) {
    // Must come first: the indicator and the items field are handed this key when they are made,
    // and the address callbacks use it to publish.
    m_flowKey = MovementFlowKey{state.initial.flow};
    QList<QWidget*> out;
    out << FldEnt::make<InvoiceModel>(store(), key(),
                                      FldOpts<InvoiceModel>{
                                          .key = u"invoice"_s,
                                          .initial = state.initial.invoice,
                                          .label = EntityKindExt::toLinkLabel(EntityKind::invoice),
                                          .onChanged =
                                              [this](const std::optional<InvoiceModel>& v) {
                                                  write([&](MovementModel& r) { r.invoice = v; });
                                              },
                                      },
                                      FldEntSpec<InvoiceModel>{});

    auto* ends = new QWidget;
    auto* row = new QHBoxLayout(ends);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const auto icon = [this](char16_t code) {
        auto* holder = new QWidget;
        auto* column = new QVBoxLayout(holder);
        // The top margin and the stretch below hold the icon near the top, however tall the
        // address fields grow.
        column->setContentsMargins(0, iconTop, 0, 0);
        column->addWidget(new IconView(store(), Icon(QChar(code))));
        column->addStretch(1);
        return holder;
    };
    // Both address fields have stretch 1 and the icons none, so the fields share the remaining
    // width evenly.
    row->addWidget(endField(state, true), 1);
    row->addSpacing(fieldGap);
    row->addWidget(icon(fromIcon));
    row->addSpacing(iconGap);
    row->addWidget(icon(toIcon));
    row->addSpacing(fieldGap);
    row->addWidget(endField(state, false), 1);
    out << ends;

    out << new FlowFormIndicator(store(), m_flowKey);
    out << Txt::label(
        store(), u"For stock to be tracked and procured, at least one Address needs to be company owned."_s,
        {}, 0);
    out << Txt::label2(
        store(),
        u"To produce new batches, pick an owned Destination address with an optional non-owned Origin."_s, 0);
    out << Txt::label2(
        store(),
        u"New stock levels will be calcuated AFTER procurement is complete, where deduction and "
        u"additions to stock depends on Address ownership."_s,
        0);
    // The items field gets a callback in place of a copy of the movement, so it can ask for the
    // addresses as they are at that time.
    out << FldMovementItems::make(store(), key(),
                                  FldOpts<FldMovementItems::List>{
                                      .required = true,
                                      .key = u"items"_s,
                                      .initial = state.initial.items,
                                      .label = u"Items"_s,
                                      .onChanged =
                                          [this](const std::optional<FldMovementItems::List>& v) {
                                              write([&](MovementModel& r) { r.items = v; });
                                          },
                                  },
                                  m_flowKey, [this] { return current(); });
    return out;
}
