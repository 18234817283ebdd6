/*
 * Assembles form fields out of simpler ones and hands the caller one value for each change in a
 * part. The relation widget keeps a working copy of the starting record, drops or replaces its
 * vendor field when the kind changes, and takes the kind it reports from the kind field itself.
 * The inventory row lets its three fields write into one shared record, which goes out whole after
 * every edit. The two box fields add a button that sets the text silently and then calls change(),
 * so a press validates and notifies as typing does.
 */
#include "ui/forms/fld_composite.h"

#include "model/double_ext.h"
#include "model/fmt.h"
#include "ui/base/buttons/btn_icon.h"
#include "ui/base/row_exp.h"
#include "ui/forms/fld_ent.h"
#include "ui/forms/fld_enum.h"
#include "ui/forms/fld_num.h"
#include "ui/forms/fld_str.h"

#include <QDateTime>
#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A text-backed field's box, expanded, and the button that fills it, 10 apart.
QWidget* boxWithButton(fld_detail::TextBox* box, BtnBase* button) {
    // The row starts without a parent. Adding the box and the button to its layout makes the row
    // their parent, so they are destroyed with it, and the stretch factors of 1 and 0 give the
    // spare width to the box.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(box, 1);
    layout->addWidget(button, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

// m_start is read from m_opts because the parameter has been moved from by then, which relies on
// m_opts being declared before m_start. The vendor field is first built by calling followKind()
// directly; going through choose() would replace the starting vendor with an unlinked one.
FldRelation::FldRelation(Store& store, const FormKeyPtr& key, FldOpts<RelationModel> opts, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_key(key)
    , m_opts(std::move(opts))
    , m_start(m_opts.initial.value_or(RelationModel()))
    , m_row(new QHBoxLayout(this)) {
    if (!m_opts.key.isEmpty()) {
        setObjectName(m_opts.key);
    }
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(spacing);
    // Fld::change() stores the new value before it calls onChanged, so m_kind->value() already
    // gives the new kind when choose() leads to report() and followKind().
    m_kind = FldEnum::make(
        store, key,
        FldOpts<RelationKind>{
            .required = true,
            .key = u"relationKind"_s,
            .horizontal = m_opts.horizontal,
            .initial = m_start.kind,
            .label = u"Relation"_s,
            .desc = m_opts.desc,
            .smallLabel = m_opts.smallLabel,
            .labelColor = m_opts.labelColor,
            .validator = GenericValidators::required<RelationKind>,
            .onChanged = [this](const std::optional<RelationKind>& kind) { choose(kind); },
        },
        FldEnumSpec<RelationKind>{
            .values = {RelationKind::own, RelationKind::other},
            .label = RelationKindExt::toLabel,
            .icon = [](RelationKind kind) { return Icon(kind == RelationKind::own ? ownIcon : otherIcon); },
        });
    // The kind field has to be in the layout before followKind() runs, since that sets its stretch
    // factor again to suit the kind.
    m_row->addWidget(m_kind, 1, Qt::AlignTop);
    followKind();
}

// m_start.kind is the last kind handled, which is how a repeated press is recognised. Going from
// own to other stores other, reports it with a vendor of id 0 and then builds the vendor field;
// pressing other again returns at the first test.
void FldRelation::choose(const std::optional<RelationKind>& kind) {
    if (kind == m_start.kind) {
        // The selected kind pressed again: the linked vendor stays.
        return;
    }
    m_start.kind = kind;
    VendorModel unlinked;
    unlinked.id = 0;
    // Must be set before followKind(), which gives this vendor to the new field as its initial
    // value. Otherwise going to own and back to other would show the starting vendor again,
    // although an unlinked one had been reported.
    m_start.vendor = unlinked;
    report(unlinked);
    followKind();
}

void FldRelation::followKind() {
    if (Fld<VendorModel>* old = m_vendor) {
        // Deletion waits for the event loop, so the old field is taken out of the layout and
        // hidden at once. The pointer is cleared by hand because a QPointer becomes null only when
        // its object is really destroyed, and vendorField() has to be null as soon as the kind is
        // own.
        m_row->removeWidget(old);
        old->hide();
        old->deleteLater();
        m_vendor = nullptr;
    }
    const bool other = m_kind->value() == RelationKind::other;
    // Alone, the kind field fills the row. Beside a vendor field its factor of 0 leaves the spare
    // width to that field, which is added with 1.
    m_row->setStretchFactor(m_kind, other ? 0 : 1);
    if (!other) {
        return;
    }
    // A vendor picked here is reported but not kept in m_start. The next field is built only after
    // choose() has overwritten m_start.vendor, so the pick is not needed there.
    m_vendor =
        FldVendor::make(m_store, m_key, FldVendorSpec{.skipInit = true},
                        FldOpts<VendorModel>{
                            .key = u"relationVendor"_s,
                            .initial = m_start.vendor,
                            .label = EntityKindExt::toLinkLabel(EntityKind::vendor),
                            .onChanged = [this](const std::optional<VendorModel>& vendor) { report(vendor); },
                        });
    m_row->addWidget(m_vendor, 1, Qt::AlignTop);
}

void FldRelation::report(const std::optional<VendorModel>& vendor) {
    if (!m_opts.onChanged) {
        return;
    }
    RelationModel relation;
    relation.kind = m_kind->value();
    relation.vendor = vendor;
    m_opts.onChanged(relation);
}

namespace FldInventory {

QWidget* make(Store& store, const FormKeyPtr& key, FldOpts<InventoryModel> opts) {
    const InventoryModel start = opts.initial.value_or(InventoryModel());
    // What is reported: no quantity, which the writer then leaves as it is.
    auto current = std::make_shared<InventoryModel>();
    current->id = start.id;
    current->mu = start.mu;
    current->warnQty = start.warnQty;
    current->price = start.price;
    // The fields' callbacks hold copies of this lambda, and all copies point to the same record,
    // so earlier edits are kept. Starting from a level of 5 and a price of 300, changing the level
    // to 8 reports 8 and 300; emptying the price then reports 8 and 0.
    const auto report = [current,
                         onChanged = opts.onChanged](const std::function<void(InventoryModel&)>& set) {
        set(*current);
        if (onChanged) {
            onChanged(*current);
        }
    };
    auto* row = new RowExp({
        FldStr::units(store, key,
                      FldOpts<QString>{
                          .key = u"mu"_s,
                          .initial = start.mu,
                          .label = u"Measurement Units"_s,
                          .validator = StringValidators::optionalUnits,
                          .onChanged =
                              [report](const std::optional<QString>& mu) {
                                  // Capturing mu by reference works because report runs the inner
                                  // lambda before it returns. Fld::change() calls onChanged
                                  // whatever the validator answered, so a value that fails its
                                  // check is written and reported as well.
                                  report([&](InventoryModel& r) { r.mu = mu.value_or(QString()); });
                              },
                      }),
        FldDbl::make(store, key,
                     FldOpts<double>{
                         .key = u"warnQty"_s,
                         .initial = start.warnQty,
                         .label = u"Warning Stock Level"_s,
                         .validator = DoubleValidators::optionalMoreThanZero,
                         .onChanged =
                             [report](const std::optional<double>& warn) {
                                 report([&](InventoryModel& r) { r.warnQty = warn.value_or(0.0); });
                             },
                     }),
        FldMny::make(store, key,
                     FldOpts<qint64>{
                         .key = u"price"_s,
                         .initial = start.price,
                         .label = u"Unit Price"_s,
                         .validator = MoneyValidators::optionalNotNegative,
                         .onChanged =
                             [report](const std::optional<qint64>& price) {
                                 report([&](InventoryModel& r) { r.price = price.value_or(0); });
                             },
                     }),
    });
    if (!opts.key.isEmpty()) {
        row->setObjectName(opts.key);
    }
    return row;
}

} // namespace FldInventory

namespace FldBoxNo {

QString generateTooltip() {
    return u"Generate box number"_s;
}

Fld<QString>* make(Store& store, const FormKeyPtr& key, FldOpts<QString> opts) {
    Store* const s = &store;
    return Fld<QString>::txt(store, key, std::move(opts), TxtSpec{.maxLength = FldStr::shortLength}, {},
                             [s](Fld<QString>& field, fld_detail::TextBox* box) -> QWidget* {
                                 Fld<QString>* const self = &field;
                                 const auto generate = [self, box] {
                                     // The time is read at the press, not when the form is built,
                                     // so a later press gives a number for its own moment.
                                     const QString number = Fmt::boxNo(QDateTime::currentDateTime());
                                     // setText() does not count as an edit, so the field would
                                     // keep its old value without the change() that follows.
                                     box->setText(number);
                                     self->change(number);
                                 };
                                 return boxWithButton(
                                     box, BtnIcon::prim(*s, Icon(generateIcon), generate, generateTooltip()));
                             });
}

} // namespace FldBoxNo

namespace FldBoxQty {

QString wholeTooltip() {
    return u"Whole box (set to full quantity)"_s;
}

Fld<double>* make(Store& store, const FormKeyPtr& key, std::optional<double> fullQty, FldOpts<double> opts) {
    Fld<double>::Wrap wrap;
    // This tests whether a quantity is known, not its size: a full quantity of 0 still gets the
    // button. The number is copied into the button's handler and stays the same for the life of
    // the field.
    if (fullQty) {
        Store* const s = &store;
        const double full = *fullQty;
        wrap = [s, full](Fld<double>& field, fld_detail::TextBox* box) -> QWidget* {
            Fld<double>* const self = &field;
            const auto whole = [self, box, full] {
                box->setText(DoubleExt::toStringTrimmed(full));
                // The field takes the number itself rather than parsing the trimmed text back, so
                // its value does not depend on how many decimals are printed.
                self->change(full);
            };
            return boxWithButton(box, BtnIcon::prim(*s, Icon(wholeIcon), whole, wholeTooltip()));
        };
    }
    return FldDbl::make(store, key, opts.copyWith(true, std::nullopt), false, wrap);
}

} // namespace FldBoxQty
