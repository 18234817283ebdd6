/*
 * Computes invoice amounts in whole minor units, with quantities and rates counted in hundredths.
 * A line's amount is its price times its quantity, the lines add up to the subtotal, and charges
 * are then put on top, either as fixed amounts or as a percentage of that subtotal. The invoice
 * calculation works in two passes: the first fills local results and may fail, the second only
 * writes them into the invoice.
 */
#include "rules/invoice_ext.h"

#include "model/validators.h"
#include "rules/exact_math.h"

namespace {

// A quantity or rate as hundredths; an absent value counts as 0.
std::optional<qint64> hundredthsOrZero(const std::optional<double>& value) {
    return value ? ExactMath::toHundredths(*value) : std::optional<qint64>(0);
}

// Price × quantity-in-hundredths / 100, or nothing when it does not fit.
std::optional<qint64> lineTotal(const std::optional<qint64>& price, const std::optional<qint64>& qty) {
    // A price of 250 and a quantity of 1.5 give 250 × 150 = 37500, and dividing by 100 gives 375.
    const auto product = qty ? ExactMath::mul(price.value_or(0), *qty) : std::nullopt;
    return product ? std::optional<qint64>(ExactMath::divRound(*product, 100)) : std::nullopt;
}

} // namespace

namespace LineItemExt {

Res<qint64> calcLineTotal(const LineItemModel& item) {
    const auto total = lineTotal(item.price, hundredthsOrZero(item.qty));
    if (!total) {
        return resErr(InvoiceExt::tooLargeErr());
    }
    return resOk(*total);
}

} // namespace LineItemExt

namespace InvoiceExt {

QString tooLargeErr() {
    return QStringLiteral("The invoice's amounts are too large to be calculated.");
}

ResV calc(InvoiceModel& invoice) {
    // Everything is computed first and written only once it all fits, so a refusal leaves the invoice as it
    // was.
    static const std::vector<LineItemModel> noLines;
    static const std::vector<ChargeItemModel> noCharges;
    const std::vector<LineItemModel>& lines = invoice.items ? *invoice.items : noLines;
    const std::vector<ChargeItemModel>& charges = invoice.charges ? *invoice.charges : noCharges;

    std::vector<qint64> qtys;
    qint64 subtotal = 0;
    for (const LineItemModel& item : lines) {
        const auto qty = hundredthsOrZero(item.qty);
        const auto line = lineTotal(item.price, qty);
        const auto sum = line ? ExactMath::add(subtotal, *line) : std::nullopt;
        if (!sum || !Limits::holdsMoney(*sum)) {
            return resErr(tooLargeErr());
        }
        // A line total exists only when the quantity converted, so qty holds a value here.
        qtys.push_back(*qty);
        subtotal = *sum;
    }

    std::vector<std::pair<qint64, qint64>> rates;
    qint64 total = subtotal;
    for (const ChargeItemModel& charge : charges) {
        qint64 amount = charge.amt.value_or(0);
        if (charge.rate) {
            // Rates always apply to the subtotal, never to a running total, so their order is irrelevant.
            const auto rate = ExactMath::toHundredths(*charge.rate);
            const auto scaled = rate ? ExactMath::mul(*rate, subtotal) : std::nullopt;
            if (!scaled) {
                return resErr(tooLargeErr());
            }
            // The rate is a percentage in hundredths, hence 100 × 100: 7.5 is 750, and on a
            // subtotal of 2000 it gives 1500000 / 10000 = 150.
            amount = ExactMath::divRound(*scaled, 10000);
            rates.emplace_back(*rate, amount);
        }
        const auto sum = ExactMath::add(total, amount);
        if (!Limits::holdsMoney(amount) || !sum || !Limits::holdsMoney(*sum)) {
            return resErr(tooLargeErr());
        }
        total = *sum;
    }

    for (size_t i = 0; i < qtys.size(); ++i) {
        LineItemModel& item = (*invoice.items)[i];
        if (item.qty) {
            item.qty = ExactMath::fromHundredths(qtys[i]);
        }
    }
    // rates holds an entry for each charge with a rate and none for fixed amounts, so it needs an
    // index of its own, which advances in the same order as the first pass.
    size_t rated = 0;
    for (size_t i = 0; i < charges.size(); ++i) {
        ChargeItemModel& charge = (*invoice.charges)[i];
        if (charge.rate) {
            charge.rate = ExactMath::fromHundredths(rates[rated].first);
            charge.amt = rates[rated].second;
            ++rated;
        }
    }
    invoice.subtotal = subtotal;
    invoice.total = total;
    return resOk();
}

} // namespace InvoiceExt
