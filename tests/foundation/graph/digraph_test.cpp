/*
 * Tests the generic directed graph container on its own: cycle detection, neighbour order, edge
 * weights, lookup by id, and copies and moves. RawGraph makes the mutators callable, and withEdges
 * builds small numbered graphs from an edge list, so shapes such as self loops can be made
 * directly. The cycle cases are checked twice, by has_cycle and by asking reaches for each edge,
 * and the two answers must agree.
 */
#include "foundation/graph/digraph.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The container with its changing operations opened up, to reach shapes the graphs above it refuse.
struct RawGraph : QvDigraph<std::string, int> {
    using QvDigraph::add_edge;
    using QvDigraph::add_vertex;
    using QvDigraph::remove_edge;
    using QvDigraph::remove_vertex;
    using QvDigraph::set_edge;
};

// Creates the ids 1 to vertices with payloads "v1", "v2" and so on, then adds the edges with
// weight 1 in the given order, which the tests of neighbour order rely on.
RawGraph withEdges(int vertices, const std::vector<std::pair<int, int>>& edges) {
    RawGraph graph;
    for (int id = 1; id <= vertices; ++id)
        graph.add_vertex(id, "v" + std::to_string(id));
    for (const auto& [s, t] : edges)
        graph.add_edge(s, t, 1);
    return graph;
}

struct Case {
    const char* name;
    int vertices;
    std::vector<std::pair<int, int>> edges;
    bool cycle;
};

void PrintTo(const Case& value, std::ostream* out) {
    *out << value.name;
}

class DigraphCycleTest : public ::testing::TestWithParam<Case> {};

TEST_P(DigraphCycleTest, FindsCyclesOverAllEdges) {
    const RawGraph graph = withEdges(GetParam().vertices, GetParam().edges);
    EXPECT_EQ(graph.has_cycle(), GetParam().cycle);
    bool closes = false;
    // In the last shape, edge 1 -> 2 gives false because 2 does not lead back to 1, while 3 -> 4
    // gives true by way of 4 -> 5 -> 3. For the self loop, reaches(2, 2) has to be true.
    for (const auto& [s, t] : GetParam().edges)
        closes = closes || graph.reaches(t, s);
    EXPECT_EQ(closes, GetParam().cycle) << "an edge lies on a cycle exactly when its target reaches its source";
}

// The diamond meets vertex 4 by two paths, which must not be taken for a cycle. In the last shape
// a search that started from vertex 1 alone would see just 2 and miss the cycle among 3, 4 and 5.
INSTANTIATE_TEST_SUITE_P(
    Shapes, DigraphCycleTest,
    ::testing::Values(Case{"Empty", 0, {}, false}, Case{"Chain", 4, {{1, 2}, {2, 3}, {3, 4}}, false},
                      Case{"Diamond", 4, {{1, 2}, {1, 3}, {2, 4}, {3, 4}}, false},
                      Case{"SelfLoop", 2, {{1, 2}, {2, 2}}, true}, Case{"TwoCycle", 2, {{1, 2}, {2, 1}}, true},
                      Case{"CycleAwayFromTheFirstVertex", 5, {{1, 2}, {3, 4}, {4, 5}, {5, 3}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Digraph, RemovingAVertexKeepsTheOrderOfTheOtherNeighbours) {
    // The sources of 5 are stored as 1, 4, 2, 3. Filling the gap left by 4 with the last entry
    // would give 1, 3, 2, so the expected 1, 2, 3 demands a removal that keeps order. Vertex 4
    // takes two of the five edges with it.
    RawGraph graph = withEdges(5, {{1, 5}, {4, 5}, {2, 5}, {3, 5}, {4, 1}});
    graph.remove_vertex(4);
    EXPECT_THAT(graph.get_incoming(5), ElementsAre(1, 2, 3));
    EXPECT_THAT(graph.get_incoming(1), IsEmpty());
    EXPECT_FALSE(graph.has_edge(4, 5));
    EXPECT_EQ(graph.edge_count(), 3u);
    EXPECT_THAT(graph.sorted_edges(), ElementsAre(std::pair<std::uint64_t, std::uint64_t>{1, 5},
                                                  std::pair<std::uint64_t, std::uint64_t>{2, 5},
                                                  std::pair<std::uint64_t, std::uint64_t>{3, 5}));
}

TEST(Digraph, ReweightingKeepsTheEdgeInPlace) {
    RawGraph graph = withEdges(3, {{1, 3}, {2, 3}});
    // Adding an edge that exists replaces its weight and does not move it behind 2 in the list of
    // sources.
    graph.add_edge(1, 3, 7);
    // Weight 0 is still an edge: it stays among the neighbours and get_edge returns 0.
    graph.set_edge(2, 3, 0);
    graph.set_edge(3, 1, 4);
    EXPECT_THAT(graph.get_incoming(3), ElementsAre(1, 2));
    EXPECT_EQ(graph.get_edge(1, 3), 7);
    EXPECT_EQ(graph.get_edge(2, 3), 0);
    EXPECT_FALSE(graph.has_edge(3, 1)) << "set_edge never adds an edge";
    graph.remove_edge(1, 3);
    // Removing an edge that is already gone does nothing.
    graph.remove_edge(1, 3);
    EXPECT_THAT(graph.get_outgoing(1), IsEmpty());
    EXPECT_EQ(graph.get_vertex(1), "v1");
}

// Vertices are found by id both where the ids are dense and far beyond them, and a copy finds its own vertices,
// whatever becomes of the graph it was copied from.
TEST(Digraph, FindsVerticesByIdInCopiesAndBeyondDenseIds) {
    // Far too large to serve as an index into an array, unlike the ids 1 to 3.
    constexpr std::uint64_t kFar = std::uint64_t{1} << 40;
    RawGraph graph = withEdges(3, {{1, 2}});
    graph.add_vertex(kFar, "far");
    // Adding an id that exists replaces its payload, so the count checked on the copies below is 4
    // and not 5.
    graph.add_vertex(2, "two");
    EXPECT_EQ(graph.get_vertex(2), "two") << "a payload rewritten in place";
    EXPECT_EQ(graph.get_vertex(kFar), "far");
    EXPECT_EQ(graph.find_vertex(4), nullptr);
    EXPECT_EQ(graph.find_vertex(kFar - 1), nullptr);

    // Copy construction and copy assignment are both made before the removals, which must not show
    // in either of them.
    RawGraph copy = graph;
    RawGraph assigned;
    assigned = graph;
    graph.remove_vertex(2);
    graph.remove_vertex(kFar);
    EXPECT_FALSE(graph.has_vertex(2));
    EXPECT_FALSE(graph.has_vertex(kFar));
    // get_vertex throws for an unknown id, whereas find_vertex returns null.
    EXPECT_THROW(graph.get_vertex(2), std::invalid_argument);
    for (const RawGraph* other : {&copy, &assigned}) {
        ASSERT_NE(other->find_vertex(2), nullptr);
        EXPECT_EQ(*other->find_vertex(2), "two");
        EXPECT_EQ(other->get_vertex(kFar), "far");
        EXPECT_EQ(other->vertex_count(), 4u);
    }

    RawGraph moved = std::move(copy);
    EXPECT_EQ(moved.get_vertex(2), "two");
    EXPECT_EQ(moved.get_vertex(kFar), "far");
    // An id is free for use again once its vertex has been removed.
    graph.add_vertex(2, "again");
    EXPECT_EQ(graph.get_vertex(2), "again");
}

} // namespace
