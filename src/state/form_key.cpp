/*
 * Keeps a form's checks, preparations and attached views in one registry under ids from a shared
 * counter, and hands out a Hold that removes its entry when released. The key owns the registry
 * and the Holds only refer to it weakly, so either may go first.
 */
#include "state/form_key.h"

#include <utility>

FormKey::Hold::Hold(std::weak_ptr<Registry> registry, int id)
    : m_registry(std::move(registry))
    , m_id(id) {}

FormKey::Hold::Hold(Hold&& other) noexcept
    : m_registry(std::exchange(other.m_registry, {}))
    , m_id(std::exchange(other.m_id, 0)) {}

FormKey::Hold& FormKey::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        // The entry held so far must go first, or its check would stay registered with nothing
        // left to remove it.
        release();
        m_registry = std::exchange(other.m_registry, {});
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

FormKey::Hold::~Hold() {
    release();
}

void FormKey::Hold::release() {
    if (const auto registry = m_registry.lock()) {
        // An id is used in just one of the three containers, so erasing it from all of them
        // removes only this registration.
        registry->fields.erase(m_id);
        registry->forms.erase(m_id);
        registry->prepares.erase(m_id);
    }
    m_registry.reset();
}

FormKey::FormKey()
    : m_registry(std::make_shared<Hold::Registry>()) {}

FormKey::Hold FormKey::attachForm() {
    const int id = m_registry->nextId++;
    m_registry->forms.insert(id);
    return Hold(m_registry, id);
}

FormKey::Hold FormKey::addField(Check check) {
    const int id = m_registry->nextId++;
    m_registry->fields.emplace(id, std::move(check));
    return Hold(m_registry, id);
}

FormKey::Hold FormKey::addPrepare(std::function<void()> prepare) {
    const int id = m_registry->nextId++;
    m_registry->prepares.emplace(id, std::move(prepare));
    return Hold(m_registry, id);
}

bool FormKey::attached() const {
    return !m_registry->forms.empty();
}

std::optional<QStringList> FormKey::validate() const {
    if (!attached()) {
        return std::nullopt;
    }
    // A preparation may add fields: every one runs before the checks are taken.
    const auto prepares = m_registry->prepares;
    for (const auto& [id, prepare] : prepares) {
        prepare();
    }
    // A check may show its message and so cause a field to re-register: run over a copy.
    const auto fields = m_registry->fields;
    QStringList messages;
    // The map runs in id order, which is registration order.
    for (const auto& [id, check] : fields) {
        if (auto message = check()) {
            messages.append(*std::move(message));
        }
    }
    return messages;
}
