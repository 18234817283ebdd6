#pragma once

#include "core/res.h"
#include "model/db_value.h"
#include "model/enums.h"
#include "storage/database.h"
#include "storage/joins.h"
#include "storage/list_req.h"
#include "storage/repo_gen.h"

#include <QString>
#include <optional>

// What a module shows under its list: the number of rows and, for some kinds, a sum over them.
struct Aggregate final {
    // Nothing: a count only.
    std::optional<AggKind> kind{};
    qint64 count = 0;
    // The sum, in the field of its kind; nothing over no rows.
    std::optional<qint64> intSum{};
    std::optional<double> dbl{};
    // Minor units.
    std::optional<qint64> mny{};
    std::optional<QString> label{};
};

/*
 * What to aggregate over the rows of a list request: the count, and the sum of one column when a kind is set.
 * The joins add the rows the column lives on.
 */
struct AggReq final {
    EntityKind kind = EntityKind::entity;
    std::optional<AggKind> aggKind{};
    std::optional<QString> label{};
    // Qualified by its table: "payments.amt".
    std::optional<QString> column{};
    Joins::List joins{};

    // The module aggregate of a kind: payments sum their amounts, invoices the quantities of their line items
    // (counting the line items), every other kind counts its records.
    static AggReq forKind(EntityKind kind);
};

namespace AggSqlExt {
// Reads "count" and, by kind, the sum "agg"; a money sum comes in two parts, "agg" (the sum of the amounts
// divided by 10^9) and "agg_rest" (of their remainders), put together here, and is nothing when the whole
// does not fit.
Aggregate toAgg(const Row& row, std::optional<AggKind> kind, const std::optional<QString>& label);
} // namespace AggSqlExt

/*
 * The aggregate over every row a list request selects, whatever its limit or cursor position: the same
 * links, filters, search and range, without order or limit.
 */
namespace EntityAgg {
// "The sum is too large to show.": a money sum beyond a signed 64-bit count.
QString tooLargeErr();
BoundSql sql(const ListReq& req, const AggReq& aggReq);
// Success with nothing when the statement answers no row. Money is summed so that SQLite never overflows;
// a sum that does not fit fails with tooLargeErr().
Res<Aggregate> agg(Database& db, const ListReq& req, const AggReq& aggReq);
} // namespace EntityAgg
