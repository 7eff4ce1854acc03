/*
 * Feeds undirected edges to QvGraphDfs and checks the connected components it returns, from a
 * table of small graphs up to a chain long enough to exhaust a recursive search. Vertices are
 * numbered from 0, and a vertex without edges forms a component of its own.
 */
#include "foundation/graph/graph_dfs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

using Components = std::vector<std::vector<std::uint32_t>>;

namespace {

struct Case {
    const char* name;
    std::uint32_t vertices;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    Components components;
};

// Makes a failing case print its name instead of its bytes.
void PrintTo(const Case& value, std::ostream* out) {
    *out << value.name;
}

class GraphDfsTest : public ::testing::TestWithParam<Case> {};

TEST_P(GraphDfsTest, FindsTheConnectedComponents) {
    QvGraphDfs graph(GetParam().vertices);
    for (const auto& [a, b] : GetParam().edges)
        graph.addEdge(a, b);
    EXPECT_EQ(graph.dfs(), GetParam().components);
}

// Components are sorted inside and ordered by their smallest vertex, whatever the edge order. In
// the last case 2-5, 5-1 and 1-3 chain up to {1, 2, 3, 5}, and the loop 3-3 changes nothing.
INSTANTIATE_TEST_SUITE_P(Meshes, GraphDfsTest,
                         ::testing::Values(Case{"TwoPairsAndALoneVertex", 5, {{0, 1}, {3, 4}}, {{0, 1}, {2}, {3, 4}}},
                                           Case{"NoEdges", 3, {}, {{0}, {1}, {2}}}, Case{"Empty", 0, {}, {}},
                                           Case{"JoinedThroughALateEdge",
                                                6,
                                                {{4, 0}, {2, 5}, {5, 1}, {1, 3}, {3, 3}},
                                                {{0, 4}, {1, 2, 3, 5}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GraphDfs, BothCountTypesMakeThatManyVertices) {
    EXPECT_EQ(QvGraphDfs(std::uint64_t{7}).size(), 7u);
    EXPECT_EQ(QvGraphDfs(std::uint32_t{3}).size(), 3u);
}

// Each call has one valid end, so both ends must be checked before either is stored.
TEST(GraphDfs, AnIndexOutOfRangeThrowsAndAddsNothing) {
    QvGraphDfs graph(std::uint32_t{3});
    EXPECT_THROW(graph.addEdge(1, 3), std::out_of_range);
    EXPECT_THROW(graph.addEdge(5, 0), std::out_of_range);
    EXPECT_EQ(graph.dfs(), (Components{{0}, {1}, {2}}));
}

// A recursive search would go 300,000 calls deep here.
TEST(GraphDfs, ALongChainNeedsNoDeepStack) {
    constexpr std::uint32_t kCount = 300'000;
    QvGraphDfs graph(kCount);
    for (std::uint32_t i = 1; i < kCount; ++i)
        graph.addEdge(i - 1, i);
    const Components components = graph.dfs();
    ASSERT_EQ(components.size(), 1u);
    EXPECT_EQ(components[0].size(), kCount);
}

// Every edge appears at both ends, with neighbours in the order they were added: 0 lists 2 before
// 1.
TEST(GraphDfs, EchoListsNeighboursPerVertex) {
    QvGraphDfs graph(std::uint32_t{3});
    graph.addEdge(0, 2);
    graph.addEdge(0, 1);
    std::ostringstream text;
    graph.echo(text);
    EXPECT_EQ(text.str(), "0 -> 2 1 \n1 -> 0 \n2 -> 0 \n");
}

} // namespace
