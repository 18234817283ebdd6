#include "storage/agg_req.h"

#include "model/msg.h"
#include "model/sql_ext.h"
#include "storage/search_query.h"
#include "storage/sql.h"

using namespace Qt::StringLiterals;

namespace {

// Money is summed in two parts, the amounts divided by this and their remainders, so that no SQL sum can
// overflow however large the stored amounts are; the parts are put together with checked arithmetic.
constexpr qint64 mnySplit = 1000000000;

// The two parts back as one sum, or nothing when it does not fit.
std::optional<qint64> mnyFromParts(qint64 high, qint64 rest) {
    qint64 out = 0;
    if (__builtin_mul_overflow(high, mnySplit, &out) || __builtin_add_overflow(out, rest, &out)) {
        return std::nullopt;
    }
    return out;
}

} // namespace

AggReq AggReq::forKind(EntityKind kind) {
    switch (kind) {
    case EntityKind::payment:
        return {.kind = kind,
                .aggKind = AggKind::mny,
                .label = u"Sum total of payments"_s,
                .column = u"payments.amt"_s};
    case EntityKind::invoice:
        // Joined whatever the links: a product link then sums that product's lines only, and a vendor link
        // the lines of that vendor's invoices.
        return {.kind = kind,
                .aggKind = AggKind::dbl,
                .label = u"Sum total of line item quantities"_s,
                .column = u"line_items.qty"_s,
                .joins = {Joins::aggLineItem()}};
    case EntityKind::entity:
    case EntityKind::company:
    case EntityKind::product:
    case EntityKind::variant:
    case EntityKind::material:
    case EntityKind::vendor:
    case EntityKind::person:
    case EntityKind::address:
    case EntityKind::box:
    case EntityKind::movement:
        break;
    }
    return {.kind = kind};
}

namespace AggSqlExt {

Aggregate toAgg(const Row& row, std::optional<AggKind> kind, const std::optional<QString>& label) {
    Aggregate out{.kind = kind, .count = SqlMapExt::intDb(row, u"count"_s).value_or(0), .label = label};
    if (!kind) {
        return out;
    }
    switch (*kind) {
    case AggKind::integer:
        out.intSum = SqlMapExt::intDb(row, u"agg"_s);
        break;
    case AggKind::dbl:
        out.dbl = SqlMapExt::dblDb(row, u"agg"_s);
        break;
    case AggKind::mny: {
        const std::optional<qint64> high = SqlMapExt::intDb(row, u"agg"_s);
        const std::optional<qint64> rest = SqlMapExt::intDb(row, u"agg_rest"_s);
        out.mny = high && rest ? mnyFromParts(*high, *rest) : high;
        break;
    }
    }
    return out;
}

} // namespace AggSqlExt

namespace EntityAgg {

QString tooLargeErr() {
    return u"The sum is too large to show."_s;
}

BoundSql sql(const ListReq& req, const AggReq& aggReq) {
    QStringList joinedTables;
    for (const Join& join : aggReq.joins) {
        joinedTables << join.alias.value_or(join.joinTbl);
    }
    // The cursor only says how far the list has been read; the aggregate covers the whole list.
    ListReq whole = req.copy();
    whole.clearCursor();
    const SearchQuery query = SearchQuery::process(aggReq.kind, whole, joinedTables);
    Joins::List joins = EntityKindExt::toJoins(aggReq.kind, false);
    for (const LinkReq& link : req.links) {
        joins.insert(joins.end(), link.joins.begin(), link.joins.end());
    }
    joins.insert(joins.end(), aggReq.joins.begin(), aggReq.joins.end());
    // Joined item rows repeat their record: the count is of distinct records then, so that "Results found"
    // matches the list whether a record has one item, several or none.
    const QString table = EntityKindExt::toTable(aggReq.kind);
    QStringList exprs{aggReq.joins.empty() ? u"COUNT(1) AS count"_s
                                           : u"COUNT(DISTINCT "_s + table + u".id) AS count"_s};
    if (aggReq.column && aggReq.aggKind == AggKind::mny) {
        const QString split = QString::number(mnySplit);
        exprs << u"SUM("_s + *aggReq.column + u" / "_s + split + u") AS agg"_s
              << u"SUM("_s + *aggReq.column + u" % "_s + split + u") AS agg_rest"_s;
    } else if (aggReq.column) {
        exprs << u"SUM("_s + *aggReq.column + u") AS agg"_s;
    }
    QString text = Sql(table, EntityKindExt::toPrefix(aggReq.kind))
                       .select({.cols = {u"id"_s}, .colsNoPrefix = exprs, .joins = std::move(joins)})
                       .where({query.conditions()})
                       .build();
    return {std::move(text), query.args()};
}

Res<Aggregate> agg(Database& db, const ListReq& req, const AggReq& aggReq) {
    const BoundSql stmt = sql(req, aggReq);
    const auto rows = db.query(stmt.sql, stmt.args);
    if (rows.isErr()) {
        return resErr(Msg::dbFetchModErr(aggReq.kind, true));
    }
    if (rows.value()->empty()) {
        return resNull();
    }
    const Row& row = rows.value()->front();
    Aggregate out = AggSqlExt::toAgg(row, aggReq.aggKind, aggReq.label);
    if (aggReq.aggKind == AggKind::mny && SqlMapExt::intDb(row, u"agg"_s) && !out.mny) {
        return resErr(tooLargeErr());
    }
    return resOk(std::move(out));
}

} // namespace EntityAgg
