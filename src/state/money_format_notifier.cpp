#include "state/money_format_notifier.h"

#include "state/company_noti.h"

#include <algorithm>

namespace {

// A stored count of digits as the format takes it; the format keeps it within its own bounds.
std::optional<int> toDigits(std::optional<qint64> digits) {
    if (!digits) {
        return std::nullopt;
    }
    return static_cast<int>(std::clamp<qint64>(*digits, 0, MoneyFormatState::maxDigits));
}

} // namespace

void MoneyFormatNotifier::setFormat(std::optional<qint64> digits, std::optional<QString> symbol) {
    setState(state().copyWith(toDigits(digits), std::move(symbol)));
}

MoneyFormatState MoneyFormatNotifier::formatOf(std::optional<qint64> digits,
                                               const std::optional<QString>& symbol) {
    return MoneyFormatState(toDigits(digits).value_or(2), symbol);
}

MoneyFormatState MoneyFormatNotifier::build(Ref& ref) {
    const CompanyModel company = ref.watch(compProv);
    return formatOf(company.currMu, company.currSym);
}
