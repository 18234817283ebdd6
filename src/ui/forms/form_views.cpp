#include "ui/forms/form_views.h"

#include "state/view_factories.h"
#include "ui/forms/base_form.h"
#include "ui/forms/company_form.h"
#include "ui/modal/body_views.h"

namespace FormViews {

void registerViews(BodyViews& views) {
    views.add<FormBody>(
        [](Store& store, const std::shared_ptr<const FormBody>& body) { return body->make(store); });
}

} // namespace FormViews
