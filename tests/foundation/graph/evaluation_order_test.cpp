/*
 * Checks the order in which a dependency graph lists a node and its inputs against a slow
 * reference walk, plainOrder, that is simple enough to verify by reading. Worked examples pin the
 * expected ids as text, and random acyclic graphs then compare both walks from every node. Further
 * tests cover what the reference cannot or need not show: depth that would make it exponential,
 * inputs the scene calls invalid, and a walk cut short by a throwing hook. FakeScene supplies the
 * validity hooks, and its flags can change without the graph seeing it, so tests call
 * setTopologyChanged after flipping them.
 */
#include "foundation/graph/dependency_graph.h"

#include "fake_scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Ids = std::vector<QvNodeId>;

namespace {

// The walk as first defined: depth first along valid incoming edges in connection order, no visited set, a node
// listed once per path; then read backwards keeping each node at its last visit. Exponential, fine for small graphs.
Ids plainOrder(const QvDirectedGraph& graph, QvNodeId id, bool dirtyOnly) {
    Ids walk;
    // A std::function is needed because the lambda calls itself by name. There is no guard against
    // cycles, so a cyclic graph would recurse without end.
    const std::function<void(QvNodeId)> traverse = [&](QvNodeId node) {
        walk.push_back(node);
        for (const QvNodeId input : graph.getValidIncoming(node))
            if (!dirtyOnly || graph.isDirty(input))
                traverse(input);
    };
    // The start node is tested for existence and, with dirtyOnly, for being dirty, but not for
    // validity; inputs get that test from getValidIncoming. A clean start node gives an empty
    // order.
    if (graph.has_vertex(id) && (!dirtyOnly || graph.isDirty(id)))
        traverse(id);
    Ids order;
    // Reading backwards, the first copy met is the node's last visit, so later copies are skipped.
    // A walk of 4, 2, 1, 3, 1 becomes 1, 3, 2, 4, with each input ahead of what uses it.
    for (auto it = walk.rbegin(); it != walk.rend(); ++it)
        if (std::find(order.begin(), order.end(), *it) == order.end())
            order.push_back(*it);
    return order;
}

// One row of the table. Node ids count up from 1 in the order of adding, so edges, clean and order
// name nodes 1 to nodes. Ids not in clean are expected to be dirty just from having been added.
struct Example {
    const char* name;
    int nodes;
    std::vector<std::pair<QvNodeId, QvNodeId>> edges; // in connection order
    Ids clean;
    QvNodeId query;
    Ids order;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Example. Without it a failure would print the raw bytes of the struct.
void PrintTo(const Example& value, std::ostream* out) {
    *out << value.name;
}

class EvaluationOrderTest : public ::testing::TestWithParam<Example> {};

TEST_P(EvaluationOrderTest, MatchesTheTextAndThePlainWalk) {
    const Example& example = GetParam();
    QvDependencyGraph graph;
    for (int i = 0; i < example.nodes; ++i)
        graph.addNode({});
    for (const auto& [source, target] : example.edges)
        ASSERT_EQ(graph.connect(source, target), kSuccess);
    // Cleaning comes after the connects, so nothing they do to the dirty state can undo it.
    for (const QvNodeId id : example.clean)
        graph.setClean(id);

    // The literal order guards against a mistake shared by the graph and plainOrder.
    // computeDependents is held to the same walk along incoming edges, only without the dirty
    // filter, so it too lists what the node reads from.
    EXPECT_THAT(graph.computeEvaluationOrder(example.query), ElementsAreArray(example.order));
    EXPECT_EQ(graph.computeEvaluationOrder(example.query), plainOrder(graph, example.query, true));
    EXPECT_EQ(graph.computeDependents(example.query), plainOrder(graph, example.query, false));
}

// In the last row node 5 has the inputs 3, 4, 2 in connection order, so the walk is 5, 3, 1, 2, 4,
// 1, 2, and reading it backwards gives 2, 1, 4, 3, 5. Names become part of the test names, so they
// must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Examples, EvaluationOrderTest,
    ::testing::Values(
        Example{"inputs_3_then_4_into_5", 5, {{3, 5}, {4, 5}, {2, 3}}, {1}, 5, {4, 2, 3, 5}},
        Example{"clean_3_hides_2", 5, {{3, 5}, {4, 5}, {2, 3}}, {1, 3}, 5, {4, 5}},
        // a=1 into b=2 and c=3, both into d=4, b connected to d first: the walk is d, b, a, c, a.
        Example{"diamond", 4, {{1, 2}, {1, 3}, {2, 4}, {3, 4}}, {}, 4, {1, 3, 2, 4}},
        Example{"clean_query", 3, {{1, 2}, {2, 3}}, {3}, 3, {}},
        Example{"shared_input_of_inputs", 5, {{1, 3}, {2, 3}, {1, 4}, {3, 5}, {4, 5}, {2, 5}}, {}, 5, {2, 1, 4, 3, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EvaluationOrder, MatchesThePlainWalkOnRandomAcyclicGraphs) {
    // A fixed seed repeats the same rounds with a given standard library; std::shuffle may differ
    // between libraries.
    std::mt19937 random(20261217);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        GraphTest::FakeScene scene;
        QvDependencyGraph graph;
        graph.setHooks(scene.hooks());
        // Counts run from 3 to 12, which keeps the exponential reference walk cheap.
        const int count = 3 + static_cast<int>(random() % 10);
        std::vector<QvEntity> entities;
        for (int i = 0; i < count; ++i) {
            entities.push_back(scene.add("e" + std::to_string(i)));
            graph.addNode({entities.back(), nullptr});
        }
        // Edges only from lower to higher ids keep it acyclic; a shuffled connection order mixes insertion orders.
        std::vector<std::pair<QvNodeId, QvNodeId>> edges;
        for (QvNodeId s = 1; s <= QvNodeId(count); ++s)
            for (QvNodeId t = s + 1; t <= QvNodeId(count); ++t)
                if (random() % 3 == 0)
                    edges.emplace_back(s, t);
        std::shuffle(edges.begin(), edges.end(), random);
        for (const auto& [s, t] : edges)
            ASSERT_EQ(graph.connect(s, t), kSuccess);
        for (QvNodeId id = 1; id <= QvNodeId(count); ++id) {
            if (random() % 4 == 0)
                graph.setClean(id);
            // Entities sit at index id - 1, because node ids start at 1 and the vector at 0.
            if (random() % 6 == 0)
                scene[entities[id - 1]].removed = true;
        }
        // The removed flags changed in the scene, not through the graph, so the graph has to be
        // told before it is queried.
        graph.setTopologyChanged();

        for (QvNodeId id = 1; id <= QvNodeId(count); ++id) {
            EXPECT_EQ(graph.computeEvaluationOrder(id), plainOrder(graph, id, true)) << "node " << id;
            EXPECT_EQ(graph.computeDependents(id), plainOrder(graph, id, false)) << "node " << id;
        }
    }
}

TEST(EvaluationOrder, StackedDiamondsListEachNodeOnceInDependencyOrder) {
    // 64 diamonds on top of each other: the plain walk would visit the bottom 2^64 times.
    QvDependencyGraph graph;
    // One node plus three per level gives 193 nodes, all still dirty, so the evaluation order has
    // to hold every one.
    QvNodeId top = graph.addNode({});
    for (int level = 0; level < 64; ++level) {
        const QvNodeId left = graph.addNode({}), right = graph.addNode({}), join = graph.addNode({});
        graph.connect(top, left);
        graph.connect(top, right);
        graph.connect(left, join);
        graph.connect(right, join);
        top = join;
    }
    const Ids order = graph.computeEvaluationOrder(top);
    // An assertion, since front() and back() below need a non-empty order.
    ASSERT_EQ(order.size(), graph.vertex_count());
    EXPECT_EQ(order.front(), 1u);
    EXPECT_EQ(order.back(), top);
    // Slot 0 stays unused, as ids start at 1. Comparing positions along every edge proves a valid
    // order without fixing which one.
    std::vector<std::size_t> position(graph.vertex_count() + 1);
    for (std::size_t i = 0; i < order.size(); ++i)
        position[order[i]] = i;
    for (const auto& [ends, weight] : graph.get_edges())
        EXPECT_LT(position[ends.first], position[ends.second]) << ends.first << " -> " << ends.second;
}

// Node b stands between a and c, so skipping it also hides a from c, although a itself is valid.
TEST(EvaluationOrder, InvalidInputsAreNotEntered) {
    GraphTest::FakeScene scene;
    QvDependencyGraph graph;
    graph.setHooks(scene.hooks());
    const QvEntity hidden = scene.add("hidden");
    const QvNodeId a = graph.addNode({scene.add("a"), nullptr});
    const QvNodeId b = graph.addNode({hidden, nullptr});
    const QvNodeId c = graph.addNode({scene.add("c"), nullptr});
    graph.connect(a, b);
    graph.connect(b, c);
    scene[hidden].removed = true;
    graph.setTopologyChanged();

    EXPECT_THAT(graph.computeEvaluationOrder(c), ElementsAre(c));
    EXPECT_THAT(graph.computeEvaluationOrder(b), ElementsAre(a, b)) << "the start node itself is not tested";
    graph.setClean(c);
    EXPECT_THAT(graph.computeEvaluationOrder(c), IsEmpty());
    EXPECT_THAT(graph.computeDependents(c), ElementsAre(c));
}

TEST(EvaluationOrder, AWalkEndedByAnExceptionLeavesTheNextOneWhole) {
    GraphTest::FakeScene scene;
    QvDependencyGraph graph;
    QvGraphHooks hooks = scene.hooks();
    const QvEntity failing = scene.add("failing");
    bool fail = true;
    // The original hook is copied into the lambda, while fail is captured by reference, so the
    // test can end the failure later without setting new hooks.
    hooks.valid = [valid = hooks.valid, failing, &fail](QvEntity entity) {
        if (fail && entity == failing)
            throw std::runtime_error("hook failed");
        return valid(entity);
    };
    graph.setHooks(hooks);
    // a into b and c, both into d, and the failing entity's node into c: the walk from d fails with d and c marked.
    const QvNodeId a = graph.addNode({scene.add("a"), nullptr});
    const QvNodeId b = graph.addNode({scene.add("b"), nullptr});
    const QvNodeId c = graph.addNode({scene.add("c"), nullptr});
    const QvNodeId d = graph.addNode({scene.add("d"), nullptr});
    const QvNodeId e = graph.addNode({failing, nullptr});
    for (const auto& [source, target] :
         std::vector<std::pair<QvNodeId, QvNodeId>>{{a, b}, {a, c}, {b, d}, {c, d}, {e, c}})
        ASSERT_EQ(graph.connect(source, target), kSuccess);

    EXPECT_THROW(graph.computeEvaluationOrder(d), std::runtime_error);
    fail = false;
    graph.setTopologyChanged();
    // Marks left by the broken walk would make nodes go missing here. Starting from every node
    // catches one left anywhere.
    for (const QvNodeId id : {a, b, c, d, e}) {
        EXPECT_EQ(graph.computeEvaluationOrder(id), plainOrder(graph, id, true)) << "node " << id;
        EXPECT_EQ(graph.computeDependents(id), plainOrder(graph, id, false)) << "node " << id;
    }
    EXPECT_THAT(graph.computeEvaluationOrder(d), ElementsAre(e, a, c, b, d));
}

} // namespace
