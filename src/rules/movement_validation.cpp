/*
 * Judges a movement in two stages. Faults of the whole movement (no items, no flow, an invalid
 * flow) return at once with their own message, while faults of items are gathered so that one
 * answer names them all. Each item passes its own check first and, if it comes from a box, the box
 * check, which shares the set of boxes already taken during this call.
 */
#include "rules/movement_validation.h"

#include "rules/exact_math.h"
#include "rules/movement_ext.h"

#include <QSet>

namespace {

QString boxName(const MovementItemModel& item) {
    return item.boxFrom->name.value_or(item.content.value_or(QString()));
}

// Only reached for items from a box: the box must not be emptied twice nor below nothing.
std::optional<QString> boxErr(const MovementItemModel& item, QSet<qint64>& seen) {
    const qint64 id = *item.boxFrom->id;
    if (seen.contains(id)) {
        return QStringLiteral("Box ") + boxName(item) + QStringLiteral(" is listed more than once.");
    }
    // Recorded before the quantity is looked at, so an item without a quantity still claims its
    // box and a second item from it is refused.
    seen.insert(id);
    if (!item.qty) {
        return std::nullopt;
    }
    // Compared in whole hundredths, not as doubles: with 10.00 held, 10.00 passes (1000 against
    // 1000) and 10.01 fails (1001). A box without a quantity holds 0, and an amount that doesn't
    // convert is refused.
    const auto wanted = ExactMath::toHundredths(*item.qty);
    const auto held = ExactMath::toHundredths(item.boxFrom->qty.value_or(0));
    if (!wanted || !held || *wanted > *held) {
        return QStringLiteral("Not enough content in box ") + boxName(item) + QLatin1Char('.');
    }
    return std::nullopt;
}

} // namespace

namespace MovementValidation {

ResV validate(const MovementModel& movement) {
    if (!movement.items || movement.items->empty()) {
        return resErr(QStringLiteral("There are no items to procure."));
    }
    if (!movement.flow) {
        return resErr(
            QStringLiteral("There are no specified Origin or Destination addresses in this entry."));
    }
    if (*movement.flow == FlowKind::invalid) {
        return resErr(QStringLiteral("Either the Origin or Destination needs to be user-owned in order to "
                                     "determine how to arrange stock."));
    }
    QString listed;
    QSet<qint64> seenBoxes;
    for (const MovementItemModel& item : *movement.items) {
        std::optional<QString> err = MovementItemExt::validate(item, movement);
        if (!err && MovementItemExt::isFromBox(item)) {
            err = boxErr(item, seenBoxes);
        }
        if (err) {
            listed +=
                QStringLiteral("\n - ") + item.content.value_or(QString()) + QStringLiteral(": ") + *err;
        }
    }
    if (!listed.isEmpty()) {
        return resErr(
            QStringLiteral("Unable to procure items, the source address of the following items are not "
                           "located at the Origin:") +
            listed);
    }
    return resOk();
}

} // namespace MovementValidation
