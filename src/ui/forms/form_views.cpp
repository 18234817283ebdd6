/*
 * Connects the form body to the widget it makes and gives the record types their form factories.
 */
#include "ui/forms/form_views.h"

#include "state/view_factories.h"
#include "ui/forms/base_form.h"
#include "ui/forms/company_form.h"
#include "ui/forms/ent_forms/ent_forms.h"
#include "ui/forms/template/template_form.h"
#include "ui/modal/body_views.h"

namespace FormViews {

void registerViews(Store& store, BodyViews& views) {
    views.add<FormBody>([](Store& s, const std::shared_ptr<const FormBody>& body) { return body->make(s); });
    // Set as a function, so the add options and the body are built when it is called, not at
    // registration.
    store.notifier(viewsProv<CompanyModel>).set({.form = [] {
        return CompanyForm::body(CompanyFormOpts::add());
    }});
    EntForms::registerForms(store);
    TemplateForm::registerViews(store, views);
}

} // namespace FormViews
