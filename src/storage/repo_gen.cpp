#include "storage/repo_gen.h"

#include "model/msg.h"
#include "storage/joins.h"
#include "storage/search_query.h"
#include "storage/sql.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The columns of the kind's own table that list rows carry.
QStringList listColumns(EntityKind kind) {
    switch (kind) {
    case EntityKind::variant:
        return {u"id"_s, u"product_id"_s};
    case EntityKind::person:
    case EntityKind::address:
        return {u"id"_s, u"info"_s};
    case EntityKind::invoice:
        return {u"id"_s, u"vendor_id"_s, u"no"_s, u"flow"_s, u"arch"_s, u"date"_s, u"due"_s, u"total"_s};
    case EntityKind::payment:
        return {u"id"_s, u"invoice_id"_s, u"method"_s, u"amt"_s};
    case EntityKind::box:
        return {u"id"_s, u"addr_id"_s, u"inventory_id"_s, u"batch_id"_s,
                u"no"_s, u"qty"_s,     u"count"_s,        u"expiry_date"_s};
    case EntityKind::movement:
        return {u"id"_s,      u"invoice_id"_s, u"flow"_s,         u"status"_s,
                u"shipped"_s, u"procured"_s,   u"addr_from_id"_s, u"addr_to_id"_s};
    case EntityKind::entity:
    case EntityKind::company:
    case EntityKind::product:
    case EntityKind::material:
    case EntityKind::vendor:
        break;
    }
    return {u"id"_s};
}

} // namespace

namespace RepoGenSql {

BoundSql list(EntityKind kind, const ListReq& req) {
    const QString p = EntityKindExt::toPrefix(kind);
    const SearchQuery query = SearchQuery::process(kind, req);
    Joins::List joins = EntityKindExt::toJoins(kind, false);
    for (const LinkReq& link : req.links) {
        joins.insert(joins.end(), link.joins.begin(), link.joins.end());
    }
    // The id breaks ties between rows created in the same millisecond, in step with the paging cursor.
    QString sql = Sql(EntityKindExt::toTable(kind), p)
                      .select({.cols = listColumns(kind), .joins = std::move(joins)})
                      .where({query.conditions()})
                      .orderBy(p + u".created DESC, "_s + p + u".id DESC"_s)
                      .limit(req.limit)
                      .build();
    return {std::move(sql), query.args()};
}

BoundSql info(EntityKind kind, qint64 id) {
    QString sql = Sql(EntityKindExt::toTable(kind), EntityKindExt::toPrefix(kind))
                      .select({.joins = EntityKindExt::toJoins(kind, true)})
                      .whereId()
                      .limit1()
                      .build();
    return {std::move(sql), {id}};
}

Res<std::vector<Row>> listRows(Database& db, EntityKind kind, const ListReq& req) {
    const BoundSql stmt = list(kind, req);
    auto rows = db.query(stmt.sql, stmt.args);
    if (rows.isErr()) {
        return resErr(Msg::dbFetchModErr(kind, true));
    }
    // Rows without a creation time (left by older versions) sort after every dated row, where a cursor on a
    // creation time cannot reach them: a page that runs out of dated rows goes on with them. A range selects
    // dated rows only.
    const qint64 limit = req.limit.value_or(Sql::defaultLimit);
    const auto shown = static_cast<qint64>(rows.value()->size());
    if (!req.before || req.from || req.to || (limit != 0 && shown >= limit)) {
        return rows;
    }
    ListReq undated = req;
    undated.before.reset();
    undated.beforeId = std::numeric_limits<qint64>::max();
    undated.limit = limit == 0 ? 0 : limit - shown;
    const BoundSql rest = list(kind, undated);
    const auto more = db.query(rest.sql, rest.args);
    if (more.isErr()) {
        return resErr(Msg::dbFetchModErr(kind, true));
    }
    std::vector<Row> all = *std::move(rows).value();
    all.insert(all.end(), more.value()->begin(), more.value()->end());
    return resOk(std::move(all));
}

Res<std::vector<Row>> infoRows(Database& db, EntityKind kind, qint64 id) {
    const BoundSql stmt = info(kind, id);
    auto rows = db.query(stmt.sql, stmt.args);
    if (rows.isErr()) {
        return resErr(Msg::dbFetchModErr(kind, false));
    }
    return rows;
}

} // namespace RepoGenSql
