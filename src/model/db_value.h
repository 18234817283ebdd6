#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <memory>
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

/*
 * One result row: column label to value. A label that is missing reads as nothing. The rows of one statement
 * share their labels (label to position, built once), so a row is only its values; a row put together by
 * hand gets labels of its own when a new label is inserted.
 */
class Row final {
public:
    using Labels = QHash<QString, qsizetype>;

    Row() = default;
    Row(std::initializer_list<std::pair<QString, DbValue>> cells);
    // The values in the order of the labels' positions.
    Row(std::shared_ptr<const Labels> labels, std::vector<DbValue> values);

    // Null when the row has no such label.
    const DbValue* find(const QString& label) const;
    bool contains(const QString& label) const { return find(label) != nullptr; }
    // Nothing when the row has no such label.
    DbValue value(const QString& label) const;
    // Replaces the value of a label the row has, else adds the label.
    void insert(const QString& label, DbValue value);

    qsizetype size() const { return static_cast<qsizetype>(m_values.size()); }
    bool isEmpty() const { return m_values.empty(); }
    // Every label, in no particular order.
    QStringList labels() const;
    // Whether any label starts with `prefix` followed by "_".
    bool hasPrefix(const QString& prefix) const;

    friend bool operator==(const Row& a, const Row& b);

private:
    std::shared_ptr<const Labels> m_labels;
    std::vector<DbValue> m_values;
};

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
