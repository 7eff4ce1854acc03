// Listener lists: connection identity, delivery order, and changes to the list while it is being delivered; then
// the registry's construct, update and destroy signals.
#include "foundation/registry/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Quorvel::Ecs;

// Calls are logged in a global because first and second are plain functions connected by address
// and have no object to hold a log. Each entry is the listener's label plus the published value,
// so a single comparison checks who ran, in what order and in which round.
std::vector<std::string> gCalls;

void first(int value) {
    gCalls.push_back("first " + std::to_string(value));
}
void second(int value) {
    gCalls.push_back("second " + std::to_string(value));
}

struct Listener {
    std::string name;
    void onValue(int value) { gCalls.push_back(name + " " + std::to_string(value)); }
    void onOther(int value) { gCalls.push_back(name + " other " + std::to_string(value)); }
};

void freeTakingObject(Listener& listener, int value) {
    gCalls.push_back(listener.name + " free " + std::to_string(value));
}

// The sink is bound to the signal in its initialiser, so signal has to stay declared before it.
// SetUp empties the shared log, since entries left by an earlier test would break the exact
// comparisons.
class Signals : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    Signal<void(int)> signal;
    Sink<void(int)> sink{signal};
};

TEST_F(Signals, DeliversInConnectionOrder) {
    Listener x{"x"};
    sink.connect<&second>();
    sink.connect<&Listener::onValue>(x);
    sink.connect<&first>();

    signal.publish(1);

    EXPECT_EQ(gCalls, (std::vector<std::string>{"second 1", "x 1", "first 1"}));
}

TEST_F(Signals, ConnectingTheSameListenerAgainKeepsOneConnectionAtTheEnd) {
    Listener x{"x"};
    sink.connect<&first>();
    sink.connect<&Listener::onValue>(x);
    sink.connect<&second>();
    // A repeated connect drops the old entry and appends a new one. The list goes from first, x,
    // second to x, second, first here, and to second, first, x after the next line.
    sink.connect<&first>();
    sink.connect<&Listener::onValue>(x);

    signal.publish(2);

    EXPECT_EQ(sink.size(), 3u);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"second 2", "first 2", "x 2"}));
}

// A connection is identified by the pair of function and object, so x and y can share onValue, and
// x can have onValue and onOther side by side.
TEST_F(Signals, BoundListenersAreKnownByFunctionAndObject) {
    Listener x{"x"}, y{"y"};
    sink.connect<&Listener::onValue>(x);
    sink.connect<&Listener::onValue>(y);
    sink.connect<&Listener::onOther>(x);
    sink.connect<&freeTakingObject>(y);

    signal.publish(3);
    // Only the onValue entry of y goes. Its freeTakingObject entry has a different function and
    // still runs in round 4.
    sink.disconnect<&Listener::onValue>(y);
    signal.publish(4);
    // Disconnecting by object alone removes whatever is bound to x, here onValue and onOther
    // together, which leaves y's free function as the sole listener for round 5.
    sink.disconnect(x);
    signal.publish(5);

    EXPECT_EQ(gCalls, (std::vector<std::string>{"x 3", "y 3", "x other 3", "y free 3", "x 4", "x other 4", "y free 4",
                                                "y free 5"}));
}

TEST_F(Signals, DisconnectingALaterListenerDuringDeliverySkipsIt) {
    Listener x{"x"};
    sink.connect<&first>();
    // This closure sits between first and x, so it removes x in round 6 before x has had its turn.
    // The listener after x must still be reached: the removal may neither skip second nor call it
    // twice. In round 7 the same disconnect finds nothing and has no effect.
    sink.connect([&](int) { sink.disconnect<&Listener::onValue>(x); });
    sink.connect<&Listener::onValue>(x);
    sink.connect<&second>();

    signal.publish(6);
    signal.publish(7);

    EXPECT_EQ(gCalls, (std::vector<std::string>{"first 6", "second 6", "first 7", "second 7"}));
}

TEST_F(Signals, AClosureMayReleaseItselfWhileRunning) {
    // The connection is declared before the closure and captured by reference, because its value
    // is only known once connect has returned.
    Connection self;
    int calls = 0;
    // The closure's captures must stay alive until it returns, which the sanitizer build checks.
    std::vector<int> captured(64, 1);
    self = sink.connect([&, captured](int) {
        self.release();
        // Reads a capture after the release. If the release freed the closure at once, this would
        // touch a destroyed vector.
        calls += captured.back();
    });
    sink.connect<&first>();

    signal.publish(8);
    signal.publish(9);

    // The closure adds captured.back(), which is 1, in round 8 and is gone by round 9. The first
    // listener follows it in the list and runs in both rounds, so the removal during delivery does
    // not cost the next listener its call.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(self.connected());
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first 8", "first 9"}));
}

TEST_F(Signals, AListenerConnectedDuringDeliveryJoinsTheNextRound) {
    bool connected = false;
    sink.connect([&](int) {
        // The flag limits the connect to one. A second connect of the same function in round 2
        // would move the entry instead of leaving the list alone.
        if (!connected) {
            sink.connect<&second>();
            connected = true;
        }
    });
    sink.connect<&first>();

    signal.publish(1);
    // The bar separates the rounds in the log. Without it, a delivery of second that came too
    // early could not be told by its position.
    gCalls.push_back("|");
    signal.publish(2);

    EXPECT_EQ(gCalls, (std::vector<std::string>{"first 1", "|", "first 2", "second 2"}));
}

TEST_F(Signals, ConnectionReleaseIsHarmlessTwiceAndAfterTheSignal) {
    Connection connection;
    {
        Signal<void(int)> shortLived;
        connection = Sink<void(int)>(shortLived).connect([](int) {});
        EXPECT_TRUE(connection.connected());
        // Copies refer to the same connection, so releasing the copy also makes the original
        // report that it is not connected, and the signal's list becomes empty.
        Connection copy = connection;
        copy.release();
        EXPECT_FALSE(connection.connected());
        EXPECT_TRUE(shortLived.empty());
        // This connection is deliberately left open when the scope ends. The signal then goes away
        // first, and the handle has to notice that: connected gives false and release does
        // nothing.
        connection = Sink<void(int)>(shortLived).connect([](int) {});
    }
    EXPECT_FALSE(connection.connected());
    connection.release();
}

struct Health {
    int points{100};
};
struct Armour {
    int rating{0};
};
struct Flag {};

class RegistrySignals : public ::testing::Test {
protected:
    Registry registry;
    std::vector<std::string> log;

    // Attaches one logging listener to each of the three signals of T. The name is captured by
    // value because the closures stay connected after the caller's string is gone.
    template <class T> void record(const std::string& name) {
        registry.on_construct<T>().connect([this, name](Registry&, QvEntity e) {
            log.push_back(name + " construct " + std::to_string(toIntegral(e)));
        });
        registry.on_update<T>().connect(
            [this, name](Registry&, QvEntity e) { log.push_back(name + " update " + std::to_string(toIntegral(e))); });
        registry.on_destroy<T>().connect(
            [this, name](Registry&, QvEntity e) { log.push_back(name + " destroy " + std::to_string(toIntegral(e))); });
    }
};

TEST_F(RegistrySignals, EachOperationNotifiesSynchronouslyWithItsEntity) {
    record<Health>("health");
    const QvEntity a = registry.create(), b = registry.create();
    int seenAtConstruct = -1;
    // Reading the component inside the listener shows that the value is already stored when the
    // construct signal fires: it sees 7 before emplace returns.
    registry.on_construct<Health>().connect(
        [&](Registry& r, QvEntity e) { seenAtConstruct = r.get<Health>(e).points; });

    registry.emplace<Health>(b, 7);
    EXPECT_EQ(seenAtConstruct, 7);
    registry.replace<Health>(b, 8);
    registry.patch<Health>(b, [](Health& h) { h.points += 1; });
    // The outcome depends on whether the entity already has the component. For b, which does, this
    // is an update; for a on the next line it is a construct.
    registry.emplace_or_replace<Health>(b, 10);
    registry.emplace_or_replace<Health>(a, 11);
    EXPECT_EQ(registry.remove<Health>(a), 1u);
    // Nothing is left to remove, so the result is 0 and no destroy signal is sent. The log
    // therefore holds one "health destroy 0" only.
    EXPECT_EQ(registry.remove<Health>(a), 0u);
    registry.destroy(b);

    EXPECT_EQ(log,
              (std::vector<std::string>{"health construct 1", "health update 1", "health update 1", "health update 1",
                                        "health construct 0", "health destroy 0", "health destroy 1"}));
}

TEST_F(RegistrySignals, PatchAndReplaceNotifyAfterTheValueChanged) {
    const QvEntity e = registry.create();
    registry.emplace<Health>(e);
    std::vector<int> seen;
    registry.on_update<Health>().connect([&](Registry& r, QvEntity x) { seen.push_back(r.get<Health>(x).points); });

    registry.replace<Health>(e, 50);
    // Both functions run before the single notification: 50 doubled is 100, plus 1 is 101. A
    // signal after each function would have put 100 into the list as well.
    registry.patch<Health>(
        e, [](Health& h) { h.points *= 2; }, [](Health& h) { h.points += 1; });

    EXPECT_EQ(seen, (std::vector<int>{50, 101}));
}

TEST_F(RegistrySignals, ConnectingAnyListenerCreatesTheStorage) {
    ASSERT_EQ(registry.findStorage<Health>(), nullptr);
    ASSERT_EQ(registry.findStorage<Armour>(), nullptr);
    ASSERT_EQ(registry.findStorage<Flag>(), nullptr);

    registry.on_update<Health>().connect([](Registry&, QvEntity) {});
    // Asking for the sink is enough to create the storage, even when no listener is connected to
    // it, as here and on the next line.
    registry.on_destroy<Armour>();
    registry.on_construct<Flag>();

    EXPECT_NE(registry.findStorage<Health>(), nullptr);
    EXPECT_NE(registry.findStorage<Armour>(), nullptr);
    EXPECT_NE(registry.findStorage<Flag>(), nullptr);
}

struct Counter {
    int calls{0};
    void count(Registry&, QvEntity) { ++calls; }
};

// Each on_construct call returns its own sink, yet the duplicate is still recognised, so the
// identity of a listener is kept with the signal and not with the sink used to connect it.
TEST_F(RegistrySignals, TheSameListenerConnectedTwiceIsCalledOnce) {
    Counter counter;
    registry.on_construct<Health>().connect<&Counter::count>(counter);
    registry.on_construct<Health>().connect<&Counter::count>(counter);

    registry.emplace<Health>(registry.create());

    EXPECT_EQ(counter.calls, 1);
}

TEST_F(RegistrySignals, ADestroyListenerMayDestroyTheEntityItself) {
    const QvEntity e = registry.create();
    registry.emplace<Health>(e);
    registry.emplace<Armour>(e);
    // The listener runs inside the outer destroy and may start a second one for the same entity.
    // The valid check keeps it from destroying a handle that is already dead.
    registry.on_destroy<Armour>().connect([](Registry& r, QvEntity x) {
        if (r.valid(x)) {
            r.destroy(x);
        }
    });

    registry.destroy(e);

    EXPECT_FALSE(registry.valid(e));
    EXPECT_EQ(registry.alive(), 0u);
    EXPECT_TRUE(registry.storage<Health>().empty());
    EXPECT_TRUE(registry.storage<Armour>().empty());
    // Index 0 comes back exactly one version up, so the nested destroy released the slot once and
    // not twice.
    EXPECT_EQ(registry.create(), makeEntity(0, 1));
}

TEST_F(RegistrySignals, ComponentsAddedByDestroyListenersAreRemovedToo) {
    const QvEntity e = registry.create();
    registry.emplace<Health>(e);
    registry.emplace<Armour>(e);
    // Armour's storage is visited first; Health's listener then gives the entity a new Armour.
    registry.on_destroy<Health>().connect([](Registry& r, QvEntity x) { r.emplace<Armour>(x); });

    // A single pass over the storages would leave the new Armour attached to an entity that no
    // longer exists, so destroy has to go on until the entity has no component left.
    registry.destroy(e);

    EXPECT_TRUE(registry.storage<Armour>().empty());
    EXPECT_TRUE(registry.storage<Health>().empty());
}

} // namespace
