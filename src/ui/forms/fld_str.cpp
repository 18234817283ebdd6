/*
 * Presets over Fld::txt for texts, whole numbers and the note. The text kinds pass through one
 * local helper and differ only in their TxtSpec, and the note is a long text with its own label,
 * validator and styling. Whole numbers also bring a parse and a printer, which must agree on how
 * an unset value looks in the box.
 */
#include "ui/forms/fld_str.h"

#include <QApplication>

namespace {

Fld<QString>* text(Store& store, const FormKeyPtr& key, FldOpts<QString> opts, TxtSpec spec) {
    return Fld<QString>::txt(store, key, std::move(opts), std::move(spec));
}

} // namespace

namespace FldStr {

Fld<QString>* shortTxt(Store& store, const FormKeyPtr& key, FldOpts<QString> opts) {
    return text(store, key, std::move(opts), TxtSpec{.maxLength = shortLength});
}

Fld<QString>* units(Store& store, const FormKeyPtr& key, FldOpts<QString> opts) {
    return text(store, key, std::move(opts), TxtSpec{.maxLength = unitsLength});
}

Fld<QString>* symbol(Store& store, const FormKeyPtr& key, FldOpts<QString> opts) {
    return text(store, key, std::move(opts), TxtSpec{.maxLength = symbolLength});
}

Fld<QString>* longTxt(Store& store, const FormKeyPtr& key, FldOpts<QString> opts,
                      std::function<void(QWidget*, const AppTheme&)> style) {
    return text(store, key, std::move(opts),
                TxtSpec{.minLines = 2, .maxLines = 8, .maxLength = longLength, .style = std::move(style)});
}

Fld<QString>* tmpl(Store& store, const FormKeyPtr& key, FldOpts<QString> opts) {
    return text(store, key, std::move(opts),
                TxtSpec{.minLines = 8, .maxLines = 18, .maxLength = templateLength, .code = true});
}

} // namespace FldStr

namespace FldInt {

// "007" gives 7 and "12a" gives nothing. So does a number too large for 64 bits, since toLongLong
// reports overflow as a failure.
std::optional<qint64> parse(const QString& text) {
    if (text.isEmpty() || text == QStringLiteral("-")) {
        return 0;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// `required` decides what a cleared box means: 0 when set, no value otherwise. The default of 16
// digits fits a qint64; from 19 digits on, a typed number can overflow and then reads as nothing.
Fld<qint64>* make(Store& store, const FormKeyPtr& key, FldOpts<qint64> opts, int maxLength) {
    if (opts.required) {
        opts.parse = parse;
    } else {
        // An emptied optional box is no value, so that one typed before can be removed again.
        opts.parse = [](const QString& text) {
            // Tested before calling parse, which would turn both texts into 0. A typed "0" still
            // reads as 0, so zero and unset stay apart.
            return text.isEmpty() || text == QStringLiteral("-") ? std::nullopt : parse(text);
        };
    }
    return Fld<qint64>::txt(
        store, key, std::move(opts), TxtSpec{.maxLength = maxLength, .allowed = QStringLiteral("[0-9]*")},
        [](const std::optional<qint64>& value) { return value ? QString::number(*value) : QString(); });
}

} // namespace FldInt

namespace FldNote {

Fld<QString>* make(Store& store, const FormKeyPtr& key, const std::optional<QString>& initial,
                   FldOpts<QString>::OnChanged onChanged) {
    FldOpts<QString> opts{
        .key = QStringLiteral("note"),
        .initial = initial,
        .label = QStringLiteral("Note"),
        .labelColor = [](const AppTheme& t) { return t.shown(color); },
        .validator = StringValidators::optionalLong,
        .onChanged = std::move(onChanged),
    };
    return FldStr::longTxt(store, key, std::move(opts), [](QWidget* box, const AppTheme& theme) {
        const TextStyle& note = theme.textFieldNote;
        fld_detail::tint(box, note.color, color, fillAlpha);
        // Starts from the application's font for this kind of widget, so running the style again
        // after a theme change replaces the italic setting and leaves nothing behind from the
        // earlier theme.
        QFont font = QApplication::font(box);
        font.setItalic(note.italic);
        box->setFont(font);
    });
}

} // namespace FldNote
