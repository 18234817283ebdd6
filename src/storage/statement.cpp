/*
 * Runs one SQL statement through SQLite's C interface and turns its results and failures into the
 * application's own types. A statement is compiled by prepare, given its arguments by bind, then
 * stepped to its end by rows, which collects what it reads, or by run, which discards it. Before
 * it is bound again it must go through reset, as SQLite refuses new arguments on a statement that
 * has been stepped and not reset. The compiled statement is freed with the object.
 */
#include "storage/statement.h"

#include <sqlite3.h>

namespace {

// SQLite keeps only the message of the latest call on the connection, so this must be read before
// another call replaces it.
QString errorText(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// The failure carries SQLite's own text; the statement is logged with it so the log shows what failed.
ResFailure sqliteFailure(sqlite3* db, const QString& sql) {
    const QString message = errorText(db);
    return resErr(message,
                  QStringLiteral("SQLite error: ") % message % QStringLiteral(" in statement: ") % sql);
}

// Reads up to the terminating NUL. The cast keeps bytes above 127 from turning negative where char
// is signed. A trailing comment is not blank, so "SELECT 1; -- one" counts as having more text.
bool isBlank(const char* text) {
    for (; *text != '\0'; ++text) {
        if (!QChar::isSpace(static_cast<uchar>(*text))) {
            return false;
        }
    }
    return true;
}

DbValue columnValue(sqlite3_stmt* stmt, int col) {
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
        return static_cast<qint64>(sqlite3_column_int64(stmt, col));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, col);
    case SQLITE_NULL:
        return std::monostate{};
    default: {
        // Text, and blobs read as UTF-8 text: the application stores no binary data in its tables.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        // Asked for after the text, because reading the text may convert the value and the size
        // must be that of the UTF-8 result. With the size given, text holding a NUL is not cut
        // there.
        const int size = sqlite3_column_bytes(stmt, col);
        return bytes ? QString::fromUtf8(bytes, size) : QString();
    }
    }
}

} // namespace

// Takes over the compiled statement but only borrows the connection, which must stay open while
// bind, rows or run may need its error text.
Statement::Statement(sqlite3* db, sqlite3_stmt* stmt, QString sql)
    : m_db(db)
    , m_stmt(stmt)
    , m_sql(std::move(sql)) {}

Statement::~Statement() {
    sqlite3_finalize(m_stmt);
}

Res<std::unique_ptr<Statement>> Statement::prepare(sqlite3* db, const QString& sql, bool persistent) {
    if (!db) {
        return resErr(QStringLiteral("database is closed"),
                      QStringLiteral("Statement on a closed database: ") + sql);
    }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(db, utf8.constData(), static_cast<int>(utf8.size()),
                                      persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, &tail);
    if (rc != SQLITE_OK) {
        // A failed compilation leaves stmt null, so this does nothing and the error message is
        // still there to read.
        sqlite3_finalize(stmt);
        return sqliteFailure(db, sql);
    }
    // SQLite reports success without a statement when the text holds nothing but spaces or
    // comments.
    if (!stmt) {
        return resErr(QStringLiteral("empty statement"), QStringLiteral("Empty statement: ") + sql);
    }
    // SQLite compiles only the first statement and points tail at the rest, which would otherwise
    // be dropped silently. The pointer leads into utf8, which must therefore still be alive here.
    if (tail && !isBlank(tail)) {
        sqlite3_finalize(stmt);
        return resErr(QStringLiteral("more than one statement"),
                      QStringLiteral("More than one statement in a single query: ") + sql);
    }
    return resOk(std::unique_ptr<Statement>(new Statement(db, stmt, sql)));
}

ResV Statement::bind(const std::vector<DbValue>& args) {
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    // SQLite treats a parameter that was not bound as NULL, so a list that is too short would run
    // with wrong values instead of failing.
    if (static_cast<qsizetype>(args.size()) != expected) {
        return resErr(
            QStringLiteral("wrong number of arguments"),
            QStringLiteral("Statement expects %1 arguments, got %2: ").arg(expected).arg(args.size()) +
                m_sql);
    }
    for (int i = 0; i < expected; ++i) {
        const DbValue& value = args[static_cast<size_t>(i)];
        int rc = SQLITE_OK;
        if (const auto* integer = std::get_if<qint64>(&value)) {
            // SQLite numbers parameters from 1, so args[0] goes to parameter 1.
            rc = sqlite3_bind_int64(m_stmt, i + 1, *integer);
        } else if (const auto* real = std::get_if<double>(&value)) {
            rc = sqlite3_bind_double(m_stmt, i + 1, *real);
        } else if (const auto* text = std::get_if<QString>(&value)) {
            // SQLite would store the NUL, and every reader would cut the text there.
            if (text->contains(QChar())) {
                return resErr(QStringLiteral("Texts can't hold a NUL character."),
                              QStringLiteral("NUL in argument %1 of: ").arg(i + 1) + m_sql);
            }
            // This buffer ends with the branch, before the statement is stepped; SQLITE_TRANSIENT
            // makes SQLite take its own copy.
            const QByteArray utf8 = text->toUtf8();
            rc = sqlite3_bind_text64(m_stmt, i + 1, utf8.constData(),
                                     static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        } else {
            rc = sqlite3_bind_null(m_stmt, i + 1);
        }
        if (rc != SQLITE_OK) {
            return sqliteFailure(m_db, m_sql);
        }
    }
    return resOk();
}

// Holds the whole result in memory, with one label table shared by its rows. No rows give an empty
// list, and a failure partway discards the rows already read.
Res<std::vector<Row>> Statement::rows() {
    std::vector<Row> out;
    std::shared_ptr<Row::Labels> labels;
    int count = 0;
    for (;;) {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_DONE) {
            return resOk(std::move(out));
        }
        if (rc != SQLITE_ROW) {
            return sqliteFailure(m_db, m_sql);
        }
        // Read after the first step: a schema change recompiles the statement there, changing its columns.
        if (!labels) {
            count = sqlite3_column_count(m_stmt);
            labels = std::make_shared<Row::Labels>();
            labels->reserve(count);
            for (int col = 0; col < count; ++col) {
                // With duplicate labels the later column wins: a join's fallback expression (COALESCE of the
                // item's own text and the linked record's name) replaces the raw column of "SELECT *".
                labels->insert(QString::fromUtf8(sqlite3_column_name(m_stmt, col)), col);
            }
        }
        // Values are kept by column position, including those whose label was taken over: id,
        // name, name gives three values, with "name" leading to position 2.
        std::vector<DbValue> values;
        values.reserve(static_cast<std::size_t>(count));
        for (int col = 0; col < count; ++col) {
            values.push_back(columnValue(m_stmt, col));
        }
        out.emplace_back(labels, std::move(values));
    }
}

ResV Statement::run() {
    for (;;) {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_DONE) {
            return resOk();
        }
        if (rc != SQLITE_ROW) {
            return sqliteFailure(m_db, m_sql);
        }
    }
}

// Resetting alone keeps the old arguments, so they are cleared too, which also lets go of the
// copied texts. The result of sqlite3_reset repeats the failure of the last step, which rows or
// run has already returned.
void Statement::reset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}
