#pragma once

#include "core/res.h"
#include "storage/database.h"

#include <exception>
#include <type_traits>

/*
 * One transaction on a connection ("BEGIN;" ... "COMMIT;"), owned by the scope that runs it: it rolls back on
 * destruction unless committed, and a failed COMMIT rolls back at once. Transactions do not nest: BEGIN
 * inside an open transaction fails. The connection must outlive the object.
 */
class Transaction final {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    Transaction(Transaction&&) = delete;
    Transaction& operator=(Transaction&&) = delete;

    ResV begin();
    ResV commit();
    void rollback();

private:
    Database& m_db;
    bool m_active = false;
};

// The failure of a transaction that could not begin or commit, or whose function threw.
QString txnErrMsg();
// The message with the cause of the connection's failure (Database::failureCause) after it, when it has one.
QString withCause(const QString& message, const Database& db);

template <typename F>
concept ResFunction = requires(F f) {
    { f().isErr() } -> std::convertible_to<bool>;
};

/*
 * Runs the function inside one transaction. A failure it returns rolls back and comes back unchanged; an
 * exception rolls back and becomes txnErrMsg(); so does a BEGIN or COMMIT that fails. A failure that SQLite
 * met on the way for a reason the user can act on (a full disk, the file held by another program) says so
 * after its message.
 */
template <ResFunction F>
auto txnRes(Database& db, F&& fn) -> std::decay_t<std::invoke_result_t<F>> {
    Transaction txn(db);
    if (txn.begin().isErr()) {
        return resErr(withCause(txnErrMsg(), db));
    }
    try {
        auto result = std::forward<F>(fn)();
        if (result.isErr()) {
            txn.rollback();
            if (const QString cause = db.failureCause(); !cause.isEmpty()) {
                return resErr(withCause(result.errorText(), db));
            }
            return result;
        }
        if (txn.commit().isErr()) {
            return resErr(withCause(txnErrMsg(), db));
        }
        return result;
    } catch (const std::exception& e) {
        txn.rollback();
        logger().error(currentStackTrace());
        return resErr(txnErrMsg(), e);
    } catch (...) {
        txn.rollback();
        logger().error(currentStackTrace());
        return resErr(txnErrMsg(), QStringLiteral("unknown exception in a transaction"));
    }
}
