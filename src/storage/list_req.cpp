/*
 * Sets or clears both halves of the paging cursor together.
 */
#include "storage/list_req.h"

void ListReq::after(const EntityModel& last) {
    before = last.created;
    beforeId = last.id;
}

void ListReq::clearCursor() {
    before.reset();
    beforeId.reset();
}
