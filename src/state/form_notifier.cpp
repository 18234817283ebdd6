/*
 * Holds the parts of the form engine that need no record type: the guard against a second form,
 * its log lines, and the lookup from a kind to its form cell.
 */
#include "state/form_notifier.h"

#include "state/kind_dispatch.h"

using namespace Qt::StringLiterals;

namespace FormEngine {

namespace {
constexpr char16_t openFormIcon = 0xF573;
} // namespace

bool refuseWhileShown(Scope& scope) {
    const ModalState form = scope.read(modalProv(ModalKind::form));
    if (form.status == ModalStatus::closed) {
        return false;
    }
    scope.notifier(modalProv(ModalKind::alert))
        .showMsg(u"Open form title: \""_s + form.title + u".\""_s, u"Please complete the open form first."_s,
                 Icon(openFormIcon));
    return true;
}

void logInvalid(const QStringList& messages) {
    logger().info(u"form is invalid with errors:\n ["_s + messages.join(u", "_s) + u"]"_s);
}

void logUninitialised() {
    logger().error(u"Form provider state has not been initialized."_s);
}

} // namespace FormEngine

Res<FormOps*> toFormProv(const Scope& scope, EntityKind kind) {
    // Stays null when `visitKind` does not call the lambda, which becomes the error below;
    // otherwise it points at the scope's own notifier, which the caller does not own.
    FormOps* out = nullptr;
    visitKind(kind, [&]<typename T>(std::type_identity<T>) { out = &scope.notifier(formProv<T>); });
    if (!out) {
        return resErr(u"toFormProv()"_s, u"toFormProv() for "_s + enumText(kind));
    }
    return resOk(out);
}
