#pragma once

#include "model/money_format_state.h"
#include "state/store.h"

#include <QString>
#include <optional>

/*
 * moneyProv's notifier: the money format of the current company (its currency's minor-unit digits, 2 when it
 * has none, and its symbol). Rebuilt from compProv whenever that changes; every view that prints money
 * watches it. Lives as long as the store.
 */
class MoneyFormatNotifier final : public Notifier<MoneyFormatState> {
public:
    // After the company's currency was edited: what is given replaces the current values.
    void setFormat(std::optional<qint64> digits, std::optional<QString> symbol);

    // The format of a company's currency.
    static MoneyFormatState formatOf(std::optional<qint64> digits, const std::optional<QString>& symbol);

protected:
    MoneyFormatState build(Ref& ref) override;
};

inline constexpr Prov<MoneyFormatNotifier> moneyProv{Life::keepAlive};
