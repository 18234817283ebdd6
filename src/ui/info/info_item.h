#pragma once

#include "model/enums.h"
#include "ui/theme_ref.h"

#include <QDateTime>
#include <QString>
#include <optional>

class QWidget;

/*
 * One row of an info panel: a label, the view of the value (selectable text, most often), and how the label
 * is coloured: nothing in the label style's own colour, true in the secondary colour (the value is a linked
 * record), false in the error red (the value needs attention). A row without a value is not shown. The value
 * view has no parent until the panel lays the row out, which it does with every row it is given.
 */
struct InfoItem final {
    QString label{};
    QWidget* value = nullptr;
    std::optional<bool> highlight{};

    // The text in code style without a line limit, or the fallback without text; in the colour when given.
    static InfoItem str(Store& store, const QString& label, const std::optional<QString>& text,
                        std::optional<bool> highlight = std::nullopt, ColorFn color = {},
                        const std::optional<QString>& fallback = std::nullopt);
    // Date and time.
    static InfoItem time(Store& store, const QString& label, const std::optional<QDateTime>& date);
    // The date alone, for fields picked without a time of day (an invoice's issue and due dates).
    static InfoItem day(Store& store, const QString& label, const std::optional<QDateTime>& date);
    // "Note": the note in the note style.
    static InfoItem note(Store& store, const std::optional<QString>& note);
    // "Box Count": the number.
    static InfoItem integer(Store& store, std::optional<qint64> count);
    // The amount in the company's money format (0 printed too), coloured by the flow, else by its sign.
    static InfoItem mny(Store& store, const QString& label, std::optional<qint64> amount,
                        std::optional<FlowKind> flow = std::nullopt);

    // The colour of a label with that highlight; nothing keeps the label style's.
    static ColorFn labelColor(std::optional<bool> highlight);
};
