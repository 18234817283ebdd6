#pragma once

#include "ui/base/buttons/btn_base.h"

// The xmark button that removes the thing beside it.
class BtnRemove final : public BtnBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BtnRemove)

public:
    BtnRemove(Store& store, Action action, QWidget* parent = nullptr);
};

/*
 * A row of a child and, 10 to its right, the BtnRemove that removes it; top-aligned. Owns the child.
 */
class BtnRemovable final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BtnRemovable)

public:
    BtnRemovable(Store& store, QWidget* child, Action action, QWidget* parent = nullptr);

    BtnRemove* removeButton() const { return m_remove; }

private:
    BtnRemove* m_remove;
};
