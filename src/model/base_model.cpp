/*
 * Writes optional fields into a column map so that an absent field adds no key and a cleared one
 * adds NULL, and reads list positions back with a range check. The writers test for presence
 * themselves and leave the conversion to a helper. The reference writers go through integer and so
 * take over its rule that 0 becomes NULL.
 */
#include "model/base_model.h"

#include <limits>

namespace {

QString idText(const std::optional<qint64>& id) {
    return id ? QString::number(*id) : QStringLiteral("null");
}

} // namespace

QString BaseModel::toText() const {
    return QStringLiteral("id: ") + idText(id);
}

std::optional<int> ItemModel::readIdx(const Row& row) {
    const auto idx = SqlMapExt::intDb(row, QStringLiteral("idx"));
    // The column is read as 64 bits; a position outside int would be altered by the cast below, so
    // it reads as absent.
    if (!idx || *idx < std::numeric_limits<int>::min() || *idx > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*idx);
}

namespace ColPut {

DbValue intOrNull(const std::optional<qint64>& value) {
    return value && *value != 0 ? DbValue(*value) : DbValue();
}

void integer(ColMap& map, const QString& key, const std::optional<qint64>& value) {
    // The test must stay here, because intOrNull turns an absent value into NULL too and would
    // wipe the column. Absent adds no key, 0 adds NULL, 7 adds 7.
    if (value) {
        map.set(key, intOrNull(value));
    }
}

void integerKeepZero(ColMap& map, const QString& key, const std::optional<qint64>& value) {
    if (value) {
        // Bypasses intOrNull, so the first list position, 0, survives.
        map.set(key, *value);
    }
}

void text(ColMap& map, const QString& key, const std::optional<QString>& value) {
    if (value) {
        map.set(key, StringSqlExt::toDb(value));
    }
}

void real(ColMap& map, const QString& key, const std::optional<double>& value) {
    if (value) {
        map.set(key, DoubleSqlExt::toDb(value));
    }
}

void date(ColMap& map, const QString& key, const std::optional<QDateTime>& value) {
    if (value) {
        map.set(key, DateTimeSqlExt::toDb(value));
    }
}

void color(ColMap& map, const QString& key, const std::optional<Argb>& value) {
    if (value) {
        map.set(key, ColorSqlExt::toDb(value));
    }
}

void ref(ColMap& map, const QString& base, bool present, const std::optional<qint64>& id) {
    if (present) {
        // A present record without an id still adds no key, since integer skips the absent id.
        integer(map, base + QStringLiteral("_id"), id);
    }
}

void refWithText(ColMap& map, const QString& base, bool present, const std::optional<qint64>& id,
                 const std::optional<QString>& text) {
    if (!present) {
        return;
    }
    if (id && *id != 0) {
        integer(map, base + QStringLiteral("_id"), id);
        map.set(base, DbValue());
        return;
    }
    if (id) {
        // The unlinked marker: no link, and the free text typed after unlinking, if any, instead.
        map.set(base + QStringLiteral("_id"), DbValue());
        if (!text) {
            // NULL is set explicitly because the text writer would add no key for an absent text,
            // and the old text would stay stored.
            map.set(base, DbValue());
            return;
        }
    }
    // Qualified because the parameter named text hides the function.
    ColPut::text(map, base, text);
}

} // namespace ColPut
