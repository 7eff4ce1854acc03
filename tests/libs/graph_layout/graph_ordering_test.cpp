// Dummy vertices and crossing reduction of the layered graph layout: where chains of dummies go, the crossing
// count, and that the order within each layer stays a permutation of the layer on random graphs.
#include "libs/graph_layout/crossing_reduction.h"
#include "libs/graph_layout/cycle_removal.h"
#include "libs/graph_layout/dummy_vertices.h"
#include "libs/graph_layout/network_simplex_layering.h"
#include "libs/graph_layout/sugiyama_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

using Edges = std::vector<std::pair<int, int>>;

// New vertices are numbered from 0 in the order of adding, which is also why the first dummy in a
// graph of four vertices is expected to be number 4. Repeated pairs are allowed and give parallel
// edges.
GraphLayout::graph makeGraph(int vertices, const Edges& edges) {
    GraphLayout::graph g;
    for (int i = 0; i < vertices; ++i)
        g.add_node(GraphLayout::resolved({}, g.node_size));
    for (auto [u, v] : edges)
        EXPECT_TRUE(g.add_edge(u, v));
    return g;
}

// A hierarchy laid out by hand: the layers as given, every vertex in one component.
GraphLayout::detail::hierarchy handLayered(GraphLayout::detail::subgraph& component,
                                           const std::vector<std::vector<int>>& layers) {
    // The hierarchy keeps working on the caller's component, so the component has to live as long
    // as the result. Its vertex list must come in empty, since the loops append to it.
    GraphLayout::detail::hierarchy h(component);
    h.layers = layers;
    for (std::size_t layer = 0; layer < layers.size(); ++layer) {
        for (std::size_t i = 0; i < layers[layer].size(); ++i) {
            // Rank and position are derived from the given layers, so the three views agree from
            // the start. The layers may be empty, and no check is made that the edges point down.
            h.ranking[layers[layer][i]] = static_cast<int>(layer);
            h.pos[layers[layer][i]] = static_cast<int>(i);
            component.vertices.push_back(layers[layer][i]);
        }
    }
    // Set to the vertex count of the whole graph, as the one component holds all of its vertices.
    component.size = component.g.vertex_count();
    return h;
}

// The long edge itself is replaced: 0->3 becomes 0->4->5->3, with one dummy for each layer
// strictly between its ends.
TEST(GraphDummyVertices, LongEdgesBecomeChainsAtTheRightEndOfTheLayersTheyCross) {
    // 0->1->2->3 and the long edge 0->3 through layers 1 and 2.
    GraphLayout::graph g = makeGraph(4, {{0, 1}, {1, 2}, {2, 3}, {0, 3}});
    GraphLayout::detail::subgraph component{g, {}, 0};
    GraphLayout::detail::hierarchy h = handLayered(component, {{0}, {1}, {2}, {3}});
    const std::vector<GraphLayout::detail::long_edge> chains = GraphLayout::detail::add_dummy_nodes(h);
    ASSERT_EQ(chains.size(), 1u);
    // The original ends are kept beside the path, because the graph no longer holds an edge from 0
    // to 3 once the chain is in.
    EXPECT_EQ(chains[0].orig.from, 0);
    EXPECT_EQ(chains[0].orig.to, 3);
    EXPECT_EQ(chains[0].path, (std::vector<int>{0, 4, 5, 3}));
    // Dummies are appended after the real vertices, so the positions of those already in the layer
    // do not move.
    EXPECT_EQ(h.layers, (std::vector<std::vector<int>>{{0}, {1, 4}, {2, 5}, {3}}));
    EXPECT_EQ(h.pos[4], 1);
    EXPECT_EQ(h.pos[5], 1);
    // The first dummy stands in the adjacency lists where the long edge was, on both ends: 3 has
    // gone from the list of 0, and 0 from the incoming list of 3.
    EXPECT_EQ(g.out_edges[0], (std::vector<int>{1, 4}));
    EXPECT_EQ(g.in_edges[3], (std::vector<int>{2, 5}));
    EXPECT_EQ(g.out_edges[4], (std::vector<int>{5}));
    EXPECT_EQ(g.attributes[4].size, g.node_size);
    // A dummy has a box like a real vertex does, two node sizes wide with its centre one node size
    // down, so it takes up room in its layer.
    EXPECT_EQ(g.attributes[4].box.size.x, 2 * g.node_size);
    EXPECT_EQ(g.attributes[4].box.center.y, g.node_size);
    // The two dummies join the component's vertex list, 4 + 2 = 6, but size keeps its old value of
    // 4. Code that indexes by vertex number after this step cannot use size as its bound.
    EXPECT_EQ(component.vertices.size(), 6u);
    EXPECT_EQ(component.size, 4);
}

// Chains are not shared between equal edges. Each copy of 0->2 gets its own dummy, 3 and then 4,
// so the two can be told apart and ordered separately.
TEST(GraphDummyVertices, ParallelLongEdgesGetOneChainEach) {
    GraphLayout::graph g = makeGraph(3, {{0, 1}, {1, 2}, {0, 2}, {0, 2}});
    GraphLayout::detail::subgraph component{g, {}, 0};
    GraphLayout::detail::hierarchy h = handLayered(component, {{0}, {1}, {2}});
    const std::vector<GraphLayout::detail::long_edge> chains = GraphLayout::detail::add_dummy_nodes(h);
    ASSERT_EQ(chains.size(), 2u);
    EXPECT_EQ(chains[0].path, (std::vector<int>{0, 3, 2}));
    EXPECT_EQ(chains[1].path, (std::vector<int>{0, 4, 2}));
    EXPECT_EQ(h.layers[1], (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(g.out_edges[0], (std::vector<int>{1, 3, 4}));
}

// Each case counts the crossings, runs the reduction on the hierarchy in place and counts again,
// then compares the exact order so that ties are pinned down too.
TEST(GraphCrossingReduction, CountsAndRemovesCrossings) {
    struct Case {
        const char* name;
        int vertices;
        Edges edges;
        std::vector<std::vector<int>> layers;
        int before;
        int after;
        std::vector<std::vector<int>> ordered;
    };
    // Two edges cross when their ends are in opposite order in the two layers. In the first case
    // 0->3 runs from position 0 to 1 and 1->2 from 1 to 0, one crossing. In the reversed case each
    // of the three pairs of edges crosses, giving 3. In the full pair 0->3 and 1->2 cross, and
    // swapping a layer only makes the other two edges cross instead.
    const std::vector<Case> cases = {
        {"a->d and b->c with c left of d", 4, {{0, 3}, {1, 2}}, {{0, 1}, {2, 3}}, 1, 0, {{0, 1}, {3, 2}}},
        {"a single layer has none", 3, {}, {{0, 1, 2}}, 0, 0, {{0, 1, 2}}},
        {"a full bipartite pair cannot be untangled",
         4,
         {{0, 2}, {0, 3}, {1, 2}, {1, 3}},
         {{0, 1}, {2, 3}},
         1,
         1,
         {{0, 1}, {2, 3}}},
        {"edges to one target do not cross", 3, {{0, 2}, {1, 2}}, {{0, 1}, {2}}, 0, 0, {{0, 1}, {2}}},
        {"three over three reversed",
         6,
         {{0, 5}, {1, 4}, {2, 3}},
         {{0, 1, 2}, {3, 4, 5}},
         3,
         0,
         {{0, 1, 2}, {5, 4, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphLayout::graph g = makeGraph(c.vertices, c.edges);
        GraphLayout::detail::subgraph component{g, {}, 0};
        GraphLayout::detail::hierarchy h = handLayered(component, c.layers);
        EXPECT_EQ(GraphLayout::detail::count_crossings(h), c.before);
        GraphLayout::detail::barycentric_heuristic reduction(1, 7, true, 5489u);
        reduction.run(h);
        EXPECT_EQ(GraphLayout::detail::count_crossings(h), c.after);
        // Where no order is better, the layers are expected back as they were given, as in the
        // full bipartite pair.
        EXPECT_EQ(h.layers, c.ordered);
    }
}

TEST(GraphCrossingReduction, EmptyLayersAreSkipped) {
    // Layers 1 and 2 are empty, as the minimum-layer step can leave them.
    GraphLayout::graph g = makeGraph(4, {{2, 1}, {3, 0}});
    GraphLayout::detail::subgraph component{g, {}, 0};
    // The edges run from layer 0 straight to layer 3 without dummies, so they are seen only if the
    // next layer that has vertices counts as the neighbour. 2->1 goes from position 0 to 1 and
    // 3->0 from 1 to 0, which is the one crossing.
    GraphLayout::detail::hierarchy h = handLayered(component, {{2, 3}, {}, {}, {0, 1}});
    EXPECT_EQ(GraphLayout::detail::count_crossings(h), 1);
    GraphLayout::detail::barycentric_heuristic reduction(1, 7, true, 5489u);
    reduction.run(h);
    // The empty layers must stay in place, since a vertex's rank is its index in layers.
    EXPECT_EQ(h.layers, (std::vector<std::vector<int>>{{2, 3}, {}, {}, {1, 0}}));
    EXPECT_EQ(GraphLayout::detail::count_crossings(h), 0);
}

TEST(GraphCrossingReduction, RandomGraphsKeepEachLayerAPermutationAndGiveOneOrder) {
    std::mt19937 random(11);
    for (int trial = 0; trial < 120; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const int n = 2 + static_cast<int>(random() % 25);
        GraphLayout::graph g = makeGraph(n, {});
        // Joining each vertex to an earlier one keeps the graph connected, as the single component
        // asserted below requires. These edges all run from lower to higher numbers, so cycles can
        // come only from the extra edges.
        for (int i = 1; i < n; ++i)
            g.add_edge(static_cast<int>(random() % i), i);
        const int extra = static_cast<int>(random() % (2 * n));
        for (int e = 0; e < extra; ++e)
            g.add_edge(static_cast<int>(random() % n), static_cast<int>(random() % n));
        std::vector<GraphLayout::detail::subgraph> components = GraphLayout::detail::split(g);
        ASSERT_EQ(components.size(), 1u);
        GraphLayout::detail::dfs_removal removal;
        removal.run(components[0]);
        GraphLayout::detail::network_simplex_layering layering;
        GraphLayout::detail::hierarchy h = layering.run(components[0]);
        // Must follow the layering, which gives the ranks that decide which edges are long, and
        // come before the reduction, which orders the dummies along with the real vertices.
        GraphLayout::detail::add_dummy_nodes(h);
        // The vertex list now includes the dummies, so the links inside the chains are checked as
        // well: no edge may span more than one layer.
        for (int u : components[0].vertices)
            for (int v : g.out_edges[u])
                ASSERT_EQ(h.ranking[v], h.ranking[u] + 1);
        // Taken before the reduction as the reference for which vertices belong to each layer,
        // whatever their order.
        std::vector<std::vector<int>> sorted = h.layers;
        for (auto& layer : sorted)
            std::sort(layer.begin(), layer.end());

        // Copied before the first run, because run reorders h in place and the second run needs
        // the same starting order.
        GraphLayout::detail::hierarchy start = h;
        GraphLayout::detail::barycentric_heuristic reduction(1, 7, true, 5489u);
        reduction.run(h);
        for (std::size_t layer = 0; layer < h.layers.size(); ++layer) {
            // A copy is sorted, so the order in h is still intact for the position checks that
            // follow.
            std::vector<int> order = h.layers[layer];
            std::sort(order.begin(), order.end());
            EXPECT_EQ(order, sorted[layer]);
            for (std::size_t i = 0; i < h.layers[layer].size(); ++i) {
                // Reordering a layer must update pos with it, while ranks must not change, since
                // vertices move only within their layer.
                EXPECT_EQ(h.pos[h.layers[layer][i]], static_cast<int>(i));
                EXPECT_EQ(h.ranking[h.layers[layer][i]], static_cast<int>(layer));
            }
        }
        // A new object with the same arguments, so nothing left over from the first run can affect
        // the second. Equal layers at the end then show that the result depends only on the input
        // and these arguments.
        GraphLayout::detail::barycentric_heuristic again(1, 7, true, 5489u);
        again.run(start);
        EXPECT_EQ(start.layers, h.layers);
    }
}

} // namespace
