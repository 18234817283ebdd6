#include "rules/invoice_ext.h"

#include "rules/exact_math.h"

namespace {

// A quantity or rate as hundredths; an absent value counts as 0.
std::optional<qint64> hundredthsOrZero(const std::optional<double>& value) {
    return value ? ExactMath::toHundredths(*value) : std::optional<qint64>(0);
}

} // namespace

namespace LineItemExt {

Res<qint64> calcLineTotal(const LineItemModel& item) {
    const auto qty = hundredthsOrZero(item.qty);
    if (!qty) {
        return resErr(InvoiceExt::tooLargeErr());
    }
    const auto product = ExactMath::mul(item.price.value_or(0), *qty);
    if (!product) {
        return resErr(InvoiceExt::tooLargeErr());
    }
    return resOk(ExactMath::divRound(*product, 100));
}

} // namespace LineItemExt

namespace InvoiceExt {

QString tooLargeErr() {
    return QStringLiteral("The invoice's amounts are too large to be calculated.");
}

ResV calc(InvoiceModel& invoice) {
    std::optional<std::vector<LineItemModel>> items = invoice.items;
    std::optional<std::vector<ChargeItemModel>> charges = invoice.charges;

    qint64 subtotal = 0;
    if (items) {
        for (LineItemModel& item : *items) {
            if (item.qty) {
                const auto qty = ExactMath::toHundredths(*item.qty);
                if (!qty) {
                    return resErr(tooLargeErr());
                }
                item.qty = ExactMath::fromHundredths(*qty);
            }
            const Res<qint64> line = LineItemExt::calcLineTotal(item);
            if (line.isErr()) {
                return line.upErr<Unit>();
            }
            const auto sum = ExactMath::add(subtotal, *line.value());
            if (!sum) {
                return resErr(tooLargeErr());
            }
            subtotal = *sum;
        }
    }

    qint64 total = subtotal;
    if (charges) {
        for (ChargeItemModel& charge : *charges) {
            if (charge.rate) {
                // Rates always apply to the subtotal, never to a running total, so their order is irrelevant.
                const auto rate = ExactMath::toHundredths(*charge.rate);
                const auto scaled = rate ? ExactMath::mul(*rate, subtotal) : std::nullopt;
                if (!scaled) {
                    return resErr(tooLargeErr());
                }
                charge.rate = ExactMath::fromHundredths(*rate);
                charge.amt = ExactMath::divRound(*scaled, 10000);
            }
            const auto sum = ExactMath::add(total, charge.amt.value_or(0));
            if (!sum) {
                return resErr(tooLargeErr());
            }
            total = *sum;
        }
    }

    invoice.items = std::move(items);
    invoice.charges = std::move(charges);
    invoice.subtotal = subtotal;
    invoice.total = total;
    return resOk();
}

} // namespace InvoiceExt
