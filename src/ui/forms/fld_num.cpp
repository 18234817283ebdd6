/*
 * Builds the decimal and the money box on top of Fld::txt, each with a keystroke filter, a parse
 * from text to value and a printer from value to text. Beside that path, a handler on the line
 * edit reads the text again on each change and only tints it, leaving the field's value alone. A
 * lone "-" is a number half typed, so both parsers treat it like an empty box instead of failing.
 */
#include "ui/forms/fld_num.h"

#include "model/fmt.h"
#include "state/money_format_notifier.h"

#include <QLineEdit>

namespace {

// Colours the box: red when `negative`, teal otherwise.
void colour(QLineEdit* line, bool negative) {
    const Argb color = negative ? NumColors::negative : NumColors::positive;
    fld_detail::tint(line, color, color, NumColors::fillAlpha);
}

bool isMinus(const QString& text) {
    return text == QStringLiteral("-");
}

} // namespace

namespace FldDbl {

// With `empty` at 0.0, "1,234.5" gives 1234.5, "-" gives 0.0 and "1.2.3" gives nothing. When
// `empty` is not set, a cleared box and an unreadable text give the same result.
std::optional<double> parse(const QString& text, std::optional<double> empty) {
    if (text.isEmpty() || isMinus(text)) {
        return empty;
    }
    QString plain = text;
    plain.remove(QLatin1Char(','));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

Fld<double>* make(Store& store, const FormKeyPtr& key, FldOpts<double> opts, bool isSigned,
                  const Fld<double>::Wrap& wrap) {
    // Read before `opts` is moved into the field below.
    const std::optional<double> empty = opts.required ? std::optional<double>(0.0) : std::nullopt;
    opts.parse = [empty](const QString& text) { return parse(text, empty); };
    Fld<double>* field = Fld<double>::txt(
        store, key, std::move(opts),
        TxtSpec{.maxLength = maxLength, .filter = InputFmt::dbl(isSigned, decimals)},
        [](const std::optional<double>& value) { return Fmt::dblOrEmpty(value); }, wrap);
    if (isSigned) {
        QLineEdit* line = field->textBox()->line();
        const auto follow = [line](const QString& text) {
            // An empty box counts as 0 here whatever `required` says, so it is teal. The lone "-"
            // needs its own test, because parse turns it into 0 as well.
            const std::optional<double> value = parse(text, 0.0);
            colour(line, isMinus(text) || (value && *value < 0));
        };
        // textChanged reports later changes only, so the starting text is coloured by hand.
        follow(line->text());
        QObject::connect(line, &QLineEdit::textChanged, line, follow);
    }
    return field;
}

} // namespace FldDbl

namespace FldMny {

Fld<qint64>* make(Store& store, const FormKeyPtr& key, FldOpts<qint64> opts, bool isSigned) {
    // One copy of the format serves the filter, the parse, the reprint and the printer, so they
    // agree on the minor units for the life of the field.
    const MoneyFormatState money = store.read(moneyProv);
    const std::optional<qint64> empty = opts.required ? std::optional<qint64>(0) : std::nullopt;
    opts.parse = [money, empty](const QString& text) -> std::optional<qint64> {
        if (text.isEmpty() || isMinus(text)) {
            return empty;
        }
        const Res<qint64> amount = money.parse(text);
        return amount.isOk() ? std::optional<qint64>(*amount.value()) : std::nullopt;
    };
    Fld<qint64>* field = Fld<qint64>::txt(
        store, key, std::move(opts),
        TxtSpec{.maxLength = maxLength,
                .filter = InputFmt::mny(isSigned, money.digits()),
                .complete =
                    [money](const QString& text) {
                        // A text that is not an amount is handed back as typed, so Enter does not
                        // wipe it.
                        const Res<qint64> amount = money.parse(text);
                        return amount.isOk() ? money.fmt(*amount.value(), true, true) : text;
                    }},
        [money](const std::optional<qint64>& value) { return money.fmt(value, true, true); });
    QLineEdit* line = field->textBox()->line();
    const auto follow = [line, money, isSigned](const QString& text) {
        const Res<qint64> amount = money.parse(text);
        // A text that does not parse counts as not negative and stays teal.
        colour(line, (isSigned && isMinus(text)) || (amount.isOk() && *amount.value() < 0));
    };
    follow(line->text());
    QObject::connect(line, &QLineEdit::textChanged, line, follow);
    return field;
}

} // namespace FldMny
