#pragma once

#include "ui/base/buttons/btn_enum.h"
#include "ui/forms/fld.h"

#include <QHBoxLayout>
#include <memory>
#include <vector>

// What an enumeration field offers: its values in order, how each is labelled and drawn, and its help text.
template <typename E>
struct FldEnumSpec final {
    std::vector<E> values{};
    std::function<QString(E)> label{};
    std::function<Icon(E)> icon{};
    // The help text under the row for the selected value; none without it.
    std::function<std::optional<QString>(E)> help{};
    // In place of the options' required mark: whether a value must stay selected.
    std::optional<bool> required{};
};

/*
 * One value of an enumeration: a row of choice buttons (5 apart), the selected one filled. Pressing a value
 * sets it; in a field that is not required, pressing the selected value again clears the field. The help text
 * under the row follows the selected value.
 */
namespace FldEnum {

template <typename E>
Fld<E>* make(Store& store, const FormKeyPtr& key, FldOpts<E> opts, FldEnumSpec<E> spec) {
    const bool required = spec.required.value_or(opts.required);
    typename Fld<E>::ToDesc toDesc{};
    if (spec.help) {
        toDesc = [help = spec.help](const std::optional<E>& value) {
            return value ? help(*value) : std::optional<QString>();
        };
    }
    Store* const s = &store;
    return Fld<E>::noTxt(
        store, key, std::move(opts),
        [s, spec, required](Fld<E>& field) {
            auto* row = new QWidget;
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(5);
            auto buttons = std::make_shared<std::vector<std::pair<E, BtnEnum*>>>();
            Fld<E>* const self = &field;
            for (const E value : spec.values) {
                auto* button = new BtnEnum(*s, field.value() == value, spec.icon(value), spec.label(value),
                                           [self, buttons, value, required] {
                                               std::optional<E> next = value;
                                               if (!required && self->value() == value) {
                                                   next = std::nullopt;
                                               }
                                               self->change(next);
                                               for (const auto& [shown, other] : *buttons) {
                                                   other->setSelected(self->value() == shown);
                                               }
                                           });
                buttons->push_back({value, button});
                layout->addWidget(button);
            }
            layout->addStretch(1);
            return row;
        },
        std::move(toDesc));
}

} // namespace FldEnum
