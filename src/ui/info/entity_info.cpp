/*
 * Provides the frame shared by the info panels: a scroll area whose single content is swapped as
 * the state changes. showRecord() builds the actions, the label and value rows and the file list,
 * while showState() and showNotFound() put another widget in the same place, all through
 * showContent(). The lookups search the content shown at that moment by the property that
 * rowsView() leaves on the widgets.
 */
#include "ui/info/entity_info.h"

#include "state/modal_notifier.h"
#include "ui/base/discard.h"
#include "ui/base/fit_scroll.h"
#include "ui/base/txt.h"
#include "ui/base/txt_box.h"
#include "ui/files/entity_files.h"
#include "ui/files/file_drop_target.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Set on both the label and the value of a row. The object name "label" tells the two apart in the
// lookups below.
constexpr char labelProperty[] = "infoLabel";

// The label/value rows: labels at their natural width, values taking the rest.
QWidget* rowsView(Store& store, const QList<InfoItem>& rows) {
    auto* view = new QWidget;
    auto* grid = new QGridLayout(view);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(EntityInfoBase::gap);
    grid->setVerticalSpacing(EntityInfoBase::rowGap);
    grid->setColumnStretch(1, 1);
    int at = 0;
    for (const InfoItem& row : rows) {
        // An item without a value widget takes no grid row, so the rows below it close up.
        if (!row.value) {
            continue;
        }
        row.value->setProperty(labelProperty, row.label);
        // A value without a label spans both columns. Its property is empty, so rowLabels() leaves
        // it out.
        if (row.label.isEmpty()) {
            grid->addWidget(row.value, at++, 0, 1, 2);
            continue;
        }
        Txt* label = Txt::label(store, row.label, InfoItem::labelColor(row.highlight));
        label->setProperty(labelProperty, row.label);
        label->setObjectName(u"label"_s);
        grid->addWidget(label, at, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(row.value, at++, 1, Qt::AlignTop);
    }
    return view;
}

} // namespace

// The scroll area starts with an empty widget, so shown() has something to return and the lookups
// find nothing instead of failing on null.
EntityInfoBase::EntityInfoBase(Store& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_scroll(new FitScroll(new QWidget)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_scroll);
}

QString EntityInfoBase::notFoundMsg() {
    return u"Item not found, it may have been deleted recursively from a related item and is no longer relevant."_s;
}

QWidget* EntityInfoBase::shown() const {
    return m_scroll->widget();
}

BtnBase* EntityInfoBase::action(const QString& label) const {
    for (BtnBase* button : shown()->findChildren<BtnBase*>()) {
        if (button->spec().text == label) {
            return button;
        }
    }
    return nullptr;
}

// Widgets without the property read as an empty text, so an empty label does not find a particular
// row.
QWidget* EntityInfoBase::rowValue(const QString& label) const {
    for (QWidget* child : shown()->findChildren<QWidget*>()) {
        if (child->objectName() != u"label"_s && child->property(labelProperty).toString() == label) {
            return child;
        }
    }
    return nullptr;
}

QWidget* EntityInfoBase::rowLabel(const QString& label) const {
    for (Txt* child : shown()->findChildren<Txt*>(u"label"_s)) {
        if (child->property(labelProperty).toString() == label) {
            return child;
        }
    }
    return nullptr;
}

QStringList EntityInfoBase::rowLabels() const {
    QStringList out;
    for (QWidget* child : shown()->findChildren<QWidget*>()) {
        const QString label = child->property(labelProperty).toString();
        if (child->objectName() != u"label"_s && !label.isEmpty()) {
            out << label;
        }
    }
    return out;
}

// The kind and id are passed on twice, to the file list and to the drop target around the whole
// content, so both work on the same record.
void EntityInfoBase::showRecord(EntityKind kind, qint64 id, const QList<QWidget*>& actions,
                                const QList<InfoItem>& rows) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!actions.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(gap);
        bool filled = false;
        for (QWidget* action : actions) {
            row->addWidget(action);
            // A stretch is added only when no action expands sideways: fixed buttons then stay
            // together on the left, while an expanding one takes the free width itself.
            filled = filled || (action->sizePolicy().expandingDirections() & Qt::Horizontal);
        }
        if (!filled) {
            row->addStretch(1);
        }
        column->addLayout(row);
        column->addSpacing(gap);
    }
    column->addWidget(rowsView(m_store, rows));
    column->addSpacing(gap);
    column->addWidget(new EntityFiles(m_store, kind, id));
    column->addStretch(1);
    // Files dragged in from the file manager are attached to the record.
    showContent(new FileDropTarget(m_store, content, kind, id));
}

void EntityInfoBase::retitle(const QString& name) {
    // Without a living slot body the panel is not shown in the slot, and there is no title to
    // change.
    if (!m_slotBody.expired()) {
        m_store.notifier(modalProv(ModalKind::info)).retitle(m_slotBody, name);
    }
}

void EntityInfoBase::showState(QWidget* view) {
    showContent(view);
}

void EntityInfoBase::showNotFound() {
    showContent(new TxtMsg(m_store, notFoundMsg()));
}

void EntityInfoBase::showContent(QWidget* content) {
    // The old content is taken out first, so that discard() disposes of it and not the scroll
    // area. Pointers obtained from action(), rowValue() or rowLabel() should not be used after
    // this.
    if (QWidget* old = m_scroll->takeWidget()) {
        discard(old);
    }
    m_scroll->setWidget(content);
}
