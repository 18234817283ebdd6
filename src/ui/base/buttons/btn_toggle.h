#pragma once

#include "ui/base/buttons/btn_base.h"

#include <optional>

/*
 * An icon button that shows an on/off value: filled in the text colour when on, plain when off. The holder
 * passes the new value in after its action ran.
 */
class BtnToggle final : public BtnBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BtnToggle)

public:
    BtnToggle(Store& store, bool value, Icon icon, Action action, const QString& tooltip = {},
              QWidget* parent = nullptr);

    void setValue(bool value);
    bool value() const { return m_value; }
    QAccessible::Role accessibleRole() const override { return QAccessible::CheckBox; }
    std::optional<bool> checkedState() const override { return m_value; }

private:
    bool m_value;
};

// The colour a three-state filter takes for a set value (true or false), or nothing for the default.
using TripleColorFn = std::function<std::optional<Argb>(const AppTheme&, bool)>;

/*
 * An icon button of a three-state filter: unset, true or false, each with its colours. Used by the module
 * filters.
 */
class BtnTripleToggle final : public BtnBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BtnTripleToggle)

public:
    BtnTripleToggle(Store& store, std::optional<bool> value, Icon icon, Action action,
                    const QString& tooltip = {}, TripleColorFn colorFn = {}, QWidget* parent = nullptr);

    void setValue(std::optional<bool> value);
    std::optional<bool> value() const { return m_value; }
    // On while the filter is set to either value; its description says which.
    QAccessible::Role accessibleRole() const override { return QAccessible::CheckBox; }
    std::optional<bool> checkedState() const override { return m_value.has_value(); }

private:
    void describe();

    std::optional<bool> m_value;
    TripleColorFn m_colorFn;
};
