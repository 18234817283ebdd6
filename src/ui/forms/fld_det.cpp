/*
 * Frames a form control with a label row, an error box and a help text, stacked in one column. The
 * constructor fixes the layout and the accessible name once. Afterwards setError and setDesc
 * change the two texts, and both end in describe, which passes the current text on to assistive
 * technology. Whether a text counts as present is read from the hidden state of its widget, so
 * there is no second flag to keep in step.
 */
#include "ui/forms/fld_det.h"

#include "ui/base/accessible.h"
#include "ui/base/buttons/btn_base.h"
#include "ui/base/error_text.h"
#include "ui/base/txt.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// What assistive technology should find labelled: the text box of a text field, else the control itself.
QWidget* labelledPart(QWidget* control) {
    if (auto* line = control->findChild<QLineEdit*>()) {
        return line;
    }
    if (auto* plain = control->findChild<QPlainTextEdit*>()) {
        return plain;
    }
    return control;
}

// Zero spacing and the trailing stretch keep the mark directly after the label, with spare width
// going to the right. mark may be null.
QWidget* labelRow(Txt* label, Txt* mark) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(label);
    if (mark) {
        layout->addWidget(mark);
    }
    layout->addStretch(1);
    return row;
}

} // namespace

FldDet::FldDet(Store& store, FldDetSpec spec, QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_spec(std::move(spec))
    , m_child(child)
    , m_error(new ErrorText(store, QString(), true))
    , m_desc(nullptr) {
    const TxtRole labelRole = m_spec.smallLabel ? TxtRole::label2 : TxtRole::label;
    QWidget* label = nullptr;
    if (m_spec.label) {
        m_label = new Txt(store, labelRole, *m_spec.label, TxtOpts{.color = m_spec.color});
        if (m_spec.required) {
            m_required = new Txt(
                store, labelRole, QStringLiteral(" *"),
                TxtOpts{.color = [](const AppTheme& t) { return t.shown(requiredColor); }, .weight = 700});
        }
        label = labelRow(m_label, m_required);
    }
    m_desc = new Txt(store, TxtRole::label2, QString(), TxtOpts{.maxLines = 0, .color = m_spec.color});
    // Hidden explicitly, so that showing the frame does not show the box with it.
    m_error->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (m_spec.horizontal) {
        column->setSpacing(10);
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        if (label) {
            auto* top = new QVBoxLayout;
            top->setContentsMargins(0, 5, 0, 0);
            top->addWidget(label);
            top->addStretch(1);
            row->addLayout(top);
        }
        row->addWidget(m_child, 1);
        column->addLayout(row);
    } else {
        column->setSpacing(5);
        if (label) {
            column->addWidget(label);
        }
        column->addWidget(m_child);
    }
    column->addWidget(m_error);
    column->addWidget(m_desc);
    if (m_spec.label) {
        QWidget* part = labelledPart(m_child);
        // A button takes its label through its own setter. A control with no text box inside is
        // announced as a group; an inner text box keeps its role and just gets the name.
        if (auto* button = qobject_cast<BtnBase*>(part)) {
            button->setAccessibleLabel(*m_spec.label);
        } else {
            if (part == m_child) {
                A11y::setRole(part, QAccessible::Grouping);
            }
            part->setAccessibleName(*m_spec.label);
        }
    }
    // Comes last because it needs both m_desc and m_error; it fills in the spec's help text.
    setDesc(std::nullopt);
}

// Visibility must be set before describe runs, since describe reads the error back through it.
void FldDet::setError(const std::optional<QString>& error) {
    m_error->setError(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    describe();
}

// A desc that is present but empty wins over the spec's text and hides the line.
void FldDet::setDesc(const std::optional<QString>& desc) {
    const std::optional<QString> shown = desc ? desc : m_spec.desc;
    m_desc->setText(shown.value_or(QString()));
    m_desc->setVisible(shown.has_value() && !shown->isEmpty());
    describe();
}

void FldDet::describe() {
    const std::optional<QString> message = error();
    labelledPart(m_child)->setAccessibleDescription(message ? *message : descText());
}

// isHidden reports an explicit hide. isVisible would also be false while a parent is not on
// screen, losing an error set before the form is shown.
std::optional<QString> FldDet::error() const {
    if (m_error->isHidden()) {
        return std::nullopt;
    }
    return m_error->txt()->text();
}

QString FldDet::descText() const {
    return m_desc->isHidden() ? QString() : m_desc->text();
}
