#pragma once

#include <QString>
#include <concepts>
#include <functional>
#include <optional>
#include <vector>

// An item of an owner's list: it carries its position in that list.
template <typename T>
concept IndexedItem = std::same_as<decltype(T::idx), std::optional<int>>;

/*
 * The item list of one owner record (line items of an invoice, items of a movement) waiting to be inserted
 * after the owner: the items' table, a numbered copy of the items (or nothing when the owner has none), and
 * the function that writes the owner's id into an item. Plain value.
 */
template <IndexedItem T>
class InsItems final {
public:
    using SetOwner = std::function<void(qint64 ownerId, T& item)>;
    using OnEach = std::function<void(T& item)>;

    // Copies the items and numbers them 0, 1, 2... in list order, then runs onEach (when given) on each.
    static InsItems process(const std::optional<std::vector<T>>& items, const OnEach& onEach,
                            SetOwner setOwner, QString table) {
        std::optional<std::vector<T>> copy = items;
        if (copy) {
            for (size_t i = 0; i < copy->size(); ++i) {
                T& item = (*copy)[i];
                item.idx = static_cast<int>(i);
                if (onEach) {
                    onEach(item);
                }
            }
        }
        return InsItems(std::move(table), std::move(setOwner), std::move(copy));
    }

    // Writes the owner's id into every item.
    void setIds(qint64 ownerId) {
        if (!m_items || !m_setOwner) {
            return;
        }
        for (T& item : *m_items) {
            m_setOwner(ownerId, item);
        }
    }

    const QString& table() const { return m_table; }
    const std::optional<std::vector<T>>& items() const { return m_items; }

private:
    InsItems(QString table, SetOwner setOwner, std::optional<std::vector<T>> items)
        : m_table(std::move(table))
        , m_setOwner(std::move(setOwner))
        , m_items(std::move(items)) {}

    QString m_table;
    SetOwner m_setOwner;
    std::optional<std::vector<T>> m_items;
};
