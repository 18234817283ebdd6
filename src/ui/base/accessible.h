#pragma once

#include "model/enums.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QStringList>
#include <optional>

class QWidget;

/*
 * What assistive technology sees of this program's own widgets, through Qt's accessibility interfaces. The
 * buttons (BtnBase and its variants) report their role, name, on/off state and press action; a plain
 * container given a role (a panel: a dialog named by its title) reports it. Every rectangle is where the
 * widget shows, so inside the dashboard's canvas it follows the zoom and pan. Wherever the keyboard focus
 * goes, the scroll areas around it scroll it into view.
 */
namespace A11y {

// Registers the interfaces with Qt, once per process.
void install();
// Gives a container of ours a role; its accessible name names it.
void setRole(QWidget* widget, QAccessible::Role role);
// What assistive technology calls the tile of a record: its name and its kind, "Echo, Company".
QString recordLabel(const QString& name, EntityKind kind);
// Tells assistive technology that a button's on/off state changed.
void checkedChanged(QWidget* widget);
// The widget of the window with the keyboard focus, inside an embedding graphics view (the canvas) too, where
// the window's own focus widget is the view.
QWidget* focused(QWidget* window);
// Scrolls every scroll area around the widget so that it shows, innermost first.
void reveal(QWidget* widget);
// Moves the focus one stop forward or back from `current`, round from either end; to the first (or the last)
// stop when `current` is none of them.
void focusRound(const QList<QWidget*>& stops, const QWidget* current, bool forward);
// Where an arrow key leads from the tile at `current` of `count` tiles, `columns` to a row: Left and Right to
// the previous and next tile, Up and Down a row up or down (Down into a short last row to its last tile).
// Nothing for other keys and past either end.
std::optional<int> arrowStep(int key, int current, int count, int columns);

// What a walk over a window's accessibility tree found: its interactive controls (shown, enabled), and a line
// naming each one without a name, without an action, or that Tab does not reach.
struct Audit final {
    int controls = 0;
    QStringList unnamed;
    QStringList noAction;
    QStringList unreachable;
};

// Walks the tree of the window (with the dashboard canvas's content) and tabs once round the window, which
// moves its keyboard focus. With a scope (a panel that keeps the keyboard inside itself), only the controls
// inside it count.
Audit audit(QWidget* window, const QWidget* scope = nullptr);

/*
 * The interface of any widget of ours: its rectangle is where it shows on the screen (Tip::screenRect), and a
 * widget may replace its parent in the tree (the canvas's embedded content hangs under the canvas).
 */
class Widget : public QAccessibleWidget {
public:
    Widget(QWidget* widget, QAccessible::Role role);
    QRect rect() const override;
};

} // namespace A11y
