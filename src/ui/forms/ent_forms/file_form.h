#pragma once

#include "ui/forms/base_form.h"

/*
 * Renaming an attached file: its stored path in a frame labelled "Current File Path" as selectable text, and
 * "Name" (required, short), starting from the file's name without its extension. Writes the new name into
 * the result's path, which the file action turns into the renamed file.
 */
class FileForm final : public BaseForm<FileModel> {
public:
    explicit FileForm(Store& store, QWidget* parent = nullptr);

    static BodyPtr body();

protected:
    QList<QWidget*> buildFields(const BaseFormState<FileModel>& state) override;
};
