#include "ui/forms/base_form.h"

#include "ui/base/buttons/btn_std.h"
#include "ui/base/error_text.h"
#include "ui/base/fit_scroll.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

BaseFormView::BaseFormView(Store& store, QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this)
    , m_loadError(new ErrorText(store, QString())) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_loadError->hide();
    outer->addWidget(m_loadError);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_fields = new QWidget;
    m_fieldColumn = new QVBoxLayout(m_fields);
    m_fieldColumn->setContentsMargins(0, 0, 0, 0);
    m_fieldColumn->setSpacing(10);
    column->addWidget(m_fields);
    m_error = new ErrorText(store, QString());
    m_error->hide();
    column->addWidget(m_error);
    m_submit = BtnStd::prim(
        store, submitIcon, FormKindExt::submitLabel(std::nullopt), [this] { runSubmit(); }, true, true);
    m_submit->setObjectName(QStringLiteral("submit"));
    column->addWidget(m_submit, 0, Qt::AlignRight);
    m_content = new FitScroll(content);
    outer->addWidget(m_content);
}

void BaseFormView::showFields(const QList<QWidget*>& fields) {
    while (QLayoutItem* item = m_fieldColumn->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            // The change that replaced the fields may have come from one of them.
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    for (QWidget* field : fields) {
        m_fieldColumn->addWidget(field);
    }
    // Once the panel holding the form has been shown and laid out.
    QTimer::singleShot(0, this, [this] {
        orderTabStops();
        focusFirstField();
    });
}

QList<QWidget*> BaseFormView::tabStops() const {
    // The fields in the order they stand (the focus chain follows the order widgets were made in: the submit
    // button comes before every field, and a control a field makes later comes after all of them), each
    // with its own controls in the order they were made.
    const auto takes = [this](QWidget* w) {
        return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window());
    };
    QList<QWidget*> stops;
    for (int i = 0; i < m_fieldColumn->count(); ++i) {
        QWidget* field = m_fieldColumn->itemAt(i)->widget();
        if (!field) {
            continue;
        }
        QList<QWidget*> controls{field};
        controls += field->findChildren<QWidget*>();
        std::copy_if(controls.cbegin(), controls.cend(), std::back_inserter(stops), takes);
    }
    if (takes(m_submit)) {
        stops << m_submit;
    }
    return stops;
}

void BaseFormView::focusFirstField() {
    // The first box to type in, so that typing at once never presses a button (a space on the date button of
    // "Created At" opened the calendar); the first control when the form has no such box.
    const QList<QWidget*> stops = tabStops();
    const auto typed = std::find_if(stops.cbegin(), stops.cend(), [](const QWidget* w) {
        return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
               qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
    });
    QWidget* first = typed != stops.cend() ? *typed : (stops.isEmpty() ? nullptr : stops.first());
    if (first && first != m_submit) {
        first->setFocus(Qt::TabFocusReason);
    }
}

void BaseFormView::orderTabStops() {
    const QList<QWidget*> stops = tabStops();
    for (qsizetype i = 1; i < stops.size(); ++i) {
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
    }
}

bool BaseFormView::focusNextPrevChild(bool next) {
    orderTabStops();
    return QWidget::focusNextPrevChild(next);
}

void BaseFormView::submit() {
    if (m_submit->isEnabled() && m_content->isVisible()) {
        runSubmit();
    }
}

void BaseFormView::showLoadError(const std::optional<QString>& message) {
    m_loadError->setError(message.value_or(QString()));
    m_loadError->setVisible(message.has_value());
    m_content->setVisible(!message.has_value());
}

void BaseFormView::showError(const std::optional<QString>& error) {
    m_error->setError(error.value_or(QString()));
    m_error->setVisible(error.has_value());
}

void BaseFormView::showSubmit(const QString& label, bool enabled) {
    m_submit->setText(label);
    m_submit->setEnabled(enabled);
}
