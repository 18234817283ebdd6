#pragma once

#include "docs/docs_prov.h"
#include "model/template_model.h"
#include "ui/forms/base_form.h"

#include <QPointer>

class BodyViews;
class Platform;

// The info slot's body listing the data keys a template of the kind reads.
struct TemplateInputsBody final : ModalBody {
    explicit TemplateInputsBody(DocKind doc)
        : kind(doc) {}
    DocKind kind;
};

/*
 * The template editor (tmplFormProv): the template's whole Typst source in a code box ("Template Body"), a
 * message naming the Typst web site, and a wrapping row of helpers: the data keys ("Show Inputs"), the Typst
 * documentation, the company's templates folder, a preview of the text as edited, and the default template
 * ("Restore", asked first, not saved until "Update").
 */
class TemplateForm final : public BaseForm<TemplateModel> {
public:
    static constexpr char16_t inputsIcon = 0xF0CA;
    static constexpr char16_t docsIcon = 0xF059;
    static constexpr char16_t folderIcon = 0xF07C;
    static constexpr char16_t previewIcon = 0xF06E;
    static constexpr char16_t restoreIcon = 0xF021;
    static constexpr int buttonGap = 10;
    static constexpr int rowGap = 5;

    explicit TemplateForm(Store& store, QWidget* parent = nullptr);

    static BodyPtr body();
    // The form as the view of TemplateModel, and the bodies its helpers show in the info slot.
    static void registerViews(Store& store, BodyViews& views);

    // "{Kind} Template Data Inputs" in the info slot.
    static void showInputs(Store& store, DocKind kind);
    // "{Kind} Template Preview" in the info slot, rendered afresh.
    static void showPreview(Store& store, const DocArg& arg);
    // Opens the Typst documentation in the browser when the system can; otherwise nothing happens.
    static void launchDocumentation(Platform& platform);
    static QString infoMessage();

    // Asks, then puts the kind's default template into the box and the result.
    void restoreTemplate();
    // The text as edited, or as loaded when it was not changed.
    DocArg previewArg() const;
    Fld<QString>* bodyField() const { return m_body; }
    BtnBase* helper(const QString& label) const;

protected:
    QList<QWidget*> buildFields(const BaseFormState<TemplateModel>& state) override;

private:
    void restored(const QString& text);

    QPointer<Fld<QString>> m_body;
};
