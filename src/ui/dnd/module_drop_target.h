#pragma once

#include "model/enums.h"
#include "state/drag_noti.h"
#include "state/module_drop_handler.h"
#include "ui/dnd/drag_session.h"
#include "ui/theme_ref.h"

#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

class DropCont;
class IconView;
class Txt;

/*
 * The box in a lit module's centre: the magnifying glass and, 20 after it, the hint in bold code text of at
 * most four lines, in the secondary colour on the background with a secondary border; while the record is
 * over the module, teal with the icon, text and border in the background colour. At most 247 wide.
 */
class DropHintBox final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DropHintBox)

public:
    static constexpr char16_t icon = 0xF002;
    static constexpr qreal iconSize = 28;
    static constexpr int gap = 20;
    static constexpr int margin = 10;
    static constexpr int maxWidth = 247;
    static constexpr int maxLines = 4;

    explicit DropHintBox(Store& store, QWidget* parent = nullptr);

    void setHint(const QString& hint);
    QString hint() const;
    void setHovering(bool hovering);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeRef m_theme;
    IconView* m_icon;
    Txt* m_text;
    bool m_hovering = false;
};

/*
 * A dashboard module as a drop target. While a record of a kind the module accepts is dragged, a tinted drop
 * zone covers it with the hint box in its centre; with the record over it the module shrinks to 90% (150 ms)
 * and the zone and box turn teal. A drop links the module's list and data list to the record. While nothing
 * it accepts is dragged it shows no sign of the drag.
 */
class ModuleDropTarget final : public QWidget, public DropZone {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleDropTarget)

public:
    static constexpr qreal hoverScale = 0.9;
    static constexpr int shrinkMs = 150;

    // Owns the module.
    ModuleDropTarget(Store& store, EntityKind kind, QWidget* module, QWidget* parent = nullptr);

    DropCont* zone() const { return m_zone; }
    DropHintBox* hintBox() const { return m_hint; }
    bool lit() const { return m_lit; }
    bool dragOver() const { return m_over; }
    // 1, or less while the module shrinks under a dragged record.
    qreal scale() const { return m_scale; }

    bool takesDrag() const override;
    void setDragOver(bool over) override;
    void takeDrop(const AnyRecord& record) override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Shrunk;

    void follow();
    void setScale(qreal scale);

    Store& m_store;
    EntityKind m_kind;
    QWidget* m_module;
    Shrunk* m_shrunk;
    DropCont* m_zone;
    DropHintBox* m_hint;
    bool m_lit = false;
    bool m_over = false;
    qreal m_scale = 1;
    QVariantAnimation m_shrink;
    Watch<DragKindNoti> m_drag;
};
