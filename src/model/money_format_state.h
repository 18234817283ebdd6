#pragma once

#include "core/res.h"

#include <QString>
#include <optional>

/*
 * The money format of the open company: how many minor-unit digits its currency has and which symbol it
 * prints. Amounts are integer counts of minor units; printing and reading work on their decimal digits, never
 * through a binary fraction, so every amount a qint64 can hold prints and reads back exactly.
 *
 * Immutable and copied by value; the observable holder of the current company's format replaces it whole.
 */
class MoneyFormatState final {
public:
    // Minor-unit digits beyond this would make the minor factor overflow a qint64.
    static constexpr int maxDigits = 18;

    // digits is kept within 0..maxDigits; an empty symbol is no symbol.
    explicit MoneyFormatState(int digits = 2, std::optional<QString> symbol = std::nullopt);

    int digits() const { return m_digits; }
    const std::optional<QString>& symbol() const { return m_symbol; }
    // 10 to the power digits: 1 for 0 digits, 100 for 2.
    qint64 minorFactor() const { return m_minorFactor; }

    // A new format with what is given replaced and the rest kept.
    MoneyFormatState copyWith(std::optional<int> digits = std::nullopt,
                              std::optional<QString> symbol = std::nullopt) const;

    // Commas between thousands, a point before the minor digits, the symbol and one blank in front, and a
    // minus sign before the symbol: "-S 1,234.56". The empty text for nothing, and for 0 when emptyOnZero.
    QString fmt(std::optional<qint64> amount, bool emptyOnZero = true, bool noSymbol = false) const;
    // Nothing for nothing; 0 prints as a formatted zero.
    std::optional<QString> fmtOrNull(std::optional<qint64> amount, bool noSymbol = false) const;

    // Reads a typed or printed amount: an optional minus sign, optionally this format's symbol (as fmt prints
    // it), digits with commas anywhere as grouping, and at most one point. Digits beyond the minor ones round
    // half away from zero. Nothing, "", "." and "-" are 0. Fails with notNumberMsg() for any other text
    // without that shape, and with tooLargeMsg() when the amount does not fit a qint64 count of minor units.
    Res<qint64> parse(const std::optional<QString>& text) const;
    // The text reprinted as fmt prints its amount; a text that does not read as an amount is returned
    // unchanged, so that its validator can still show why.
    QString process(const QString& text) const;

    static QString tooLargeMsg();
    static QString notNumberMsg();

    friend bool operator==(const MoneyFormatState&, const MoneyFormatState&) = default;

private:
    int m_digits;
    std::optional<QString> m_symbol;
    qint64 m_minorFactor;
};
