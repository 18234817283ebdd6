/*
 * Looks up the registered template view first, then gives the form notifier callbacks that load,
 * save and stamp the template, so nothing is fetched here directly.
 */
#include "state/template_acts.h"

#include "state/api_noti.h"
#include "state/form_notifier.h"
#include "state/ent_acts.h"
#include "state/view_factories.h"

QString TemplateProv::title(DocKind kind) {
    return QStringLiteral("Update ") + DocKindExt::toName(kind).value().value_or(QString()) +
           QStringLiteral(" Template");
}

void TemplateProv::showForm() const {
    const KindViews<TemplateModel> views = m_scope->read(viewsProv<TemplateModel>);
    if (!views.form) {
        ActsText::logNoView(EntityKind::entity, "template form");
        return;
    }
    Api& api = apiOf(*m_scope);
    // Copied so that the callbacks capture the kind and the facade rather than this object, and
    // can run after it is gone.
    const DocKind kind = m_kind;
    m_scope->notifier(tmplFormProv)
        .showForm(
            views.form(), Icon(formIcon), [&api, kind] { return api.getTemplate(kind); }, FormKind::update,
            [&api](const TemplateModel& result) { return api.updateTemplate(result); }, {}, title(kind),
            [kind](TemplateModel& result) { result.kind = kind; });
}
