// Procurement of 1,000 movement items through the stock rules against the same statements issued directly on
// the SQLite C API in one transaction. The items mix every kind of stock change: an incoming movement of 750
// items (250 new boxes from the catalogue, 250 splits and 250 whole-box transfers of boxes at the supplier)
// and an outgoing movement of 250 deductions from own boxes. Both sides start from copies of the same
// prepared company database. Prints "BENCH procure_1000 facade_ms=<median> raw_ms=<median> ratio=<…>".
#include "core/local_time.h"
#include "io/assets.h"
#include "io/no_platform.h"
#include "rules/movement_repo.h"
#include "storage/current_company.h"
#include "storage/entity_repo.h"
#include "storage/file_prov.h"
#include "storage/joins.h"
#include "storage/repo_gen.h"
#include "storage/sql.h"
#include "storage/transaction.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

// Each round in prepare() adds four items, one of each kind, so 250 rounds give the 1,000 items.
// Spread over 10 products, each product gets 25 items of each kind. The odd number of iterations
// gives the median a true middle value.
constexpr int perKind = 250;
constexpr int products = 10;
constexpr int iterations = 15;

class BenchCompany final : public CurrentCompany {
public:
    CompanyModel currentCompany() const override {
        CompanyModel company;
        company.name = QStringLiteral("Bench");
        return company;
    }
};

// Being noreturn, it lets functions such as Raw::col end in a call to it without returning a
// value.
[[noreturn]] void die(const QString& what) {
    std::fprintf(stderr, "%s\n", what.toUtf8().constData());
    std::exit(1);
}

// Unwraps a result or ends the process, also when there is neither an error nor a value. The value
// is moved out, so it works for types that cannot be copied.
template <typename T>
T must(Res<T> res, const char* what) {
    if (res.isErr() || !res.hasValue()) {
        die(QString::fromLatin1(what) + QStringLiteral(": ") + res.errorText());
    }
    return *std::move(res).value();
}

// Returns the record filled in here with the stored id added, not the one the repository gave
// back, so callers keep the name and the relation kind as set above.
AddressModel address(Database& db, const QString& name, RelationKind kind) {
    AddressModel record;
    record.name = name;
    record.relation = RelationModel();
    record.relation->kind = kind;
    AddressModel stored = must(EntityRepo::addWithRelationTxn(db, record), "address");
    record.id = stored.id;
    return record;
}

// Runs inside the caller's transaction and opens none itself. Each box starts with 10 pieces, and
// the item quantities in prepare() are chosen against this number: 10 takes the whole box, while 3
// or 4 take a part.
qint64 box(Database& db, const AddressModel& at, qint64 inventoryId, int index) {
    BoxModel record;
    record.name = QStringLiteral("Box ") + QString::number(index);
    record.addr = at;
    record.inventory = InventoryModel();
    record.inventory->id = inventoryId;
    record.qty = 10;
    return *must(EntityRepo::addNoTxn(db, record), "box").id;
}

// The presence of a box decides the kind of the item. Without one it refers to the product and
// boxFrom stays unset, which rawProcure later sees as a NULL box id and answers with a new box.
MovementItemModel item(qint64 inventoryId, std::optional<qint64> boxId, double qty) {
    MovementItemModel out;
    out.link = InventoryModel();
    out.link->id = inventoryId;
    out.kind = boxId ? EntityKind::box : EntityKind::product;
    out.content = QStringLiteral("Item");
    out.qty = qty;
    if (boxId) {
        out.boxFrom = BoxModel();
        out.boxFrom->id = boxId;
    }
    return out;
}

// The company both sides start from; the ids of its two movements.
std::pair<qint64, qint64> prepare(const QString& path) {
    const QString script = must(Assets::loadText(QStringLiteral("assets/sql/init.sql")), "creation script");
    auto db = must(Database::open(path, script), "open");
    const AddressModel own = address(*db, QStringLiteral("Warehouse"), RelationKind::own);
    const AddressModel supplier = address(*db, QStringLiteral("Supplier"), RelationKind::other);
    const AddressModel customer = address(*db, QStringLiteral("Customer"), RelationKind::other);
    std::vector<qint64> catalogue;
    for (int i = 0; i < products; ++i) {
        ProductModel product;
        product.name = QStringLiteral("Product ") + QString::number(i);
        product.inventory = InventoryModel();
        product.inventory->qty = 1000;
        catalogue.push_back(*must(EntityRepo::addWithInventoryTxn(*db, product), "product").id);
    }
    // All 750 boxes are added in one transaction, which box() relies on. A failing box ends the
    // process inside must() and does not come back as an error of the transaction.
    std::vector<MovementItemModel> incoming;
    std::vector<MovementItemModel> outgoing;
    const ResV boxes = txnRes(*db, [&]() -> ResV {
        for (int i = 0; i < perKind; ++i) {
            const qint64 inv = catalogue[static_cast<size_t>(i % products)];
            // A new box of 5. The next two items use separate supplier boxes of 10: taking 3
            // splits the first into 7 and 3, taking 10 moves the second as a whole. The outgoing
            // item takes 4 from an own box and leaves 6.
            incoming.push_back(item(inv, std::nullopt, 5));
            incoming.push_back(item(inv, box(*db, supplier, inv, i), 3));
            incoming.push_back(item(inv, box(*db, supplier, inv, i), 10));
            outgoing.push_back(item(inv, box(*db, own, inv, i), 4));
        }
        return resOk();
    });
    if (boxes.isErr()) {
        die(boxes.errorText());
    }
    MovementModel in;
    in.addrFrom = supplier;
    in.addrTo = own;
    in.items = std::move(incoming);
    MovementModel out;
    out.addrFrom = own;
    out.addrTo = customer;
    out.items = std::move(outgoing);
    const qint64 inId = *must(MovementRepo::add(*db, in), "incoming").id;
    const qint64 outId = *must(MovementRepo::add(*db, out), "outgoing").id;
    // The database file is copied on its own afterwards, so the connection has to be closed first.
    // Changes still held in a write-ahead log would be missing from the copy.
    db->close();
    return {inId, outId};
}

// ---- the same work written directly against SQLite ----

using Value = DbValue;

// Statements prepared on first use, bound, stepped and reset, as a careful hand-written client would.
class Raw final {
public:
    explicit Raw(const QString& path) {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            die(QStringLiteral("raw open"));
        }
        run("PRAGMA foreign_keys = ON;");
    }
    // The statements go first, because sqlite3_close refuses to close a connection that still has
    // any.
    ~Raw() {
        for (auto& [sql, stmt] : m_stmts) {
            sqlite3_finalize(stmt);
        }
        sqlite3_close(m_db);
    }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    void run(const char* sql) {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            die(QStringLiteral("raw exec: ") + QString::fromUtf8(sqlite3_errmsg(m_db)));
        }
    }

    // Runs the statement; rows as their values, with the column names of the last statement in `names`.
    std::vector<std::vector<Value>> query(const std::string& sql, const std::vector<Value>& args) {
        sqlite3_stmt* stmt = prepare(sql);
        bind(stmt, args);
        std::vector<std::vector<Value>> out;
        int rc = 0;
        const int cols = sqlite3_column_count(stmt);
        // The names belong to the latest statement, so each query, and each exec too, replaces
        // them. Column positions must be looked up before the next call.
        m_names.clear();
        for (int c = 0; c < cols; ++c) {
            m_names.emplace_back(sqlite3_column_name(stmt, c));
        }
        // The values are copied out row by row, since SQLite's column pointers become invalid with
        // the next step. A NULL becomes an empty Value, which rawProcure recognises as
        // std::monostate.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::vector<Value> row;
            row.reserve(static_cast<size_t>(cols));
            for (int c = 0; c < cols; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    row.emplace_back(static_cast<qint64>(sqlite3_column_int64(stmt, c)));
                    break;
                case SQLITE_FLOAT:
                    row.emplace_back(sqlite3_column_double(stmt, c));
                    break;
                case SQLITE_TEXT:
                    row.emplace_back(
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                          sqlite3_column_bytes(stmt, c)));
                    break;
                default:
                    row.emplace_back();
                    break;
                }
            }
            out.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) {
            die(QStringLiteral("raw step: ") + QString::fromUtf8(sqlite3_errmsg(m_db)));
        }
        // The reset makes the cached statement ready to be bound again. Clearing the bindings
        // drops its pointers into m_texts, which the next bind() empties.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return out;
    }

    // The returned id is that of the connection's latest insert, so it means something only after
    // an INSERT. Callers that update or delete ignore it.
    qint64 exec(const std::string& sql, const std::vector<Value>& args) {
        query(sql, args);
        return sqlite3_last_insert_rowid(m_db);
    }

    // The last column of that name in the last statement (a later duplicate label wins, as in the readers).
    size_t col(const char* name) const {
        // Searches from the back: with the names id, qty, name, qty it returns 3 for "qty". The
        // index runs from the size down to 1, because an unsigned counter could not go below 0 to
        // end the loop.
        for (size_t i = m_names.size(); i > 0; --i) {
            if (m_names[i - 1] == name) {
                return i - 1;
            }
        }
        die(QStringLiteral("no column ") + QString::fromLatin1(name));
    }

private:
    // The SQL text is the key, so a statement is prepared once per Raw and kept until the
    // destructor. The two item inserts differ in their number of rows and therefore become two
    // statements.
    sqlite3_stmt* prepare(const std::string& sql) {
        auto it = m_stmts.find(sql);
        if (it != m_stmts.end()) {
            return it->second;
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(m_db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
            SQLITE_OK) {
            die(QStringLiteral("raw prepare: ") + QString::fromUtf8(sqlite3_errmsg(m_db)));
        }
        m_stmts.emplace(sql, stmt);
        return stmt;
    }

    void bind(sqlite3_stmt* stmt, const std::vector<Value>& args) {
        m_texts.clear();
        // Reserving is needed for correctness. Short strings keep their bytes inside the string
        // object, so a growing vector would move them and leave the pointers already bound with
        // SQLITE_STATIC dangling.
        m_texts.reserve(args.size());
        for (int i = 0; i < static_cast<int>(args.size()); ++i) {
            const Value& arg = args[static_cast<size_t>(i)];
            if (const auto* v = std::get_if<qint64>(&arg)) {
                sqlite3_bind_int64(stmt, i + 1, *v);
            } else if (const auto* d = std::get_if<double>(&arg)) {
                sqlite3_bind_double(stmt, i + 1, *d);
            } else if (const auto* t = std::get_if<QString>(&arg)) {
                m_texts.push_back(t->toStdString());
                sqlite3_bind_text(stmt, i + 1, m_texts.back().data(), static_cast<int>(m_texts.back().size()),
                                  SQLITE_STATIC);
            } else {
                sqlite3_bind_null(stmt, i + 1);
            }
        }
    }

    sqlite3* m_db = nullptr;
    std::map<std::string, sqlite3_stmt*> m_stmts;
    std::vector<std::string> m_names;
    std::vector<std::string> m_texts;
};

// A value that is not an integer, NULL included, counts as 0.
qint64 intOf(const Value& v) {
    return std::holds_alternative<qint64>(v) ? std::get<qint64>(v) : 0;
}

// SQLite may hand back a whole number as an integer, so 10 and 10.0 both give 10.0 here. NULL
// gives 0.
double dblOf(const Value& v) {
    if (const auto* d = std::get_if<double>(&v)) {
        return *d;
    }
    return static_cast<double>(intOf(v));
}

// Expects the caller to have begun a transaction and to commit it, and the movement to exist, as
// the first row is read without a check. It reads the movement and its items, writes the items
// anew, changes the stock item by item and marks the movement last.
void rawProcure(Raw& raw, qint64 id) {
    const BoundSql movementSql = RepoGenSql::info(EntityKind::movement, id);
    const auto movement = raw.query(movementSql.sql.toStdString(), movementSql.args);
    const qint64 flow = intOf(movement.front()[raw.col("flow")]);
    const qint64 to = intOf(movement.front()[raw.col("addr_to_id")]);
    Joins::List joins{Joins::movementItem()};
    const Joins::List extras = Joins::movementItemExtras();
    joins.insert(joins.end(), extras.begin(), extras.end());
    const std::string itemsSql =
        Sql(QStringLiteral("movement_items"))
            .select({.colsNoPrefix = {QStringLiteral("movement_items.content AS movement_items_content")},
                     .joins = std::move(joins)})
            .where({QStringLiteral("movement_items.movement_id = ?")})
            .orderBy(QStringLiteral("movement_items.idx"))
            .limit(0)
            .build()
            .toStdString();
    // The rows are held in memory, because the items are deleted below and both the new insert and
    // the stock changes work from this copy.
    const auto items = raw.query(itemsSql, {id});
    // The positions are taken at once, since the next statement replaces the column names. They
    // stay valid for the rows already read.
    const size_t cInv = raw.col("inventory_id");
    const size_t cBox = raw.col("boxe_id");
    const size_t cBoxQty = raw.col("boxe_qty");
    const size_t cQty = raw.col("qty");
    const size_t cContent = raw.col("content");
    raw.query(
        "SELECT entities.id AS id, entities.name AS name FROM movement_items JOIN entities ON entities.id = "
        "movement_items.box_from_id WHERE movement_items.movement_id = ?;",
        {id});

    raw.exec("UPDATE movements SET flow = ? WHERE id = ?;", {flow, id});
    raw.exec("DELETE FROM movement_items WHERE movement_id = ?;", {id});
    std::string insert =
        "INSERT INTO movement_items (idx, inventory_id, movement_id, box_from_id, content, no, qty, "
        "count, expiry_date) VALUES ";
    // One insert carries all items, with nine parameters each: 750 items bind 6,750 values and 250
    // bind 2,250. The number must stay below SQLite's limit for one statement. The index is
    // numbered anew from 0 in the order the items were read.
    std::vector<Value> args;
    for (size_t i = 0; i < items.size(); ++i) {
        insert += i == 0 ? "(?,?,?,?,?,?,?,?,?)" : ",(?,?,?,?,?,?,?,?,?)";
        const auto& row = items[i];
        args.insert(args.end(), {qint64(i), row[cInv], id, row[cBox], row[cContent], Value(), row[cQty],
                                 Value(), Value()});
    }
    raw.exec(insert + ";", args);

    const bool outgoing = flow == enumPos(FlowKind::outgoing);
    // Read once, so that the new boxes and the movement share the same time.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const auto& row : items) {
        const qint64 inv = intOf(row[cInv]);
        const double qty = dblOf(row[cQty]);
        // The entity row comes first because its generated id is also the id of the box row. The
        // batch is NULL for a box from the catalogue and the source box for a split. The product's
        // stock grows by the quantity.
        const auto newBox = [&](const Value& batch) {
            const qint64 boxId = raw.exec("INSERT INTO entities (created, kind, name) VALUES (?, ?, ?);",
                                          {now, enumPos(EntityKind::box), row[cContent]});
            raw.exec("INSERT INTO boxes (id, addr_id, inventory_id, batch_id, qty) VALUES (?, ?, ?, ?, ?);",
                     {boxId, to, inv, batch, qty});
            raw.exec("UPDATE inventory SET qty = COALESCE(qty, 0) + ? WHERE id = ?;", {qty, inv});
        };
        // Takes the quantity from both the box and the product's stock. For a split, newBox adds
        // it back to the stock, so that -3 and +3 leave the total as it was.
        const auto deduct = [&](const Value& boxId) {
            raw.exec("UPDATE boxes SET qty = COALESCE(qty, 0) + ? WHERE id = ?;", {-qty, boxId});
            raw.exec("UPDATE inventory SET qty = COALESCE(qty, 0) + ? WHERE id = ?;", {-qty, inv});
        };
        // Three cases: no box means new stock, which is added for incoming movements; a quantity
        // that differs from the box means a part is taken; an equal quantity moves an incoming box
        // to its new address and leaves stock alone. Over both movements each product gains 25 × 5
        // - 25 × 4 = 25.
        if (std::holds_alternative<std::monostate>(row[cBox])) {
            if (!outgoing) {
                newBox(Value());
            }
        } else if (dblOf(row[cBoxQty]) != qty) {
            deduct(row[cBox]);
            if (!outgoing) {
                newBox(row[cBox]);
            }
        } else if (!outgoing) {
            raw.exec("UPDATE boxes SET addr_id = ? WHERE id = ?;", {to, row[cBox]});
        }
    }
    // A comparison with NULL is not true in SQL, so a movement without a status needs the separate
    // IS NULL test. One that is already procured keeps its earlier time.
    raw.exec(
        "UPDATE movements SET status = ?, procured = ? WHERE id = ? AND (status IS NULL OR status <> ?);",
        {enumPos(MovementStatus::procured), now, id, enumPos(MovementStatus::procured)});
}

// Sorts its own copy, so the caller's list keeps its order. For 15 values it takes index 7, with
// seven values on either side. The list must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Measures with a clock that does not jump when the system time is set. Only the call itself
// counts, so callers do their preparation before it.
template <typename F>
double timed(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    LocalTime::pinZone();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        die(QStringLiteral("no temporary folder"));
    }
    const QString base = dir.filePath(QStringLiteral("base.db"));
    // The ids remain valid in each working copy, since these are plain file copies of this
    // database.
    const auto [incoming, outgoing] = prepare(base);
    BenchCompany company;
    NoPlatform platform;
    const FileProv files(company, platform);

    const QString work = dir.filePath(QStringLiteral("work.db"));
    // The old copy must be removed first, because QFile::copy does not overwrite a file. Without
    // this, a run would meet movements that are already procured. No connection to the working
    // file may be open at this point.
    const auto fresh = [&] {
        QFile::remove(work);
        QFile::copy(base, work);
    };
    const auto throughRules = [&] {
        fresh();
        auto db = must(Database::open(work), "open copy");
        // Copying and opening lie outside the measured time, as does closing. The incoming
        // movement goes first on both sides.
        const double ms = timed([&] {
            for (const qint64 id : {incoming, outgoing}) {
                const ResV done = MovementRepo::procure(*db, files, id);
                if (done.isErr()) {
                    die(QStringLiteral("procure: ") + done.errorText());
                }
            }
        });
        db->close();
        return ms;
    };
    const auto direct = [&] {
        fresh();
        // Raw is new for each run, so its statement cache starts empty and preparing counts
        // towards the time. Opening does not, nor does the destructor, which runs after the time
        // has been taken and closes the file before the next copy.
        Raw raw(work);
        return timed([&] {
            for (const qint64 id : {incoming, outgoing}) {
                // Each movement gets its own transaction, and the commit is measured with it
                // because that is where the changes are written out.
                raw.run("BEGIN;");
                rawProcure(raw, id);
                raw.run("COMMIT;");
            }
        });
    };
    // Alternating which side goes first spreads the disk's changing latency evenly over both.
    std::vector<double> facade;
    std::vector<double> raw;
    for (int i = 0; i < iterations; ++i) {
        if (i % 2 == 0) {
            facade.push_back(throughRules());
            raw.push_back(direct());
        } else {
            raw.push_back(direct());
            facade.push_back(throughRules());
        }
    }
    const double facadeMs = median(facade);
    const double rawMs = median(raw);
    // The ratio compares the two medians; it is not the median of the ratios of single runs.
    std::printf("BENCH procure_1000 facade_ms=%.2f raw_ms=%.2f ratio=%.2f\n", facadeMs, rawMs,
                facadeMs / rawMs);
    return 0;
}
