/*
 * Builds the form of a file record: its current path as selectable text, above a required name.
 * The name starts as the file name derived from the initial record, and each edit is written to
 * the record's path field. The text above comes from the initial state, so it keeps showing the
 * old path during typing.
 */
#include "ui/forms/ent_forms/file_form.h"

#include "model/display_ext.h"
#include "ui/base/base_cont.h"
#include "ui/base/txt.h"
#include "ui/forms/fld_det.h"

using namespace Qt::StringLiterals;

FileForm::FileForm(Store& store, QWidget* parent)
    : BaseForm<FileModel>(store, parent) {
    start();
}

BodyPtr FileForm::body() {
    return std::make_shared<FormBody>([](Store& store) { return new FileForm(store); });
}

QList<QWidget*> FileForm::buildFields(const BaseFormState<FileModel>& state) {
    // A record without a path shows an empty text.
    auto* path = new Txt(store(), TxtRole::std, state.initial.path.value_or(QString()),
                         TxtOpts{.maxLines = 0, .sel = true});
    path->setObjectName(u"currentPath"_s);
    auto* current =
        new FldDet(store(), FldDetSpec{.label = u"Current File Path"_s}, new BaseCont(store(), path));
    QWidget* name = FldStr::shortTxt(
        store(), key(),
        FldOpts<QString>{
            .required = true,
            .key = u"name"_s,
            .initial = FileModelExt::toFileName(state.initial),
            .label = u"Name"_s,
            .validator = StringValidators::requiredShort,
            .onChanged =
                [this](const std::optional<QString>& v) { write([&](FileModel& file) { file.path = v; }); },
        });
    return {current, name};
}
