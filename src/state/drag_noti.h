#pragma once

#include "model/enums.h"
#include "state/store.h"

#include <QPointF>
#include <optional>

/*
 * dragProv's notifier: the kind of the record being dragged, or nothing. Set when a drag starts and cleared
 * when it ends; module drop targets and the canvas's edge panning watch it. Lives as long as the store.
 */
class DragKindNoti final : public Notifier<std::optional<EntityKind>> {
public:
    void set(std::optional<EntityKind> kind);

protected:
    std::optional<EntityKind> build(Ref& ref) override;
};

inline constexpr Prov<DragKindNoti> dragProv{Life::keepAlive};

// The pointer during a drag, in window coordinates, and whether it may pan the canvas (off while it is over
// the drop dialog).
struct PointerState final {
    QPointF pos;
    bool moving = true;

    friend bool operator==(const PointerState&, const PointerState&) = default;
};

// pointerProv's notifier. Each operation replaces one field. Lives as long as the store.
class PointerNoti final : public Notifier<PointerState> {
public:
    void setPos(QPointF pos);
    void setMoving(bool moving);

protected:
    PointerState build(Ref& ref) override;
};

inline constexpr Prov<PointerNoti> pointerProv{Life::keepAlive};
