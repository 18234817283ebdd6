#include "storage/transaction.h"

QString txnErrMsg() {
    return QStringLiteral("Databse transaction error.");
}

QString withCause(const QString& message, const Database& db) {
    const QString cause = db.failureCause();
    return cause.isEmpty() ? message : message + QLatin1Char(' ') + cause;
}

Transaction::Transaction(Database& db)
    : m_db(db) {}

Transaction::~Transaction() {
    rollback();
}

ResV Transaction::begin() {
    // The write lock from the start: a transaction that read first and wrote later could otherwise fail on
    // its first write, half-way, when another connection wrote in between.
    // What failed before this transaction is no cause of its failures.
    m_db.clearFailure();
    const ResV began = m_db.exec(QStringLiteral("BEGIN IMMEDIATE;"));
    m_active = began.isOk();
    return began;
}

ResV Transaction::commit() {
    if (!m_active) {
        return resErr(QStringLiteral("no transaction to commit"),
                      QStringLiteral("COMMIT without a transaction"));
    }
    const ResV committed = m_db.exec(QStringLiteral("COMMIT;"));
    if (committed.isErr()) {
        // A COMMIT refused (a deferred constraint, a busy file) leaves the transaction open.
        rollback();
        return committed;
    }
    m_active = false;
    m_db.runAfterCommit();
    return committed;
}

void Transaction::rollback() {
    if (!m_active) {
        return;
    }
    m_active = false;
    m_db.dropAfterCommit();
    // SQLite may already have rolled back on its own (a full disk, an I/O error).
    if (m_db.inTransaction()) {
        m_db.exec(QStringLiteral("ROLLBACK;"));
    }
}
