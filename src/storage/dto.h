#pragma once

#include "model/db_value.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

/*
 * One row to insert or update: a table, a record's column map and, for an update, the row id. The arguments
 * are computed once when the object is made, in the order of the "?" marks of sql(). Plain value.
 */
class Dto final {
public:
    static Dto insert(ColMap columns, QString table);
    // Drops "id" from the map (it becomes the last argument) and, for "entities", "kind": a kind never
    // changes.
    static Dto update(qint64 id, ColMap columns, QString table);

    const QString& table() const { return m_table; }
    const ColMap& columns() const { return m_columns; }
    const std::optional<qint64>& id() const { return m_id; }
    const std::vector<DbValue>& args() const { return m_args; }
    QStringList cols() const { return m_columns.keys(); }
    QString sql() const;
    // Nothing to write: no column, or only "id". Callers skip the statement of an empty update.
    bool isEmpty() const;

private:
    Dto(QString table, ColMap columns, std::optional<qint64> id);

    QString m_table;
    ColMap m_columns;
    std::optional<qint64> m_id;
    std::vector<DbValue> m_args;
};
