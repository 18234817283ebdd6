#pragma once

#include "model/enums.h"

#include <QString>
#include <optional>

// Whether a form creates a record or edits a stored one.
enum class FormKind { add, update };

template <>
struct EnumInfo<FormKind> {
    static constexpr const char* name = "FormKind";
    static constexpr auto values = std::to_array<FormKind>({FormKind::add, FormKind::update});
    static const std::array<const char*, values.size()> names;
};

namespace FormKindExt {
// The submit button's label: "Create", "Update", or "Submit" for a form not yet initialised.
QString submitLabel(std::optional<FormKind> kind);
} // namespace FormKindExt
