#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>

/*
 * Copy-on-write list edits shared by the forms and views: the copying helpers return a new list and leave
 * their input as it was, so a form state can hand the old list to a view while it builds the next one. An
 * index outside the list changes nothing.
 */

namespace ListNullExt {

template <typename T>
bool isNullOrEmpty(const std::optional<QList<T>>& list) {
    return !list || list->isEmpty();
}

template <typename T>
bool isNotNullOrEmpty(const std::optional<QList<T>>& list) {
    return !isNullOrEmpty(list);
}

template <typename T>
std::optional<QList<T>> copyOrNull(const std::optional<QList<T>>& list) {
    return list;
}

template <typename T>
QList<T> copyOrEmpty(const std::optional<QList<T>>& list) {
    return list.value_or(QList<T>());
}

} // namespace ListNullExt

namespace ListExt {

template <typename T>
QList<T> copyReplaceAt(const QList<T>& list, qsizetype index, T item) {
    QList<T> copy = list;
    if (index >= 0 && index < copy.size()) {
        copy[index] = std::move(item);
    }
    return copy;
}

template <typename T>
QList<T> copyRemoveAt(const QList<T>& list, qsizetype index) {
    QList<T> copy = list;
    if (index >= 0 && index < copy.size()) {
        copy.removeAt(index);
    }
    return copy;
}

// Order kept.
template <typename T, typename Test>
QList<T> copyRemoveWhere(const QList<T>& list, Test&& test) {
    QList<T> copy;
    copy.reserve(list.size());
    for (const T& item : list) {
        if (!test(item)) {
            copy.append(item);
        }
    }
    return copy;
}

// The items with the separator between each neighbouring pair: 2n - 1 items for n, none for none.
template <typename T>
QList<T> separateItems(const QList<T>& list, const T& separator) {
    QList<T> separated;
    separated.reserve(list.isEmpty() ? 0 : list.size() * 2 - 1);
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0) {
            separated.append(separator);
        }
        separated.append(list[i]);
    }
    return separated;
}

// In place, as a drag-reorderable list reports a move: to is the gap the item is dropped into (0..size), so
// an item moved down lands at to - 1 once it has left its own place.
template <typename T>
void reorder(QList<T>& list, qsizetype from, qsizetype to) {
    if (from < 0 || from >= list.size() || to < 0 || to > list.size()) {
        return;
    }
    T item = list.takeAt(from);
    list.insert(from < to ? to - 1 : to, std::move(item));
}

} // namespace ListExt

namespace StringNullExt {

inline bool isNotNullOrEmpty(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

} // namespace StringNullExt
