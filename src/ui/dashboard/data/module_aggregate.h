#pragma once

#include "model/enums.h"
#include "model/money_format_state.h"
#include "state/agg_noti.h"
#include "state/money_format_notifier.h"
#include "state/store.h"

#include <QString>
#include <QWidget>

class WhenHost;

/*
 * The line above the data view's rows: how many records its request selects ("Results found:") and, for the
 * kinds that sum something, the sum under its label. Follows aggProv of the kind; selectable.
 */
class ModuleAggregate final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleAggregate)

public:
    static constexpr int below = 10;

    ModuleAggregate(Store& store, EntityKind kind, QWidget* parent = nullptr);

    // The sum as shown: a whole number as is, a decimal without trailing zeros, money in the company's
    // format; empty when the aggregate has none.
    static QString valueText(const Aggregate& agg, const MoneyFormatState& money);
    // The texts shown now, row by row: label then value.
    QList<QStringList> rows() const;
    // What shows now: the lines, or the busy or failed state.
    QWidget* view() const;

private:
    void follow();
    QWidget* lines(const std::optional<Aggregate>& agg);

    Store& m_store;
    Watch<AggNoti> m_agg;
    Watch<MoneyFormatNotifier> m_money;
    WhenHost* m_host;
};
