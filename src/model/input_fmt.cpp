/*
 * Filters edits of a number box. The factories build two expressions, one for a single character
 * and one for the whole text; apply tests an edit against both, then regroups the thousands or
 * falls back to the old value.
 */
#include "model/input_fmt.h"

#include <algorithm>

namespace {

QString wholePattern(bool minus, int decimals) {
    return QStringLiteral("(?<=^| )") + (minus ? QStringLiteral("-?") : QString()) +
           QStringLiteral("(\\d{1,3})?(?:,?\\d{1,3}?)*?(\\.)?(\\d{0,%1}?)$").arg(std::max(0, decimals));
}

} // namespace

// The group is needed because alternation binds loosest: without it, ^ and $ would each hold for
// one alternative only.
InputFmt::InputFmt(const QString& allowed, const QString& pattern)
    : m_allowed(QStringLiteral("^(?:") + allowed + QStringLiteral(")$"))
    , m_pattern(pattern) {}

InputFmt InputFmt::dbl(bool isSigned, int decimals) {
    return {isSigned ? QStringLiteral("-|[0-9]|\\.") : QStringLiteral("[0-9]|\\."),
            wholePattern(isSigned, decimals)};
}

InputFmt InputFmt::mny(bool isSigned, int decimals) {
    // The character rule alone would let a minus typed over a selection of the same length into an unsigned
    // box.
    return {isSigned ? QStringLiteral("[0-9]|\\.|-") : QStringLiteral("[0-9]|\\."),
            wholePattern(isSigned, decimals)};
}

QString InputFmt::group(const QString& text) {
    QString plain = text;
    plain.remove(QLatin1Char(','));
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? plain : plain.left(point);
    const QString fraction = point < 0 ? QString() : plain.mid(point);
    const qsizetype start = whole.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Works from the right so earlier insertions don't shift later ones: 1234567 gets commas at 4
    // and 1. Stopping at start keeps -123456 from becoming -,123,456.
    for (qsizetype at = whole.size() - 3; at > start; at -= 3) {
        whole.insert(at, QLatin1Char(','));
    }
    return whole + fraction;
}

TextEditValue InputFmt::apply(const TextEditValue& old, const TextEditValue& next) const {
    const QString& text = next.text;
    if (!text.isEmpty() && text.size() != old.text.size()) {
        const qsizetype at = next.cursor <= 1 ? 0 : std::min<qsizetype>(next.cursor - 1, text.size() - 1);
        if (!m_allowed.match(text.mid(at, 1)).hasMatch()) {
            return old;
        }
    }
    const QRegularExpressionMatch match = m_pattern.match(text);
    // The lookbehind also lets a match begin after a space, so "12 34" matches from 34; demanding
    // the full length refuses it.
    if (!match.hasMatch() || match.capturedStart(0) != 0 || match.capturedLength(0) != text.size()) {
        return old;
    }
    if (text.isEmpty()) {
        return next;
    }
    const QString grouped = group(text);
    // Typing 4 after 1,23 gives 1,234 with no shift; 1234 with the cursor at 4 moves it to 5.
    const auto cursor = next.cursor + grouped.size() - text.size();
    return {grouped, int(std::clamp<qsizetype>(cursor, 0, grouped.size()))};
}
