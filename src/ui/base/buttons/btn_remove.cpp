/*
 * Describes the remove button to BtnBase in error colours and sets it in a row with the widget it
 * belongs to.
 */
#include "ui/base/buttons/btn_remove.h"

#include <QHBoxLayout>

BtnRemove::BtnRemove(Store& store, Action action, QWidget* parent)
    : BtnBase(store,
              BtnSpec{.submit = std::move(action),
                      .icon = QChar(0xF00D),
                      .bg = [](const AppTheme& t) { return t.errorHover; },
                      .fg = [](const AppTheme& t) { return t.error; }},
              parent) {}

BtnRemovable::BtnRemovable(Store& store, QWidget* child, Action action, QWidget* parent)
    : QWidget(parent)
    , m_remove(new BtnRemove(store, std::move(action))) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // Stretch 1 hands the child all the width the button leaves over; adding both to the layout
    // makes this row their parent.
    row->addWidget(child, 1, Qt::AlignTop);
    row->addWidget(m_remove, 0, Qt::AlignTop);
}
