#pragma once

#include "core/res.h"
#include "model/db_value.h"

#include <QString>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

/*
 * One prepared SQLite statement. Owns its sqlite3_stmt and finalizes it on destruction; the connection that
 * prepared it must outlive it (Database keeps its statements in its cache and finalizes them before closing).
 * Values are bound positionally to the "?" placeholders. Held by pointer, never copied.
 */
class Statement final {
public:
    // Prepares exactly one statement; text after the first statement is refused rather than silently ignored.
    static Res<std::unique_ptr<Statement>> prepare(sqlite3* db, const QString& sql, bool persistent);

    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&&) = delete;
    Statement& operator=(Statement&&) = delete;

    // Binds the arguments in order; their count must equal the number of placeholders, and no text may hold a
    // NUL character.
    ResV bind(const std::vector<DbValue>& args);
    // Steps to the end, collecting every row as column label -> value.
    Res<std::vector<Row>> rows();
    // Steps to the end, discarding rows.
    ResV run();
    // Makes the statement ready for the next use: resets it and clears its bindings.
    void reset();

    const QString& sql() const { return m_sql; }

private:
    Statement(sqlite3* db, sqlite3_stmt* stmt, QString sql);

    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
    QString m_sql;
};
