#pragma once

#include "ui/base/buttons/btn_enum.h"
#include "ui/forms/fld.h"

#include <QHBoxLayout>
#include <QList>
#include <functional>
#include <optional>
#include <vector>

// How an enumeration field shows its values.
template <typename T>
struct FldEnumSpec final {
    // The choices, in the order shown.
    std::vector<T> values;
    std::function<QString(T)> label;
    std::function<Icon(T)> icon;
    // The help text under the row for the selected value; the options' own when none.
    typename Fld<T>::ToDesc toDesc{};
    // Overrides the options' `required`: a required field's selected value cannot be pressed away.
    std::optional<bool> required{};
};

/*
 * The field of one value of an enumeration: a row, 5 apart, of one choice button per value showing its label
 * and icon, the current value's marked. Pressing a value sets it; pressing the selected value again clears
 * the field unless it is required.
 */
namespace FldEnum {

inline constexpr int spacing = 5;

template <typename T>
Fld<T>* make(Store& store, const FormKeyPtr& key, FldOpts<T> opts, FldEnumSpec<T> spec) {
    const bool required = spec.required.value_or(opts.required);
    typename Fld<T>::ToDesc toDesc = spec.toDesc;
    return Fld<T>::noTxt(
        store, key, std::move(opts),
        [&store, required, spec = std::move(spec)](Fld<T>& field) {
            auto* row = new QWidget;
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(spacing);
            auto buttons = std::make_shared<QList<std::pair<T, BtnEnum*>>>();
            Fld<T>* const self = &field;
            for (const T value : spec.values) {
                auto* button =
                    new BtnEnum(store, field.value() == value, spec.icon(value), spec.label(value),
                                [self, buttons, value, required] {
                                    const bool again = self->value() == value;
                                    self->change(again && !required ? std::nullopt : std::optional<T>(value));
                                    for (const auto& [shown, btn] : *buttons) {
                                        btn->setSelected(self->value() == shown);
                                    }
                                });
                buttons->append({value, button});
                layout->addWidget(button);
            }
            layout->addStretch(1);
            return row;
        },
        std::move(toDesc));
}

} // namespace FldEnum
