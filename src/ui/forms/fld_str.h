#pragma once

#include "ui/forms/fld.h"

#include <QString>

/*
 * The scalar field kinds a form puts together: texts of fixed lengths, whole numbers and the note. Each is a
 * Fld over its value with the control, the text format and the parse of its kind; the character counter is
 * never shown (the length limit stops typing).
 */

// Text fields. One-line kinds move to the next field on Enter; the long ones take Enter as a new line.
namespace FldStr {
inline constexpr int shortLength = 200;
inline constexpr int unitsLength = 20;
inline constexpr int symbolLength = 5;
inline constexpr int longLength = 5000;
inline constexpr int templateLength = 222222;

Fld<QString>* shortTxt(Store& store, const FormKeyPtr& key, FldOpts<QString> opts);
Fld<QString>* units(Store& store, const FormKeyPtr& key, FldOpts<QString> opts);
Fld<QString>* symbol(Store& store, const FormKeyPtr& key, FldOpts<QString> opts);
// 2 to 8 lines; `style` may restyle the box.
Fld<QString>* longTxt(Store& store, const FormKeyPtr& key, FldOpts<QString> opts,
                      std::function<void(QWidget* box, const AppTheme& theme)> style = {});
// 8 to 18 lines of source code (TxtSpec::code).
Fld<QString>* tmpl(Store& store, const FormKeyPtr& key, FldOpts<QString> opts);
} // namespace FldStr

// A whole number: digits only, at most maxLength of them.
namespace FldInt {
inline constexpr int defaultLength = 16;

// Nothing stays nothing; an empty text and "-" read as 0; otherwise the number the text spells, or nothing.
// The field reads an empty box so when it is required, and as no value when it is not.
std::optional<qint64> parse(const QString& text);
Fld<qint64>* make(Store& store, const FormKeyPtr& key, FldOpts<qint64> opts, int maxLength = defaultLength);
} // namespace FldInt

// The note of a record: a long text labelled "Note", checked as a long text, in the note's warm colours.
namespace FldNote {
inline constexpr Argb color = 0xFFFFCE74;
inline constexpr int fillAlpha = AppTheme::noteFillAlpha;

Fld<QString>* make(Store& store, const FormKeyPtr& key, const std::optional<QString>& initial,
                   FldOpts<QString>::OnChanged onChanged);
} // namespace FldNote
