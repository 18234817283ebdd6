#pragma once

#include "storage/join.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

/*
 * The statement builder: one statement under construction for one main table. Each operation appends its
 * fixed text and returns the builder, in the order the caller chains them (select or insert/update, then
 * where, then order, then limit, then build). Only table names, column names and condition texts made by the
 * application go into the text; every value is a "?" bound separately. It cannot fail.
 */
class Sql final {
public:
    // What select reads: columns of the main table, expressions taken as they are, and joined tables.
    struct Select final {
        QStringList cols{QStringLiteral("*")};
        QStringList colsNoPrefix{};
        std::vector<Join> joins{};
    };

    explicit Sql(QString table, std::optional<QString> entityAlias = std::nullopt);

    // All columns of the main table, no joins.
    Sql& select();
    Sql& select(const Select& what);
    Sql& insert(const QStringList& cols);
    Sql& insertList(const QStringList& cols, qsizetype rows);
    Sql& updateWhereId(const QStringList& cols);
    Sql& where(const QStringList& conditions);
    Sql& whereId();
    Sql& orderBy(const QString& term);
    Sql& orderByCreated();
    Sql& whereOrderByCreated(const QStringList& conditions);
    // The count of rows a list statement reads when the caller gives none.
    static constexpr qint64 defaultLimit = 6;

    // No limit for 0; defaultLimit rows when no count is given.
    Sql& limit(std::optional<qint64> count = std::nullopt);
    Sql& limit1();
    // Appends ";" and returns the whole statement.
    QString build();

    // A condition matching the bound text anywhere in the column (case-insensitive for ASCII letters).
    static QString like(const QString& column);

    const QString& table() const { return m_table; }

private:
    QString m_table;
    std::optional<QString> m_entityAlias;
    QString m_text;
};
