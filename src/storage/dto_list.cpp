/*
 * Turns many rows into one INSERT; the constructor fixes the column order that sql() and args()
 * both follow, so placeholders and values line up.
 */
#include "storage/dto_list.h"

#include "storage/sql.h"

DtoList::DtoList(QString table, std::vector<ColMap> rows)
    : m_table(std::move(table))
    , m_rows(std::move(rows)) {
    for (const ColMap& row : m_rows) {
        for (const auto& [key, value] : row) {
            if (!m_cols.contains(key)) {
                m_cols << key;
            }
        }
    }
}

QString DtoList::sql() const {
    return Sql(m_table).insertList(m_cols, static_cast<qsizetype>(m_rows.size())).build();
}

std::vector<DbValue> DtoList::args() const {
    std::vector<DbValue> out;
    out.reserve(m_rows.size() * static_cast<size_t>(m_cols.size()));
    for (const ColMap& row : m_rows) {
        for (const QString& col : m_cols) {
            // Rows {a: 1} and {a: 2, b: 3} give 1, NULL, 2, 3.
            out.push_back(row.value(col));
        }
    }
    return out;
}
