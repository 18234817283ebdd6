#include "model/double_ext.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace DoubleExt {

namespace {

// A rounded value such as -0.001 must not read as "-0".
QString withoutNegativeZero(QString text) {
    if (text == u"-0") {
        return QStringLiteral("0");
    }
    return text;
}

} // namespace

QString toStringTrimmed(double value) {
    // Trailing zeros, with the point before them, that no digit follows.
    static const QRegularExpression trailingZeros(QStringLiteral("([.]*0+)(?!.*\\d)"));
    if (std::fmod(value, 1.0) == 0.0) {
        return withoutNegativeZero(QString::number(value, 'f', 0));
    }
    return withoutNegativeZero(QString::number(value, 'f', 2).remove(trailingZeros));
}

std::optional<qint64> toHundredths(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    // "d.ddde±x": the significant digits of the shortest round-tripping text and the power of ten of the
    // first.
    const QString text = QString::number(std::abs(value), 'e', QLocale::FloatingPointShortest);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    QString digits = text.left(e);
    digits.remove(QLatin1Char('.'));
    const int exponent = text.mid(e + 1).toInt();
    // How many of the digits lie at or above the hundredths: the first digit counts 10^exponent.
    const qsizetype kept = exponent + 3;
    if (kept > std::numeric_limits<qint64>::digits10 + 1) {
        return std::nullopt;
    }
    qint64 hundredths = 0;
    for (qsizetype i = 0; i < kept; ++i) {
        const int digit = i < digits.size() ? digits.at(i).digitValue() : 0;
        if (__builtin_mul_overflow(hundredths, 10, &hundredths) ||
            __builtin_add_overflow(hundredths, digit, &hundredths)) {
            return std::nullopt;
        }
    }
    if (kept >= 0 && kept < digits.size() && digits.at(kept).digitValue() >= 5 &&
        __builtin_add_overflow(hundredths, 1, &hundredths)) {
        return std::nullopt;
    }
    return value < 0 ? -hundredths : hundredths;
}

QString hundredthsText(qint64 hundredths) {
    const quint64 magnitude =
        hundredths < 0 ? quint64(0) - static_cast<quint64>(hundredths) : static_cast<quint64>(hundredths);
    const QString fraction = QString::number(magnitude % 100).rightJustified(2, QLatin1Char('0'));
    return (hundredths < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) +
           QLatin1Char('.') + fraction;
}

} // namespace DoubleExt
