#pragma once

#include "core/res.h"
#include "model/db_value.h"
#include "storage/statement.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct sqlite3;

/*
 * One open SQLite database file (RAII over sqlite3*). Owned through shared pointers: every open of the same
 * file (by canonical absolute path) hands out the same connection while any owner holds it, and the
 * connection closes when the last owner releases it or on an explicit close(). Every open switches foreign
 * keys on and hardens the connection (harden()); a file that did not exist before the open runs the creation
 * step. Statements take positional "?"
 * arguments; failures are returned with SQLite's own message and logged at error level. Used from the
 * user-interface thread only, one statement at a time.
 */
class Database final {
public:
    // Runs once on a new file; a failure aborts the open and removes the new file.
    using CreationStep = std::function<ResV(Database& db)>;

    // Opens (or hands out the already open connection of) the file; a new file runs the script.
    static Res<std::shared_ptr<Database>> open(const QString& path,
                                               const std::optional<QString>& creationScript = std::nullopt);
    static Res<std::shared_ptr<Database>> open(const QString& path, const CreationStep& onCreate);
    // Opens a file that exists and never creates one: a missing file fails with SQLite's message.
    static Res<std::shared_ptr<Database>> openExisting(const QString& path);
    // A connection of its own to a file that exists, handed to no other open: for work on one worker thread
    // (an import) that must not share the user-interface thread's transactions or statements.
    static Res<std::shared_ptr<Database>> openDetached(const QString& path);
    // A new empty database in memory, of its own like a detached one.
    static Res<std::shared_ptr<Database>> openInMemory();

    // What every connection of the application runs with, set on the raw handle: SQLite's defensive mode
    // (the schema and the file's pages are never written directly) and a schema that is not trusted (a
    // trigger, view or default that a file brings runs no function with side effects). False when SQLite
    // refused either.
    static bool harden(sqlite3* handle);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    Database(Database&&) = delete;
    Database& operator=(Database&&) = delete;

    // The canonical absolute path the connection is registered under.
    const QString& path() const { return m_path; }
    bool isOpen() const { return m_db != nullptr; }
    // Closes now; every later statement fails. Closing a closed database succeeds.
    ResV close();

    // Rows as column label -> value.
    Res<std::vector<Row>> query(const QString& sql, const std::vector<DbValue>& args = {});
    // The number of rows changed.
    Res<qint64> execute(const QString& sql, const std::vector<DbValue>& args = {});
    // The row id of the inserted row.
    Res<qint64> insert(const QString& sql, const std::vector<DbValue>& args = {});
    // Plain statements without arguments, several allowed (scripts, BEGIN/COMMIT/ROLLBACK, PRAGMA).
    ResV exec(const QString& sql);

    // The cause of the connection's last failure since clearFailure(), in words the user can act on (a full
    // disk, the company held by another program, a disk that cannot be read or written, a folder that cannot
    // be written or is gone); empty for any other failure, or none.
    QString failureCause() const;
    void clearFailure() { m_failure = 0; }
    // That cause for one of SQLite's result codes.
    static QString causeOf(int code);

    // True between a BEGIN and its COMMIT or ROLLBACK (or SQLite's own rollback after a failure).
    bool inTransaction() const;

    // Work that must only happen once the rows are committed (deleting copies on disk that the deleted rows
    // point to): runs right after the open transaction commits, at once when none is open, and never when
    // the transaction rolls back (or the connection closes before the COMMIT).
    void afterCommit(std::function<void()> work);

private:
    friend class Transaction;

    Database(sqlite3* db, QString path, bool shared);

    // A null creation step with `create` false opens only a file that exists; a shared connection is the one
    // every later open of the file hands out.
    static Res<std::shared_ptr<Database>> openFile(const QString& path, const CreationStep& onCreate,
                                                   bool create, bool shared = true);

    // Called by Transaction once its COMMIT succeeded, or when it rolled back.
    void runAfterCommit();
    void dropAfterCommit();

    // Prepares (or takes from the cache) the statement, binds the arguments and runs the function on it.
    template <typename F>
    auto withStatement(const QString& sql, const std::vector<DbValue>& args, F&& run)
        -> std::invoke_result_t<F, Statement&>;
    void clearCache();
    // Keeps SQLite's code of the call that just failed.
    void noteFailure();

    sqlite3* m_db;
    QString m_path;
    bool m_shared;
    std::unordered_map<QString, std::unique_ptr<Statement>> m_cache;
    std::vector<std::function<void()>> m_afterCommit;
    int m_failure = 0;
};
