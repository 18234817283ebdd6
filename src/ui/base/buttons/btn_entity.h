#pragma once

#include "ui/base/buttons/btn_base.h"

/*
 * The entity chip of module rows: its child (which takes no presses itself) on a box that is highlighted when
 * selected. It acts on a completed tap, on release, so that the tile carrying it can be dragged instead.
 */
class BtnEntity final : public BtnBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BtnEntity)

public:
    BtnEntity(Store& store, bool selected, QWidget* child, Action action, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

private:
    bool m_selected;
};
