/*
 * Prints and reads money as integer counts of minor units, using unsigned arithmetic on decimal
 * digits. The constructor settles the digit count, the symbol and the factor 10^digits, and fmt
 * and parse both rely on that factor to split or join the whole and minor parts. process chains
 * the two, so typed text goes through parse and comes back in the form fmt gives it. Limits are
 * checked before each multiplication or addition, because a wrapped quint64 would look like a
 * valid amount.
 */
#include "model/money_format_state.h"

#include <algorithm>
#include <limits>

namespace {

constexpr quint64 maxPositive = static_cast<quint64>(std::numeric_limits<qint64>::max());
// The magnitude of the most negative qint64, which has no positive twin.
constexpr quint64 maxNegative = maxPositive + 1;

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// value * 10 + digit, or nothing past the limit.
std::optional<quint64> appendDigit(quint64 value, int digit, quint64 limit) {
    // Tests before multiplying, so nothing can wrap. With the positive limit ending in 5807, the
    // value ending in 580 accepts the digit 7 but not 8; with the negative limit, one higher, 8
    // still fits.
    if (value > (limit - static_cast<quint64>(digit)) / 10) {
        return std::nullopt;
    }
    return value * 10 + static_cast<quint64>(digit);
}

QString grouped(quint64 value) {
    QString digits = QString::number(value);
    // Works from the right so that earlier insertions don't shift later positions: 1234567 gets a
    // comma at 4, then at 1, giving 1,234,567. Stopping at 0 avoids a leading comma on 123.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) {
        digits.insert(i, u',');
    }
    return digits;
}

} // namespace

MoneyFormatState::MoneyFormatState(int digits, std::optional<QString> symbol)
    : m_digits(std::clamp(digits, 0, maxDigits))
    , m_symbol(symbol && !symbol->isEmpty() ? std::move(symbol) : std::nullopt)
    , m_minorFactor(1) {
    for (int i = 0; i < m_digits; ++i) {
        m_minorFactor *= 10;
    }
}

MoneyFormatState MoneyFormatState::copyWith(std::optional<int> digits, std::optional<QString> symbol) const {
    // An empty symbol passed here removes the current one, since the constructor turns it into
    // none; leaving the argument out keeps it.
    return MoneyFormatState(digits.value_or(m_digits), symbol ? std::move(symbol) : m_symbol);
}

QString MoneyFormatState::fmt(std::optional<qint64> amount, bool emptyOnZero, bool noSymbol) const {
    if (!amount || (*amount == 0 && emptyOnZero)) {
        return QString();
    }
    const bool negative = *amount < 0;
    // Unsigned negation keeps the most negative amount in range.
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(*amount) : static_cast<quint64>(*amount);
    const quint64 factor = static_cast<quint64>(m_minorFactor);
    QString text = negative ? QStringLiteral("-") : QString();
    if (m_symbol && !noSymbol) {
        text += *m_symbol + u' ';
    }
    text += grouped(magnitude / factor);
    if (m_digits > 0) {
        // Padding on the left keeps the place value: 5 minor units with 2 digits print as 0.05,
        // not 0.5.
        text += u'.' + QString::number(magnitude % factor).rightJustified(m_digits, u'0');
    }
    return text;
}

std::optional<QString> MoneyFormatState::fmtOrNull(std::optional<qint64> amount, bool noSymbol) const {
    if (!amount) {
        return std::nullopt;
    }
    return fmt(amount, false, noSymbol);
}

Res<qint64> MoneyFormatState::parse(const std::optional<QString>& text) const {
    if (!text || text->isEmpty() || *text == u"." || *text == u"-") {
        return resOk(qint64{0});
    }
    QStringView rest(*text);
    bool negative = false;
    // Takes at most one minus sign over both calls, so the sign may stand before or after the
    // symbol, but a second one is left in the text and fails as a non-digit.
    const auto takeSign = [&] {
        if (!negative && rest.startsWith(u'-')) {
            negative = true;
            rest = rest.sliced(1);
        }
    };
    takeSign();
    if (m_symbol && rest.startsWith(*m_symbol)) {
        rest = rest.sliced(m_symbol->size());
        if (rest.startsWith(u' ')) {
            rest = rest.sliced(1);
        }
        takeSign();
    }

    // The sign has to be known before the digits are read, because the negative range reaches one
    // unit further.
    const quint64 limit = negative ? maxNegative : maxPositive;
    std::optional<quint64> whole = 0;
    quint64 minor = 0;
    int minorCount = 0;
    bool roundUp = false;
    bool seenDigit = false;
    bool seenPoint = false;
    for (const QChar c : rest) {
        // Commas are skipped without checking their spacing, but after the point they fail as
        // non-digits.
        if (c == u',' && !seenPoint) {
            continue;
        }
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (!isAsciiDigit(c)) {
            return resErr(notNumberMsg());
        }
        seenDigit = true;
        const int digit = c.unicode() - u'0';
        if (!seenPoint) {
            // Once the whole part is too large the loop still runs on, so a bad character later in
            // the text is reported as not a number rather than too large.
            if (whole) {
                whole = appendDigit(*whole, digit, limit);
            }
        } else if (minorCount < m_digits) {
            minor = minor * 10 + static_cast<quint64>(digit);
            // Counting one past m_digits marks the rounding digit as used; further digits must
            // still be digits but change nothing. With 2 digits, 1.005 gives minor 0 and roundUp,
            // hence 101.
            ++minorCount;
        } else if (minorCount == m_digits) {
            // Only the first dropped digit decides: 5 or more is at least half a minor unit.
            roundUp = digit >= 5;
            ++minorCount;
        }
    }
    if (!seenDigit) {
        return resErr(notNumberMsg());
    }
    if (!whole) {
        return resErr(tooLargeMsg());
    }
    // Scales a short fraction to full minor units: with 2 digits, 2.5 has minor 5, which becomes
    // 50.
    for (; minorCount < m_digits; ++minorCount) {
        minor *= 10;
    }

    const quint64 factor = static_cast<quint64>(m_minorFactor);
    // The division proves that the multiplication below stays within the limit.
    if (*whole > limit / factor) {
        return resErr(tooLargeMsg());
    }
    quint64 magnitude = *whole * factor;
    // Rounding may carry into the whole part: 0.995 with 2 digits gives 99 + 1 = 100 minor units,
    // which is 1.00.
    const quint64 added = minor + (roundUp ? 1 : 0);
    if (added > limit - magnitude) {
        return resErr(tooLargeMsg());
    }
    magnitude += added;
    // Unsigned negation keeps the most negative amount in range.
    return resOk(negative ? static_cast<qint64>(0 - magnitude) : static_cast<qint64>(magnitude));
}

QString MoneyFormatState::process(const QString& text) const {
    const Res<qint64> amount = parse(text);
    if (amount.isErr()) {
        return text;
    }
    // fmt runs with its defaults here, so a text that reads as zero comes back empty.
    return fmt(*amount.value());
}

QString MoneyFormatState::tooLargeMsg() {
    return QStringLiteral("Too large");
}

QString MoneyFormatState::notNumberMsg() {
    return QStringLiteral("Not a number");
}
