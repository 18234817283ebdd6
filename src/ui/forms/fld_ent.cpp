/*
 * Supplies the widgets from which reference fields are built, and the address, person and vendor
 * fields made of them. Each of these three make functions fills an FldEntSpec and hands it to the
 * template FldEnt::make, whose fill puts a chip or a pick row into an EntSlot. Removing the chip
 * or picking a record changes the field's value and runs fill again, which swaps the slot's
 * content. The callbacks run long after make has returned, so the store they point to must outlive
 * the field.
 */
#include "ui/forms/fld_ent.h"

#include "state/req_noti.h"
#include "ui/base/buttons/btn_icon.h"
#include "ui/base/buttons/btn_remove.h"
#include "ui/base/buttons/btn_std.h"
#include "ui/base/discard.h"
#include "ui/dnd/module_drag_feedback.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// stretched is the index of the child that takes the spare width. With -1 no child grows and a
// trailing stretch keeps them at the left, as for a lone pick button.
QWidget* entRow(const QList<QWidget*>& children, int stretched) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(FldEnt::spacing);
    for (int i = 0; i < children.size(); ++i) {
        layout->addWidget(children.at(i), i == stretched ? 1 : 0, Qt::AlignTop);
    }
    if (stretched < 0) {
        layout->addStretch(1);
    }
    return row;
}

} // namespace

namespace fld_ent_detail {

EntSlot::EntSlot(QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

// The new content is stored and laid out before the old one is discarded, because discardFor needs
// its replacement in place. On the first call there is no old content and nothing to discard.
void EntSlot::setContent(QWidget* content) {
    QWidget* old = m_content;
    m_content = content;
    layout()->addWidget(content);
    if (old) {
        // Out of the tree at once; deleted later, since this may run inside a press on one of its buttons.
        discardFor(old, content);
    }
}

BtnBase* pickButton(Store& store, EntityKind kind, bool compact, std::function<void()> pick) {
    const Icon icon = EntityKindExt::toIcon(kind);
    // The icon button shows no text, so the tooltip has to say what it does.
    if (compact) {
        return BtnIcon::prim(store, icon, std::move(pick), FldEnt::pickTooltip());
    }
    return BtnStd::prim(store, icon, FldEnt::pickLabel(kind), std::move(pick));
}

QWidget* chip(Store& store, const AnyRecord& record, std::optional<Icon> icon, std::optional<QString> hint,
              std::function<void()> remove, QWidget* extra) {
    auto* card = new ModuleDragFeedback(
        store, record, icon, DragFeedbackOpts{.compact = true, .plain = false, .hint = std::move(hint)});
    auto* removable = new BtnRemovable(store, card, std::move(remove));
    // Names the record, so several chips in a form can be told apart: a record called Depot gives
    // "Remove Depot".
    removable->removeButton()->setAccessibleLabel(u"Remove "_s + record.name());
    if (!extra) {
        return removable;
    }
    // Index 0 lets the chip take the spare width while the extra control keeps its own.
    return entRow({removable, extra}, 0);
}

QWidget* pickRow(QWidget* editor, BtnBase* pick) {
    if (!editor) {
        return entRow({pick}, -1);
    }
    return entRow({editor, pick}, 0);
}

void nameEditor(Fld<QString>* editor, const QString& name) {
    editor->textBox()->editor()->setAccessibleName(name);
}

} // namespace fld_ent_detail

namespace FldEnt {

QString pickTooltip() {
    return u"Pick from dashboard"_s;
}

QString pickLabel(EntityKind kind) {
    return u"Pick "_s + EntityKindExt::toDisplayName(kind);
}

} // namespace FldEnt

namespace {

// The info slot of an address or a person: its chip's hint and its free text.
template <typename T>
std::optional<QString> infoOf(const T& record) {
    return record.info;
}

template <typename T>
void setInfo(T& record, const QString& text) {
    record.info = text;
}

// A fresh record with an empty info: the unlinked address or person.
template <typename T>
T emptyInfo(const std::optional<T>&) {
    // The current value is ignored, so no text of the removed record carries over. The field marks
    // the result as unlinked afterwards.
    T out;
    out.info = QString();
    return out;
}

} // namespace

namespace FldAddress {

QString searchBoxesTooltip() {
    return u"Search boxes in this address"_s;
}

Fld<AddressModel>* make(Store& store, const FormKeyPtr& key, FldAddressSpec spec,
                        FldOpts<AddressModel> opts) {
    // A pointer is captured rather than the reference parameter, as the callbacks below are called
    // after this function has ended.
    Store* const s = &store;
    std::function<QWidget*(const AddressModel&)> extra;
    if (spec.searchBoxes) {
        extra = [s](const AddressModel& address) -> QWidget* {
            // An address that is not owned gets no button; chip then returns the removable card
            // without a row around it.
            if (!AddressNullExt::isOwned(address)) {
                return nullptr;
            }
            return BtnIcon::prim(
                *s, EntityKindExt::toIcon(EntityKind::box),
                [s, address] {
                    // The link may come back empty, and then the press does nothing. The address
                    // is a copy made when the chip was built; a new value builds a new chip.
                    const std::optional<LinkItem> link =
                        LinkItem::ent(EntityKind::box, address, EntityKindExt::toIcon(EntityKind::address));
                    if (link) {
                        s->notifier(reqProv(EntityKind::box)).addLink(*link);
                    }
                },
                searchBoxesTooltip());
        };
    }
    FldEntSpec<AddressModel> ent{
        .compact = true,
        .onInit = opts.onInit,
        .chipText = infoOf<AddressModel>,
        .toEmpty = emptyInfo<AddressModel>,
        .pickValidator = std::move(spec.pickValidator),
        .extra = std::move(extra),
        .toIcon = AddressExt::toIcon,
        .editor =
            FldEnt::textEditor<AddressModel>(store, key, infoOf<AddressModel>, setInfo<AddressModel>, true),
    };
    return FldEnt::make(store, key, std::move(opts), std::move(ent));
}

} // namespace FldAddress

namespace FldPerson {

Fld<PersonModel>* make(Store& store, const FormKeyPtr& key, FldOpts<PersonModel> opts) {
    // With no onInit here, the starting value goes to the one in the options, else to onChanged.
    // With no toIcon, chip receives no icon.
    FldEntSpec<PersonModel> ent{
        .compact = true,
        .chipText = infoOf<PersonModel>,
        .toEmpty = emptyInfo<PersonModel>,
        .editor =
            FldEnt::textEditor<PersonModel>(store, key, infoOf<PersonModel>, setInfo<PersonModel>, true),
    };
    return FldEnt::make(store, key, std::move(opts), std::move(ent));
}

} // namespace FldPerson

namespace FldVendor {

// Since no onInit is set here, skipInit means that the starting value is not reported at all.
Fld<VendorModel>* make(Store& store, const FormKeyPtr& key, FldVendorSpec spec, FldOpts<VendorModel> opts) {
    FldEntSpec<VendorModel> ent{
        .compact = spec.compact,
        .toEmpty = [](const std::optional<VendorModel>&) { return VendorModel(); },
        .skipInit = spec.skipInit,
    };
    // Without an editor, pickRow shows the pick button alone. With one, each edit copies the
    // current vendor, or a fresh one, sets its name and reports the result through the field.
    if (spec.hasName) {
        ent.editor = FldEnt::textEditor<VendorModel>(
            store, key, [](const VendorModel& vendor) { return vendor.name; },
            [](VendorModel& vendor, const QString& name) { vendor.name = name; }, false);
    }
    return FldEnt::make(store, key, std::move(opts), std::move(ent));
}

} // namespace FldVendor
