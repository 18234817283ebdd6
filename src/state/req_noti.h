#pragma once

#include "model/entity_model.h"
#include "state/store.h"
#include "storage/filter_req.h"
#include "storage/link_req.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

/*
 * A record that a module list is filtered by, added by dropping the record on the module or by a form's box
 * search. How the list tests it (the column, the item rows, the joins) depends on the pair of kinds and is
 * decided by the list queries (LinkReq::of), so a link is made for one target list. Two links are equal when
 * their records are of one kind: a request holds at most one link per kind.
 */
struct LinkItem final {
    // The linked record's.
    qint64 id = 0;
    EntityKind kind = EntityKind::entity;
    QString name{};
    Icon icon{};
    // A catalogue record tested through its inventory: at most one such link per request.
    bool hasInventory = false;
    // The test on the target list.
    LinkReq req{};

    // The kind's display name, ": " and the record's name.
    QString exportName() const { return req.exportName; }
    LinkReq toLinkReq() const { return req; }

    // The link of a record on the list of kind `target`: the given icon or else the kind's. Nothing when the
    // record has no id or name, or when the target list cannot be linked to records of its kind.
    static std::optional<LinkItem> ent(EntityKind target, const EntityModel& record,
                                       std::optional<Icon> icon = std::nullopt, bool hasInventory = false);

    friend bool operator==(const LinkItem& a, const LinkItem& b) { return a.kind == b.kind; }
};

namespace FilterExt {
// The state of the filter in that slot; nothing when there is none (it is off).
std::optional<bool> status(const std::vector<FilterReq>& filters, int slot);
} // namespace FilterExt

// The request of one module or data view: what its list is asked for.
struct ReqState final {
    bool showSearch = false;
    // The creation-time range.
    std::optional<QDateTime> from{};
    std::optional<QDateTime> to{};
    // What the search bar holds. Typing changes it without refetching; a search is submitted through the
    // list (ListOps::search).
    QString text{};
    // Newest first.
    std::vector<LinkItem> links{};
    // Those not off.
    std::vector<FilterReq> filters{};
};

/*
 * reqProv's notifier: the request state of one kind's dashboard module, whose list watches it and fetches
 * its first page anew on every change. Every change of the links or filters also clears the date range.
 * Auto-disposed with its module: a module shown again starts with an empty request.
 */
class ReqNoti : public Notifier<ReqState, EntityKind> {
public:
    EntityKind kind() const { return arg(); }

    void toggleSearch();
    // The other end of the range stays.
    void setFrom(std::optional<QDateTime> date);
    void setTo(std::optional<QDateTime> date);
    // The search bar's text, changed in place: the list is not refetched (and watchers are not told).
    void setText(const QString& text);
    // Clears the text and the dates; links, filters and the search bar stay.
    void resetSearch();
    // Replaces the link with inventory when both have one, else the link of the same kind, in place; a new
    // kind goes first.
    void addLink(const LinkItem& link);
    void removeLink(int index);
    // Off, true, false, off: a filter that turns off leaves the request.
    void toggleFilter(const FilterReq& filter);
    // Appended in the state true.
    void addFilter(const FilterReq& filter);
    // Every filter in the slot.
    void removeFilter(int slot);

protected:
    ReqState build(Ref& ref) override;

private:
    // Links or filters changed: the dates go.
    void setLinksAndFilters(ReqState next);
};

inline constexpr Family<ReqNoti> reqProv{Life::autoDispose};

/*
 * reqDataProv's notifier: the request state of one kind's data view. It starts from the module's request as
 * it stands (links, filters and search text; no dates, search bar hidden) and then changes on its own. Kept
 * while the data list watches it; discarded with the company.
 */
class ReqDataNoti final : public ReqNoti {
protected:
    ReqState build(Ref& ref) override;
};

inline constexpr Family<ReqDataNoti> reqDataProv{Life::autoDispose};
