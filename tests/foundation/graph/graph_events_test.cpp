/*
 * Records what the graphs send through the dispatcher in the global context and checks which
 * events a poll delivers, in what order, and which wait for the next one. Listeners turn each
 * event into a short string in seen, ending in the graph's type for topology and dirty events: 1
 * for the dependency graph and 0 for the scene graph. Both graphs share one dispatcher, so a poll
 * of one can deliver events queued by the other. Tests often poll once first to use up the events
 * caused by building the graph.
 */
#include "foundation/frame_requests.h"
#include "foundation/graph/dependency_graph.h"
#include "foundation/graph/graph_events.h"
#include "foundation/graph/scene_graph.h"
#include "foundation/ui_invalidation.h"
#include "foundation/registry/dispatcher.h"
#include "foundation/registry/globals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// What a listener saw, in order: "topology <type>", "dirty <id> <type>" or "removed <id>".
class GraphEventsTest : public ::testing::Test {
protected:
    // The graphs are fixture members and so already exist when the dispatcher and counters are put
    // in the context.
    void SetUp() override {
        dispatcher = &QvGlobals->ctx().emplace<Quorvel::Ecs::Dispatcher>();
        counters = &QvGlobals->ctx().emplace<QvUiInvalidation>();
        dispatcher->sink<QvTopologyChangedEvent>().connect(
            [this](QvTopologyChangedEvent& e) { seen.push_back("topology " + std::to_string(e.graph->type())); });
        dispatcher->sink<QvDirtyEvent>().connect([this](QvDirtyEvent& e) {
            seen.push_back("dirty " + std::to_string(e.id) + " " + std::to_string(e.graph->type()));
        });
        dispatcher->sink<QvRemovedUnremovedEvent>().connect(
            [this](QvRemovedUnremovedEvent& e) { seen.push_back("removed " + std::to_string(e.id)); });
        // Drops frame requests left from earlier, so a later take() counts only this test's.
        Quorvel::FrameRequests::take();
    }

    // Runs before the fixture's members are destroyed, so the listeners, which capture the
    // fixture, go away while it still exists.
    void TearDown() override {
        QvGlobals->ctx().erase<Quorvel::Ecs::Dispatcher>();
        QvGlobals->ctx().erase<QvUiInvalidation>();
    }

    // Polls once and returns what that poll sent.
    std::vector<std::string> poll(QvDirectedGraph& graph) {
        seen.clear();
        graph.pollEvents();
        return seen;
    }

    Quorvel::Ecs::Dispatcher* dispatcher{nullptr};
    QvUiInvalidation* counters{nullptr};
    std::vector<std::string> seen;
    QvDependencyGraph dependencies;
    QvSceneGraph scene;
};

TEST_F(GraphEventsTest, AFreshGraphSendsOneTopologyEventOnce) {
    EXPECT_THAT(poll(dependencies), ElementsAre("topology 1"));
    EXPECT_THAT(poll(dependencies), IsEmpty());
    EXPECT_THAT(poll(scene), ElementsAre("topology 0"));
}

// Node 3 is dirtied before node 1, yet 1 is reported first. Node 2 lies downstream of 1 but is not
// reported, as only the ids passed to setDirty are.
TEST_F(GraphEventsTest, DirtyEventsNameTheSetDirtyIdsInAscendingOrder) {
    const QvNodeId a = scene.addNode({}), b = scene.addNode({}), c = scene.addNode({});
    scene.connect(a, b);
    scene.connect(b, c);
    poll(scene);
    for (const QvNodeId id : {a, b, c})
        scene.setClean(id);

    scene.setDirty(c);
    scene.setDirty(a);
    EXPECT_THAT(poll(scene), ElementsAre("dirty 1 0", "dirty 3 0"));
    EXPECT_THAT(poll(scene), IsEmpty());
}

TEST_F(GraphEventsTest, ARemovedNodeAndItsTargetAreReported) {
    const QvNodeId a = dependencies.addNode({}), b = dependencies.addNode({}), c = dependencies.addNode({});
    dependencies.connect(a, b);
    dependencies.connect(b, c);
    EXPECT_THAT(poll(dependencies), ElementsAre("topology 1", "dirty 1 1", "dirty 2 1", "dirty 3 1"));

    // The removed id 2 is still reported, because listeners heard of it in the last poll. Its
    // target 3 is reported too, its input 1 is not.
    dependencies.setDirty(b);
    dependencies.removeNode(b);
    EXPECT_THAT(poll(dependencies), ElementsAre("topology 1", "dirty 2 1", "dirty 3 1"));
}

TEST_F(GraphEventsTest, TheFirstPollDeliversTheQueuedEventsOfBothGraphs) {
    const QvNodeId property = dependencies.addNode({});
    const QvNodeId entity = scene.addNode({});
    poll(dependencies);
    poll(scene);

    EXPECT_EQ(scene.enableNode(entity, false), kSuccess);
    EXPECT_EQ(dependencies.enableNode(property, false), kSuccess);
    // Both removed events carry id 1, one from each graph, and the first poll empties the shared
    // queue. Topology changes stay with their own graph until it is polled.
    EXPECT_THAT(poll(dependencies), ElementsAre("topology 1", "removed 1", "removed 1"));
    EXPECT_THAT(poll(scene), ElementsAre("topology 0"));
}

TEST_F(GraphEventsTest, WhatListenersChangeDuringAPollIsSentByTheNextOne) {
    const QvNodeId a = dependencies.addNode({}), b = dependencies.addNode({});
    poll(dependencies);
    Quorvel::FrameRequests::take();
    dispatcher->sink<QvDirtyEvent>().connect([&](QvDirtyEvent& e) {
        if (e.id == b)
            dependencies.setDirty(a);
    });
    // Without this latch every poll would add another node and the topology would never settle.
    bool reshaped = false;
    dispatcher->sink<QvTopologyChangedEvent>().connect([&](QvTopologyChangedEvent&) {
        if (!std::exchange(reshaped, true))
            dependencies.addNode({});
    });

    dependencies.setDirty(b);
    dependencies.setTopologyChanged();
    // Topology goes out before the dirty ids are gathered, so node 3, added by the topology
    // listener, is still reported in this poll. Node 1, dirtied while dirty ids are being
    // delivered, has to wait.
    EXPECT_THAT(poll(dependencies), ElementsAre("topology 1", "dirty 2 1", "dirty 3 1"));
    EXPECT_THAT(Quorvel::FrameRequests::take().reasons, ElementsAre(std::pair<std::string, std::int32_t>("graph", 2)))
        << "the id dirtied during delivery asked for a frame of its own";
    EXPECT_THAT(poll(dependencies), ElementsAre("topology 1", "dirty 1 1"));
}

// isValid uses up the pending topology change but leaves the dirty ids for the poll.
TEST_F(GraphEventsTest, IsValidSwallowsTheNextTopologyEvent) {
    scene.addNode({});
    EXPECT_TRUE(scene.isValid());
    EXPECT_THAT(poll(scene), ElementsAre("dirty 1 0"));
}

// The counters rise without any poll. RemovedUnremoved ends at 1 after two enableNode calls, as no
// node has the id 99.
TEST_F(GraphEventsTest, InvalidationCountersFollowShapeChangesAndEnabling) {
    const QvNodeId a = scene.addNode({}), b = scene.addNode({});
    scene.connect(a, b);
    scene.connect(a, b);
    scene.enableNode(a, false);
    scene.enableNode(99, true);
    EXPECT_EQ(counters->get(QvUiChange::Topology), 4u);
    EXPECT_EQ(counters->get(QvUiChange::RemovedUnremoved), 1u);
}

} // namespace
