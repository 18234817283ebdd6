/*
 * Shows the record count and an optional sum as lines that are rebuilt whole on each change. Both
 * watches lead to follow(), which hands the current aggregate to the host. The host calls lines()
 * once there is data, and lines() formats the sum with valueText().
 */
#include "ui/dashboard/data/module_aggregate.h"

#include "model/double_ext.h"
#include "state/money_format_notifier.h"
#include "ui/base/base_when.h"
#include "ui/base/row_exp.h"
#include "ui/base/txt.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int bold = 700;

Txt* text(Store& store, const QString& shown, std::optional<int> weight = {}, ColorFn color = {}) {
    return new Txt(store, TxtRole::std, shown,
                   TxtOpts{.maxLines = 1, .color = std::move(color), .weight = weight, .sel = true});
}

} // namespace

ModuleAggregate::ModuleAggregate(Store& store, EntityKind kind, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_host(new WhenHost(true)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, below);
    column->addWidget(m_host);
    m_agg = store.watch(aggProv(kind), [this] { follow(); });
    // The sum may be money, so a new format has to redraw the lines even when the aggregate is
    // unchanged.
    m_money = store.watch(moneyProv, [this] { follow(); });
    follow();
}

// Reads only the field that belongs to the aggregate's kind. An empty result means there is no
// sum, whereas an integer sum of 0 gives "0" and still gets its line.
QString ModuleAggregate::valueText(const Aggregate& agg, const MoneyFormatState& money) {
    if (!agg.kind) {
        return {};
    }
    switch (*agg.kind) {
    case AggKind::integer:
        return agg.intSum ? QString::number(*agg.intSum) : QString();
    case AggKind::dbl:
        return agg.dbl ? DoubleExt::toStringTrimmed(*agg.dbl) : QString();
    case AggKind::mny:
        return money.fmtOrNull(agg.mny).value_or(QString());
    }
    return {};
}

// Reads the texts back from the widgets, so it gives what is really on screen. Without a view the
// result is empty, and a view without RowExp children adds no rows.
QList<QStringList> ModuleAggregate::rows() const {
    QList<QStringList> out;
    if (!m_host->view()) {
        return out;
    }
    for (const RowExp* row : m_host->view()->findChildren<RowExp*>()) {
        QStringList texts;
        for (const Txt* txt : row->findChildren<Txt*>()) {
            texts << txt->text();
        }
        out << texts;
    }
    return out;
}

QWidget* ModuleAggregate::view() const {
    return m_host->view();
}

void ModuleAggregate::follow() {
    m_host->show(m_store, m_agg.value(), [this](const std::optional<Aggregate>& agg) { return lines(agg); });
}

QWidget* ModuleAggregate::lines(const std::optional<Aggregate>& agg) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Loaded data may still hold no aggregate, which counts as 0 results and adds no sum line.
    const qint64 count = agg ? agg->count : 0;
    column->addWidget(
        new RowExp({text(m_store, u"Results found:"_s), text(m_store, QString::number(count), bold)}, true));
    const QString value = agg ? valueText(*agg, m_store.read(moneyProv)) : QString();
    if (!value.isEmpty()) {
        ColorFn color;
        if (agg->kind == AggKind::mny) {
            // A sum of -5 is coloured as outgoing, while 0 and a missing amount count as incoming.
            const FlowKind flow = agg->mny.value_or(0) < 0 ? FlowKind::outgoing : FlowKind::incoming;
            // The flow is captured by value because the colour function is kept by the text and
            // can run after lines() has returned.
            color = [flow](const AppTheme& t) -> std::optional<Argb> {
                return t.shown(MoveKindExt::toColor(flow, t.textLight));
            };
        }
        column->addWidget(new RowExp({text(m_store, agg->label.value_or(QString()) + u':'),
                                      text(m_store, value, bold, std::move(color))},
                                     true));
    }
    return box;
}
