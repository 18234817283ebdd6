#include "storage/transaction.h"

QString txnErrMsg() {
    return QStringLiteral("Databse transaction error.");
}

Transaction::Transaction(Database& db)
    : m_db(db) {}

Transaction::~Transaction() {
    rollback();
}

ResV Transaction::begin() {
    // The write lock from the start: a transaction that read first and wrote later could otherwise fail on
    // its first write, half-way, when another connection wrote in between.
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
