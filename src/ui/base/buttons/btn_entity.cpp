/*
 * Draws a chip around a child widget, reading the selection flag whenever the fill is picked, so a
 * change of selection needs only a repaint.
 */
#include "ui/base/buttons/btn_entity.h"

BtnEntity::BtnEntity(Store& store, bool selected, QWidget* child, Action action, QWidget* parent)
    : BtnBase(store, BtnSpec{.onTap = std::move(action), .child = child, .padding = QMargins(3, 2, 2, 3)},
              parent)
    , m_selected(selected) {
    setColors([this](const AppTheme& t) { return m_selected ? t.hover : t.bg; }, {});
}

void BtnEntity::setSelected(bool selected) {
    m_selected = selected;
    update();
}
