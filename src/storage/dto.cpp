#include "storage/dto.h"

#include "core/logger.h"
#include "storage/sql.h"

#include <vector>

namespace {

QString argsText(const std::vector<DbValue>& args) {
    QStringList parts;
    parts.reserve(static_cast<qsizetype>(args.size()));
    for (const DbValue& arg : args) {
        parts << dbValueText(arg);
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

Dto::Dto(QString table, ColMap columns, std::optional<qint64> id)
    : m_table(std::move(table))
    , m_columns(std::move(columns))
    , m_id(id)
    , m_args(m_columns.values()) {
    if (m_id) {
        m_args.emplace_back(*m_id);
    }
    // The texts are only built when info lines are written: inserts of many rows make many objects.
    if (CustomLogFilter::shouldLog(LogLevel::info)) {
        logger().info(QStringLiteral("dto for table: \"") + m_table + QLatin1Char('"'));
        logger().info(QStringLiteral("map: ") + m_columns.toText());
        logger().info(QStringLiteral("args: ") + argsText(m_args));
    }
}

Dto Dto::insert(ColMap columns, QString table) {
    return Dto(std::move(table), std::move(columns), std::nullopt);
}

Dto Dto::update(qint64 id, ColMap columns, QString table) {
    columns.remove(QStringLiteral("id"));
    if (table == QLatin1String("entities")) {
        columns.remove(QStringLiteral("kind"));
    }
    return Dto(std::move(table), std::move(columns), id);
}

QString Dto::sql() const {
    Sql sql(m_table);
    if (m_id) {
        return sql.updateWhereId(cols()).build();
    }
    // A run of inserts (an import, an invoice's items) writes the same columns again and again: their text is
    // kept per thread for the last few column sets instead of being built for every row.
    struct Built final {
        QString table;
        QStringList cols;
        QString text;
    };
    constexpr size_t kept = 16;
    thread_local std::vector<Built> built;
    const QStringList columns = cols();
    for (const Built& entry : built) {
        if (entry.table == m_table && entry.cols == columns) {
            return entry.text;
        }
    }
    if (built.size() == kept) {
        built.erase(built.begin());
    }
    built.push_back({m_table, columns, sql.insert(columns).build()});
    return built.back().text;
}

bool Dto::isEmpty() const {
    const bool empty =
        m_columns.isEmpty() || (m_columns.size() == 1 && m_columns.contains(QStringLiteral("id")));
    if (empty) {
        logger().warning(QStringLiteral("dto is empty for table ") + m_table +
                         QStringLiteral(", no fields to update"));
    }
    return empty;
}
