/*
 * Maps the class of a panel body to the factory that builds its view. The constructor registers
 * the message and confirmation bodies; has() and make() then look up a body by its runtime class.
 */
#include "ui/modal/body_views.h"

#include "core/logger.h"
#include "ui/base/fit_scroll.h"
#include "ui/base/txt.h"
#include "ui/modal/confirmation_alert.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Between the message, the path and the secondary line.
constexpr int pathGap = 5;
} // namespace

BodyViews::BodyViews() {
    add<MsgBody>([](Store& store, const std::shared_ptr<const MsgBody>& body) -> QWidget* {
        // A message alone needs no column, so its text goes straight into the scroll area.
        if (!body->path && !body->detail) {
            return new FitScroll(Txt::std(store, body->message));
        }
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(pathGap);
        column->addWidget(Txt::std(store, body->message));
        if (body->path) {
            Txt* path = Txt::code(store, *body->path, {.maxLines = 0, .sel = true});
            path->setAccessibleName(body->message);
            column->addWidget(path);
        }
        if (body->detail) {
            column->addWidget(new Txt(store, TxtRole::hint, *body->detail, {.maxLines = 0}));
        }
        return new FitScroll(content);
    });
    add<ConfirmBody>([](Store& store, std::shared_ptr<const ConfirmBody> body) {
        return new ConfirmationAlert(store, std::move(body));
    });
}

bool BodyViews::has(const ModalBody& body) const {
    // The key is the exact runtime class: a body derived from a registered class is not found
    // under its base.
    return m_factories.contains(std::type_index(typeid(body)));
}

QWidget* BodyViews::make(Store& store, const BodyPtr& body) const {
    // A null body yields no view and no log entry, unlike an unregistered class, which is logged
    // below.
    if (!body) {
        return nullptr;
    }
    const auto& held = *body;
    const auto it = m_factories.find(std::type_index(typeid(held)));
    if (it == m_factories.end()) {
        logger().error(u"no view registered for the panel body "_s +
                       QString::fromLatin1(typeid(held).name()));
        return nullptr;
    }
    return it->second(store, body);
}
