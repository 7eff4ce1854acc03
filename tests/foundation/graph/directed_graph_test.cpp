/*
 * Covers what the dependency graph adds to the container: id allocation, refused edges, dirty
 * propagation, enabling nodes, lists filtered by entity state, memoized selections and copying.
 * The fixture joins a FakeScene to a graph through hooks, and settle() brings both the graph and
 * the frame requests to rest, so that a test sees the effect of its next step alone. Changes to
 * the scene are not noticed by the graph itself; the filtered lists are worked out again after a
 * change of shape or new hooks.
 */
#include "foundation/frame_requests.h"
#include "foundation/graph/dependency_graph.h"
#include "foundation/graph/scene_graph.h"

#include "fake_scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Ids = std::vector<QvNodeId>;

namespace {

// Reading also resets: take() empties the summary, so a second call counts just the requests made
// since the first. Gives 0 when "graph" is not among the reasons.
int graphRequests() {
    for (const auto& [reason, count] : Quorvel::FrameRequests::take().reasons)
        if (reason == "graph")
            return count;
    return 0;
}

class DirectedGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        graph.setHooks(scene.hooks());
        // Besides dropping old requests, this makes sure reasons are counted, which does not
        // happen before the first take of a process.
        Quorvel::FrameRequests::take();
    }

    QvNodeId add(const std::string& name) { return graph.addNode({scene.add(name), nullptr}); }

    // Everything clean, nothing pending, shape unchanged: the state a frame step leaves behind.
    void settle() {
        // Iterates over a copy, because setClean removes ids from the very set that getDirty()
        // shows.
        for (const QvNodeId id : Ids(graph.getDirty().begin(), graph.getDirty().end()))
            graph.setClean(id);
        graph.pollEvents();
        // Comes last, so that a request raised by the steps above is dropped too.
        Quorvel::FrameRequests::take();
    }

    // Declared before the graph and therefore destroyed after it, as the graph's hooks come from
    // the scene.
    GraphTest::FakeScene scene;
    QvDependencyGraph graph;
};

TEST_F(DirectedGraphTest, IdsStartAtOneAndComeBackOnlyAtTheCounter) {
    EXPECT_EQ(add("a"), 1u);
    EXPECT_EQ(add("b"), 2u);
    EXPECT_EQ(add("c"), 3u);
    // Removing the id handed out last steps the counter back, so "d" gets 3 again. Removing 1
    // leaves a gap that is not filled, and "e" gets 4.
    graph.removeNode(3);
    EXPECT_EQ(add("d"), 3u);
    graph.removeNode(1);
    EXPECT_EQ(add("e"), 4u);
    EXPECT_FALSE(graph.has_vertex(0));
}

TEST_F(DirectedGraphTest, RefusedEdgesChangeNothing) {
    const QvNodeId a = add("a"), b = add("b");
    ASSERT_EQ(graph.connect(a, b), kSuccess);
    settle();

    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        QvStatus (*call)(QvDependencyGraph&, QvNodeId, QvNodeId);
        QvNodeId source, target;
    };
    const auto connect = [](QvDependencyGraph& g, QvNodeId s, QvNodeId t) { return g.connect(s, t, 1); };
    const auto disconnect = [](QvDependencyGraph& g, QvNodeId s, QvNodeId t) { return g.disconnect(s, t); };
    const Case cases[] = {
        {"self edge", connect, a, a},
        {"existing edge", connect, a, b},
        {"disconnect self", disconnect, b, b},
        {"disconnect absent edge", disconnect, b, a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A request that has nothing to do is answered with kIgnored; kFailure is the answer to an
        // edge that would close a cycle.
        EXPECT_EQ(c.call(graph, c.source, c.target), kIgnored);
        EXPECT_FALSE(graph.isTopologyChanged());
        EXPECT_THAT(graph.getDirty(), IsEmpty());
        EXPECT_EQ(graph.edge_count(), 1u);
    }
}

TEST_F(DirectedGraphTest, ConnectingAMissingNodeThrowsBeforeAnythingChanges) {
    const QvNodeId a = add("a");
    settle();
    // Caught by hand because the text matters: it names both ids, although node 1 exists.
    try {
        graph.connect(a, 9);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Vertices with ID [1] and [9] not found in graph.");
    }
    EXPECT_THAT(graph.getDirty(), IsEmpty());
    EXPECT_THAT(graph.getPendingDirty(), IsEmpty());
    EXPECT_FALSE(graph.isTopologyChanged());
}

TEST_F(DirectedGraphTest, ContainerErrorsUseTheirTexts) {
    const QvNodeId a = add("a"), b = add("b");
    // Returns the exception's text, or a fixed phrase if nothing was thrown, so a failed
    // comparison shows which of the two happened.
    const auto message = [](auto&& call) {
        try {
            call();
        } catch (const std::invalid_argument& error) {
            return std::string(error.what());
        }
        return std::string("no exception");
    };
    EXPECT_EQ(message([&] { graph.get_vertex(7); }), "Vertex with ID [7] not found in graph.");
    EXPECT_EQ(message([&] { graph.get_edge(a, b); }), "No edge found between vertices [1] -> [2].");
}

TEST_F(DirectedGraphTest, EdgesThatWouldCloseACycleAreRefused) {
    // a -> b -> c -> d, with b -> d as a second path.
    const QvNodeId a = add("a"), b = add("b"), c = add("c"), d = add("d");
    for (const auto& [s, t] : {std::pair{a, b}, {b, c}, {c, d}, {b, d}})
        ASSERT_EQ(graph.connect(s, t), kSuccess);
    // Disabling c sets the edges b -> c and c -> d to weight 0. They must still count when cycles
    // are looked for, or c -> b and d -> c would be let through below.
    graph.enableNode(c, false);
    settle();

    const std::pair<QvNodeId, QvNodeId> closing[] = {{b, a}, {d, a}, {d, b}, {c, b}, {d, c}};
    for (const auto& [s, t] : closing) {
        SCOPED_TRACE(std::to_string(s) + " -> " + std::to_string(t));
        EXPECT_EQ(graph.connect(s, t), kFailure);
        EXPECT_FALSE(graph.has_edge(s, t));
        EXPECT_FALSE(graph.isTopologyChanged());
        EXPECT_THAT(graph.getDirty(), IsEmpty());
    }
    EXPECT_FALSE(graph.hasCycle());
    // One more path in the existing direction closes nothing, so the edge is accepted.
    EXPECT_EQ(graph.connect(a, d), kSuccess);
}

TEST_F(DirectedGraphTest, NeighboursKeepTheOrderTheirEdgesWereAdded) {
    for (const std::size_t fan : {4u, 40u}) {
        SCOPED_TRACE(fan);
        // Has no hooks, unlike the fixture's graph; every node then counts as valid, and the valid
        // list below equals the full one.
        QvDependencyGraph g;
        const QvNodeId hub = g.addNode({});
        Ids sources;
        for (std::size_t i = 0; i < fan; ++i)
            sources.push_back(g.addNode({}));
        // Connected from the last made to the first, so insertion order differs from id order.
        for (auto it = sources.rbegin(); it != sources.rend(); ++it)
            g.connect(*it, hub);
        Ids expected(sources.rbegin(), sources.rend());
        EXPECT_EQ(g.getIncoming(hub), expected);

        // An edge that is removed and added again goes to the end. With four sources the hub is 1
        // and the order 5, 4, 3, 2 becomes 5, 3, 2, 4.
        g.disconnect(expected[1], hub);
        g.connect(expected[1], hub);
        expected.push_back(expected[1]);
        expected.erase(expected.begin() + 1);
        EXPECT_EQ(g.getIncoming(hub), expected);
        EXPECT_EQ(g.getValidIncoming(hub), expected);
    }
}

TEST_F(DirectedGraphTest, SetDirtyPropagatesButReportsOnlyTheNamedNode) {
    const QvNodeId a = add("a"), b = add("b"), c = add("c");
    graph.connect(a, b);
    graph.connect(b, c);
    settle();

    graph.setDirty(a);
    EXPECT_THAT(graph.getDirty(), ElementsAre(a, b, c));
    // The dirty set holds everything the change reaches, while the pending set holds the nodes
    // that were named in a call.
    EXPECT_THAT(graph.getPendingDirty(), ElementsAre(a));
    graph.setDirty(c);
    EXPECT_THAT(graph.getPendingDirty(), ElementsAre(a, c));
    EXPECT_EQ(graphRequests(), 1) << "one frame request per poll period";

    // Polling ends the period, so the next setDirty asks for a frame again.
    graph.pollEvents();
    graph.setDirty(b);
    EXPECT_EQ(graphRequests(), 1);
}

TEST_F(DirectedGraphTest, PropagationStopsAtNodesThatAreDirtyAlready) {
    const QvNodeId a = add("a"), b = add("b"), c = add("c");
    graph.connect(a, b);
    graph.connect(b, c);
    settle();
    // Leaves b dirty with a clean target, a state that propagation alone would not produce.
    graph.setDirty(b);
    graph.setClean(c);

    // The walk from a meets b, finds it dirty and goes no further, so c stays clean.
    graph.setDirty(a);
    EXPECT_THAT(graph.getDirty(), ElementsAre(a, b));

    // No node has the id 0; here it makes the nodes that are already dirty spread to their
    // targets, which reaches c through b.
    graph.propagateDirty(0);
    EXPECT_THAT(graph.getDirty(), ElementsAre(a, b, c));
}

TEST_F(DirectedGraphTest, DisablingANodeDirtiesItsTargetsAndCutsPropagation) {
    const QvNodeId a = add("a"), b = add("b"), c = add("c");
    graph.connect(a, b);
    graph.connect(b, c);
    settle();
    // Spread once first, so that what the walk remembers of the edges is put to the test below.
    graph.setDirty(a);
    settle();

    // The edges on both sides of b drop to weight 0, yet just the target c becomes dirty; neither
    // a nor b itself does.
    EXPECT_EQ(graph.enableNode(b, false), kSuccess);
    EXPECT_EQ(graph.get_edge(a, b), 0);
    EXPECT_EQ(graph.get_edge(b, c), 0);
    EXPECT_THAT(graph.getDirty(), ElementsAre(c));
    EXPECT_THAT(graph.getPendingDirty(), ElementsAre(c));
    EXPECT_TRUE(graph.isTopologyChanged());

    graph.setClean(c);
    // An edge of weight 0 does not carry dirtiness, so the walk ends at a.
    graph.setDirty(a);
    EXPECT_THAT(graph.getDirty(), ElementsAre(a));

    graph.enableNode(b, true);
    EXPECT_EQ(graph.get_edge(a, b), 1);
    EXPECT_EQ(graph.get_edge(b, c), 1);
    // The nodes must be clean before the next check, because propagation stops at those that are
    // already dirty.
    for (const QvNodeId id : {a, b, c})
        graph.setClean(id);
    graph.setDirty(a);
    EXPECT_THAT(graph.getDirty(), ElementsAre(a, b, c));
}

TEST_F(DirectedGraphTest, RemovingANodeDirtiesItsTargetsAndDropsItsEdges) {
    const QvNodeId a = add("a"), b = add("b"), c = add("c");
    graph.connect(a, b);
    graph.connect(b, c);
    settle();
    // With b dirty and c clean, an ordinary walk would stop at b; the removal has to dirty c on
    // its own account.
    graph.setDirty(b);
    graph.setClean(c);

    graph.removeNode(b);
    EXPECT_FALSE(graph.has_vertex(b));
    EXPECT_EQ(graph.edge_count(), 0u);
    EXPECT_THAT(graph.getOutgoing(a), IsEmpty());
    EXPECT_THAT(graph.getIncoming(c), IsEmpty());
    // The id of the removed node stays in the dirty set; isValid() is what drops it later.
    EXPECT_THAT(graph.getDirty(), ElementsAre(b, c));
    EXPECT_THAT(graph.getPendingDirty(), ElementsAre(b, c));
}

TEST_F(DirectedGraphTest, UnknownIdsGiveEmptyAnswersAndChangeNothing) {
    add("a");
    settle();
    const QvNodeId unknown = 42;
    EXPECT_THAT(graph.getOutgoing(unknown), IsEmpty());
    EXPECT_THAT(graph.getIncoming(unknown), IsEmpty());
    EXPECT_THAT(graph.getValidOutgoing(unknown), IsEmpty());
    EXPECT_THAT(graph.getValidIncoming(unknown), IsEmpty());
    EXPECT_THAT(graph.computeEvaluationOrder(unknown), IsEmpty());
    EXPECT_THAT(graph.computeDependents(unknown), IsEmpty());

    graph.removeNode(unknown);
    EXPECT_EQ(graph.enableNode(unknown, false), kIgnored);
    graph.setDirty(0);
    graph.setDirty(unknown);
    EXPECT_FALSE(graph.isTopologyChanged());
    EXPECT_THAT(graph.getDirty(), IsEmpty());
    EXPECT_THAT(graph.getPendingDirty(), IsEmpty());
}

TEST_F(DirectedGraphTest, ValidListsFollowEntitiesAsOfTheLastChangeOfShape) {
    const QvNodeId a = add("a"), b = add("b"), c = add("c"), d = add("d");
    graph.connect(a, c);
    graph.connect(b, c);
    graph.connect(c, d);
    EXPECT_THAT(graph.getValidIncoming(c), ElementsAre(a, b));

    // Changes the entity without telling the graph, so the list computed just before is still the
    // answer.
    scene[graph.get_vertex(a).entity].removed = true;
    EXPECT_THAT(graph.getValidIncoming(c), ElementsAre(a, b)) << "cached until the shape changes";

    // An edge that does not touch a or b is enough to refresh the lists, so they depend on the
    // shape of the whole graph and not on each node's own edges.
    graph.disconnect(c, d);
    EXPECT_THAT(graph.getValidIncoming(c), ElementsAre(b));
    EXPECT_THAT(graph.getIncoming(c), ElementsAre(a, b));
    // The filter applies to the neighbours and not to the node asked about: a is invalid, but its
    // target c is still listed.
    EXPECT_THAT(graph.getValidOutgoing(a), ElementsAre(c));

    const auto valid = graph.getValidNodes();
    EXPECT_EQ(valid.size(), 3u);
    EXPECT_FALSE(valid.contains(a));
    // d became a root when it lost its edge from c. a has no sources either, but is left out
    // because its entity is removed.
    EXPECT_THAT(graph.getRoots(), ElementsAre(b, d));
}

TEST_F(DirectedGraphTest, ValidPayloadsFollowTheValidListsAndBelongToTheirOwnGraph) {
    const QvNodeId a = add("a"), b = add("b"), c = add("c");
    graph.connect(a, c);
    graph.connect(b, c);
    // Collects addresses, so the comparisons below check which graph owns the payloads and not
    // merely that their contents match.
    auto payloadsOf = [](const QvDependencyGraph& g, const Ids& ids) {
        std::vector<const _NodePayload*> payloads;
        for (const QvNodeId id : ids)
            payloads.push_back(&g.get_vertex(id));
        return payloads;
    };
    EXPECT_EQ(graph.validIncomingPayloads(c), payloadsOf(graph, {a, b}));
    EXPECT_EQ(graph.validOutgoingPayloads(a), payloadsOf(graph, {c}));

    // A copy's lists lead into the copy's nodes, not into those of the graph it was copied from.
    const QvDependencyGraph copy = graph;
    EXPECT_EQ(copy.validIncomingPayloads(c), payloadsOf(copy, {a, b}));

    scene[graph.get_vertex(a).entity].removed = true;
    graph.removeNode(b);
    // By now a is filtered out and b is gone, so the list must hold the payload of the new node
    // alone, with no pointer left from before.
    const QvNodeId e = add("e");
    graph.connect(e, c);
    EXPECT_EQ(graph.validIncomingPayloads(c), payloadsOf(graph, {e})) << "dropped with the change of shape";
}

// A selection is asked of its predicate once per shape and per key; every change of shape, and new hooks, make it
// be worked out again. Each case fills the memo, makes one change and compares with the valid list of that moment.
TEST_F(DirectedGraphTest, SelectionsLastUntilTheShapeChanges) {
    struct Change {
        std::string name;
        std::function<void(QvDependencyGraph&, const Ids&)> change;
        // Indices into a, b, c of the sources selected after the change.
        std::vector<std::size_t> selected;
    };
    const std::vector<Change> changes = {
        {"connect", [](QvDependencyGraph& g, const Ids& n) { g.connect(n[2], n[3]); }, {0, 1, 2}},
        {"disconnect", [](QvDependencyGraph& g, const Ids& n) { g.disconnect(n[0], n[3]); }, {1}},
        {"remove node", [](QvDependencyGraph& g, const Ids& n) { g.removeNode(n[1]); }, {0}},
        {"disable node",
         [this](QvDependencyGraph& g, const Ids& n) {
             // The scene edit alone would go unnoticed; the enableNode call that follows is what
             // makes the memo be worked out again.
             scene[g.get_vertex(n[0]).entity].removed = true;
             g.enableNode(n[0], false);
         },
         {1}},
        {"new hooks",
         [this](QvDependencyGraph& g, const Ids& n) {
             scene[g.get_vertex(n[1]).entity].alive = false;
             g.setHooks(scene.hooks());
         },
         {0}},
        {"shape marked changed",
         [this](QvDependencyGraph& g, const Ids& n) {
             scene[g.get_vertex(n[0]).entity].removed = true;
             g.setTopologyChanged();
         },
         {1}},
    };

    for (const Change& row : changes) {
        SCOPED_TRACE(row.name);
        QvDependencyGraph g;
        g.setHooks(scene.hooks());
        Ids n;
        // n holds the ids of a, b, c and the target in that order, so n[3] is the node whose
        // sources are selected. c starts without an edge and is used by the "connect" row.
        for (const char* name : {"a", "b", "c", "target"})
            n.push_back(g.addNode({scene.add(name), nullptr}));
        g.connect(n[0], n[3]);
        g.connect(n[1], n[3]);
        int asked = 0;
        // Accepts every payload while counting the calls, which tells a remembered selection from
        // one worked out again.
        const auto every = [&asked](const _NodePayload&) { return ++asked > 0; };
        const auto none = [](const _NodePayload&) { return false; };
        const auto entities = [&g](const Ids& ids) {
            std::vector<QvEntity> list;
            for (const QvNodeId id : ids)
                list.push_back(g.get_vertex(id).entity);
            return list;
        };

        EXPECT_EQ(g.selectIncoming(n[3], 1, every), entities({n[0], n[1]}));
        EXPECT_THAT(g.selectIncoming(n[3], 2, none), IsEmpty()) << "another key, another selection";
        EXPECT_EQ(g.selectIncoming(n[3], 1, every), entities({n[0], n[1]}));
        // Two sources were asked about once; the repeated call with key 1 was answered from the
        // memo, and the call with key 2 used another predicate.
        EXPECT_EQ(asked, 2) << "the predicate is asked once per neighbour";

        row.change(g, n);
        Ids expected;
        for (const std::size_t index : row.selected)
            expected.push_back(n[index]);
        EXPECT_EQ(g.selectIncoming(n[3], 1, every), entities(expected));
        // A predicate that accepts everything must give the same nodes as the valid list, in the
        // same order.
        EXPECT_EQ(g.selectIncoming(n[3], 1, every), entities(g.getValidIncoming(n[3])));
        EXPECT_THAT(g.selectIncoming(n[3], 2, none), IsEmpty());
    }
}

TEST_F(DirectedGraphTest, IsValidConsumesTheShapeChangeAndDropsStaleDirtyIds) {
    const QvNodeId a = add("a"), b = add("b");
    graph.connect(a, b);
    graph.removeNode(a);
    ASSERT_TRUE(graph.isDirty(a));

    // Not a pure query: the call clears the topology flag and removes dirty ids whose node no
    // longer exists. b still exists and stays dirty.
    EXPECT_TRUE(graph.isValid());
    EXPECT_FALSE(graph.isDirty(a));
    EXPECT_TRUE(graph.isDirty(b));
    EXPECT_FALSE(graph.isTopologyChanged());
}

TEST_F(DirectedGraphTest, ACopyCarriesAllState) {
    const QvNodeId a = add("a"), b = add("b");
    graph.connect(a, b);
    // Makes the dirty set differ from the pending one, {b} against {a, b}, so the copy is seen to
    // carry each of them separately.
    graph.setClean(a);
    const QvDependencyGraph copy = graph;
    // Removed after the copy was made, so the copy must still have the node, its edge and its
    // valid source.
    graph.removeNode(b);

    EXPECT_TRUE(copy.has_edge(a, b));
    EXPECT_THAT(copy.getDirty(), ElementsAre(b));
    EXPECT_THAT(copy.getPendingDirty(), ElementsAre(a, b));
    EXPECT_THAT(copy.getValidIncoming(b), ElementsAre(a));
    EXPECT_EQ(copy.type(), kDependencyGraph);
}

} // namespace
