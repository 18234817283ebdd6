/*
 * Assembles SQL text clause by clause: each builder call appends to the same m_text, so the order
 * of the calls is the order of the clauses, and nothing is checked or rearranged. Apart from the
 * row limit, values stand as "?" marks, which the caller must bind in the order they were
 * appended. Shorthand calls go through the general ones, as whereId does through where, and build
 * closes the text.
 */
#include "storage/sql.h"

namespace {

const QChar nl = QLatin1Char('\n');

// Makes one bracketed group: a count of 3 gives "(?,?,?)", whose 7 characters are the 2 * 3 + 1
// reserved.
QString placeholders(qsizetype count) {
    QString marks;
    marks.reserve(2 * count + 1);
    marks += QLatin1Char('(');
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0) {
            marks += QLatin1Char(',');
        }
        marks += QLatin1Char('?');
    }
    marks += QLatin1Char(')');
    return marks;
}

} // namespace

Sql::Sql(QString table, std::optional<QString> entityAlias)
    : m_table(std::move(table))
    , m_entityAlias(std::move(entityAlias)) {}

Sql& Sql::select() {
    return select(Select{});
}

Sql& Sql::select(const Select& what) {
    m_text += QStringLiteral("SELECT") + nl;
    if (what.joins.empty()) {
        m_text += what.cols.join(QStringLiteral(", ")) + nl;
    } else {
        // Beside joined tables a bare column name could be ambiguous, so the main table's columns
        // carry its name; the default "*" becomes "{table}.*".
        QStringList prefixed;
        prefixed.reserve(what.cols.size());
        for (const QString& col : what.cols) {
            prefixed << m_table + QLatin1Char('.') + col;
        }
        // The comma can be written at once because this branch has at least one join, whose
        // columns follow.
        m_text += prefixed.join(QStringLiteral(", ")) + QLatin1Char(',') + nl;
        if (!what.colsNoPrefix.isEmpty()) {
            m_text += what.colsNoPrefix.join(QStringLiteral(", ")) + QLatin1Char(',') + nl;
        }
        for (size_t i = 0; i < what.joins.size(); ++i) {
            m_text += what.joins[i].getColList().join(QStringLiteral(", "));
            if (i + 1 < what.joins.size()) {
                m_text += QLatin1Char(',');
            }
            m_text += nl;
        }
    }
    m_text += QStringLiteral("FROM ") + m_table + nl;
    for (const Join& join : what.joins) {
        m_text += join.getJoinStatement(m_table) + nl;
    }
    return *this;
}

Sql& Sql::insert(const QStringList& cols) {
    m_text += QStringLiteral("INSERT INTO ") + m_table + nl;
    m_text += QLatin1Char('(') + cols.join(QLatin1Char(',')) + QLatin1Char(')') + nl;
    m_text += QStringLiteral("VALUES ") + placeholders(cols.size());
    return *this;
}

// Two columns and two rows give "(?,?),(?,?)", bound row by row. At least one row is needed, since
// VALUES with nothing after it is no valid statement.
Sql& Sql::insertList(const QStringList& cols, qsizetype rows) {
    m_text += QStringLiteral("INSERT INTO ") + m_table + nl;
    m_text += QLatin1Char('(') + cols.join(QLatin1Char(',')) + QLatin1Char(')') + nl;
    m_text += QStringLiteral("VALUES") + nl;
    const QString group = placeholders(cols.size());
    QStringList groups;
    groups.reserve(rows);
    for (qsizetype i = 0; i < rows; ++i) {
        groups << group;
    }
    m_text += groups.join(QLatin1Char(',')) + nl;
    return *this;
}

// The id is bound last, after the written columns in their order: for the columns id, name and
// created the arguments are name, created, id.
Sql& Sql::updateWhereId(const QStringList& cols) {
    const bool isEntities = m_table == QLatin1String("entities");
    QStringList sets;
    for (const QString& col : cols) {
        // An entity's kind never changes, so it is never written by an update.
        if (col == QLatin1String("id") || (isEntities && col == QLatin1String("kind"))) {
            continue;
        }
        sets << col + QStringLiteral(" = ?");
    }
    m_text += QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET") + nl;
    m_text += sets.join(QLatin1Char(',')) + nl;
    return whereId();
}

// The list must not be empty, and a condition with an OR needs its own parentheses, since AND
// binds tighter.
Sql& Sql::where(const QStringList& conditions) {
    m_text += QStringLiteral("WHERE ") + conditions.join(QStringLiteral(" AND ")) + nl;
    return *this;
}

Sql& Sql::whereId() {
    return where({m_table + QStringLiteral(".id = ?")});
}

Sql& Sql::orderBy(const QString& term) {
    m_text += QStringLiteral("ORDER BY ") + term + nl;
    return *this;
}

Sql& Sql::orderByCreated() {
    return orderBy(m_entityAlias.value_or(m_table) + QStringLiteral(".created DESC"));
}

Sql& Sql::whereOrderByCreated(const QStringList& conditions) {
    return where(conditions).orderByCreated();
}

Sql& Sql::limit(std::optional<qint64> count) {
    const qint64 rows = count.value_or(defaultLimit);
    if (rows != 0) {
        // QString::number ignores the locale, so the count never gains group separators.
        m_text += QStringLiteral("LIMIT ") + QString::number(rows);
    }
    return *this;
}

Sql& Sql::limit1() {
    return limit(1);
}

// To be called once, at the end: the ";" stays in m_text, so a second call would return ";;",
// which Statement::prepare refuses as more than one statement.
QString Sql::build() {
    m_text += QLatin1Char(';');
    return m_text;
}

QString Sql::like(const QString& column) {
    return column + QStringLiteral(" LIKE '%' || ? || '%'");
}
