// Money amounts print and read back exactly at every minor-unit count, and any text reads as an amount
// that prints and reads back to itself, or fails with one of the two messages.
#include "fuzz_check.h"
#include "model/money_format_state.h"

#include <cstring>

// The first two bytes choose the digit count and the symbol; what follows is used twice, as a raw
// amount when long enough and as typed text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    // The remainder runs from 0 to maxDigits inclusive, so no byte gives a count out of range.
    const int digits = data[0] % (MoneyFormatState::maxDigits + 1);
    static const std::optional<QString> symbols[] = {std::nullopt, QStringLiteral("$"), QStringLiteral("EUR"),
                                                     QStringLiteral("\u20ac")};
    const MoneyFormatState money(digits, symbols[data[1] % 4]);
    data += 2;
    size -= 2;

    if (size >= sizeof(qint64)) {
        qint64 amount = 0;
        // Copied rather than cast, as the bytes after the two skipped need not be aligned; any bit
        // pattern is an amount, negatives and both extremes included.
        std::memcpy(&amount, data, sizeof amount);
        for (const bool noSymbol : {false, true}) {
            // Zero must read back too, so this passes false: the default form checked below prints
            // 0 as empty text.
            const QString printed = money.fmt(amount, false, noSymbol);
            const Res<qint64> read = money.parse(printed);
            fuzzCheck(read.isOk() && read.value() == amount, "fmt then parse gives the amount back",
                      printed + QStringLiteral(" digits ") + QString::number(digits));
        }
        fuzzCheck(money.fmt(amount).isEmpty() == (amount == 0), "fmt is empty for 0 only");
    }

    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Res<qint64> read = money.parse(text);
    if (read.isErr()) {
        fuzzCheck(read.error() == MoneyFormatState::notNumberMsg() ||
                      read.error() == MoneyFormatState::tooLargeMsg(),
                  "parse fails with its own messages only", text);
        fuzzCheck(money.process(text) == text, "process keeps a text that is no amount", text);
        return 0;
    }
    const qint64 amount = *read.value();
    const Res<qint64> again = money.parse(money.fmt(amount, false));
    fuzzCheck(again.isOk() && again.value() == amount, "a parsed amount prints and reads back", text);
    // Both sides use the default form, so a text that reads as 0 must come back empty.
    fuzzCheck(money.process(text) == money.fmt(amount), "process reprints the parsed amount", text);
    return 0;
}
