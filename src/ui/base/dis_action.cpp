/*
 * Makes Escape in a text field give up the focus, through an event filter that bind puts on the
 * field. isField does not depend on that filter: it goes by the widget's type and, for combo boxes
 * and multi-line editors, by whether their text can be edited.
 */
#include "ui/base/dis_action.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Owned by the field it serves.
class EscapeDropsFocus final : public QObject {
public:
    explicit EscapeDropsFocus(QWidget* field)
        : QObject(field)
        , m_field(field) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_field) {
            return false;
        }
        const bool isEscape =
            (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        if (!isEscape) {
            return false;
        }
        // Accepting the override keeps window shortcuts from taking the key; the press itself stops here.
        event->accept();
        // Qt sends the ShortcutOverride first and the KeyPress after it. If the focus went at the
        // override, the press would be delivered elsewhere, past this filter.
        if (event->type() == QEvent::KeyPress) {
            m_field->clearFocus();
        }
        return true;
    }

private:
    QWidget* m_field;
};

} // namespace

namespace DisAction {

void bind(QWidget* field) {
    // Each call installs one more filter, so one call per field is enough.
    field->installEventFilter(new EscapeDropsFocus(field));
}

bool isField(const QWidget* widget) {
    // Null is allowed, so the result of a focus lookup can be passed in as it is.
    if (!widget) {
        return false;
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        return combo->isEditable();
    }
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget)) {
        return !edit->isReadOnly();
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
        return !plain->isReadOnly();
    }
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

} // namespace DisAction
