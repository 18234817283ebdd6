// Quantities and rates round to two decimals from the text they were typed as: the count of hundredths lies
// within half a hundredth of the value, reads back unchanged, and is what the stored text and its reader say.
#include "fuzz_check.h"
#include "model/double_ext.h"
#include "model/sql_ext.h"

#include <cmath>
#include <cstring>

namespace {

void checkValue(double value, const QString& origin) {
    const std::optional<qint64> hundredths = DoubleExt::toHundredths(value);
    if (!std::isfinite(value)) {
        fuzzCheck(!hundredths, "no count for a value that is not finite", origin);
        return;
    }
    if (std::abs(value) < 9e16) {
        fuzzCheck(hundredths.has_value(), "a count for every value of the stored range", origin);
    }
    if (!hundredths) {
        return;
    }
    const double scaled = value * 100.0;
    const double error = std::abs(scaled - static_cast<double>(*hundredths));
    fuzzCheck(error <= 0.5 + 1e-9 * std::max(1.0, std::abs(scaled)), "rounded to the nearest hundredth",
              origin);
    if (std::abs(*hundredths) >= (qint64{1} << 53)) {
        return;
    }
    const double stored = static_cast<double>(*hundredths) / 100.0;
    fuzzCheck(DoubleExt::toHundredths(stored) == hundredths, "the rounded value rounds to itself", origin);
    const QString text = DoubleExt::hundredthsText(*hundredths);
    if (value != 0.0) {
        fuzzCheck(DoubleSqlExt::toDb(value) == DbValue(text), "the stored text is the count's text", origin);
    }
    const Row row{{QStringLiteral("qty"), text}};
    fuzzCheck(SqlMapExt::dblDb(row, QStringLiteral("qty")) == stored, "the stored text reads back", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        checkValue(value, QString::number(value, 'g', 17));
        return 0;
    }
    // Any text a column may hold: the reader never fails on it, and a number it spells rounds as above.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Row row{{QStringLiteral("qty"), text}};
    const std::optional<double> read = SqlMapExt::dblDb(row, QStringLiteral("qty"));
    bool ok = false;
    const double value = text.toDouble(&ok);
    fuzzCheck(read.has_value() == (ok && std::isfinite(value)), "the reader reads every finite number", text);
    if (ok) {
        checkValue(value, text);
    }
    return 0;
}
