#include "model/double_ext.h"

#include <QRegularExpression>
#include <cmath>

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

} // namespace DoubleExt
