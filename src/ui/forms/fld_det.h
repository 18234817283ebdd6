#pragma once

#include "ui/theme_ref.h"

#include <QString>
#include <QWidget>
#include <optional>

class ErrorText;
class QBoxLayout;
class Txt;

// What frames a field: its label, where the label goes and the texts around the control.
struct FldDetSpec final {
    std::optional<QString> label{};
    // The label left of the control instead of above it.
    bool horizontal = false;
    std::optional<QString> desc{};
    bool required = false;
    // The secondary label style.
    bool smallLabel = false;
    // The colour of the label and the help text; the style's when none.
    ColorFn color{};
};

/*
 * The frame of every field: the label (plain text, followed by a bold " *" in the error colour when the field
 * is required), the control, the field's error message in the compact error box and the help text in the
 * secondary label style. Vertically 5 apart; horizontally the label (5 down) and the control share a row 10
 * apart, with error and help below, 10 apart. Owns the control. Assistive technology finds the control (the
 * text box of a text field) named by the label and described by the error or the help text.
 */
class FldDet final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FldDet)

public:
    static constexpr Argb requiredColor = 0xFFFF8188;

    FldDet(Store& store, FldDetSpec spec, QWidget* child, QWidget* parent = nullptr);

    // Nothing hides the error box.
    void setError(const std::optional<QString>& error);
    // Nothing shows the help text of the spec, if any.
    void setDesc(const std::optional<QString>& desc);

    std::optional<QString> error() const;
    QString descText() const;
    Txt* labelTxt() const { return m_label; }
    Txt* requiredMark() const { return m_required; }
    QWidget* control() const { return m_child; }

private:
    // What assistive technology reads besides the label: the error while it shows, else the help text.
    void describe();

    Store& m_store;
    FldDetSpec m_spec;
    QWidget* m_child;
    Txt* m_label = nullptr;
    Txt* m_required = nullptr;
    ErrorText* m_error;
    Txt* m_desc;
};
