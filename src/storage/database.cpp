/*
 * Opens SQLite files and runs statements on them, keeping one shared connection per file in a
 * process-wide registry of weak pointers. The public open functions lead to openFile, which
 * hardens and configures the handle, runs the creation step on a new file and registers the
 * connection only once all of that succeeded. Queries, updates and inserts go through
 * withStatement, which reuses prepared statements and keeps the code of the last failure for
 * failureCause. Work queued during a transaction waits in a list that is run after a commit or
 * dropped on a rollback or close.
 */
#include "storage/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

// Long enough to ride out another process briefly holding the file (a backup tool, an indexer).
constexpr int busyTimeoutMs = 5000;
// List queries vary with their filters, so the cache is bounded; it is emptied when full.
constexpr size_t maxCachedStatements = 64;

// The open connections by canonical path. Weak, so a connection closes with its last owner.
std::unordered_map<QString, std::weak_ptr<Database>>& registry() {
    // Built on first use and not guarded by a lock, so shared connections belong to one thread.
    // Detached and in-memory connections skip the registry when opened, closed and destroyed.
    static std::unordered_map<QString, std::weak_ptr<Database>> connections;
    return connections;
}

// A file that does not exist yet has no canonical path of its own: its folder's stands in.
QString registryKey(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty()) {
        return canonical;
    }
    // Keeps the key the same before and after the file is created. If /link points to /real,
    // opening /link/a.db before it exists gives /real/a.db, which is also its canonical path
    // afterwards.
    const QString dir = info.absoluteDir().canonicalPath();
    if (!dir.isEmpty()) {
        return dir + QLatin1Char('/') + info.fileName();
    }
    return QDir::cleanPath(info.absoluteFilePath());
}

// Call this only when the file was absent before the open, since it deletes without asking. The
// empty suffix stands for the database itself, the others for the side files SQLite puts next to
// it. A file that can't be removed is logged and the loop goes on to the rest.
void removeNewFile(const QString& path) {
    for (const QString& suffix :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString file = path + suffix;
        if (QFileInfo::exists(file) && !QFile::remove(file)) {
            logger().error(QStringLiteral("Couldn't remove the half-created database file: ") + file);
        }
    }
}

ResFailure closedFailure(const QString& sql) {
    return resErr(QStringLiteral("database is closed"),
                  QStringLiteral("Statement on a closed database: ") + sql);
}

} // namespace

QString Database::causeOf(int code) {
    // Extended result codes carry the primary code in their low byte, so the mask folds them into
    // one case: SQLITE_IOERR_READ is 266, and 266 & 0xff is 10, SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("The disk is full: free some space on it and try again.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Another program is using the company: close it and try again.");
    case SQLITE_IOERR:
        return QStringLiteral(
            "The disk could not be read or written: check that it is connected and try again.");
    case SQLITE_READONLY:
        return QStringLiteral("The company can't be written: check that its folder may be written to.");
    case SQLITE_CANTOPEN:
        return QStringLiteral(
            "The company's database can't be opened: check that its folder is still there.");
    default:
        return QString();
    }
}

QString Database::failureCause() const {
    return causeOf(m_failure);
}

// Call it straight after the failing call, because the next SQLite call on the connection may
// overwrite the code. A later success does not reset m_failure; only clearFailure() does.
void Database::noteFailure() {
    if (m_db) {
        m_failure = sqlite3_errcode(m_db);
    }
}

bool Database::harden(sqlite3* handle) {
    // Both start at the opposite of the wanted value and SQLite writes back the setting in force,
    // so a call that changes nothing is still noticed by the final comparison.
    int defensive = 0;
    int trusted = 1;
    return sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, &defensive) == SQLITE_OK &&
           sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &trusted) == SQLITE_OK &&
           defensive == 1 && trusted == 0;
}

Database::Database(sqlite3* db, QString path, bool shared)
    : m_db(db)
    , m_path(std::move(path))
    , m_shared(shared) {}

Database::~Database() {
    clearCache();
    // Unlike sqlite3_close, the v2 call does not refuse when statements are left over, which suits
    // a destructor that has nobody to report to. After an explicit close() m_db is null and this
    // is skipped.
    if (m_db && sqlite3_close_v2(m_db) != SQLITE_OK) {
        logger().error(QStringLiteral("Couldn't close database: ") + m_path);
    }
    if (!m_shared) {
        return;
    }
    auto& connections = registry();
    auto it = connections.find(m_path);
    // A newer connection to the same file may have taken the entry after an explicit close.
    if (it != connections.end() && it->second.expired()) {
        connections.erase(it);
    }
}

Res<std::shared_ptr<Database>> Database::open(const QString& path,
                                              const std::optional<QString>& creationScript) {
    if (!creationScript) {
        return open(path, CreationStep());
    }
    // One transaction for the whole script: a new file is written once instead of once per statement.
    return open(path, [script = *creationScript](Database& db) {
        // If a statement fails, the COMMIT is never reached and openFile closes the connection,
        // undoing the script. The script must end its last statement with a semicolon and hold no
        // BEGIN of its own. The line break before COMMIT keeps a trailing "--" comment from
        // swallowing it.
        return db.exec(QStringLiteral("BEGIN IMMEDIATE;\n") + script + QStringLiteral("\nCOMMIT;"));
    });
}

Res<std::shared_ptr<Database>> Database::open(const QString& path, const CreationStep& onCreate) {
    return openFile(path, onCreate, true);
}

Res<std::shared_ptr<Database>> Database::openExisting(const QString& path) {
    return openFile(path, CreationStep(), false);
}

Res<std::shared_ptr<Database>> Database::openDetached(const QString& path) {
    return openFile(path, CreationStep(), false, false);
}

Res<std::shared_ptr<Database>> Database::openInMemory() {
    return openFile(QStringLiteral(":memory:"), CreationStep(), true, false);
}

Res<std::shared_ptr<Database>> Database::openFile(const QString& path, const CreationStep& onCreate,
                                                  bool create, bool shared) {
    const QString key = shared ? registryKey(path) : QFileInfo(path).absoluteFilePath();
    if (shared) {
        auto& connections = registry();
        if (auto it = connections.find(key); it != connections.end()) {
            // A hit returns before `create` and `onCreate` are looked at: they matter only when a
            // new connection is made.
            if (auto existing = it->second.lock(); existing && existing->isOpen()) {
                return resOk(std::move(existing));
            }
        }
    }

    // Must be asked before sqlite3_open_v2, which may create the file. It decides both whether the
    // creation step runs and whether a failure may delete the file.
    const bool isNew = !QFileInfo::exists(path);
    sqlite3* handle = nullptr;
    // A detached connection is used by one thread only, so SQLite need not lock around each call.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle,
                                   SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) |
                                       (shared ? 0 : SQLITE_OPEN_NOMUTEX),
                                   nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, so its message is copied
        // first and the handle then closed. A null handle means there was no memory for one, and
        // closing null does nothing.
        const QString cause = causeOf(rc);
        const QString message =
            (handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("out of memory")) +
            (cause.isEmpty() ? QString() : QStringLiteral(". ") + cause);
        sqlite3_close_v2(handle);
        if (isNew) {
            removeNewFile(path);
        }
        return resErr(message,
                      QStringLiteral("Couldn't open database ") % path % QStringLiteral(": ") % message);
    }
    // The constructor is private, so std::make_shared can't be used. From here on the object owns
    // the handle.
    std::shared_ptr<Database> db(new Database(handle, key, shared));
    sqlite3_busy_timeout(handle, busyTimeoutMs);

    ResV ready = harden(handle) ? resOk()
                                : resErr(QStringLiteral("the database could not be protected"),
                                         QStringLiteral("defensive mode refused for ") + path);
    // Reading the schema version makes SQLite read the header, so a file that is no database fails here.
    if (ready.isOk()) {
        ready = db->exec(QStringLiteral("PRAGMA foreign_keys = ON;"));
    }
    // Readers see the last committed state while a save is written, and a save never waits for them.
    if (ready.isOk()) {
        // The mode SQLite answers with is not examined, so a database that keeps another one, as
        // an in-memory database does, still opens.
        ready =
            db->query(QStringLiteral("PRAGMA journal_mode = WAL;")).up([](const auto&) { return Unit{}; });
    }
    // Lists of a large company walk indexes and tables page by page: reading them through a memory map and a
    // larger page cache spares a system call per page.
    if (ready.isOk()) {
        // The limit is in bytes: 256 * 1024 * 1024 = 268435456, or 256 MiB.
        ready = db->exec(QStringLiteral("PRAGMA mmap_size = 268435456;"));
    }
    if (ready.isOk()) {
        // A negative size counts KiB instead of pages: 32768 KiB is 32 MiB, whatever the page
        // size.
        ready = db->exec(QStringLiteral("PRAGMA cache_size = -32768;"));
    }
    if (ready.isOk()) {
        ready = db->query(QStringLiteral("PRAGMA schema_version;")).up([](const auto&) { return Unit{}; });
    }
    if (ready.isOk()) {
        // An SQLite built without foreign keys ignores the switch without an error and returns no
        // row here, so the setting is read back and exactly one row holding 1 is required.
        const auto fk = db->query(QStringLiteral("PRAGMA foreign_keys;"));
        const bool on = fk.isOk() && fk.value()->size() == 1 &&
                        fk.value()->front().value(QStringLiteral("foreign_keys")) == DbValue(qint64{1});
        if (!on) {
            ready = resErr(QStringLiteral("foreign keys are not supported"),
                           QStringLiteral("Foreign keys could not be switched on for ") + path);
        }
    }
    // Runs last, so the creation step already works with foreign keys enforced.
    if (ready.isOk() && isNew && onCreate) {
        ready = onCreate(*db);
    }
    if (ready.isErr()) {
        if (const QString cause = db->failureCause(); !cause.isEmpty()) {
            ready = resErr(ready.errorText() + QStringLiteral(". ") + cause);
        }
        // Closed before the files are removed, because Windows does not delete a file that is
        // still open.
        db->close();
        if (isNew) {
            removeNewFile(path);
        }
        return ready.upErr<std::shared_ptr<Database>>();
    }
    if (shared) {
        registry()[key] = db;
    }
    return resOk(std::move(db));
}

ResV Database::close() {
    if (!m_db) {
        return resOk();
    }
    // Closing rolls back a transaction still open.
    dropAfterCommit();
    clearCache();
    // Refuses while statements are unfinalized, hence the cache is emptied first. On failure m_db
    // stays set, so the connection still counts as open and close() can be called again.
    if (sqlite3_close(m_db) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        return resErr(message,
                      QStringLiteral("Couldn't close database ") % m_path % QStringLiteral(": ") % message);
    }
    m_db = nullptr;
    if (!m_shared) {
        return resOk();
    }
    auto& connections = registry();
    if (auto it = connections.find(m_path); it != connections.end()) {
        const auto current = it->second.lock();
        // The entry is erased only if it is dead or this connection's own, so another live
        // connection to the file stays registered.
        if (!current || current.get() == this) {
            connections.erase(it);
        }
    }
    return resOk();
}

template <typename F>
auto Database::withStatement(const QString& sql, const std::vector<DbValue>& args, F&& run)
    -> std::invoke_result_t<F, Statement&> {
    // `run` must not issue another statement through this connection: a full cache would be
    // cleared and the statement in use destroyed with it.
    if (!m_db) {
        return closedFailure(sql);
    }
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) {
        auto prepared = Statement::prepare(m_db, sql, true);
        if (prepared.isErr()) {
            noteFailure();
            return resErr(prepared.errorText());
        }
        // Checked after preparing and before storing, so the new statement survives the clearing:
        // the 65th distinct text empties the cache and becomes its only entry.
        if (m_cache.size() >= maxCachedStatements) {
            clearCache();
        }
        it = m_cache.emplace(sql, std::move(*std::move(prepared).value())).first;
    }
    Statement& stmt = *it->second;
    const ResV bound = stmt.bind(args);
    auto result = bound.isOk() ? std::forward<F>(run)(stmt)
                               : std::invoke_result_t<F, Statement&>(resErr(bound.errorText()));
    if (result.isErr()) {
        noteFailure();
    }
    // Reached after a failed bind or run too. A statement left unreset could hold its read lock
    // and would refuse new arguments when next taken from the cache.
    stmt.reset();
    return result;
}

Res<std::vector<Row>> Database::query(const QString& sql, const std::vector<DbValue>& args) {
    return withStatement(sql, args, [](Statement& stmt) { return stmt.rows(); });
}

Res<qint64> Database::execute(const QString& sql, const std::vector<DbValue>& args) {
    return withStatement(sql, args, [this](Statement& stmt) -> Res<qint64> {
        const ResV ran = stmt.run();
        if (ran.isErr()) {
            return resErr(ran.errorText());
        }
        // SQLite counts only INSERT, UPDATE and DELETE; after any other statement this is still
        // the count of an earlier one.
        return resOk(static_cast<qint64>(sqlite3_changes64(m_db)));
    });
}

Res<qint64> Database::insert(const QString& sql, const std::vector<DbValue>& args) {
    return withStatement(sql, args, [this](Statement& stmt) -> Res<qint64> {
        const ResV ran = stmt.run();
        if (ran.isErr()) {
            return resErr(ran.errorText());
        }
        return resOk(static_cast<qint64>(sqlite3_last_insert_rowid(m_db)));
    });
}

ResV Database::exec(const QString& sql) {
    if (!m_db) {
        return closedFailure(sql);
    }
    char* error = nullptr;
    // Stops at the first failing statement; those before it stay in effect unless the text opened
    // a transaction.
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        noteFailure();
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_free(error);
        return resErr(message,
                      QStringLiteral("SQLite error: ") % message % QStringLiteral(" in statement: ") % sql);
    }
    return resOk();
}

bool Database::inTransaction() const {
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

void Database::afterCommit(std::function<void()> work) {
    if (!work) {
        return;
    }
    if (inTransaction()) {
        m_afterCommit.push_back(std::move(work));
        return;
    }
    // Runs in the caller's own call, so an exception reaches the caller, whereas queued work has
    // its exceptions logged.
    work();
}

void Database::runAfterCommit() {
    // Taken out first: the work may write again, and a later transaction collects its own.
    std::vector<std::function<void()>> pending;
    pending.swap(m_afterCommit);
    for (const auto& work : pending) {
        // Caught one by one: the rows are already committed, so a failing step must not keep the
        // remaining ones from running.
        try {
            work();
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("after-commit work failed: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            logger().error(QStringLiteral("after-commit work failed"));
        }
    }
}

void Database::dropAfterCommit() {
    if (!m_afterCommit.empty()) {
        logger().info(QStringLiteral("dropping %1 after-commit step(s)").arg(m_afterCommit.size()));
    }
    m_afterCommit.clear();
}

void Database::clearCache() {
    m_cache.clear();
}
