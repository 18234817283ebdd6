#pragma once

#include "core/res.h"
#include "model/records.h"
#include "storage/database.h"
#include "storage/list_req.h"

#include <QString>
#include <vector>

// One statement with its arguments in "?" order.
struct BoundSql final {
    QString sql;
    std::vector<DbValue> args;
};

/*
 * The statements of the per-kind list and single-record reads. A list reads the columns of the kind's table
 * that its tiles show, with the kind's list joins and those of the request's links, newest first by
 * (created, id); a single read takes every column with the record joins.
 */
namespace RepoGenSql {
BoundSql list(EntityKind kind, const ListReq& req);
BoundSql info(EntityKind kind, qint64 id);

// The rows of a list, or the fetch failure of the kind (plural).
Res<std::vector<Row>> listRows(Database& db, EntityKind kind, const ListReq& req);
// The record's row, nothing when no record has the id, or the fetch failure of the kind.
Res<std::vector<Row>> infoRows(Database& db, EntityKind kind, qint64 id);
} // namespace RepoGenSql

/*
 * The list and single-record reads of one entity record type, written once for every kind: the kind's table,
 * prefix and list columns come from RepoGenSql, the rows are read by the record's own reader. Stateless;
 * works on the database it is given.
 */
template <EntityRecord T>
struct RepoGen final {
    static Res<std::vector<T>> list(Database& db, const ListReq& req) {
        static_assert(T::entityKind != EntityKind::company, "companies are listed from their folders");
        return RepoGenSql::listRows(db, T::entityKind, req).up([](const std::vector<Row>& rows) {
            std::vector<T> records;
            records.reserve(rows.size());
            for (const Row& row : rows) {
                records.push_back(T::fromMap(row));
            }
            return records;
        });
    }

    // Success with nothing when no record has the id.
    static Res<T> info(Database& db, qint64 id) {
        const auto rows = RepoGenSql::infoRows(db, T::entityKind, id);
        if (rows.isErr()) {
            return rows.template upErr<T>();
        }
        if (rows.value()->empty()) {
            return resNull();
        }
        return resOk(T::fromMap(rows.value()->front()));
    }
};

using CompanyRepoGen = RepoGen<CompanyModel>;
using ProductRepoGen = RepoGen<ProductModel>;
using VariantRepoGen = RepoGen<VariantModel>;
using MaterialRepoGen = RepoGen<MaterialModel>;
using VendorRepoGen = RepoGen<VendorModel>;
using PersonRepoGen = RepoGen<PersonModel>;
using AddressRepoGen = RepoGen<AddressModel>;
using InvoiceRepoGen = RepoGen<InvoiceModel>;
using PaymentRepoGen = RepoGen<PaymentModel>;
using BoxRepoGen = RepoGen<BoxModel>;
using MovementRepoGen = RepoGen<MovementModel>;
