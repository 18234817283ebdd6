// The keystroke filter of the number boxes, from any old text to any new text and cursor: it keeps the old
// value or gives a text of the box's alphabet with its thousands grouped, no more decimals than the box
// takes, its cursor inside it, and one that the filter takes again unchanged, so the next keystroke is not
// blocked.
#include "fuzz_check.h"
#include "model/input_fmt.h"

#include <cstring>

namespace {

void check(const InputFmt& fmt, bool isSigned, int decimals, const TextEditValue& old,
           const TextEditValue& next) {
    const TextEditValue out = fmt.apply(old, next);
    const QString detail = old.text + QStringLiteral(" -> ") + next.text + QStringLiteral(" @") +
                           QString::number(next.cursor) + QStringLiteral(" = ") + out.text;
    if (out == old) {
        return;
    }
    QString plainOut = out.text;
    plainOut.remove(QLatin1Char(','));
    QString plainNext = next.text;
    plainNext.remove(QLatin1Char(','));
    fuzzCheck(plainOut == plainNext, "only commas change", detail);
    fuzzCheck(out.cursor >= 0 && out.cursor <= out.text.size(), "the cursor inside the text", detail);
    fuzzCheck(InputFmt::group(out.text) == out.text, "grouped by thousands", detail);
    for (qsizetype i = 0; i < out.text.size(); ++i) {
        const QChar c = out.text.at(i);
        const bool minus = c == QLatin1Char('-') && i == 0;
        fuzzCheck(c.isDigit() && c.unicode() < 128
                      ? true
                      : (c == QLatin1Char(',') || c == QLatin1Char('.') || minus),
                  "only digits, commas, one point and a leading minus", detail);
    }
    fuzzCheck(out.text.count(QLatin1Char('.')) <= 1, "one point at most", detail);
    const qsizetype point = out.text.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        fuzzCheck(out.text.size() - point - 1 <= decimals, "no more decimals than the box takes", detail);
    }
    if (!isSigned && out.text != old.text) {
        fuzzCheck(!out.text.startsWith(QLatin1Char('-')) || old.text.startsWith(QLatin1Char('-')),
                  "an unsigned box takes no new minus", detail);
    }
    fuzzCheck(fmt.apply(out, out) == out, "the filter takes its own result again", detail);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const bool isSigned = (data[0] & 1) != 0;
    const bool money = (data[0] & 2) != 0;
    const int decimals = (data[0] >> 2) % 5;
    const QString body = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const qsizetype split = body.indexOf(QChar(0));
    const QString oldText = (split < 0 ? QString() : body.left(split)).left(64);
    const QString nextText = (split < 0 ? body : body.mid(split + 1)).left(64);
    const TextEditValue next{nextText, int(data[1] % (nextText.size() + 1))};
    const InputFmt fmt = money ? InputFmt::mny(isSigned, decimals) : InputFmt::dbl(isSigned, decimals);
    // The old text is one the box could show: the filter's own result from an empty box.
    const TextEditValue old = fmt.apply({}, {oldText, int(oldText.size())});
    check(fmt, isSigned, decimals, old, next);
    return 0;
}
