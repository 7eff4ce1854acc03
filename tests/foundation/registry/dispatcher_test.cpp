// The event bus: immediate and queued delivery, drains during update, and handler identity.
#include "foundation/registry/registry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Quorvel::Ecs;

struct Changed {
    QvEntity entity;
    std::string name;
};
struct Resized {
    int width{0};
};

// Global because the free-function handlers below have no object or capture through which they
// could reach a log.
std::vector<std::string> gLog;

// Takes the event by value, so it works on a copy of its own. Together with the two handlers below
// it covers the parameter forms a sink accepts: value, const reference and mutable reference.
void onChanged(Changed event) {
    gLog.push_back("changed " + event.name);
}
void onChangedConst(const Changed& event) {
    gLog.push_back("const " + event.name);
}
void onResized(Resized& event) {
    gLog.push_back("resized " + std::to_string(event.width));
}

struct Handler {
    std::string name;
    void handle(const Changed& event) { gLog.push_back(name + " " + event.name); }
};

class Events : public ::testing::Test {
protected:
    // The log outlives each test's fixture, so entries of an earlier test would otherwise show up
    // in the next one.
    void SetUp() override { gLog.clear(); }
    Dispatcher dispatcher;
};

TEST_F(Events, TriggerDeliversBeforeReturning) {
    dispatcher.sink<Changed>().connect<&onChanged>();
    dispatcher.sink<Changed>().connect<&onChangedConst>();

    // Both handlers have run by the time trigger returns, in the order in which they were
    // connected.
    dispatcher.trigger(Changed{QvNull, "mass"});
    EXPECT_EQ(gLog, (std::vector<std::string>{"changed mass", "const mass"}));

    const Changed stored{QvNull, "radius"};
    // A const event can be triggered too, since neither handler needs to modify the original.
    dispatcher.trigger(stored);
    EXPECT_EQ(gLog.back(), "const radius");
}

TEST_F(Events, ListenersShareTheTriggeredEvent) {
    // Connected first, so it doubles 21 to 42 before onResized reads the width. With the two
    // connections swapped, the log would say 21.
    dispatcher.sink<Resized>().connect([](Resized& event) { event.width *= 2; });
    dispatcher.sink<Resized>().connect<&onResized>();
    Resized event{21};

    dispatcher.trigger(event);

    EXPECT_EQ(gLog, (std::vector<std::string>{"resized 42"}));
    // The listeners received the caller's own object and not a copy, so the change is visible
    // here.
    EXPECT_EQ(event.width, 42);
}

TEST_F(Events, EnqueuedEventsWaitForUpdateAndKeepTheirOrder) {
    dispatcher.sink<Resized>().connect<&onResized>();
    // Three ways to queue: construct from arguments, pass a temporary, and pass a const object
    // that has to be copied.
    dispatcher.enqueue<Resized>(1);
    dispatcher.enqueue(Resized{2});
    const Resized third{3};
    dispatcher.enqueue(third);

    EXPECT_TRUE(gLog.empty());
    EXPECT_EQ(dispatcher.size<Resized>(), 3u);
    dispatcher.update<Resized>();

    EXPECT_EQ(gLog, (std::vector<std::string>{"resized 1", "resized 2", "resized 3"}));
    EXPECT_EQ(dispatcher.size<Resized>(), 0u);
}

TEST_F(Events, UpdateOfOneTypeLeavesTheOthersQueued) {
    dispatcher.sink<Resized>().connect<&onResized>();
    dispatcher.sink<Changed>().connect<&onChanged>();
    dispatcher.enqueue<Changed>(QvNull, "later");
    dispatcher.enqueue<Resized>(5);

    dispatcher.update<Resized>();
    EXPECT_EQ(gLog, (std::vector<std::string>{"resized 5"}));
    EXPECT_EQ(dispatcher.size<Changed>(), 1u);

    // Without a type, update drains the queues that are left, here the one of Changed.
    dispatcher.update();
    EXPECT_EQ(gLog.back(), "changed later");
}

TEST_F(Events, UpdateOfAllTypesFollowsTheirFirstUse) {
    dispatcher.sink<Resized>().connect<&onResized>();
    dispatcher.sink<Changed>().connect<&onChanged>();
    dispatcher.enqueue<Changed>(QvNull, "x");
    dispatcher.enqueue<Resized>(1);

    // Resized was first used by the sink call at the top, before Changed, so its queue is drained
    // first even though its event was enqueued second.
    dispatcher.update();

    EXPECT_EQ(gLog, (std::vector<std::string>{"resized 1", "changed x"}));
}

TEST_F(Events, EventsEnqueuedDuringUpdateWaitForTheNextUpdate) {
    dispatcher.sink<Resized>().connect([this](Resized& event) {
        gLog.push_back(std::to_string(event.width));
        if (event.width < 3) {
            // Events 1 and 2 queue 11 and 12, while 3 queues nothing. The limit also ends the
            // chain, since 11 and 12 are not below 3.
            dispatcher.enqueue<Resized>(event.width + 10);
        }
    });
    dispatcher.enqueue<Resized>(1);
    dispatcher.enqueue<Resized>(2);
    dispatcher.enqueue<Resized>(3);

    // An update delivers only what was queued when it began. A loop that ran until the queue was
    // empty would deliver 11 and 12 here as well.
    dispatcher.update<Resized>();
    EXPECT_EQ(gLog, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(dispatcher.size<Resized>(), 2u);

    dispatcher.update<Resized>();
    EXPECT_EQ(gLog, (std::vector<std::string>{"1", "2", "3", "11", "12"}));
    EXPECT_EQ(dispatcher.size<Resized>(), 0u);
}

TEST_F(Events, AThrowingListenerLeavesTheUndeliveredEventsQueued) {
    dispatcher.sink<Resized>().connect([](Resized& event) {
        if (event.width == 2) {
            throw std::runtime_error("listener failed");
        }
        gLog.push_back(std::to_string(event.width));
    });
    for (int width : {1, 2, 3, 4}) {
        dispatcher.enqueue<Resized>(width);
    }

    EXPECT_THROW(dispatcher.update<Resized>(), std::runtime_error);
    // Event 1 was delivered and event 2 was used up by the failed delivery, so 3 and 4 remain. The
    // next update carries on with 3 and does not retry 2.
    EXPECT_EQ(dispatcher.size<Resized>(), 2u);
    dispatcher.update<Resized>();

    EXPECT_EQ(gLog, (std::vector<std::string>{"1", "3", "4"}));
}

TEST_F(Events, ClearDropsQueuedEvents) {
    dispatcher.sink<Resized>().connect<&onResized>();
    dispatcher.enqueue<Resized>(1);
    dispatcher.enqueue<Changed>(QvNull, "kept");

    // The typed form drops one queue only, and the form without a type below drops the rest.
    dispatcher.clear<Resized>();
    EXPECT_EQ(dispatcher.size<Changed>(), 1u);
    dispatcher.clear();
    dispatcher.update();

    EXPECT_TRUE(gLog.empty());
    EXPECT_EQ(dispatcher.size<Changed>(), 0u);
}

TEST_F(Events, AHandlerConnectedTwiceIsCalledOnce) {
    dispatcher.sink<Changed>().connect<&onChanged>();
    // A free function is identified by itself, so connecting it again does not add a second entry.
    dispatcher.sink<Changed>().connect<&onChanged>();

    dispatcher.trigger(Changed{QvNull, "once"});

    EXPECT_EQ(gLog, (std::vector<std::string>{"changed once"}));
}

TEST_F(Events, MemberHandlersOfTwoObjectsAreDistinct) {
    Handler left{"left"}, right{"right"};
    dispatcher.sink<Changed>().connect<&Handler::handle>(left);
    dispatcher.sink<Changed>().connect<&Handler::handle>(right);
    // Connecting left again moves it behind right instead of leaving it in its old place, which is
    // why the log starts with "right a".
    dispatcher.sink<Changed>().connect<&Handler::handle>(left);

    dispatcher.trigger(Changed{QvNull, "a"});
    // Disconnecting by address removes the handlers bound to that object and leaves those of right
    // connected.
    dispatcher.sink<Changed>().disconnect(&left);
    dispatcher.trigger(Changed{QvNull, "b"});

    EXPECT_EQ(gLog, (std::vector<std::string>{"right a", "left a", "right b"}));
}

TEST_F(Events, SizeOfAnUnusedTypeIsZero) {
    // The const reference shows that asking for a size needs no queue to be created first.
    const Dispatcher& unused = dispatcher;
    EXPECT_EQ(unused.size<Changed>(), 0u);
    // Updating a type that has neither listeners nor events does nothing and must not throw.
    dispatcher.update<Changed>();
}

} // namespace
