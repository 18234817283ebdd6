#pragma once

#include "core/async_state.h"
#include "core/logger.h"
#include "core/res.h"
#include "model/entity_model.h"
#include "state/store.h"
#include "storage/list_req.h"

#include <QString>
#include <concepts>
#include <optional>
#include <utility>
#include <vector>

// What a list cell shows once fetched.
template <typename T>
struct ListState final {
    // Newest first, as the query returns them.
    std::vector<T> items{};
    // A further page is being fetched.
    bool loadingMore = false;
    // The last page was full, so a further one may exist.
    bool hasMore = false;
};

/*
 * The operations of a list cell that do not depend on its record type, for code that holds only a kind
 * (toListProv).
 */
class ListOps {
public:
    virtual ~ListOps() = default;

    // The request the next fetch sends.
    virtual const ListReq& req() const = 0;
    // Fetches the first page again and replaces the items, refreshing the record cells of the records.
    virtual void postBuildFetch() = 0;
    // Fetches the next page and appends it.
    virtual void load() = 0;
    // Submits a search: the first page for the text.
    virtual void search(const QString& text) = 0;
    virtual void remove(int index) = 0;
    // The first record with that id; nothing when there is none.
    virtual void removeById(std::optional<qint64> id) = 0;
    // Clears the request and fetches the first page again.
    virtual void reset() = 0;
    // Clears the request's paging, owner, range and text; its links and filters go at the next fetch.
    virtual void resetReq() = 0;
    // Tells the watchers that records changed in place.
    virtual void rebuild() = 0;

protected:
    ListOps() = default;
    ListOps(const ListOps&) = default;
    ListOps& operator=(const ListOps&) = default;
};

/*
 * The behaviour of every list cell: a paged list of records of type T fetched through the data facade with
 * a ListReq. The state is the fetched list, or the error of a failed first fetch; later failures (a further
 * page, a refetch) keep the records shown and are logged. Records saved by the actions enter and leave by
 * add, remove and removeById, without a fetch.
 *
 * A subclass supplies the fetch, the page size and the build, and may refresh record cells (eachRecord).
 */
template <typename T, typename Arg = void>
class ListMixin : public Notifier<AsyncState<ListState<T>>, Arg>, public ListOps {
public:
    using Async = AsyncState<ListState<T>>;

    const ListReq& req() const override { return m_req; }
    // The fetched list; null while none is held (the first fetch failed).
    const ListState<T>* list() const { return this->state().dataPtr(); }

    void postBuildFetch() override {
        this->ensureBuilt();
        m_req.clearCursor();
        const Res<std::vector<T>> fetched = fetch(m_req);
        if (fetched.isErr()) {
            logger().error(*fetched.error());
            rebuild();
            return;
        }
        ListState<T> next = list() ? *list() : ListState<T>();
        next.items = fetched.value().value_or(std::vector<T>());
        next.hasMore = isFull(next.items.size());
        for (const T& record : next.items) {
            eachRecord(record);
        }
        this->setState(Async::data(std::move(next)));
    }

    void load() override {
        if (!list() || list()->loadingMore) {
            return;
        }
        editList([](ListState<T>& l) { l.loadingMore = true; });
        Res<Page> page = fetchNext(list()->items);
        if (page.isErr()) {
            logger().error(*page.error());
        }
        std::optional<Page> got = std::move(page).value();
        editList([&got](ListState<T>& l) {
            l.loadingMore = false;
            if (got) {
                l.items.insert(l.items.end(), std::make_move_iterator(got->rows.begin()),
                               std::make_move_iterator(got->rows.end()));
                l.hasMore = got->more;
            }
        });
    }

    void search(const QString& text) override {
        m_req.text = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
        postBuildFetch();
    }

    // Puts a new record first.
    virtual void add(const T& record) {
        editList([&record](ListState<T>& l) { l.items.insert(l.items.begin(), record); });
    }

    void remove(int index) override {
        const ListState<T>* shown = list();
        if (!shown || index < 0 || index >= static_cast<int>(shown->items.size())) {
            return;
        }
        editList([index](ListState<T>& l) { l.items.erase(l.items.begin() + index); });
    }

    void removeById(std::optional<qint64> id) override {
        const ListState<T>* shown = list();
        if (!shown) {
            return;
        }
        for (size_t i = 0; i < shown->items.size(); ++i) {
            if (shown->items[i].id == id) {
                remove(static_cast<int>(i));
                return;
            }
        }
    }

    void reset() override {
        resetReq();
        postBuildFetch();
    }

    void resetReq() override {
        m_req.limit = pageSize();
        m_req.id.reset();
        m_req.clearCursor();
        m_req.from.reset();
        m_req.to.reset();
        m_req.text.reset();
    }

    void rebuild() override { this->notify(); }

protected:
    // One further page and whether another may follow it.
    struct Page final {
        std::vector<T> rows;
        bool more = false;
    };

    ListMixin() = default;

    virtual Res<std::vector<T>> fetch(const ListReq& req) = 0;
    virtual qint64 pageSize() const = 0;
    // Called for every record of a refetched first page.
    virtual void eachRecord(const T&) {}
    // Lists that answer everything at once (the companies) never offer a further page.
    virtual bool paged() const { return true; }

    // The page after the records shown: from the last one's (created, id) cursor.
    virtual Res<Page> fetchNext(const std::vector<T>& shown) {
        if constexpr (std::derived_from<T, EntityModel>) {
            if (!shown.empty() && shown.back().created) {
                m_req.after(shown.back());
            }
        }
        const Res<std::vector<T>> fetched = fetch(m_req);
        if (fetched.isErr()) {
            return fetched.template upErr<Page>();
        }
        std::vector<T> rows = fetched.value().value_or(std::vector<T>());
        const bool more = isFull(rows.size());
        return resOk(Page{std::move(rows), more});
    }

    // The first page for the current request, as the state of a build.
    Async initFetch() {
        const Res<std::vector<T>> fetched = fetch(m_req);
        if (fetched.isErr()) {
            logger().error(*fetched.error());
            return Async::error(*fetched.error());
        }
        std::vector<T> rows = fetched.value().value_or(std::vector<T>());
        const bool more = isFull(rows.size());
        return Async::data(ListState<T>{.items = std::move(rows), .loadingMore = false, .hasMore = more});
    }

    bool isFull(size_t count) const { return paged() && static_cast<qint64>(count) == pageSize(); }

    ListReq m_req;

private:
    // A changed copy of the held list becomes the state; nothing without one.
    template <typename F>
    void editList(F&& change) {
        const ListState<T>* shown = list();
        if (!shown) {
            return;
        }
        ListState<T> next = *shown;
        std::forward<F>(change)(next);
        this->setState(Async::data(std::move(next)));
    }
};
