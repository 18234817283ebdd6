#pragma once

#include "state/any_record.h"
#include "state/store.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <optional>

class DragSession;
class QWidget;

/*
 * Makes a widget a drag source for a record. It watches the widget's mouse events without taking them: a
 * press followed by a mostly horizontal move starts a drag (DragSession; a mostly vertical move is left to
 * the list, which scrolls), and from then on the widget and the list see no more moves: they belong to the
 * drag. The start action runs before dragProv is set (a data row minimises the panels). The widget, having
 * been dragged, completes no tap of its own. Owned by the widget.
 */
class BtnDraggable final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BtnDraggable)

public:
    static BtnDraggable* attach(Store& store, QWidget* source, AnyRecord record,
                                std::optional<Icon> icon = std::nullopt, std::function<void()> start = {});
    ~BtnDraggable() override;

    // Whether the drag running now started here.
    bool dragging() const;
    const AnyRecord& record() const { return m_record; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BtnDraggable(Store& store, QWidget* source, AnyRecord record, std::optional<Icon> icon,
                 std::function<void()> start);

    Store& m_store;
    QWidget* m_source;
    AnyRecord m_record;
    std::optional<Icon> m_icon;
    std::function<void()> m_start;
    bool m_armed = false;
    QPoint m_pressGlobal;
    QPointer<DragSession> m_session;
};
