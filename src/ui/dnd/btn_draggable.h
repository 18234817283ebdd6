#pragma once

#include "state/any_record.h"
#include "state/store.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

class DragSession;
class QWidget;

/*
 * Makes a widget a drag source for a record. It watches the widget's mouse events without taking them: after
 * a press, a mostly horizontal first move starts a drag (DragSession), and a mostly vertical one is left to
 * the list, which scrolls, until the pointer leaves the source's drag area (the module of a tile, see
 * setDragArea) in any direction or comes over a panel covering it, which starts the drag then. A press held
 * still as long as a long press takes starts it too: the card shows, and moving drops it where it is
 * released, while a release where the press went down is the long press that opens the menu
 * (MenuPortal::secondary) and drops nothing. From then on the widget and the list see no more moves: they
 * belong to the drag. The start action runs before dragProv is set (a data row minimises the panels). The
 * widget, having been dragged, completes no tap of its own. Owned by the widget.
 */
class BtnDraggable final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BtnDraggable)

public:
    static BtnDraggable* attach(Store& store, QWidget* source, AnyRecord record,
                                std::optional<Icon> icon = std::nullopt, std::function<void()> start = {});
    ~BtnDraggable() override;

    // Marks the drag area of the sources inside the widget: a pointer pressed on one of them and moved out of
    // it starts the drag whichever way it went. Without one, only a sideways move or a hold starts it.
    static void setDragArea(QWidget* area);

    // Whether the drag running now started here.
    bool dragging() const;
    const AnyRecord& record() const { return m_record; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BtnDraggable(Store& store, QWidget* source, AnyRecord record, std::optional<Icon> icon,
                 std::function<void()> start);

    // What a press on the source may still turn into.
    enum class Armed { no, anyMove, leaving };

    void begin(QPoint global);
    // The drag area around the source, or null.
    QWidget* area() const;
    bool outside(QWidget* area, QPoint global) const;

    Store& m_store;
    QWidget* m_source;
    AnyRecord m_record;
    std::optional<Icon> m_icon;
    std::function<void()> m_start;
    Armed m_armed = Armed::no;
    QPoint m_pressGlobal;
    QPoint m_lastGlobal;
    QPointer<QWidget> m_area;
    QTimer m_hold;
    QPointer<DragSession> m_session;
};
