/*
 * Holds what is being dragged and where the pointer is; each pointer setter copies the other field
 * over from the current state.
 */
#include "state/drag_noti.h"

void DragKindNoti::set(std::optional<EntityKind> kind) {
    setState(kind);
}

std::optional<EntityKind> DragKindNoti::build(Ref&) {
    return std::nullopt;
}

void PointerNoti::setPos(QPointF pos) {
    setState(PointerState{pos, state().moving});
}

void PointerNoti::setMoving(bool moving) {
    setState(PointerState{state().pos, moving});
}

PointerState PointerNoti::build(Ref&) {
    return PointerState{};
}
