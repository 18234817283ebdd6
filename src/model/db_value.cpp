#include "model/db_value.h"

#include <QStringList>
#include <algorithm>

QString dbValueText(const DbValue& v) {
    struct Visitor {
        QString operator()(std::monostate) const { return QStringLiteral("null"); }
        QString operator()(qint64 i) const { return QString::number(i); }
        QString operator()(double d) const { return QString::number(d, 'g', 17); }
        QString operator()(const QString& s) const { return QLatin1Char('"') + s + QLatin1Char('"'); }
    };
    return std::visit(Visitor{}, v);
}

ColMap::ColMap(std::initializer_list<Entry> entries) {
    for (const auto& [key, value] : entries) {
        set(key, value);
    }
}

void ColMap::set(const QString& key, DbValue value) {
    auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == key; });
    if (it != m_entries.end()) {
        it->second = std::move(value);
        return;
    }
    m_entries.emplace_back(key, std::move(value));
}

bool ColMap::contains(const QString& key) const {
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
