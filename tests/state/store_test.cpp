#include "core/future_wait.h"
#include "model/product_model.h"
#include "state/store.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using test::drainEvents;

namespace {

// What the test notifiers did, reset by the fixture.
struct Trace {
    int counterBuilds = 0;
    int counterDisposals = 0;
    int doubledBuilds = 0;
    int sumBuilds = 0;
    int listenerBuilds = 0;
    int lateHandlerRuns = 0;
};
Trace trace;

class CounterNoti final : public Notifier<int> {
public:
    void increment() { setState(state() + 1); }
    // Adds one without replacing the state.
    void bumpInPlace() {
        ++editState();
        notify();
    }
    // A handler that must not run once the cell is gone.
    void later() {
        QTimer::singleShot(0, ref().context(), [] { ++trace.lateHandlerRuns; });
    }

protected:
    int build(Ref& ref) override {
        ++trace.counterBuilds;
        ref.onDispose([] { ++trace.counterDisposals; });
        return 0;
    }
};

inline constexpr Prov<CounterNoti> counterProv{Life::autoDispose};
// The same notifier class under another constant is another cell.
inline constexpr Prov<CounterNoti> keptProv{Life::keepAlive};

int doubled(Ref& ref) {
    ++trace.doubledBuilds;
    return ref.watch(counterProv) * 2;
}
inline constexpr Prov<Computed<int, &doubled>> doubledProv{Life::autoDispose};

// Watches the counter directly and through doubledProv.
int sum(Ref& ref) {
    ++trace.sumBuilds;
    return ref.watch(counterProv) + ref.watch(doubledProv);
}
inline constexpr Prov<Computed<int, &sum>> sumProv{Life::autoDispose};

// Follows the counter by listening: its state changes, it is not rebuilt.
class ListenerNoti final : public Notifier<int> {
protected:
    int build(Ref& ref) override {
        ++trace.listenerBuilds;
        ref.listen(counterProv, [this](int value) { setState(value + 100); });
        return -1;
    }
};
inline constexpr Prov<ListenerNoti> listenerProv{Life::autoDispose};

class LabelNoti final : public Notifier<QString, int> {
protected:
    QString build(Ref&) override { return QString::number(arg()); }
};
inline constexpr Family<LabelNoti> labelProv{Life::autoDispose};

// Keyed by a record, starting from it: one cell per record id.
class RecordNoti final : public Notifier<ProductModel, ProductModel> {
protected:
    ProductModel build(Ref&) override { return arg(); }
};
inline constexpr Family<RecordNoti> recordProv{Life::autoDispose};

// Holds itself until released.
class HeldNoti final : public Notifier<int> {
public:
    void letGo() { m_hold.release(); }

protected:
    int build(Ref& ref) override {
        m_hold = ref.keepAlive();
        return 7;
    }

private:
    KeepAlive m_hold;
};
inline constexpr Prov<HeldNoti> heldProv{Life::autoDispose};

ProductModel product(qint64 id, const QString& name) {
    ProductModel out;
    out.id = id;
    out.name = name;
    return out;
}

class StoreTest : public testing::Test {
protected:
    void SetUp() override { trace = Trace{}; }
    Store store;
};

} // namespace

TEST_F(StoreTest, CellsAreMadeAndBuiltOnFirstUseOnly) {
    EXPECT_FALSE(store.contains(counterProv));
    EXPECT_EQ(trace.counterBuilds, 0);
    EXPECT_EQ(store.read(counterProv), 0);
    EXPECT_TRUE(store.contains(counterProv));
    store.notifier(counterProv).increment();
    EXPECT_EQ(store.read(counterProv), 1);
    auto watch = store.watch(counterProv);
    EXPECT_EQ(watch.value(), 1);
    EXPECT_EQ(trace.counterBuilds, 1);
    // Another constant of the same notifier class is another cell.
    EXPECT_EQ(store.read(keptProv), 0);
    EXPECT_EQ(trace.counterBuilds, 2);
}

TEST_F(StoreTest, AnAutoDisposedCellGoesAtTheSweepAfterItsLastHandle) {
    auto first = store.watch(counterProv);
    auto second = store.watch(counterProv);
    first->increment();
    first.reset();
    store.sweep();
    EXPECT_TRUE(store.contains(counterProv));
    EXPECT_EQ(second.value(), 1);

    // Released and retaken before the sweep: kept, not rebuilt.
    second.reset();
    second = store.watch(counterProv);
    store.sweep();
    EXPECT_EQ(second.value(), 1);
    EXPECT_EQ(trace.counterDisposals, 0);

    second = Watch<CounterNoti>();
    EXPECT_TRUE(store.contains(counterProv));
    store.sweep();
    EXPECT_FALSE(store.contains(counterProv));
    EXPECT_EQ(trace.counterDisposals, 1);
    // Made anew from its first state.
    EXPECT_EQ(store.read(counterProv), 0);
    EXPECT_EQ(trace.counterBuilds, 2);
}

TEST_F(StoreTest, ACellOnlyReadGoesWhenControlReturnsToTheEventLoop) {
    store.notifier(counterProv).increment();
    EXPECT_EQ(store.read(counterProv), 1);
    drainEvents();
    EXPECT_FALSE(store.contains(counterProv));
    EXPECT_EQ(trace.counterDisposals, 1);
}

TEST_F(StoreTest, KeepAliveCellsAndHoldsSurviveWithoutWatchers) {
    store.notifier(keptProv).increment();
    { auto watch = store.watch(keptProv); }
    store.sweep();
    EXPECT_TRUE(store.contains(keptProv));
    EXPECT_EQ(store.read(keptProv), 1);

    // An autoDispose cell holding itself stays until it lets go.
    EXPECT_EQ(store.read(heldProv), 7);
    store.sweep();
    EXPECT_TRUE(store.contains(heldProv));
    store.notifier(heldProv).letGo();
    store.sweep();
    EXPECT_FALSE(store.contains(heldProv));
}

TEST_F(StoreTest, WatchersHearOfNewAndInPlaceStatesButReadersDoNot) {
    int calls = 0;
    auto watch = store.watch(counterProv, [&] { ++calls; });
    int readerCalls = 0;
    auto other = store.watch(keptProv, [&] { ++readerCalls; });
    store.read(counterProv);
    EXPECT_EQ(calls, 0);

    watch->increment();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(watch.value(), 1);
    watch->bumpInPlace();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(watch.value(), 2);
    EXPECT_EQ(readerCalls, 0);
    EXPECT_EQ(trace.counterBuilds, 2);
}

TEST_F(StoreTest, InvalidateDiscardsTheStateSoTheNextUseRebuilds) {
    int calls = 0;
    auto watch = store.watch(counterProv, [&] { ++calls; });
    watch->increment();
    store.invalidate(counterProv);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(watch.value(), 0);
    EXPECT_EQ(trace.counterBuilds, 2);
    EXPECT_EQ(trace.counterDisposals, 1); // the hooks of the old build ran before the new one
    EXPECT_TRUE(store.contains(counterProv));

    // Unwatched and keepAlive: rebuilt on the next read.
    store.notifier(keptProv).increment();
    store.invalidate(keptProv);
    EXPECT_EQ(store.read(keptProv), 0);

    // Unwatched and autoDispose: disposed at the sweep.
    watch.reset();
    store.invalidate(counterProv);
    store.sweep();
    EXPECT_FALSE(store.contains(counterProv));

    // Invalidating a cell that does not exist makes nothing.
    store.invalidate(doubledProv);
    EXPECT_FALSE(store.contains(doubledProv));
}

TEST_F(StoreTest, ACellWatchingAnotherIsRebuiltWhenThatOneChanges) {
    int calls = 0;
    auto total = store.watch(sumProv, [&] { ++calls; });
    EXPECT_EQ(total.value(), 0);
    EXPECT_EQ(trace.doubledBuilds, 1);
    EXPECT_EQ(trace.sumBuilds, 1);

    store.notifier(counterProv).increment();
    EXPECT_EQ(calls, 1); // told once, though it watches the counter twice over
    EXPECT_EQ(total.value(), 3);
    // Rebuilt once, from consistent values.
    EXPECT_EQ(trace.sumBuilds, 2);
    EXPECT_EQ(trace.doubledBuilds, 2);

    // Watched cells are kept by their watchers' watchers, and go with them.
    store.sweep();
    EXPECT_TRUE(store.contains(counterProv));
    EXPECT_TRUE(store.contains(doubledProv));
    total.reset();
    store.sweep();
    EXPECT_FALSE(store.contains(sumProv));
    EXPECT_FALSE(store.contains(doubledProv));
    EXPECT_FALSE(store.contains(counterProv));
}

TEST_F(StoreTest, AListenerFollowsWithoutBeingRebuilt) {
    auto watch = store.watch(listenerProv);
    EXPECT_EQ(watch.value(), -1);
    store.notifier(counterProv).increment();
    EXPECT_EQ(watch.value(), 101);
    store.notifier(counterProv).bumpInPlace();
    EXPECT_EQ(watch.value(), 102);
    EXPECT_EQ(trace.listenerBuilds, 1);
    // The listened cell is kept by its listener.
    store.sweep();
    EXPECT_TRUE(store.contains(counterProv));
    watch.reset();
    store.sweep();
    EXPECT_FALSE(store.contains(counterProv));
}

TEST_F(StoreTest, FamiliesHoldOneCellPerKey) {
    auto one = store.watch(labelProv(1));
    auto two = store.watch(labelProv(2));
    EXPECT_EQ(one.value(), QStringLiteral("1"));
    EXPECT_EQ(two.value(), QStringLiteral("2"));
    EXPECT_EQ(&store.notifier(labelProv(1)), &one.notifier());
    one.reset();
    store.sweep();
    EXPECT_FALSE(store.contains(labelProv(1)));
    EXPECT_TRUE(store.contains(labelProv(2)));

    // Records key by id: the second record with id 5 reaches the cell the first one made.
    auto chair = store.watch(recordProv(product(5, QStringLiteral("Chair"))));
    EXPECT_EQ(store.read(recordProv(product(5, QStringLiteral("Table")))).name, QStringLiteral("Chair"));
    EXPECT_EQ(store.read(recordProv(product(6, QStringLiteral("Table")))).name, QStringLiteral("Table"));

    // Invalidating a family reaches every member.
    int calls = 0;
    auto five = store.watch(recordProv(product(5, {})), [&] { ++calls; });
    auto six = store.watch(recordProv(product(6, {})), [&] { ++calls; });
    store.invalidate(recordProv);
    EXPECT_EQ(calls, 2);
}

TEST_F(StoreTest, HandlesMayBeReleasedInsideCallbacks) {
    Watch<CounterNoti> other = store.watch(counterProv);
    Watch<CounterNoti> self;
    self = store.watch(counterProv, [&] {
        self.reset();
        other.reset();
    });
    store.notifier(counterProv).increment();
    EXPECT_TRUE(self.isNull());
    EXPECT_TRUE(other.isNull());
    store.sweep();
    EXPECT_FALSE(store.contains(counterProv));
}

TEST_F(StoreTest, AsynchronousWorkBoundToTheContextStopsWithTheCell) {
    store.notifier(counterProv).later();
    store.sweep();
    drainEvents();
    EXPECT_EQ(trace.lateHandlerRuns, 0);

    auto watch = store.watch(counterProv);
    watch->later();
    drainEvents();
    EXPECT_EQ(trace.lateHandlerRuns, 1);
}

TEST(StoreLifetime, HandlesOutlivingTheirStoreKeepWorking) {
    trace = Trace{};
    auto store = std::make_unique<Store>();
    int calls = 0;
    auto total = store->watch(sumProv, [&] { ++calls; });
    auto counter = store->watch(counterProv);
    store.reset();

    counter->increment();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(total.value(), 3);
    counter.reset();
    EXPECT_EQ(trace.counterDisposals, 0);
    total.reset();
    // The cells go with the last handle, from the event loop.
    drainEvents();
    EXPECT_EQ(trace.counterDisposals, 1);
}

TEST(StoreLifetime, DestroyingTheStoreDisposesItsCells) {
    trace = Trace{};
    {
        Store store;
        store.notifier(keptProv).increment();
        auto watch = store.watch(listenerProv);
    }
    EXPECT_EQ(trace.counterDisposals, 2);
}
