#pragma once

#include <QRegularExpression>
#include <QString>

// A text box's text and its cursor's offset.
struct TextEditValue final {
    QString text{};
    int cursor = 0;

    bool operator==(const TextEditValue&) const = default;
};

/*
 * The keystroke filter of a number box. An edit from `old` to `next` is kept, with the digits of its whole
 * part grouped by three with "," and the cursor moved by the change in length, when it still spells a number;
 * otherwise the box keeps `old`. A new character that is no digit, point or (signed boxes) minus is refused
 * before anything else, so a paste ending in a letter is refused as a whole.
 */
class InputFmt final {
public:
    // Decimal numbers (quantities, rates): at most `decimals` digits after the point.
    static InputFmt dbl(bool isSigned, int decimals = 2);
    // Money: at most `decimals` digits after the point, the company's minor units.
    static InputFmt mny(bool isSigned, int decimals);

    TextEditValue apply(const TextEditValue& old, const TextEditValue& next) const;

    // The text with "," between the thousands of its whole part, every earlier "," removed.
    static QString group(const QString& text);

private:
    InputFmt(const QString& allowed, const QString& pattern);

    QRegularExpression m_allowed;
    QRegularExpression m_pattern;
};
