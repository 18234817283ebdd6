#pragma once

#include "model/entity_model.h"

#include <QString>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>

/*
 * A record of any entity kind, as a drag carries it and a drop takes it: its kind, id and name are at hand
 * for generic code (drop targets, the drop dialog's chips), and the typed record is there for whoever knows
 * its type. Immutable and shared, so copies are cheap.
 */
class AnyRecord final {
public:
    template <EntityRecord T>
    explicit AnyRecord(T record)
        : m_type(&typeid(T))
        , m_record(std::make_shared<const T>(std::move(record))) {}

    EntityKind kind() const { return m_record->kind(); }
    const std::optional<qint64>& id() const { return m_record->id; }
    // Empty when the record has none.
    QString name() const { return m_record->name.value_or(QString()); }
    const EntityModel& entity() const { return *m_record; }
    QString toText() const { return m_record->toText(); }

    // The record when it is a T, else null.
    template <EntityRecord T>
    const T* get() const {
        return *m_type == typeid(T) ? static_cast<const T*>(m_record.get()) : nullptr;
    }

private:
    const std::type_info* m_type;
    std::shared_ptr<const EntityModel> m_record;
};
