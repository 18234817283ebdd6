#pragma once

#include "model/enums.h"
#include "state/store.h"

#include <QString>

/*
 * The editor of one document kind's template: opens the template form in the form slot over the company's
 * template file as it is on disk now, titled "Update {Kind} Template"; "Update" writes the edited text
 * through the facade's updateTemplate, and a form whose text was never changed writes nothing. The form's
 * view is the one registered for TemplateModel (viewsProv); the fresh result gets the kind before the form
 * shows.
 */
class TemplateProv final {
public:
    static constexpr char16_t formIcon = 0xF56E;

    TemplateProv(const Scope& scope, DocKind kind)
        : m_scope(&scope)
        , m_kind(kind) {}

    static QString title(DocKind kind);
    void showForm() const;

private:
    const Scope* m_scope;
    DocKind m_kind;
};
