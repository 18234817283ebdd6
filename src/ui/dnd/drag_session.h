#pragma once

#include "state/any_record.h"
#include "state/store.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <optional>

/*
 * What a dragged record can be dropped on: a module of the dashboard, the drop dialog. A widget that is one
 * inherits this; the drag finds it by walking up from the widget under the pointer, through the canvas's
 * zoom.
 */
class DropZone {
public:
    virtual ~DropZone() = default;

    // Whether the record being dragged now would be taken.
    virtual bool takesDrag() const = 0;
    // The dragged record came over the zone or left it.
    virtual void setDragOver(bool over) = 0;
    virtual void takeDrop(const AnyRecord& record) = 0;
    // Whether the canvas stops panning at the window's edge while the pointer is over the zone.
    virtual bool holdsPan() const { return false; }

protected:
    DropZone() = default;
    DropZone(const DropZone&) = default;
    DropZone& operator=(const DropZone&) = default;
};

/*
 * One drag of a record, from the move that started it to the release. It draws the record's card in the
 * window's top layer with the pointer at its top left, outside the canvas's zoom; keeps dragProv and
 * pointerProv up to date; tells the zone under the pointer that the record is over it; and on release hands
 * the record to that zone when it takes it. It follows the pointer through the application's events, so the
 * drag goes on when the widget it started from is hidden or replaced. At most one drag runs at a time; it
 * deletes itself once it has ended.
 */
class DragSession final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DragSession)

public:
    // Ends a drag still running, sets dragProv to the record's kind and puts the card at the global position.
    static DragSession* start(Store& store, QWidget* source, AnyRecord record, std::optional<Icon> icon,
                              QPoint global);
    // The drag running now, or null.
    static DragSession* current() { return s_current; }

    void move(QPoint global);
    // Drops on the zone under the pointer when it takes the record (once the release has been delivered),
    // then ends the drag.
    void finish(QPoint global);
    // Ends the drag without dropping.
    void cancel();
    // The drag began with a press held still at this point (global): until the pointer leaves the drag
    // distance around it the canvas does not pan, and a release there drops nothing (it is a long press).
    void holdStill(QPoint global);

    const AnyRecord& record() const { return m_record; }
    QWidget* card() const { return m_card; }

    // The widget shown at a point of a window, looking through the canvas into the content it embeds.
    static QWidget* widgetAt(QWidget* window, QPoint pos);
    // The zone at a point of a window, looking through the canvas into the content it embeds.
    static DropZone* zoneAt(QWidget* window, QPoint pos, QWidget** zoneWidget = nullptr);
    // The window the widget is seen in.
    static QWidget* hostOf(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DragSession(Store& store, QWidget* source, AnyRecord record, std::optional<Icon> icon);
    ~DragSession() override;

    void hover(QPoint global);
    // Whether the pointer is still where the held press began.
    bool still(QPoint global) const;
    void end();

    static inline DragSession* s_current = nullptr;

    Store& m_store;
    AnyRecord m_record;
    QPointer<QWidget> m_host;
    QPointer<QWidget> m_card;
    QPointer<QWidget> m_over;
    DropZone* m_overZone = nullptr;
    std::optional<QPoint> m_last;
    std::optional<QPoint> m_still;
    bool m_ended = false;
};
