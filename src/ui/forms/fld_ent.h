#pragma once

#include "model/address_model.h"
#include "model/vendor_model.h"
#include "state/any_record.h"
#include "state/drop_modal.h"
#include "ui/forms/fld.h"
#include "ui/forms/fld_str.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class BtnBase;

// How a reference field over records of type T behaves, besides its options.
template <EntityRecord T>
struct FldEntSpec final {
    // The pick button is an icon button ("Pick from dashboard") instead of "Pick {Kind}".
    bool compact = false;
    // Takes the starting value once when the field is shown, even with skipInit. Without it the options'
    // onInit does, else their onChanged.
    typename FldOpts<T>::OnChanged onInit{};
    // The hint under a linked record's chip.
    std::function<std::optional<QString>(const T&)> chipText{};
    // What may be dropped.
    EntityKind kind = T::entityKind;
    // The dropped record as the value to store; a fresh record merged with the dropped one when none.
    std::function<T(const AnyRecord&)> convert{};
    // The value left when the linked record is removed, made from the current one; the field marks it
    // unlinked. A fresh record when none.
    std::function<T(const std::optional<T>&)> toEmpty{};
    // A message refusing a dropped record.
    DropModalNotifier::Validator<T> pickValidator{};
    // A control right of the chip of a linked record; null for none.
    std::function<QWidget*(const T&)> extra{};
    // The chip's icon; the kind's when none.
    std::function<Icon(const T&)> toIcon{};
    // The starting value is not reported.
    bool skipInit = false;
    // A free-text control left of the pick button while nothing is linked; it writes into the value.
    std::function<QWidget*(Fld<T>& field)> editor{};
};

namespace fld_ent_detail {

/*
 * The control of a reference field: the chip of the linked record or the pick row, replaced whole when the
 * value is linked or unlinked. When the replaced content had the keyboard focus, the new one takes it. It
 * holds the drop dialog its pick button showed, which closes with it.
 */
class EntSlot final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EntSlot)

public:
    explicit EntSlot(QWidget* parent = nullptr);

    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    void holdPicker(DropHold picker) { m_picker = std::move(picker); }

private:
    QWidget* m_content = nullptr;
    DropHold m_picker;
};

// "Pick from dashboard" as an icon button when compact, else the primary "Pick {Kind}"; the kind's icon.
BtnBase* pickButton(Store& store, EntityKind kind, bool compact, std::function<void()> pick);
// The linked record as a removable, compact framed card with its hint, and the extra control beside it.
QWidget* chip(Store& store, const AnyRecord& record, std::optional<Icon> icon, std::optional<QString> hint,
              std::function<void()> remove, QWidget* extra);
// The editor (when there is one) and the pick button, 10 apart and top-aligned.
QWidget* pickRow(QWidget* editor, BtnBase* pick);
// Names the editor's text box for assistive technology.
void nameEditor(Fld<QString>* editor, const QString& name);

} // namespace fld_ent_detail

/*
 * A field whose value is another record. A linked value (one with an id other than 0) shows as a removable
 * chip; removing it sets the unlinked marker (toEmpty with id 0 and the kind `entity`, never nothing). An
 * unlinked value shows the pick button, after the free-text editor when there is one: picking opens the drop
 * dialog ("Drop a {Kind} here") for one record of the kind, and the record taken becomes the value. Both
 * report through opts.onChanged. The starting value is reported once when the field is built, so a form
 * keeps a reference the user never touches (see FldEntSpec::onInit and skipInit). A disabled field shows
 * its value with nothing to press or type.
 */
namespace FldEnt {

inline constexpr int spacing = 10;

QString pickTooltip();
// "Pick {Kind}".
QString pickLabel(EntityKind kind);

template <EntityRecord T>
bool isLinked(const std::optional<T>& value) {
    return value && value->id && *value->id != 0;
}

// A fresh record merged with the dropped one.
template <EntityRecord T>
T fresh(const AnyRecord& record) {
    const T* dropped = record.get<T>();
    return dropped ? T().merge(*dropped) : T();
}

// A free-text editor over one text slot of the value (an address's info, a vendor's name), short or long
// text: it starts from the value's text and writes every edit into the value, which the field reports.
template <EntityRecord T>
std::function<QWidget*(Fld<T>&)> textEditor(Store& store, const FormKeyPtr& key,
                                            std::function<std::optional<QString>(const T&)> get,
                                            std::function<void(T&, const QString&)> set, bool longText) {
    return [&store, key, get = std::move(get), set = std::move(set), longText](Fld<T>& field) -> QWidget* {
        Fld<T>* const self = &field;
        FldOpts<QString> opts{
            .initial = field.value() ? get(*field.value()) : std::nullopt,
            .validator = longText ? StringValidators::optionalLong : StringValidators::optionalShort,
            .onChanged =
                [self, set](const std::optional<QString>& text) {
                    T value = self->value().value_or(T());
                    set(value, text.value_or(QString()));
                    self->change(std::move(value));
                },
        };
        Fld<QString>* editor = longText ? FldStr::longTxt(store, key, std::move(opts))
                                        : FldStr::shortTxt(store, key, std::move(opts));
        fld_ent_detail::nameEditor(editor,
                                   field.opts().label.value_or(EntityKindExt::toDisplayName(T::entityKind)));
        return editor;
    };
}

namespace detail {

// Shows the field's value in the slot: the chip when linked, else the pick row.
template <EntityRecord T>
void fill(Store& store, Fld<T>& field, fld_ent_detail::EntSlot& slot,
          const std::shared_ptr<const FldEntSpec<T>>& spec) {
    Store* const s = &store;
    Fld<T>* const self = &field;
    const QPointer<fld_ent_detail::EntSlot> where(&slot);
    // A new value from the chip or the drop dialog, which closes with the slot.
    const auto take = [s, self, where, spec](const T& value) {
        if (!where) {
            return;
        }
        self->change(value);
        // What the form did with the change may have closed it.
        if (where) {
            fill(*s, *self, *where, spec);
        }
    };
    if (isLinked(field.value())) {
        const T& value = *field.value();
        slot.setContent(fld_ent_detail::chip(
            store, AnyRecord(value), spec->toIcon ? std::optional<Icon>(spec->toIcon(value)) : std::nullopt,
            spec->chipText ? spec->chipText(value) : std::nullopt,
            [self, spec, take] {
                T empty = spec->toEmpty ? spec->toEmpty(self->value()) : T();
                empty.markUnlinked();
                take(empty);
            },
            spec->extra ? spec->extra(value) : nullptr));
    } else {
        BtnBase* pick = fld_ent_detail::pickButton(store, spec->kind, spec->compact, [s, spec, take, where] {
            if (where) {
                where->holdPicker(s->notifier(dropModalProv)
                                      .showSingle<T>(spec->convert, spec->kind, take, spec->pickValidator));
            }
        });
        slot.setContent(fld_ent_detail::pickRow(spec->editor ? spec->editor(field) : nullptr, pick));
    }
    slot.content()->setEnabled(field.opts().enabled);
}

// Who takes the starting value: the field's own onInit, else (unless skipped) the options' onInit or
// onChanged.
template <EntityRecord T>
typename FldOpts<T>::OnChanged initReport(const FldOpts<T>& opts, const FldEntSpec<T>& spec) {
    if (spec.onInit) {
        return spec.onInit;
    }
    if (spec.skipInit) {
        return {};
    }
    return opts.onInit ? opts.onInit : opts.onChanged;
}

} // namespace detail

template <EntityRecord T>
Fld<T>* make(Store& store, const FormKeyPtr& key, FldOpts<T> opts, FldEntSpec<T> spec) {
    opts.onInit = detail::initReport(opts, spec);
    if (!spec.convert) {
        spec.convert = fresh<T>;
    }
    auto shared = std::make_shared<const FldEntSpec<T>>(std::move(spec));
    Store* const s = &store;
    return Fld<T>::noTxt(store, key, std::move(opts), [s, shared](Fld<T>& field) {
        auto* slot = new fld_ent_detail::EntSlot;
        detail::fill(*s, field, *slot, shared);
        return slot;
    });
}

} // namespace FldEnt

/*
 * An address reference: compact; while unlinked, the address typed as long text (its info). The chip shows
 * the address's icon and its info as hint; with searchBoxes, a linked address of the company's own has the
 * button "Search boxes in this address", which filters the box module to the boxes stored there.
 */
struct FldAddressSpec final {
    bool searchBoxes = false;
    DropModalNotifier::Validator<AddressModel> pickValidator{};
};

namespace FldAddress {
QString searchBoxesTooltip();
Fld<AddressModel>* make(Store& store, const FormKeyPtr& key, FldAddressSpec spec, FldOpts<AddressModel> opts);
} // namespace FldAddress

// A contact reference: compact; while unlinked, the contact typed as long text (its info), shown as the
// chip's hint once linked.
namespace FldPerson {
Fld<PersonModel>* make(Store& store, const FormKeyPtr& key, FldOpts<PersonModel> opts);
} // namespace FldPerson

// A vendor reference; with hasName, the vendor's name may be typed while no vendor is linked.
struct FldVendorSpec final {
    bool hasName = false;
    bool compact = false;
    bool skipInit = false;
};

namespace FldVendor {
Fld<VendorModel>* make(Store& store, const FormKeyPtr& key, FldVendorSpec spec, FldOpts<VendorModel> opts);
} // namespace FldVendor
