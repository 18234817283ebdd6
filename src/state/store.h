#pragma once

#include <QHashFunctions>
#include <QObject>
#include <QtGlobal>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

/*
 * The observable-state container: every piece of application state that views watch lives in a cell of
 * one Store, which the application creates once and passes down (it is never reached globally).
 *
 * Declaring a cell. A cell is a constant naming a notifier class N (derived from Notifier<State, Arg>,
 * whose build() returns the first state) and whether it is disposed when unused:
 *     inline constexpr Prov<OverlayNotifier> overlayProv{Life::keepAlive};
 *     inline constexpr Family<ModalNotifier> modalProv{Life::autoDispose}; // modalProv(ModalKind::alert)
 * Computed<T, &fn> turns a plain function of a Ref into a derived cell. The constant's address is the
 * cell's identity; it holds no state (constants are never copied). All state lives in a Store.
 *
 * The rules:
 *  1. Creation. A Store makes a cell on its first read, watch or notifier() and builds it then.
 *  2. Families hold one cell per key. Keys compare with == and hash by value (records: by id, so one
 *     cell per record id). The notifier sees its key as arg().
 *  3. Watching. Store::watch returns a Watch handle (RAII, move-only). While it lives the cell stays,
 *     and its callback runs after every change of the cell. read() and notifier() never subscribe.
 *  4. Disposal. An autoDispose cell that no handle watches, no other cell watches or listens to, and no
 *     KeepAlive holds is disposed by the next sweep. The store queues a sweep on the event loop whenever
 *     a cell may have become unused; sweep() runs one at once. So a cell that was only read stays usable
 *     until control returns to the event loop, and a handle released and retaken in one pass does not
 *     rebuild the cell. Disposal runs the cell's onDispose hooks, drops its subscriptions, destroys its
 *     context() object and its notifier; the next use makes a fresh one. A keepAlive cell lives as long
 *     as the store.
 *  5. Change. setState() replaces a cell's state; notify() announces a change made in place. Either runs
 *     the callbacks of the cell's handles and listeners, marks every cell that watches it, directly or
 *     through others, stale, and runs their callbacks too. A stale cell is rebuilt when next used, so a
 *     cell watching two others that both changed is rebuilt once, from consistent values.
 *  6. invalidate() discards a cell's state: its watchers are told as in rule 5 and the next use rebuilds
 *     it (build runs again on the same notifier object, which must therefore set everything up afresh).
 *     An unwatched autoDispose cell is disposed by the next sweep instead.
 *  7. Inside a cell, Ref is the cell's view of the store: watch (subscribe: stale on change), listen (a
 *     callback on change, no rebuild), read, keepAlive, onDispose, invalidateSelf and context() (a
 *     QObject that lives as long as the cell, the context for asynchronous work that must stop with it).
 *     What a build subscribes to lasts until the next build or disposal; watch and listen belong in
 *     build. A build must not change other cells, and a cell must not watch itself, even through others
 *     (a fatal programming error).
 *  8. Threads and lifetime. Everything runs on the user-interface thread; callbacks run synchronously
 *     inside the change. A reference returned by Watch::value() or state() stays valid (its value may
 *     change) for as long as the cell lives. A handle keeps the store's cells alive, so a handle that
 *     outlives its Store keeps working and the cells go with the last handle. Notifiers never hold Watch
 *     handles (the store would keep itself alive); they use their Ref.
 */

// Whether a cell is disposed once nothing uses it (autoDispose) or lives as long as the store (keepAlive).
enum class Life { autoDispose, keepAlive };

class Ref;
class Scope;
class Store;
template <typename N>
class Family;
template <typename N>
class Watch;

namespace store_detail {

class CellBase;
class StoreCore;
template <typename N>
class Cell;

// The key of a cell that is not part of a family.
using NoKey = std::monostate;

template <typename Arg>
using KeyOf = std::conditional_t<std::is_void_v<Arg>, NoKey, Arg>;

struct KeyHash final {
    template <typename K>
    size_t operator()(const K& key) const {
        if constexpr (std::is_enum_v<K>) {
            return std::hash<std::underlying_type_t<K>>{}(static_cast<std::underlying_type_t<K>>(key));
        } else if constexpr (std::is_same_v<K, NoKey>) {
            return 0;
        } else {
            return qHash(key);
        }
    }
};

// A callback registered on a cell, by a Watch handle or by another cell's listen().
struct Listener final {
    CellBase* cell;
    std::function<void()> onChange;
    bool active = true;
};

} // namespace store_detail

/*
 * The base of every notifier: the object behind a cell that owns its state and the operations on it. A cell
 * makes its notifier once, with the default constructor; build() runs on the first use and again after every
 * invalidation or change of a watched cell, on the same object.
 */
class NotifierBase {
public:
    virtual ~NotifierBase() = default;
    NotifierBase(const NotifierBase&) = delete;
    NotifierBase& operator=(const NotifierBase&) = delete;

protected:
    NotifierBase() = default;
    // The cell's view of the store.
    Ref& ref() const;
    // Builds the cell when it is new or stale.
    void ensureBuilt() const;
    // Tells the watchers that the state changed in place.
    void notify();

private:
    friend class store_detail::CellBase;
    store_detail::CellBase* m_cell = nullptr;
};

// A notifier of a state T, for a family keyed by Arg unless Arg is void.
template <typename T, typename Arg = void>
class Notifier : public NotifierBase {
public:
    using State = T;
    using ArgType = Arg;

    // The current state; the cell is (re)built first when it is new or stale.
    const T& state() const;

protected:
    Notifier() = default;
    virtual T build(Ref& ref) = 0;
    // Replaces the state and tells the watchers.
    void setState(T value) {
        m_state = std::move(value);
        notify();
    }
    // The state for a change made in place; call notify() afterwards.
    T& editState() {
        ensureBuilt();
        if (!m_state) {
            qFatal("Store: the state of a cell was edited while it was being built");
        }
        return *m_state;
    }
    // The family key of this cell.
    const store_detail::KeyOf<Arg>& arg() const { return *m_arg; }

private:
    template <typename>
    friend class store_detail::Cell;
    std::optional<T> m_state;
    std::optional<store_detail::KeyOf<Arg>> m_arg;
};

// A derived cell whose state is F(ref), or F(ref, key) in a family.
template <typename T, auto F, typename Arg = void>
class Computed final : public Notifier<T, Arg> {
protected:
    T build(Ref& ref) override {
        if constexpr (std::is_void_v<Arg>) {
            return F(ref);
        } else {
            return F(ref, this->arg());
        }
    }
};

// A hold that keeps its cell alive until released or destroyed (Ref::keepAlive).
class KeepAlive final {
public:
    KeepAlive() = default;
    KeepAlive(KeepAlive&& other) noexcept;
    KeepAlive& operator=(KeepAlive&& other) noexcept;
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;
    ~KeepAlive();

    void release();

private:
    friend class Ref;
    explicit KeepAlive(std::weak_ptr<store_detail::CellBase> cell);
    std::weak_ptr<store_detail::CellBase> m_cell;
};

// A single cell. Declared as an inline constexpr constant and never copied: its address is the identity.
template <typename N>
class Prov final {
public:
    using Notifier = N;
    using State = typename N::State;
    static_assert(std::is_void_v<typename N::ArgType>, "a notifier with an argument is declared as a Family");

    constexpr explicit Prov(Life life)
        : m_life(life) {}
    Prov(const Prov&) = delete;
    Prov& operator=(const Prov&) = delete;

private:
    friend class Scope;
    friend class Ref;
    friend class Store;
    store_detail::Cell<N>& cellIn(store_detail::StoreCore& core) const;
    store_detail::Cell<N>* findIn(store_detail::StoreCore& core) const;

    Life m_life;
};

// One member of a family: the family and a key. Made by Family::operator(), copied freely.
template <typename N>
class Keyed final {
public:
    using Notifier = N;
    using State = typename N::State;
    using Arg = typename N::ArgType;

    const Arg& key() const { return m_key; }

private:
    friend class Family<N>;
    friend class Scope;
    friend class Ref;
    friend class Store;
    Keyed(const Family<N>* family, Life life, Arg key)
        : m_family(family)
        , m_life(life)
        , m_key(std::move(key)) {}
    store_detail::Cell<N>& cellIn(store_detail::StoreCore& core) const;
    store_detail::Cell<N>* findIn(store_detail::StoreCore& core) const;

    const Family<N>* m_family;
    Life m_life;
    Arg m_key;
};

// A family of cells keyed by the notifier's argument type. Declared like Prov; family(key) names a member.
template <typename N>
class Family final {
public:
    using Arg = typename N::ArgType;
    static_assert(!std::is_void_v<Arg>, "a notifier without an argument is declared as a Prov");

    constexpr explicit Family(Life life)
        : m_life(life) {}
    Family(const Family&) = delete;
    Family& operator=(const Family&) = delete;

    Keyed<N> operator()(Arg key) const { return Keyed<N>(this, m_life, std::move(key)); }

private:
    friend class Scope;
    std::vector<std::shared_ptr<store_detail::CellBase>> cellsIn(store_detail::StoreCore& core) const;

    Life m_life;
};

/*
 * What any code may do with a store's cells: read a state, reach a notifier to call its operations,
 * invalidate. Store and Ref are scopes, so operations that act on several cells (closing every modal) take a
 * Scope.
 */
class Scope {
public:
    // A copy of the cell's state; creates and builds the cell when needed, without subscribing.
    template <typename P>
    typename P::State read(const P& prov) const {
        return prov.cellIn(core()).state();
    }
    // The cell's notifier, built; without subscribing.
    template <typename P>
    typename P::Notifier& notifier(const P& prov) const {
        return prov.cellIn(core()).notifier();
    }
    // Rule 6; nothing when the cell does not exist.
    template <typename P>
    void invalidate(const P& prov) const;
    // Every existing member of the family.
    template <typename N>
    void invalidate(const Family<N>& family) const;
    // Whether the store holds the cell now (made and not disposed).
    template <typename P>
    bool contains(const P& prov) const {
        return prov.findIn(core()) != nullptr;
    }

protected:
    explicit Scope(store_detail::StoreCore* core)
        : m_core(core) {}
    Scope(const Scope&) = default;
    Scope& operator=(const Scope&) = default;
    ~Scope() = default;
    store_detail::StoreCore& core() const { return *m_core; }

private:
    store_detail::StoreCore* m_core;
};

/*
 * A cell's own view of the store, handed to build() and kept by the notifier (NotifierBase::ref()). Owned by
 * the cell.
 */
class Ref final : public Scope {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // The other cell's state; this cell goes stale whenever that one changes.
    template <typename P>
    typename P::State watch(const P& prov);
    // Calls onChange(state) after every change of the other cell, without making this one stale.
    template <typename P, typename F>
    void listen(const P& prov, F onChange);
    void invalidateSelf();
    // Keeps this cell alive, even unwatched, until the hold is released.
    [[nodiscard]] KeepAlive keepAlive();
    // Runs before the next build and at disposal.
    void onDispose(std::function<void()> hook);
    // A QObject that lives as long as the cell: the context for asynchronous handlers that must not outlive
    // it.
    QObject* context();

private:
    friend class store_detail::CellBase;
    Ref(store_detail::StoreCore* core, store_detail::CellBase* self)
        : Scope(core)
        , m_self(self) {}
    store_detail::CellBase* m_self;
};

namespace store_detail {

// The cells of one definition, by key.
class TableBase {
public:
    virtual ~TableBase() = default;
    // Moves the cells that may be disposed now out of the table into `out`.
    virtual void takeDisposable(std::vector<std::shared_ptr<CellBase>>& out) = 0;
    virtual void collect(std::vector<std::shared_ptr<CellBase>>& out) const = 0;
};

template <typename K>
class Table final : public TableBase {
public:
    void takeDisposable(std::vector<std::shared_ptr<CellBase>>& out) override;
    void collect(std::vector<std::shared_ptr<CellBase>>& out) const override;

    std::unordered_map<K, std::shared_ptr<CellBase>, KeyHash> cells;
};

// One cell: the notifier's bookkeeping. Owned by its table in the StoreCore.
class CellBase : public std::enable_shared_from_this<CellBase> {
public:
    CellBase(StoreCore& core, Life life);
    virtual ~CellBase();
    CellBase(const CellBase&) = delete;
    CellBase& operator=(const CellBase&) = delete;

    // Builds the cell when it is new or stale.
    void ensureBuilt();
    // Rule 5.
    void changed();
    // Rule 6.
    void invalidate();
    bool disposable() const;
    void dispose();

    std::shared_ptr<Listener> addListener(std::function<void()> onChange);
    void removeListener(const std::shared_ptr<Listener>& listener);
    void watchCell(CellBase& dependency);
    void listenCell(CellBase& dependency, std::function<void()> onChange);
    void hold();
    void unhold();
    void addDisposeHook(std::function<void()> hook);
    QObject* context();
    Ref& ref() { return m_ref; }

protected:
    static void bind(NotifierBase& notifier, CellBase* cell) { notifier.m_cell = cell; }
    virtual void runBuild() = 0;

private:
    void dropSubscriptions();
    void runDisposeHooks();

    StoreCore* m_core;
    Life m_life;
    Ref m_ref;
    int m_holds = 0;
    bool m_stale = true;
    bool m_building = false;
    bool m_disposed = false;
    std::vector<CellBase*> m_dependencies;
    std::vector<CellBase*> m_dependents;
    // Callbacks on this cell.
    std::vector<std::shared_ptr<Listener>> m_listeners;
    // This cell's listen() registrations on other cells.
    std::vector<std::shared_ptr<Listener>> m_listens;
    std::vector<std::function<void()>> m_disposeHooks;
    std::unique_ptr<QObject> m_context;
};

template <typename N>
class Cell final : public CellBase {
    using Base = Notifier<typename N::State, typename N::ArgType>;
    static_assert(std::is_base_of_v<Base, N>, "a notifier derives from Notifier<State, Arg>");

public:
    template <typename K>
    Cell(StoreCore& core, Life life, const K& key)
        : CellBase(core, life)
        , m_notifier(std::make_unique<N>()) {
        bind(*m_notifier, this);
        if constexpr (!std::is_void_v<typename N::ArgType>) {
            static_cast<Base&>(*m_notifier).m_arg = key;
        }
    }

    N& notifier() {
        ensureBuilt();
        return *m_notifier;
    }
    const typename N::State& state() {
        ensureBuilt();
        const Base& base = *m_notifier;
        if (!base.m_state) {
            qFatal("Store: the state of a cell was read while it was being built");
        }
        return *base.m_state;
    }

protected:
    void runBuild() override {
        Base& base = *m_notifier;
        base.m_state = base.build(ref());
    }

private:
    std::unique_ptr<N> m_notifier;
};

/*
 * The shared inside of a Store: the tables of cells. Owned by the Store and by every Watch handle, so it
 * outlives whichever goes last.
 */
class StoreCore final : public QObject, public std::enable_shared_from_this<StoreCore> {
public:
    StoreCore() = default;
    ~StoreCore() override;

    template <typename N, typename K>
    Cell<N>& cell(const void* def, Life life, const K& key);
    template <typename N, typename K>
    Cell<N>* find(const void* def, const K& key);
    void collect(const void* def, std::vector<std::shared_ptr<CellBase>>& out) const;

    void queueSweep();
    void sweep();
    bool closing() const { return m_closing; }
    // Set when the Store went first: the last handle then frees the core from the event loop.
    void setOrphaned() { m_orphaned = true; }
    bool orphaned() const { return m_orphaned; }

private:
    std::unordered_map<const void*, std::unique_ptr<TableBase>> m_tables;
    bool m_sweepQueued = false;
    bool m_closing = false;
    bool m_orphaned = false;
};

template <typename N, typename K>
Cell<N>& StoreCore::cell(const void* def, Life life, const K& key) {
    std::unique_ptr<TableBase>& slot = m_tables[def];
    if (!slot) {
        slot = std::make_unique<Table<K>>();
    }
    auto& cells = static_cast<Table<K>&>(*slot).cells;
    if (const auto it = cells.find(key); it != cells.end()) {
        return static_cast<Cell<N>&>(*it->second);
    }
    auto made = std::make_shared<Cell<N>>(*this, life, key);
    Cell<N>& out = *made;
    cells.emplace(key, std::move(made));
    if (life == Life::autoDispose) {
        queueSweep();
    }
    return out;
}

template <typename N, typename K>
Cell<N>* StoreCore::find(const void* def, const K& key) {
    const auto slot = m_tables.find(def);
    if (slot == m_tables.end()) {
        return nullptr;
    }
    auto& cells = static_cast<Table<K>&>(*slot->second).cells;
    const auto it = cells.find(key);
    return it == cells.end() ? nullptr : static_cast<Cell<N>*>(it->second.get());
}

template <typename K>
void Table<K>::takeDisposable(std::vector<std::shared_ptr<CellBase>>& out) {
    for (auto it = cells.begin(); it != cells.end();) {
        if (it->second->disposable()) {
            out.push_back(std::move(it->second));
            it = cells.erase(it);
        } else {
            ++it;
        }
    }
}

template <typename K>
void Table<K>::collect(std::vector<std::shared_ptr<CellBase>>& out) const {
    for (const auto& [key, cell] : cells) {
        out.push_back(cell);
    }
}

// The shared part of Watch: the subscription and the core it pins.
class WatchBase {
public:
    bool isNull() const { return !m_listener; }
    void reset();

protected:
    WatchBase() = default;
    WatchBase(std::shared_ptr<StoreCore> core, std::shared_ptr<Listener> listener);
    WatchBase(WatchBase&& other) noexcept;
    WatchBase& operator=(WatchBase&& other) noexcept;
    WatchBase(const WatchBase&) = delete;
    WatchBase& operator=(const WatchBase&) = delete;
    ~WatchBase();

    CellBase& cell() const;

private:
    std::shared_ptr<StoreCore> m_core;
    std::shared_ptr<Listener> m_listener;
};

} // namespace store_detail

/*
 * A watcher's hold on one cell (rule 3): keeps it alive and runs the watcher's callback after each change.
 * Move-only; releasing (reset or destruction) may let the cell go at the next sweep. Using a null handle's
 * value or notifier is a fatal programming error.
 */
template <typename N>
class Watch final : public store_detail::WatchBase {
public:
    Watch() = default;

    const typename N::State& value() const { return typed().state(); }
    N& notifier() const { return typed().notifier(); }
    N* operator->() const { return &notifier(); }

private:
    friend class Store;
    Watch(std::shared_ptr<store_detail::StoreCore> core, std::shared_ptr<store_detail::Listener> listener)
        : WatchBase(std::move(core), std::move(listener)) {}
    store_detail::Cell<N>& typed() const { return static_cast<store_detail::Cell<N>&>(cell()); }
};

/*
 * The root of the application's state: owns every cell (rules above). Made once by the application and
 * passed to whoever needs it; tests make their own.
 */
class Store final : public Scope {
public:
    Store();
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Rule 3: a handle on the cell, built; onChange (optional) runs after every change.
    template <typename P>
    [[nodiscard]] Watch<typename P::Notifier> watch(const P& prov, std::function<void()> onChange = {}) {
        auto& cell = prov.cellIn(*m_core);
        auto listener = cell.addListener(std::move(onChange));
        cell.ensureBuilt();
        return Watch<typename P::Notifier>(m_core, std::move(listener));
    }
    // Disposes the unused autoDispose cells now instead of at the queued sweep (rule 4).
    void sweep();

private:
    explicit Store(std::shared_ptr<store_detail::StoreCore> core);
    std::shared_ptr<store_detail::StoreCore> m_core;
};

template <typename T, typename Arg>
const T& Notifier<T, Arg>::state() const {
    ensureBuilt();
    if (!m_state) {
        qFatal("Store: the state of a cell was read while it was being built");
    }
    return *m_state;
}

template <typename N>
store_detail::Cell<N>& Prov<N>::cellIn(store_detail::StoreCore& core) const {
    return core.cell<N>(this, m_life, store_detail::NoKey{});
}

template <typename N>
store_detail::Cell<N>* Prov<N>::findIn(store_detail::StoreCore& core) const {
    return core.find<N>(this, store_detail::NoKey{});
}

template <typename N>
store_detail::Cell<N>& Keyed<N>::cellIn(store_detail::StoreCore& core) const {
    return core.cell<N>(m_family, m_life, m_key);
}

template <typename N>
store_detail::Cell<N>* Keyed<N>::findIn(store_detail::StoreCore& core) const {
    return core.find<N>(m_family, m_key);
}

template <typename N>
std::vector<std::shared_ptr<store_detail::CellBase>> Family<N>::cellsIn(store_detail::StoreCore& core) const {
    std::vector<std::shared_ptr<store_detail::CellBase>> out;
    core.collect(this, out);
    return out;
}

template <typename P>
void Scope::invalidate(const P& prov) const {
    if (auto* cell = prov.findIn(core())) {
        cell->invalidate();
    }
}

template <typename N>
void Scope::invalidate(const Family<N>& family) const {
    // Held by shared pointers: a watcher told of one invalidation may let another member go meanwhile.
    for (const auto& cell : family.cellsIn(core())) {
        cell->invalidate();
    }
}

template <typename P>
typename P::State Ref::watch(const P& prov) {
    auto& dependency = prov.cellIn(core());
    m_self->watchCell(dependency);
    return dependency.state();
}

template <typename P, typename F>
void Ref::listen(const P& prov, F onChange) {
    auto& dependency = prov.cellIn(core());
    // The registration keeps the dependency alive and is dropped before this cell rebuilds or goes, so the
    // reference stays valid for as long as the callback can run.
    m_self->listenCell(dependency,
                       [&dependency, onChange = std::move(onChange)]() { onChange(dependency.state()); });
    dependency.ensureBuilt();
}
