/*
 * Gives FormKind its texts: the enum names, in the order of `values`, and the submit button's
 * label.
 */
#include "state/form_kind.h"

using namespace Qt::StringLiterals;

const std::array<const char*, 2> EnumInfo<FormKind>::names = {"add", "update"};

namespace FormKindExt {

QString submitLabel(std::optional<FormKind> kind) {
    if (!kind) {
        return u"Submit"_s;
    }
    return *kind == FormKind::add ? u"Create"_s : u"Update"_s;
}

} // namespace FormKindExt
