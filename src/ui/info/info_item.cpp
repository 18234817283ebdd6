/*
 * Builds info panel rows from optional values: a present value is formatted and wrapped in a new
 * selectable Txt, an absent one leaves the row's value null, which keeps the row off the panel.
 * Dates and counts go through str, while notes and amounts create their Txt themselves because
 * they use another text role.
 */
#include "ui/info/info_item.h"

#include "model/fmt.h"
#include "state/money_format_notifier.h"
#include "ui/base/txt.h"

using namespace Qt::StringLiterals;

namespace {

// A selectable value without a line limit.
Txt* selectable(Store& store, TxtRole role, const QString& text, TxtOpts opts = {}) {
    // Both fields are written over the caller's opts, so a caller can choose a colour or a flow
    // but not a line limit.
    opts.maxLines = 0;
    opts.sel = true;
    return new Txt(store, role, text, std::move(opts));
}

} // namespace

InfoItem InfoItem::str(Store& store, const QString& label, const std::optional<QString>& text,
                       std::optional<bool> highlight, ColorFn color, const std::optional<QString>& fallback) {
    // Only an absent text gives way to the fallback; a present but empty string is shown as it is.
    const std::optional<QString> shown = text ? text : fallback;
    if (!shown) {
        return {.label = label, .highlight = highlight};
    }
    return {.label = label,
            .value = selectable(store, TxtRole::code, *shown, {.color = std::move(color)}),
            .highlight = highlight};
}

InfoItem InfoItem::time(Store& store, const QString& label, const std::optional<QDateTime>& date) {
    return str(store, label, Fmt::dtOrNull(date));
}

InfoItem InfoItem::day(Store& store, const QString& label, const std::optional<QDateTime>& date) {
    return str(store, label, Fmt::dtOrNull(date, true));
}

InfoItem InfoItem::note(Store& store, const std::optional<QString>& note) {
    if (!note) {
        return {.label = u"Note"_s};
    }
    return {.label = u"Note"_s, .value = selectable(store, TxtRole::note, *note)};
}

InfoItem InfoItem::integer(Store& store, std::optional<qint64> count) {
    return str(store, u"Box Count"_s, count ? std::optional(QString::number(*count)) : std::nullopt);
}

InfoItem InfoItem::mny(Store& store, const QString& label, std::optional<qint64> amount,
                       std::optional<FlowKind> flow) {
    // The amount becomes plain text here, so a later change of the money format needs the rows
    // built anew, as EntityInfo does in follow().
    const std::optional<QString> text = store.read(moneyProv).fmtOrNull(amount);
    if (!text) {
        return {.label = label};
    }
    return {.label = label, .value = selectable(store, TxtRole::mny, *text, {.flow = flow})};
}

ColorFn InfoItem::labelColor(std::optional<bool> highlight) {
    // Nothing must be told apart from false before the value is read: false means the error
    // colour.
    if (!highlight) {
        return {};
    }
    if (*highlight) {
        return [](const AppTheme& t) { return t.secondary; };
    }
    return [](const AppTheme& t) { return t.shown(Colors::error); };
}
