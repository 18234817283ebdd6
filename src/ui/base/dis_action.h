#pragma once

class QWidget;

/*
 * Field-level dismissal: Escape in a bound field only takes the keyboard focus away from it, so the panel
 * around it stays open (Escape anywhere else closes the top panel, see ModalOverlay).
 */
namespace DisAction {

// Binds Escape on the field for as long as it lives.
void bind(QWidget* field);

// Whether the widget is a text entry whose Escape only drops its focus, bound or not.
bool isField(const QWidget* widget);

} // namespace DisAction
