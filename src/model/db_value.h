#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

/*
 * Values as SQLite stores and returns them, and the two containers built from them: a result row (column
 * label to value) and a column map (a record's columns in insertion order, the input of inserts and updates).
 */

// Nothing (SQL NULL), an integer, a real or a text.
using DbValue = std::variant<std::monostate, qint64, double, QString>;

inline bool isNull(const DbValue& v) {
    return std::holds_alternative<std::monostate>(v);
}

// Text form for log lines: null, the number, or the text in double quotes.
QString dbValueText(const DbValue& v);

// One result row: column label to value. A label that is missing reads as nothing.
using Row = QHash<QString, DbValue>;

// A record's column map: column name to value in insertion order. Setting an existing key keeps its position.
class ColMap final {
public:
    using Entry = std::pair<QString, DbValue>;

    ColMap() = default;
    ColMap(std::initializer_list<Entry> entries);

    void set(const QString& key, DbValue value);
    bool contains(const QString& key) const;
    const DbValue* find(const QString& key) const;
    DbValue value(const QString& key) const;
    bool remove(const QString& key);

    qsizetype size() const { return static_cast<qsizetype>(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    QStringList keys() const;
    std::vector<DbValue> values() const;

    std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return m_entries.end(); }

    // "{key: value, ...}" for log lines.
    QString toText() const;

    friend bool operator==(const ColMap&, const ColMap&) = default;

private:
    std::vector<Entry> m_entries;
};
