/*
 * Edits the source text of a document template and offers helpers around it. Typing goes from the
 * code box through onChanged into the form's result, while the loaded record stays in `initial`,
 * from which the helpers take the document kind. The inputs list and the preview are bodies shown
 * in the info slot, which registerViews ties to their widgets. Restoring goes through a
 * confirmation in the alert slot and then feeds the default text back along the same path as
 * typing.
 */
#include "ui/forms/template/template_form.h"

#include "docs/doc_map.h"
#include "model/display_ext.h"
#include "state/api_noti.h"
#include "state/view_factories.h"
#include "ui/base/base_cont.h"
#include "ui/base/buttons/btn_std.h"
#include "ui/base/fit_scroll.h"
#include "ui/base/txt.h"
#include "ui/base/txt_box.h"
#include "ui/base/wrap_layout.h"
#include "ui/forms/template/template_preview.h"
#include "ui/forms/template/typst_site.h"
#include "ui/modal/body_views.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A kind without a name gives an empty text.
QString kindName(DocKind kind) {
    return DocKindExt::toName(kind).value().value_or(QString());
}

// The keys of the kind as the template reads them from sys.inputs.
QWidget* inputsView(Store& store, DocKind kind) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Txt* intro = Txt::std(
        store,
        u"The following fields from your data is pushed to the document via Typst sys.inputs as a map:"_s);
    intro->setWordWrap(true);
    intro->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(intro);
    const Txt::CodeOpts bold{.fontWeight = 700, .sel = true};
    layout->addWidget(Txt::code(store, u"sys.inputs = {"_s, bold));
    QStringList lines;
    for (const QString& key : DocKindExt::toKeys(kind).value().value_or(QStringList())) {
        lines << u"  "_s + key + u","_s;
    }
    // The keys are joined into one text so that they can be selected together, and maxLines is
    // their count: three keys ask for three lines.
    layout->addWidget(Txt::code(store, lines.join(u'\n'), {.maxLines = int(lines.size()), .sel = true}));
    layout->addWidget(Txt::code(store, u"}"_s, bold));
    layout->addSpacing(10);
    layout->addWidget(new TxtMsg(store,
                                 u"All data is string typed and pre-formatted, if a field has no available "
                                 "value it will be an empty string."_s));
    // Takes up the spare height, so the lines stay packed at the top.
    layout->addStretch(1);
    return new FitScroll(column);
}

} // namespace

TemplateForm::TemplateForm(Store& store, QWidget* parent)
    : BaseForm<TemplateModel>(store, parent) {
    // Called here because a virtual call made while the base is being constructed would not reach
    // this class's buildFields.
    start();
}

// The body holds a factory and no widget, so each view made from it is a new form.
BodyPtr TemplateForm::body() {
    return std::make_shared<FormBody>([](Store& store) { return new TemplateForm(store); });
}

void TemplateForm::registerViews(Store& store, BodyViews& views) {
    store.notifier(viewsProv<TemplateModel>).set({.form = [] { return body(); }});
    views.add<TemplateInputsBody>(
        [](Store& s, const std::shared_ptr<const TemplateInputsBody>& b) { return inputsView(s, b->kind); });
    views.add<TemplatePreviewBody>([](Store& s, const std::shared_ptr<const TemplatePreviewBody>& b) {
        return new TemplatePreview(s, b->arg);
    });
}

QString TemplateForm::infoMessage() {
    return u"Templates are fully customizable and written as Typst files, go to the Typst website at "_s +
           TypstSite::site().toString() + u" to learn more."_s;
}

void TemplateForm::showInputs(Store& store, DocKind kind) {
    store.notifier(modalProv(ModalKind::info))
        .show(std::make_shared<TemplateInputsBody>(kind), Icon(inputsIcon),
              kindName(kind) + u" Template Data Inputs"_s);
}

// The body keeps its own copy of `arg`, so edits made after the call do not change what this
// preview renders.
void TemplateForm::showPreview(Store& store, const DocArg& arg) {
    const Icon icon = arg.kind() == DocKind::invoice ? Icon(Icons::invoiceDollar) : Icon(char16_t(0xF15B));
    store.notifier(modalProv(ModalKind::info))
        .show(std::make_shared<TemplatePreviewBody>(arg), icon,
              kindName(arg.kind()) + u" Template Preview"_s);
}

void TemplateForm::launchDocumentation(Platform& platform) {
    platform.openUrl(TypstSite::docs());
}

// The edited text wins, then the loaded one, then an empty text. Only an unset result falls back:
// one that is set but empty is previewed as empty. The kind comes from `initial`, since this form
// writes nothing but the content.
DocArg TemplateForm::previewArg() const {
    const BaseFormState<TemplateModel>& form = notifier().state().form;
    return DocArg(form.initial.kind, form.result.content.value_or(form.initial.content.value_or(QString())));
}

// Finds a button by its exact label among all descendants, or gives null. The labels set in
// buildFields therefore act as keys, and renaming a button breaks lookups by its old text.
BtnBase* TemplateForm::helper(const QString& label) const {
    for (BtnBase* button : findChildren<BtnBase*>()) {
        if (button->spec().text == label) {
            return button;
        }
    }
    return nullptr;
}

void TemplateForm::restoreTemplate() {
    Store* s = &store();
    const DocKind kind = notifier().state().form.initial.kind;
    // The confirmation can outlive the form, so the callback holds the store and the kind directly
    // and the form only through a guarded pointer.
    QPointer<TemplateForm> self(this);
    s->notifier(modalProv(ModalKind::alert))
        .showConfirmGeneral(
            u"Are you sure you want to delete your current template?"_s, u"Restore Default Template"_s,
            [s, kind, self]() -> FResV {
                const Res<QString> text = apiOf(*s).getDefaultTemplate(kind);
                // A failed fetch is passed on as the result of the confirmation, and the edited
                // text stays as it was.
                if (text.isErr()) {
                    return FResExt::ready(text.upErr<Unit>());
                }
                // If the form is gone by now there is nothing to fill, and the action still ends
                // as a success.
                if (self) {
                    self->restored(*text.value());
                }
                return FResExt::ready(resOk());
            },
            u"Restore"_s);
}

void TemplateForm::restored(const QString& text) {
    // Empty until the fields are built and again once the field is destroyed.
    if (!m_body) {
        return;
    }
    m_body->textBox()->setText(text);
    // Hands the text to the field itself, whose onChanged writes it into the result. Without this
    // step, the result would depend on the box reporting a text set by code.
    m_body->change(text);
}

QList<QWidget*> TemplateForm::buildFields(const BaseFormState<TemplateModel>& state) {
    m_body = FldStr::tmpl(
        store(), key(),
        FldOpts<QString>{
            .required = true,
            .key = u"content"_s,
            .initial = state.initial.content,
            .label = u"Template Body"_s,
            .desc =
                u"It is recommended to work on this file in a proper editor or copy and paste a completed "
                "template here."_s,
            .onChanged =
                [this](const std::optional<QString>& text) {
                    // The inner function holds `text` by reference, so write has to run it before
                    // returning.
                    write([&](TemplateModel& result) { result.content = text; });
                },
        });
    // The helpers that need only the store and the kind capture these two; Preview and Restore
    // capture the form, because they work on its current text.
    Store* s = &store();
    const DocKind kind = state.initial.kind;
    auto* helpers = new QWidget;
    auto* row = new WrapLayout(buttonGap, rowGap, helpers);
    row->addWidget(
        BtnStd::prim(store(), Icon(inputsIcon), u"Show Inputs"_s, [s, kind] { showInputs(*s, kind); }));
    row->addWidget(BtnStd::prim(store(), Icon(docsIcon), u"Documentation"_s,
                                [s] { launchDocumentation(s->notifier(platformProv)); }));
    row->addWidget(BtnStd::prim(store(), Icon(folderIcon), u"Templates"_s, [s] {
        // A returned text is the reason for a failure; on success there is none and no alert
        // shows.
        if (const std::optional<QString> failed = fileProv(*s).launchTemplatesFolder()) {
            s->notifier(modalProv(ModalKind::alert)).showErr(*failed);
        }
    }));
    row->addWidget(BtnStd::prim(store(), Icon(previewIcon), u"Preview"_s,
                                [this] { showPreview(store(), previewArg()); }));
    row->addWidget(BtnStd::prim(store(), Icon(restoreIcon), u"Restore"_s, [this] { restoreTemplate(); }));
    return {m_body, new TxtMsg(store(), infoMessage()), helpers};
}
