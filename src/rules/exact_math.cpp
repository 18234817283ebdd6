#include "rules/exact_math.h"

#include <QString>
#include <cmath>

namespace ExactMath {

std::optional<qint64> toHundredths(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    // value × 100 is off by far less than 0.001 in this range, so away from a half it rounds as the text
    // does.
    const double scaled = value * 100.0;
    if (std::abs(scaled) < 1e12) {
        const double fraction = std::abs(scaled - std::trunc(scaled));
        if (std::abs(fraction - 0.5) > 1e-3) {
            return std::llround(scaled);
        }
    }
    // The same text the column writer stores, so the count matches the stored value digit for digit.
    QString text = QString::number(value, 'f', 2);
    text.remove(QLatin1Char('.'));
    bool ok = false;
    const qint64 hundredths = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(hundredths) : std::nullopt;
}

double fromHundredths(qint64 hundredths) {
    // Both operands are exact and division rounds correctly, so this is the double nearest the decimal value.
    return static_cast<double>(hundredths) / 100.0;
}

std::optional<qint64> mul(qint64 a, qint64 b) {
    qint64 out = 0;
    if (__builtin_mul_overflow(a, b, &out)) {
        return std::nullopt;
    }
    return out;
}

std::optional<qint64> add(qint64 a, qint64 b) {
    qint64 out = 0;
    if (__builtin_add_overflow(a, b, &out)) {
        return std::nullopt;
    }
    return out;
}

qint64 divRound(qint64 n, qint64 d) {
    const qint64 q = n / d;
    const qint64 r = n % d;
    // 2|r| >= d, written so that doubling cannot overflow.
    const qint64 absR = r < 0 ? -r : r;
    if (absR >= d - absR) {
        return n < 0 ? q - 1 : q + 1;
    }
    return q;
}

bool sameQty(double a, double b) {
    const auto ha = toHundredths(a);
    const auto hb = toHundredths(b);
    if (ha && hb) {
        return *ha == *hb;
    }
    return a == b;
}

} // namespace ExactMath
