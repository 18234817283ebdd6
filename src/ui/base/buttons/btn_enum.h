#pragma once

#include "ui/base/buttons/btn_base.h"

/*
 * A choice button of an enumeration field: 68 by 60, the icon (24) over the label, filled in the primary
 * colour when selected.
 */
class BtnEnum final : public BtnBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BtnEnum)

public:
    static constexpr int enumWidth = 68;
    static constexpr int enumHeight = 60;

    BtnEnum(Store& store, bool selected, Icon icon, const QString& label, Action action,
            QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QAccessible::Role accessibleRole() const override { return QAccessible::RadioButton; }
    std::optional<bool> checkedState() const override { return m_selected; }

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter, const QRectF& box, const QColor& fg) override;

private:
    bool m_selected;
};
