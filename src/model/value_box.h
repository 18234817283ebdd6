#pragma once

#include <memory>
#include <optional>
#include <utility>

/*
 * An optional value kept on the heap, for record fields whose type contains itself (a box's batch is a box).
 * It behaves like std::optional<T> with value semantics: copying copies the held value, so two records never
 * share a sub-record, and assigning a value that lives inside the holder's own value is safe. Its
 * constructors are implicit on purpose, as std::optional's are, so that `box.batch = other` and `box.batch =
 * std::nullopt` read like any other optional field.
 */
template <typename T>
class ValueBox final {
public:
    ValueBox() = default;
    ValueBox(std::nullopt_t) {}
    ValueBox(const T& value)
        : m_ptr(std::make_unique<T>(value)) {}
    ValueBox(T&& value)
        : m_ptr(std::make_unique<T>(std::move(value))) {}
    ValueBox(const std::optional<T>& value)
        : m_ptr(value ? std::make_unique<T>(*value) : nullptr) {}
    ValueBox(const ValueBox& other)
        : m_ptr(other.m_ptr ? std::make_unique<T>(*other.m_ptr) : nullptr) {}
    ValueBox(ValueBox&&) noexcept = default;
    ~ValueBox() = default;

    ValueBox& operator=(const ValueBox& other) {
        // The copy is made before the old value goes, in case `other` lives inside it.
        std::unique_ptr<T> copy = other.m_ptr ? std::make_unique<T>(*other.m_ptr) : nullptr;
        m_ptr = std::move(copy);
        return *this;
    }
    ValueBox& operator=(ValueBox&&) noexcept = default;

    bool has_value() const { return m_ptr != nullptr; }
    explicit operator bool() const { return has_value(); }

    // Only on a holder with a value, as with std::optional.
    const T& operator*() const { return *m_ptr; }
    T& operator*() { return *m_ptr; }
    const T* operator->() const { return m_ptr.get(); }
    T* operator->() { return m_ptr.get(); }

    T value_or(const T& fallback) const { return m_ptr ? *m_ptr : fallback; }
    std::optional<T> toOptional() const { return m_ptr ? std::optional<T>(*m_ptr) : std::nullopt; }
    void reset() { m_ptr.reset(); }

private:
    std::unique_ptr<T> m_ptr;
};
