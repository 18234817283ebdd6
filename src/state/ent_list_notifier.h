#pragma once

#include "model/records.h"
#include "state/agg_noti.h"
#include "state/api_noti.h"
#include "state/company_noti.h"
#include "state/kind_fetch.h"
#include "state/list_mixin.h"
#include "state/req_noti.h"
#include "state/store.h"

#include <algorithm>
#include <utility>

/*
 * The list and record cells of every entity kind, written once and bound per record type T:
 *   listProv<T>      the kind's dashboard module list (auto-disposed with its module);
 *   dataListProv<T>  the kind's data view list (kept while the company is open, also when the view closes);
 *   itemProv<T>      one record, keyed by the record (one cell per id), so every tile of it follows its
 * edits. toListProv and toDataListProv (kind_dispatch.h) reach the lists from a kind alone.
 */

template <EntityRecord T>
class EntListNotifier;
template <EntityRecord T>
class DataListNotifier;
template <EntityRecord T>
class EntItemNoti;

template <EntityRecord T>
inline constexpr Prov<EntListNotifier<T>> listProv{Life::autoDispose};
template <EntityRecord T>
inline constexpr Prov<DataListNotifier<T>> dataListProv{Life::keepAlive};
template <EntityRecord T>
inline constexpr Family<EntItemNoti<T>> itemProv{Life::autoDispose};

/*
 * The list of one kind's dashboard module. It watches the kind's request state (reqProv) and fetches its
 * first page anew whenever that changes. A refetch in place puts each record into its record cell, when one
 * exists, so that tiles show the refetched versions.
 */
template <EntityRecord T>
class EntListNotifier : public ListMixin<T> {
public:
    using Async = typename ListMixin<T>::Async;
    static constexpr EntityKind kind = T::entityKind;

    // Companies are fetched again instead, so that they show in the facade's order and numbering. A list
    // narrowed by links, filters, a search or a range takes the record only when it holds it (matches).
    void add(const T& record) override {
        if (!this->list()) {
            return;
        }
        if constexpr (kind == EntityKind::company) {
            reset();
        } else if (matches(record)) {
            ListMixin<T>::add(record);
        }
    }

    /*
     * The request state is emptied too (a data view's starts again from its module's), and the first page is
     * asked for exactly as that state says: the rows never follow a request the search bar does not show.
     */
    void reset() override {
        invalidateReq();
        this->resetReq();
        applyReq(readReqState());
        this->postBuildFetch();
    }

protected:
    Async build(Ref& ref) override {
        this->m_req.limit = pageSize();
        watchReq(ref);
        return this->initFetch();
    }

    // Watches the request state this list follows.
    virtual ReqState watchReqState(Ref& ref) { return ref.watch(reqProv(kind)); }
    // The same state without subscribing.
    virtual ReqState readReqState() { return this->ref().read(reqProv(kind)); }
    virtual void invalidateReq() { this->ref().invalidate(reqProv(kind)); }

    qint64 pageSize() const override { return PageSize::module(kind); }

    Res<std::vector<T>> fetch(const ListReq& req) override {
        return KindFetch::list<T>(apiOf(this->ref()), req);
    }

    void eachRecord(const T& record) override {
        const auto cell = itemProv<T>(record);
        if (this->ref().contains(cell)) {
            this->ref().notifier(cell).replace(record);
        }
    }

    bool paged() const override { return kind != EntityKind::company; }

private:
    void watchReq(Ref& ref) { applyReq(watchReqState(ref)); }

    // Whether the list's request selects the stored record: its range here, its links, filters and search
    // by asking the facade for the one row at the record's place in the list order (the page just before a
    // row that would follow it). A record the facade cannot be asked about is taken as the list would show
    // it unnarrowed.
    bool matches(const T& record) {
        const ListReq& req = this->m_req;
        const bool narrowed = !req.links.empty() || !req.filters.empty() || req.text || req.from || req.to;
        if (!narrowed || !record.id || !record.created) {
            return true;
        }
        if ((req.from && *record.created < *req.from) || (req.to && !(*record.created < *req.to))) {
            return false;
        }
        ListReq probe = req.copy();
        probe.limit = 1;
        probe.before = record.created;
        probe.beforeId = *record.id + 1;
        const Res<std::vector<T>> found = fetch(probe);
        if (found.isErr()) {
            logger().error(*found.error());
            return false;
        }
        return found.hasValue() && !found.value()->empty() && found.value()->front().id == record.id;
    }

    // The request state becomes the request of the first page.
    void applyReq(const ReqState& state) {
        ListReq& req = this->m_req;
        req.links.clear();
        std::transform(state.links.begin(), state.links.end(), std::back_inserter(req.links),
                       [](const LinkItem& link) { return link.toLinkReq(); });
        req.filters = state.filters;
        req.clearCursor();
        req.from = state.from;
        req.to = state.to;
        req.text = state.text.isEmpty() ? std::nullopt : std::optional<QString>(state.text);
    }
};

/*
 * The list of one kind's data view: larger pages, its own request state (reqDataProv, which starts from the
 * module's), and the aggregate under the view kept in step. It stays when the view closes and goes with the
 * company.
 */
template <EntityRecord T>
class DataListNotifier final : public EntListNotifier<T> {
public:
    void search(const QString& text) override {
        EntListNotifier<T>::search(text);
        this->ref().invalidate(aggProv(T::entityKind));
    }

protected:
    ReqState watchReqState(Ref& ref) override {
        ref.watch(companyScopeProv);
        return ref.watch(reqDataProv(T::entityKind));
    }
    ReqState readReqState() override { return this->ref().read(reqDataProv(T::entityKind)); }
    void invalidateReq() override { this->ref().invalidate(reqDataProv(T::entityKind)); }
    qint64 pageSize() const override { return PageSize::data; }
};

/*
 * A cell holding one record: its state starts as the record it is keyed by (records are keyed by id, so one
 * cell per record). Goes when no view watches it, and with the company.
 */
template <typename T>
class ItemNoti : public Notifier<T, T> {
public:
    void replace(const T& record) { this->setState(record); }
    // The state becomes change(state).
    template <typename F>
    void modify(F&& change) {
        this->setState(std::forward<F>(change)(this->state()));
        afterModify();
    }

protected:
    T build(Ref& ref) override {
        ref.watch(companyScopeProv);
        return this->arg();
    }
    virtual void afterModify() {}
};

// The cell of an entity record: a change also redraws the kind's module list.
template <EntityRecord T>
class EntItemNoti final : public ItemNoti<T> {
protected:
    void afterModify() override {
        if (this->ref().contains(listProv<T>)) {
            this->ref().notifier(listProv<T>).rebuild();
        }
    }
};
