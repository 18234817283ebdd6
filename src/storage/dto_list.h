#pragma once

#include "model/db_value.h"

#include <QString>
#include <QStringList>
#include <concepts>
#include <vector>

/*
 * Several rows of one table inserted by one statement. The statement's columns are those of the first row's
 * map followed by any column that only later rows carry; a row lacking a column gets NULL there, so a value
 * never lands in another column's place. Plain value.
 */
class DtoList final {
public:
    DtoList(QString table, std::vector<ColMap> rows);

    // The rows made from the items by toCols(position, item), positions counted from 0.
    template <typename T, typename F>
    requires std::invocable<F, int, const T&>
    static DtoList of(QString table, const std::vector<T>& items, F&& toCols) {
        std::vector<ColMap> rows;
        rows.reserve(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            rows.push_back(toCols(static_cast<int>(i), items[i]));
        }
        return DtoList(std::move(table), std::move(rows));
    }

    const QString& table() const { return m_table; }
    const QStringList& cols() const { return m_cols; }
    // No rows: there is no statement to run.
    bool isEmpty() const { return m_rows.empty(); }
    QString sql() const;
    // Row by row, each row's values in column order.
    std::vector<DbValue> args() const;

private:
    QString m_table;
    std::vector<ColMap> m_rows;
    QStringList m_cols;
};
