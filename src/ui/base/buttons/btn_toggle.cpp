/*
 * Keeps the value of a two-state and a three-state icon button and derives their colours from it.
 * A press runs the action but does not flip the value; that changes only through setValue, which
 * announces a real change to assistive technology and repaints in either case.
 */
#include "ui/base/buttons/btn_toggle.h"

#include "ui/base/accessible.h"

BtnToggle::BtnToggle(Store& store, bool value, Icon icon, Action action, const QString& tooltip,
                     QWidget* parent)
    : BtnBase(store, BtnSpec{.submit = std::move(action), .icon = icon, .tooltip = tooltip}, parent)
    , m_value(value) {
    setColors([this](const AppTheme& t) { return m_value ? t.text : t.bg; },
              [this](const AppTheme& t) { return m_value ? t.bg : t.text; });
}

void BtnToggle::setValue(bool value) {
    if (value != m_value) {
        // Stored before the announcement, so that a listener asking for checkedState gets the new
        // value.
        m_value = value;
        A11y::checkedChanged(this);
    }
    update();
}

BtnTripleToggle::BtnTripleToggle(Store& store, std::optional<bool> value, Icon icon, Action action,
                                 const QString& tooltip, TripleColorFn colorFn, QWidget* parent)
    : BtnBase(store, BtnSpec{.submit = std::move(action), .icon = icon, .tooltip = tooltip}, parent)
    , m_value(value)
    , m_colorFn(std::move(colorFn)) {
    setColors(
        [this](const AppTheme& t) -> std::optional<Argb> {
            if (!m_value) {
                return t.bg;
            }
            // The caller's colour wins. Without a function, or when it returns nothing, true falls
            // back to the text colour and false to the error colour.
            const std::optional<Argb> own = m_colorFn ? m_colorFn(t, *m_value) : std::nullopt;
            return own.value_or(*m_value ? t.text : t.error);
        },
        [this](const AppTheme& t) { return m_value ? t.bg : t.text; });
    describe();
}

void BtnTripleToggle::setValue(std::optional<bool> value) {
    if (value != m_value) {
        m_value = value;
        // Renewed before the announcement: checkedState is on for both true and false, so a change
        // from Yes to No shows only in this description.
        describe();
        A11y::checkedChanged(this);
    }
    update();
}

void BtnTripleToggle::describe() {
    setAccessibleDescription(!m_value   ? QStringLiteral("Any")
                             : *m_value ? QStringLiteral("Yes")
                                        : QStringLiteral("No"));
}
