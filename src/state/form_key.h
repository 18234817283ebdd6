#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

/*
 * The validation handle of one form: the form view attaches itself while it is shown, and each of its fields
 * registers its check, which runs the field's validator on its current value, shows the message under the
 * field and returns it. The form state owns the key (one per form build); registrations are RAII holds, so a
 * view that goes away takes its checks with it.
 */
class FormKey final {
public:
    // A field's check: its message, or nothing when the value passes.
    using Check = std::function<std::optional<QString>()>;

    // A registration; released by destruction or release().
    class Hold final {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold();

        void release();

    private:
        friend class FormKey;
        struct Registry;
        Hold(std::weak_ptr<Registry> registry, int id);

        std::weak_ptr<Registry> m_registry;
        int m_id = 0;
    };

    FormKey();

    // The form view, for as long as it is shown.
    [[nodiscard]] Hold attachForm();
    [[nodiscard]] Hold addField(Check check);
    // Runs before every validation, ahead of the checks: a view that makes some of its fields later (a long
    // list) makes the rest of them here, so that no field goes unchecked.
    [[nodiscard]] Hold addPrepare(std::function<void()> prepare);
    bool attached() const;

    // Nothing when no form view is attached; otherwise the messages of the fields that fail, in the order the
    // fields registered (empty: every field passes). Every field is checked, so each shows its message.
    std::optional<QStringList> validate() const;

    // Set by the first submit: from then on every field checks itself again as the user types.
    void markSubmitted() { m_submitted = true; }
    bool submitted() const { return m_submitted; }

private:
    std::shared_ptr<Hold::Registry> m_registry;
    bool m_submitted = false;
};

struct FormKey::Hold::Registry final {
    int nextId = 1;
    std::map<int, Check> fields;
    std::map<int, std::function<void()>> prepares;
    std::set<int> forms;
};

using FormKeyPtr = std::shared_ptr<FormKey>;
