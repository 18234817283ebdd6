#include "rules/exact_math.h"

#include "model/double_ext.h"

namespace ExactMath {

std::optional<qint64> toHundredths(double value) {
    return DoubleExt::toHundredths(value);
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
