/*
 * Implements the result row and the column map. A row finds a cell in two steps, from label to
 * position in a hash it may share with other rows, then from position to value in its own vector.
 * The column map keeps its entries in a plain vector and searches it from the front, which
 * preserves insertion order and lets keys and values line up by index.
 */
#include "model/db_value.h"

#include <QStringList>
#include <algorithm>

QString dbValueText(const DbValue& v) {
    struct Visitor {
        QString operator()(std::monostate) const { return QStringLiteral("null"); }
        QString operator()(qint64 i) const { return QString::number(i); }
        // Seventeen significant digits identify a double exactly, so 0.1 appears as
        // 0.10000000000000001.
        QString operator()(double d) const { return QString::number(d, 'g', 17); }
        // The quotes tell the text "5" from the number 5 and the text "null" from NULL.
        QString operator()(const QString& s) const { return QLatin1Char('"') + s + QLatin1Char('"'); }
    };
    return std::visit(Visitor{}, v);
}

Row::Row(std::initializer_list<std::pair<QString, DbValue>> cells) {
    for (const auto& [label, value] : cells) {
        // Going through insert means a repeated label keeps its first position and takes the last
        // value.
        insert(label, value);
    }
}

Row::Row(std::shared_ptr<const Labels> labels, std::vector<DbValue> values)
    : m_labels(std::move(labels))
    , m_values(std::move(values)) {}

const DbValue* Row::find(const QString& label) const {
    if (!m_labels) {
        return nullptr;
    }
    const auto it = m_labels->constFind(label);
    // A label table may name more positions than this row has values; such a label counts as
    // missing instead of reading past the end.
    if (it == m_labels->constEnd() || it.value() >= size()) {
        return nullptr;
    }
    // The pointer leads into the row's own vector, so it must not be kept across an insert that
    // adds a label and may move the values.
    return &m_values[static_cast<std::size_t>(it.value())];
}

DbValue Row::value(const QString& label) const {
    const DbValue* cell = find(label);
    return cell ? *cell : DbValue{};
}

void Row::insert(const QString& label, DbValue value) {
    if (m_labels) {
        const auto it = m_labels->constFind(label);
        if (it != m_labels->constEnd() && it.value() < size()) {
            // Replacing a value leaves the label table untouched, so it can go on being shared.
            m_values[static_cast<std::size_t>(it.value())] = std::move(value);
            return;
        }
    }
    // Labels shared with other rows are copied before this row adds one.
    auto own = m_labels ? std::make_shared<Labels>(*m_labels) : std::make_shared<Labels>();
    // size() is read before the value is appended and is therefore its index: with two cells
    // present, the new label gets position 2.
    own->insert(label, size());
    m_labels = std::move(own);
    m_values.push_back(std::move(value));
}

QStringList Row::labels() const {
    QStringList out;
    if (m_labels) {
        for (auto it = m_labels->constBegin(); it != m_labels->constEnd(); ++it) {
            if (it.value() < size()) {
                out << it.key();
            }
        }
    }
    return out;
}

bool Row::hasPrefix(const QString& prefix) const {
    if (!m_labels) {
        return false;
    }
    for (auto it = m_labels->constBegin(); it != m_labels->constEnd(); ++it) {
        const QString& label = it.key();
        // The length test comes before at(), which needs a character after the prefix. For "addr",
        // the label "addr_id" matches, while "addr" and "addrB_id" do not.
        if (it.value() < size() && label.size() > prefix.size() && label.startsWith(prefix) &&
            label.at(prefix.size()) == QLatin1Char('_')) {
            return true;
        }
    }
    return false;
}

bool operator==(const Row& a, const Row& b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Cells are matched by label, so the same cells in another column order are equal. The variant
    // compares its type as well: the integer 1 differs from the real 1.0.
    const QStringList labels = a.labels();
    return std::all_of(labels.begin(), labels.end(), [&](const QString& label) {
        const DbValue* other = b.find(label);
        return other && *other == *a.find(label);
    });
}

ColMap::ColMap(std::initializer_list<Entry> entries) {
    for (const auto& [key, value] : entries) {
        set(key, value);
    }
}

void ColMap::set(const QString& key, DbValue value) {
    // Searching first keeps each key unique, so a column cannot appear twice in a statement built
    // from the map.
    auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == key; });
    if (it != m_entries.end()) {
        it->second = std::move(value);
        return;
    }
    m_entries.emplace_back(key, std::move(value));
}

bool ColMap::contains(const QString& key) const {
    // True for a key that holds NULL as well. value() returns nothing both for that and for a
    // missing key, so only contains and find tell a cleared column from an untouched one.
    return find(key) != nullptr;
}

const DbValue* ColMap::find(const QString& key) const {
    auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == key; });
    return it == m_entries.end() ? nullptr : &it->second;
}

DbValue ColMap::value(const QString& key) const {
    const DbValue* v = find(key);
    return v ? *v : DbValue{};
}

bool ColMap::remove(const QString& key) {
    auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == key; });
    if (it == m_entries.end()) {
        return false;
    }
    // Later entries move up and keep their order; pointers from find to this entry or those after
    // it become invalid.
    m_entries.erase(it);
    return true;
}

QStringList ColMap::keys() const {
    QStringList out;
    out.reserve(size());
    for (const auto& e : m_entries) {
        out << e.first;
    }
    return out;
}

std::vector<DbValue> ColMap::values() const {
    std::vector<DbValue> out;
    // Same order as keys(), so the two lists can be paired by position as long as the map is not
    // changed between the calls.
    out.reserve(m_entries.size());
    for (const auto& e : m_entries) {
        out.push_back(e.second);
    }
    return out;
}

QString ColMap::toText() const {
    QStringList parts;
    for (const auto& [key, value] : m_entries) {
        parts << key + QStringLiteral(": ") + dbValueText(value);
    }
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}
