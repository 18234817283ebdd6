/*
 * Holds what a list is narrowed by: search text, date range, links and filters. Most setters copy
 * the state, change the copy and set it whole; setText() edits through editState(). Changes to
 * links and filters end in setLinksAndFilters(), which also clears the date range. ReqDataNoti
 * starts with the text, links and filters of the module's request and then changes on its own.
 */
#include "state/req_noti.h"

#include "state/company_noti.h"

#include <algorithm>

std::optional<LinkItem> LinkItem::ent(EntityKind target, const EntityModel& record, std::optional<Icon> icon,
                                      bool hasInventory) {
    // Both values are dereferenced below, so a record lacking either gives no link.
    if (!record.id || !record.name) {
        return std::nullopt;
    }
    std::optional<LinkReq> req = LinkReq::of(target, record.kind(), *record.id, *record.name);
    if (!req) {
        return std::nullopt;
    }
    return LinkItem{.id = *record.id,
                    .kind = record.kind(),
                    .name = *record.name,
                    .icon = icon.value_or(EntityKindExt::toIcon(record.kind())),
                    .hasInventory = hasInventory,
                    .req = *std::move(req)};
}

namespace FilterExt {

// An empty result means that the slot has no filter.
std::optional<bool> status(const std::vector<FilterReq>& filters, int slot) {
    const auto it =
        std::find_if(filters.begin(), filters.end(), [slot](const FilterReq& f) { return f.slot == slot; });
    return it == filters.end() ? std::nullopt : it->state;
}

} // namespace FilterExt

void ReqNoti::toggleSearch() {
    ReqState next = state();
    next.showSearch = !next.showSearch;
    setState(std::move(next));
}

void ReqNoti::setFrom(std::optional<QDateTime> date) {
    ReqState next = state();
    next.from = std::move(date);
    setState(std::move(next));
}

void ReqNoti::setTo(std::optional<QDateTime> date) {
    ReqState next = state();
    next.to = std::move(date);
    setState(std::move(next));
}

void ReqNoti::setText(const QString& text) {
    editState().text = text;
}

// Links, filters and the showSearch flag stay as they are.
void ReqNoti::resetSearch() {
    ReqState next = state();
    next.text.clear();
    next.from.reset();
    next.to.reset();
    setState(std::move(next));
}

// An inventory link replaces the present one in its place, whatever its kind: adding a variant to
// [vendor, product] gives [vendor, variant]. Otherwise an equal link is replaced, and a new one
// goes to the front.
void ReqNoti::addLink(const LinkItem& link) {
    ReqState next = state();
    auto& links = next.links;
    auto found = links.end();
    if (link.hasInventory) {
        found = std::find_if(links.begin(), links.end(), [](const LinkItem& l) { return l.hasInventory; });
    }
    if (found == links.end()) {
        found = std::find(links.begin(), links.end(), link);
    }
    if (found == links.end()) {
        links.insert(links.begin(), link);
    } else {
        *found = link;
    }
    setLinksAndFilters(std::move(next));
}

void ReqNoti::removeLink(int index) {
    ReqState next = state();
    if (index < 0 || index >= static_cast<int>(next.links.size())) {
        // An index out of range changes nothing, so the date range survives as well.
        return;
    }
    next.links.erase(next.links.begin() + index);
    setLinksAndFilters(std::move(next));
}

void ReqNoti::toggleFilter(const FilterReq& filter) {
    ReqState next = state();
    auto& filters = next.filters;
    const auto found = std::find_if(filters.begin(), filters.end(),
                                    [&filter](const FilterReq& f) { return f.slot == filter.slot; });
    if (found == filters.end()) {
        // addFilter() and removeFilter() start from state() again, so the copy made here is
        // dropped in those branches. A filter whose state becomes empty after toggle() is removed
        // rather than kept as an empty entry.
        addFilter(filter);
        return;
    }
    found->toggle();
    if (!found->state) {
        removeFilter(filter.slot);
        return;
    }
    setLinksAndFilters(std::move(next));
}

// Starts the filter at true, whatever state was passed in. The slot should be free, as
// toggleFilter() makes sure: lookups see only the first entry of a slot.
void ReqNoti::addFilter(const FilterReq& filter) {
    ReqState next = state();
    FilterReq added = filter;
    added.state = true;
    next.filters.push_back(std::move(added));
    setLinksAndFilters(std::move(next));
}

void ReqNoti::removeFilter(int slot) {
    ReqState next = state();
    std::erase_if(next.filters, [slot](const FilterReq& f) { return f.slot == slot; });
    setLinksAndFilters(std::move(next));
}

ReqState ReqNoti::build(Ref&) {
    return ReqState{};
}

void ReqNoti::setLinksAndFilters(ReqState next) {
    next.from.reset();
    next.to.reset();
    setState(std::move(next));
}

ReqState ReqDataNoti::build(Ref& ref) {
    // Watched so that a change of company scope rebuilds this request from the start.
    ref.watch(companyScopeProv);
    ReqState out;
    // Read without watching: from here on the data view's request changes on its own.
    if (ref.contains(reqProv(kind()))) {
        const ReqState module = ref.read(reqProv(kind()));
        // The date range and showSearch are not taken over; they keep their defaults.
        out.text = module.text;
        out.links = module.links;
        out.filters = module.filters;
    }
    return out;
}
