#pragma once

#include "state/drag_noti.h"
#include "state/drop_modal.h"
#include "ui/dnd/drag_session.h"
#include "ui/modal/modal_base.h"

#include <QWidget>
#include <vector>

class BtnBase;
class DropCont;
class IconView;
class QHBoxLayout;
class QScrollArea;

/*
 * The drop dialog's zone, 60 high: takes a dragged record when the dialog's state accepts its kind and hands
 * a dropped one to the state. Shows its content (the strip of records taken) or, without one, the
 * circle-chevron in the secondary colour, teal while a record is over it.
 */
class ModalDropTarget final : public QWidget, public DropZone {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModalDropTarget)

public:
    static constexpr int zoneHeight = 60;
    static constexpr char16_t chevron = 0xF13A;
    static constexpr qreal chevronSize = 24;

    // The content is optional and owned from now on.
    ModalDropTarget(Store& store, QWidget* content, QWidget* parent = nullptr);

    DropCont* zone() const { return m_zone; }

    bool takesDrag() const override;
    void setDragOver(bool over) override;
    void takeDrop(const AnyRecord& record) override;
    bool holdsPan() const override { return true; }

private:
    Store& m_store;
    DropCont* m_zone;
    IconView* m_chevron = nullptr;
};

/*
 * The drop dialog, on top of the docked column while dropModalProv says it is shown: the arrow-down and the
 * title; "Done" (multiple) or "Close" (single) closing it; the drop zone, holding for a multiple dialog the
 * records taken so far as chips, newest first, each removing its record when pressed; the message and the
 * error under it. While it shows, the data, form and date panels step aside, and the pointer over it keeps
 * the canvas from panning at the window's edge.
 */
class DropModal final : public ModalBase, public DropZone {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DropModal)

public:
    static constexpr char16_t headerIcon = 0xF063;
    static constexpr char16_t doneIcon = 0xF00C;
    static constexpr char16_t closeIcon = 0xF060;
    static constexpr int chipGap = 10;
    static constexpr int chipMargin = 10;

    explicit DropModal(Store& store, QWidget* parent = nullptr);

    ModalDropTarget* target() const { return m_target; }
    // "Done" or "Close".
    BtnBase* doneButton() const { return m_done; }
    // The chips of a multiple dialog, newest first.
    const std::vector<BtnBase*>& chips() const { return m_chips; }

    bool takesDrag() const override { return false; }
    void setDragOver(bool) override {}
    void takeDrop(const AnyRecord&) override {}
    bool holdsPan() const override { return true; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void follow();
    QWidget* strip(const DropModalState& state);

    Store& m_store;
    ModalDropTarget* m_target = nullptr;
    BtnBase* m_done = nullptr;
    std::vector<BtnBase*> m_chips;
    std::optional<DropModalKind> m_kind;
    std::vector<AnyRecord> m_shownDrops;
    bool m_wasShown = false;
    Watch<DropModalNotifier> m_state;
};
