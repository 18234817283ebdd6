#pragma once

#include "model/validators.h"
#include "ui/theme_ref.h"

#include <QString>
#include <functional>
#include <optional>

// The options of one field. The value type T is what the field edits (a text, a number, a record).
template <typename T>
struct FldOpts final {
    using OnChanged = std::function<void(const std::optional<T>&)>;
    using Parse = std::function<std::optional<T>(const QString&)>;

    // A cell of a list row: validated when it loses the focus, and following its row's record.
    bool isItem = false;
    bool required = false;
    // The object name of the field's view.
    QString key{};
    bool horizontal = false;
    std::optional<T> initial{};
    std::optional<QString> label{};
    std::optional<QString> desc{};
    bool smallLabel = false;
    ColorFn labelColor{};
    bool enabled = true;
    Validator<T> validator{};
    // Every change of the value; forms write it into their result.
    OnChanged onChanged{};
    // Called once with the starting value when the field is first shown, in place of onChanged (reference
    // fields, so that a form keeps the starting reference without the effects of a user change).
    OnChanged onInit{};
    // From the control's text to the value (numeric fields).
    Parse parse{};
    // Inside a list field.
    bool isNested = false;

    // Changes only isItem, isNested and parse.
    FldOpts copyWith(std::optional<bool> item, std::optional<bool> nested, Parse newParse = {}) const {
        FldOpts out = *this;
        if (item) {
            out.isItem = *item;
        }
        if (nested) {
            out.isNested = *nested;
        }
        if (newParse) {
            out.parse = std::move(newParse);
        }
        return out;
    }
};
