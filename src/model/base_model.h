#pragma once

#include "model/db_value.h"
#include "model/enums.h"
#include "model/sql_ext.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <concepts>
#include <optional>

/*
 * The roots of every record and the small tools the records share to write their column maps and to merge.
 *
 * Every record field is a std::optional and carries one of three edit states: absent (nullopt: leave the
 * stored value alone, the writer emits no key), set, or cleared (a referenced record with id 0, the epoch
 * date, the number 0, an empty or blank text: the writer emits NULL).
 */

// The root of all records: an optional row id. Records compare and hash by id alone, whatever their kind.
struct BaseModel {
    std::optional<qint64> id;

    // "id: {id}" for log lines.
    QString toText() const;

    friend bool operator==(const BaseModel& a, const BaseModel& b) { return a.id == b.id; }
};

// The id, or -1 without id.
inline size_t qHash(const BaseModel& model, size_t seed = 0) {
    return qHash(model.id.value_or(-1), seed);
}

// The root of the list items owned by another record (line items, charges, movement items). Items have no id;
// `idx` is their position in the owner's list, renumbered at every save.
struct ItemModel {
    std::optional<int> idx;

protected:
    static std::optional<int> readIdx(const Row& row);
};

// An item that may link to a catalogue record. Only the link's id is ever written.
template <typename L>
struct LinkableItemModel : ItemModel {
    std::optional<L> link;
    // The linked record's kind (product, variant, material), or box for a movement item made from a box.
    std::optional<EntityKind> kind;
};

// What generic item-list code may rely on.
template <typename T>
concept ItemRecord = std::derived_from<T, ItemModel> && requires(const T& item, const Row& row) {
    { T::fromMap(row) } -> std::same_as<T>;
    { item.toMap() } -> std::same_as<ColMap>;
    { item.merge(item) } -> std::same_as<T>;
};

// Writers of one column into a record's map. Each writes nothing for an absent value, except the *OrNull
// values, which columns written on every save use.
namespace ColPut {
// NULL for nothing and for 0.
DbValue intOrNull(const std::optional<qint64>& value);
// 0 as NULL (ids, money, counts).
void integer(ColMap& map, const QString& key, const std::optional<qint64>& value);
// 0 written as 0 (list positions, the currency's decimals).
void integerKeepZero(ColMap& map, const QString& key, const std::optional<qint64>& value);
// Trimmed; empty or blank as NULL.
void text(ColMap& map, const QString& key, const std::optional<QString>& value);
// Two-decimal text; 0 as NULL.
void real(ColMap& map, const QString& key, const std::optional<double>& value);
// Milliseconds; the cleared (epoch) date as NULL.
void date(ColMap& map, const QString& key, const std::optional<QDateTime>& value);
void color(ColMap& map, const QString& key, const std::optional<Argb>& value);

template <typename E>
void enumeration(ColMap& map, const QString& key, const std::optional<E>& value) {
    if (value) {
        map.set(key, enumDb(value));
    }
}

// The reference rule for "{base}_id": no key when the referenced record is absent or has no id, NULL for id 0
// (the link is removed), else the id.
void ref(ColMap& map, const QString& base, bool present, const std::optional<qint64>& id);

// The reference rule plus the free text "{base}" kept on the referring row for a value typed by hand.
// A referenced record with an id (0 included) writes "{base}" NULL, so linking clears the typed text. One
// without id writes its text (trimmed, NULL when blank) only when the text is set: an untouched empty
// stand-in or an absent record leaves the stored text alone rather than wiping it on an unrelated update.
void refWithText(ColMap& map, const QString& base, bool present, const std::optional<qint64>& id,
                 const std::optional<QString>& text);

template <typename R>
void ref(ColMap& map, const QString& base, const std::optional<R>& record) {
    ref(map, base, record.has_value(), record ? record->id : std::nullopt);
}
} // namespace ColPut

namespace Merge {
// The edit's value when set, else the stored one.
template <typename T>
std::optional<T> editOr(const std::optional<T>& edit, const std::optional<T>& stored) {
    return edit ? edit : stored;
}

// A sub-record merged from both sides, an absent side standing in as an empty record of its kind, so the
// result always holds the sub-record.
template <typename R>
R sub(const std::optional<R>& stored, const std::optional<R>& edit) {
    return stored.value_or(R{}).merge(edit.value_or(R{}));
}
} // namespace Merge
