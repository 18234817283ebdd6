/*
 * Supplies Qt with accessibility interfaces, moves the keyboard focus, and checks a window for
 * controls that assistive technology or Tab can't use. Once install has run, Qt calls factory for
 * an object whose interface it needs, and focus changes lead to reveal. audit works in two passes:
 * walk collects the controls from the accessibility tree, then tabStops presses Tab round the
 * window, and the two sets are compared. The audit therefore sends real key events and changes the
 * focus.
 */
#include "ui/base/accessible.h"

#include "ui/base/buttons/btn_base.h"
#include "ui/base/tip.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSet>

namespace {

// Written by setRole and read by factory, so a plain container can carry a role without a
// subclass.
constexpr const char* roleProperty = "morvaneRole";

// Asks the button at each query instead of keeping copies, so role, checked and pressed are
// current whenever they are read.
class ButtonInterface final : public A11y::Widget {
public:
    explicit ButtonInterface(BtnBase* button)
        : A11y::Widget(button, button->accessibleRole()) {}

    QAccessible::Role role() const override { return button()->accessibleRole(); }

    QAccessible::State state() const override {
        QAccessible::State state = A11y::Widget::state();
        // No value means the button has no on/off state, which is different from being off: it is
        // then not marked checkable.
        if (const std::optional<bool> checked = button()->checkedState()) {
            state.checkable = true;
            state.checked = *checked;
        }
        state.pressed = button()->isPressed();
        return state;
    }

    QStringList actionNames() const override {
        QStringList names;
        // A disabled button offers neither press nor toggle, but the names from the base class are
        // still listed.
        if (button()->isEnabled()) {
            names << pressAction();
            if (button()->checkedState()) {
                names << toggleAction();
            }
        }
        return names + A11y::Widget::actionNames();
    }

    void doAction(const QString& name) override {
        // Both names lead to the same press(), so toggling runs the button's usual path.
        if (name == pressAction() || name == toggleAction()) {
            button()->press();
            return;
        }
        A11y::Widget::doAction(name);
    }

private:
    // The cast holds because the constructor accepts nothing but a BtnBase.
    BtnBase* button() const { return static_cast<BtnBase*>(widget()); }
};

// Buttons are tested first, so a role property set on a BtnBase has no effect here. Returning null
// leaves the object to Qt's other factories.
QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* button = qobject_cast<BtnBase*>(object)) {
        return new ButtonInterface(button);
    }
    if (object && object->isWidgetType()) {
        const QVariant role = object->property(roleProperty);
        if (role.isValid()) {
            return new A11y::Widget(static_cast<QWidget*>(object), QAccessible::Role(role.toInt()));
        }
    }
    return nullptr;
}

// A control: a role the user acts on, or a widget Tab stops at (not a label whose text can be selected).
bool isControl(QAccessibleInterface* node) {
    static const QSet<QAccessible::Role> roles{
        QAccessible::Button,        QAccessible::CheckBox, QAccessible::RadioButton,
        QAccessible::EditableText,  QAccessible::ComboBox, QAccessible::SpinBox,
        QAccessible::Slider,        QAccessible::Link,     QAccessible::MenuItem,
        QAccessible::PageTab,       QAccessible::ListItem, QAccessible::ButtonMenu,
        QAccessible::ButtonDropDown};
    if (roles.contains(node->role())) {
        return true;
    }
    const QObject* object = node->object();
    return object && object->isWidgetType() &&
           (static_cast<const QWidget*>(object)->focusPolicy() & Qt::TabFocus);
}

// Every widget Tab lands on, once round the window from where its focus is.
QSet<QObject*> tabStops(QWidget* window, int limit) {
    QSet<QObject*> stops;
    QWidget* first = nullptr;
    // The limit ends the loop when the focus never comes back to the first stop.
    for (int i = 0; i < limit; ++i) {
        QWidget* target = QApplication::focusWidget();
        // With the focus nowhere or in another window, the key goes to the window itself, which
        // starts the round.
        if (!target || target->window() != window) {
            target = window;
        }
        // A code box takes Tab as indentation; Ctrl+Tab leaves it, as in any code editor.
        const auto* code = qobject_cast<QPlainTextEdit*>(target);
        const Qt::KeyboardModifiers modifiers =
            code && !code->tabChangesFocus() ? Qt::ControlModifier : Qt::NoModifier;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, modifiers);
        QCoreApplication::sendEvent(target, &tab);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, modifiers);
        QCoreApplication::sendEvent(target, &release);
        QWidget* now = A11y::focused(window);
        if (!now) {
            continue;
        }
        // A graphics view is reached when what it embeds is.
        stops.insert(window->focusWidget());
        // With stops A, B and C, the fourth Tab lands on A again and closes the round. The
        // reference is the first widget landed on, not the one focused before the loop.
        if (now == first) {
            break;
        }
        if (!first) {
            first = now;
        }
        stops.insert(now);
    }
    return stops;
}

// The control's class and object name, and its parents' up to three levels, for finding it in the code.
QString describe(QAccessibleInterface* node) {
    QStringList path;
    const QObject* object = node->object();
    for (int level = 0; object && level < 4; ++level, object = object->parent()) {
        QString part = QString::fromLatin1(object->metaObject()->className());
        if (!object->objectName().isEmpty()) {
            part += QLatin1Char('#') + object->objectName();
        }
        path.prepend(part);
    }
    return path.join(QLatin1Char('/')) + QStringLiteral(" \"") + node->text(QAccessible::Name) +
           QLatin1Char('"');
}

// Goes depth first, so controls come out in tree order. An invisible node cuts off its whole
// subtree, while a disabled one is merely not counted and its children are still visited.
void walk(QAccessibleInterface* node, QSet<QAccessible::Id>& seen, QList<QAccessibleInterface*>& controls) {
    if (!node || !node->isValid() || node->state().invisible) {
        return;
    }
    const QAccessible::Id id = QAccessible::uniqueId(node);
    // A node reachable by two paths is counted once, and a cycle in the tree can't recurse
    // forever.
    if (seen.contains(id)) {
        return;
    }
    seen.insert(id);
    if (isControl(node) && !node->state().disabled) {
        controls << node;
    }
    for (int i = 0; i < node->childCount(); ++i) {
        walk(node->child(i), seen, controls);
    }
}

} // namespace

namespace A11y {

// Follows the focus from the window to the view, to the scene's focus item and to the focus widget
// inside its proxy. If a step finds nothing, the window's own focus widget is the answer, which
// may be null.
QWidget* focused(QWidget* window) {
    QWidget* focus = window->focusWidget();
    if (auto* view = qobject_cast<QGraphicsView*>(focus); view && view->scene()) {
        if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(view->scene()->focusItem());
            proxy && proxy->widget()) {
            if (QWidget* inner = proxy->widget()->focusWidget()) {
                return inner;
            }
        }
    }
    return focus;
}

Audit audit(QWidget* window, const QWidget* scope) {
    // Only the active window takes the keyboard focus, into a graphics scene too.
    window->activateWindow();
    // Activation comes from the window system through events, so they are processed here. The wait
    // is bounded, and the audit goes on even if the window stays inactive.
    for (int i = 0; i < 100 && !window->isActiveWindow(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QSet<QAccessible::Id> seen;
    QList<QAccessibleInterface*> controls;
    walk(QAccessible::queryAccessibleInterface(window), seen, controls);
    if (scope) {
        // Under a scope, nodes with no widget behind them are dropped too, since their place can't
        // be compared with it.
        controls.removeIf([scope](QAccessibleInterface* node) {
            const QObject* object = node->object();
            return !object || !object->isWidgetType() ||
                   !scope->isAncestorOf(static_cast<const QWidget*>(object));
        });
    }
    // Ten controls allow up to 40 presses, which leaves room for stops that are not among the
    // counted controls.
    const QSet<QObject*> stops = tabStops(window, 2 * int(controls.size()) + 20);
    Audit out;
    out.controls = int(controls.size());
    for (QAccessibleInterface* node : controls) {
        if (node->text(QAccessible::Name).trimmed().isEmpty()) {
            out.unnamed << describe(node);
        }
        const QAccessibleActionInterface* actions = node->actionInterface();
        if (!actions || actions->actionNames().isEmpty()) {
            out.noAction << describe(node);
        }
        // A control without a widget of its own can't appear among the stops, so it is not judged
        // here.
        if (node->object() && node->object()->isWidgetType() && !stops.contains(node->object())) {
            out.unreachable << describe(node);
        }
    }
    return out;
}

void install() {
    // The static initialiser runs its body once, however often install is called. The first call
    // needs an existing QApplication, as qApp is the sender of the connection.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
            // The new focus widget is null when the focus leaves the application.
            if (now) {
                reveal(now);
            }
        });
        return true;
    }();
    Q_UNUSED(installed);
}

void reveal(QWidget* widget) {
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        // Skips an area when the widget lies outside its scrolled content, as its scroll bars do.
        if (area && area->widget() && area->widget()->isAncestorOf(widget)) {
            area->ensureWidgetVisible(widget, 10, 10);
        }
    }
}

void focusRound(const QList<QWidget*>& stops, const QWidget* current, bool forward) {
    const qsizetype count = stops.size();
    if (count == 0) {
        return;
    }
    // Gives -1 for a widget that is not in the list, and for null.
    const qsizetype at = stops.indexOf(current);
    qsizetype to = 0;
    if (at < 0) {
        to = forward ? 0 : count - 1;
    } else {
        // Adding count - 1 steps back without a negative operand: with 4 stops, back from 0 is (0
        // + 3) % 4 = 3, and forward from 3 is 4 % 4 = 0.
        to = (at + (forward ? 1 : count - 1)) % count;
    }
    stops.at(to)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

std::optional<int> arrowStep(int key, int current, int count, int columns) {
    // Also rejects an empty grid, and keeps the divisions by columns below from dividing by zero.
    if (current < 0 || current >= count || columns < 1) {
        return std::nullopt;
    }
    int to = current;
    switch (key) {
    case Qt::Key_Left:
        to = current - 1;
        break;
    case Qt::Key_Right:
        // Runs on across rows: with 3 columns, Right from tile 2 leads to tile 3, the first of the
        // next row.
        to = current + 1;
        break;
    case Qt::Key_Up:
        to = current - columns;
        break;
    // With 8 tiles in 3 columns, Down from 5 goes from row 1 to min(8, 7) = 7. From 6, already in
    // the last row, it yields 8, which the range check below turns into nothing.
    case Qt::Key_Down:
        // Into a short last row: its last tile.
        to = current / columns < (count - 1) / columns ? qMin(current + columns, count - 1) : count;
        break;
    default:
        return std::nullopt;
    }
    if (to < 0 || to >= count) {
        return std::nullopt;
    }
    return to;
}

void setRole(QWidget* widget, QAccessible::Role role) {
    // Registers the factory before a role can be asked for. Set the role before the widget's
    // interface is first queried, since Qt keeps the interface it has made.
    install();
    widget->setProperty(roleProperty, int(role));
}

QString recordLabel(const QString& name, EntityKind kind) {
    return name + QStringLiteral(", ") + EntityKindExt::toDisplayName(kind);
}

void checkedChanged(QWidget* widget) {
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessible::State changed;
    // The event's state marks which flags changed, not their new values, so this is true when the
    // button goes off as well.
    changed.checked = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

Widget::Widget(QWidget* widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role) {}

QRect Widget::rect() const {
    // A hidden widget has no place on the screen and reports an empty rectangle.
    if (!widget()->isVisible()) {
        return {};
    }
    return Tip::screenRect(widget());
}

} // namespace A11y
