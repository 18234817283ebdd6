/*
 * Runs the life cycle of the store's cells: building them on demand, spreading changes through the
 * graph of watching cells, and disposing of those no longer used. A change marks the dependents
 * stale and runs callbacks, but rebuilding waits until ensureBuilt() is next called. Releasing a
 * handle, hold or subscription only queues a sweep, which later takes unused cells out of their
 * tables and disposes of them. The core is shared by the Store and its Watch handles, so teardown
 * also has to work when a handle goes last.
 */
#include "state/store.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>

namespace store_detail {

namespace {

template <typename T>
void eraseOne(std::vector<T>& items, const T& item) {
    const auto it = std::find(items.begin(), items.end(), item);
    if (it != items.end()) {
        items.erase(it);
    }
}

} // namespace

CellBase::CellBase(StoreCore& core, Life life)
    : m_core(&core)
    , m_life(life)
    , m_ref(&core, this) {}

CellBase::~CellBase() = default;

// Hooks and subscriptions of the previous build go first, because runBuild() registers them all
// again. If the build throws, the cell is stale again and the next use retries, dropping whatever
// the failed attempt had subscribed to.
void CellBase::ensureBuilt() {
    if (!m_stale || m_disposed) {
        return;
    }
    if (m_building) {
        qFatal("Store: a cell watches itself");
    }
    m_building = true;
    runDisposeHooks();
    dropSubscriptions();
    // Cleared before building, so that a change of a dependency during the build leaves the cell stale.
    m_stale = false;
    try {
        runBuild();
    } catch (...) {
        m_stale = true;
        m_building = false;
        throw;
    }
    m_building = false;
}

void CellBase::changed() {
    if (m_disposed || m_core->closing()) {
        return;
    }
    // Callbacks may release handles and so the last owner of the core or of a cell: both stay until the end.
    const std::shared_ptr<StoreCore> corePin = m_core->weak_from_this().lock();
    if (!corePin) {
        return;
    }
    // Collects the cell and its direct and indirect dependents breadth first, marking the
    // dependents stale before any callback runs, so a callback cannot read an outdated derived
    // value. If B and C watch A and D watches both, the list becomes A, B, C, D, and D is told
    // once.
    std::vector<std::shared_ptr<CellBase>> affected{shared_from_this()};
    for (size_t i = 0; i < affected.size(); ++i) {
        for (CellBase* dependent : affected[i]->m_dependents) {
            const bool seen = std::any_of(affected.begin(), affected.end(),
                                          [dependent](const auto& cell) { return cell.get() == dependent; });
            if (!seen) {
                dependent->m_stale = true;
                affected.push_back(dependent->shared_from_this());
            }
        }
    }
    for (const auto& cell : affected) {
        // A copy, since a callback may add or remove listeners. One added meanwhile misses this
        // change; one removed is skipped through its active flag.
        const auto listeners = cell->m_listeners;
        for (const auto& listener : listeners) {
            if (listener->active && listener->onChange) {
                listener->onChange();
            }
        }
    }
}

void CellBase::invalidate() {
    if (m_disposed || m_building) {
        return;
    }
    // Set here because changed() marks only the dependents, not the cell it starts from.
    m_stale = true;
    changed();
    m_core->queueSweep();
}

bool CellBase::disposable() const {
    return !m_disposed && !m_building && m_life == Life::autoDispose && m_holds == 0 && m_listeners.empty() &&
           m_dependents.empty();
}

void CellBase::dispose() {
    if (m_disposed) {
        return;
    }
    // Set before the hooks run, so that a hook that changes, invalidates or uses this cell finds
    // those calls returning at once.
    m_disposed = true;
    runDisposeHooks();
    dropSubscriptions();
    m_context.reset();
}

std::shared_ptr<Listener> CellBase::addListener(std::function<void()> onChange) {
    auto listener = std::make_shared<Listener>(Listener{this, std::move(onChange)});
    m_listeners.push_back(listener);
    return listener;
}

void CellBase::removeListener(const std::shared_ptr<Listener>& listener) {
    // Cleared as well as erased, because changed() may be walking a copy of the list that still
    // contains this listener.
    listener->active = false;
    eraseOne(m_listeners, listener);
    m_core->queueSweep();
}

void CellBase::watchCell(CellBase& dependency) {
    if (&dependency == this) {
        qFatal("Store: a cell watches itself");
    }
    // A repeated watch adds no second link, so the two lists mirror each other and
    // dropSubscriptions() can erase exactly one back link per dependency.
    if (std::find(m_dependencies.begin(), m_dependencies.end(), &dependency) != m_dependencies.end()) {
        return;
    }
    m_dependencies.push_back(&dependency);
    dependency.m_dependents.push_back(this);
}

void CellBase::listenCell(CellBase& dependency, std::function<void()> onChange) {
    if (&dependency == this) {
        qFatal("Store: a cell listens to itself");
    }
    // Unlike watchCell(), repeated calls are not merged: listening twice to one cell runs two
    // callbacks per change.
    m_listens.push_back(dependency.addListener(std::move(onChange)));
}

void CellBase::hold() {
    ++m_holds;
}

void CellBase::unhold() {
    if (m_holds > 0) {
        --m_holds;
    }
    if (m_holds == 0) {
        m_core->queueSweep();
    }
}

void CellBase::addDisposeHook(std::function<void()> hook) {
    m_disposeHooks.push_back(std::move(hook));
}

QObject* CellBase::context() {
    if (!m_context) {
        m_context = std::make_unique<QObject>();
    }
    return m_context.get();
}

void CellBase::dropSubscriptions() {
    if (m_dependencies.empty() && m_listens.empty()) {
        return;
    }
    for (CellBase* dependency : m_dependencies) {
        eraseOne(dependency->m_dependents, static_cast<CellBase*>(this));
    }
    m_dependencies.clear();
    // Emptied before the registrations are removed; the sweep queued at the end is for
    // dependencies that may now be unused.
    const auto listens = std::move(m_listens);
    m_listens.clear();
    for (const auto& listener : listens) {
        listener->cell->removeListener(listener);
    }
    m_core->queueSweep();
}

void CellBase::runDisposeHooks() {
    // Moved out first, so a hook registered by a running hook waits for the next build or
    // disposal.
    const auto hooks = std::move(m_disposeHooks);
    m_disposeHooks.clear();
    for (const auto& hook : hooks) {
        hook();
    }
}

StoreCore::~StoreCore() {
    // From here changed() and queueSweep() do nothing, so dispose hooks cannot call watchers or
    // schedule work on a dying core.
    m_closing = true;
    std::vector<std::shared_ptr<CellBase>> cells;
    for (const auto& [def, table] : m_tables) {
        table->collect(cells);
    }
    // Every cell is disposed before any is freed, so unlinking never meets a freed neighbour.
    for (const auto& cell : cells) {
        cell->dispose();
    }
    m_tables.clear();
}

void StoreCore::collect(const void* def, std::vector<std::shared_ptr<CellBase>>& out) const {
    const auto slot = m_tables.find(def);
    if (slot != m_tables.end()) {
        slot->second->collect(out);
    }
}

void StoreCore::queueSweep() {
    if (m_sweepQueued || m_closing) {
        return;
    }
    // Requests made before the sweep runs merge into one. With the core as context object, Qt
    // drops the queued call if the core is destroyed first.
    m_sweepQueued = true;
    QMetaObject::invokeMethod(
        this, [this] { sweep(); }, Qt::QueuedConnection);
}

void StoreCore::sweep() {
    m_sweepQueued = false;
    // Disposing one cell may leave the cells it watched unused, hence the rounds.
    for (;;) {
        // Cells are gathered from all tables before any is disposed of, because a hook may create
        // cells and so alter the tables being walked. If B alone watches A and nothing uses B, the
        // first round takes B, the second takes A and the third finds nothing.
        std::vector<std::shared_ptr<CellBase>> gone;
        for (const auto& [def, table] : m_tables) {
            table->takeDisposable(gone);
        }
        if (gone.empty()) {
            return;
        }
        for (const auto& cell : gone) {
            cell->dispose();
        }
    }
}

WatchBase::WatchBase(std::shared_ptr<StoreCore> core, std::shared_ptr<Listener> listener)
    : m_core(std::move(core))
    , m_listener(std::move(listener)) {}

WatchBase::WatchBase(WatchBase&& other) noexcept
    : m_core(std::move(other.m_core))
    , m_listener(std::move(other.m_listener)) {}

WatchBase& WatchBase::operator=(WatchBase&& other) noexcept {
    if (this != &other) {
        // The old subscription ends before the new one is taken over; the self check keeps an
        // assignment to itself from releasing it.
        reset();
        m_core = std::move(other.m_core);
        m_listener = std::move(other.m_listener);
    }
    return *this;
}

WatchBase::~WatchBase() {
    reset();
}

void WatchBase::reset() {
    if (m_listener) {
        m_listener->cell->removeListener(m_listener);
        m_listener.reset();
    }
    // Last: this may free the core and with it the cell.
    m_core.reset();
}

CellBase& WatchBase::cell() const {
    if (!m_listener) {
        qFatal("Store: a null Watch handle was used");
    }
    return *m_listener->cell;
}

} // namespace store_detail

Ref& NotifierBase::ref() const {
    return m_cell->ref();
}

void NotifierBase::ensureBuilt() const {
    m_cell->ensureBuilt();
}

void NotifierBase::notify() {
    m_cell->changed();
}

KeepAlive::KeepAlive(std::weak_ptr<store_detail::CellBase> cell)
    : m_cell(std::move(cell)) {}

KeepAlive::KeepAlive(KeepAlive&& other) noexcept
    : m_cell(std::move(other.m_cell)) {
    other.m_cell.reset();
}

KeepAlive& KeepAlive::operator=(KeepAlive&& other) noexcept {
    if (this != &other) {
        release();
        m_cell = std::move(other.m_cell);
        other.m_cell.reset();
    }
    return *this;
}

KeepAlive::~KeepAlive() {
    release();
}

void KeepAlive::release() {
    // Expired when the cell is being freed: then there is nothing left to release.
    if (const auto cell = m_cell.lock()) {
        cell->unhold();
    }
    // Makes a second release harmless, so one handle gives back its hold only once.
    m_cell.reset();
}

void Ref::invalidateSelf() {
    m_self->invalidate();
}

// Holds are counted, so the cell needs all of them released before it can go. Discarding the
// returned object releases its hold immediately.
KeepAlive Ref::keepAlive() {
    m_self->hold();
    return KeepAlive(m_self->weak_from_this());
}

void Ref::onDispose(std::function<void()> hook) {
    m_self->addDisposeHook(std::move(hook));
}

QObject* Ref::context() {
    return m_self->context();
}

namespace {

std::shared_ptr<store_detail::StoreCore> makeCore() {
    return std::shared_ptr<store_detail::StoreCore>(
        new store_detail::StoreCore, [](store_detail::StoreCore* core) {
            // A core that outlived its Store goes with a handle released anywhere, maybe inside one of its
            // own notifiers' operations: it is freed from the event loop instead, when there is one.
            if (core->orphaned() && QCoreApplication::instance()) {
                // No shared owner is left by now, so until the event loop deletes the core,
                // changed() fails to pin it and returns.
                core->deleteLater();
            } else {
                delete core;
            }
        });
}

} // namespace

Store::Store()
    : Store(makeCore()) {}

Store::Store(std::shared_ptr<store_detail::StoreCore> core)
    : Scope(core.get())
    , m_core(std::move(core)) {}

Store::~Store() {
    // The Store itself accounts for one owner. With one live Watch the count is 2, so the core is
    // marked and outlives the Store.
    if (m_core.use_count() > 1) {
        m_core->setOrphaned();
    }
}

void Store::sweep() {
    // A sweep already queued still runs later, and finds only what became unused since.
    m_core->sweep();
}
