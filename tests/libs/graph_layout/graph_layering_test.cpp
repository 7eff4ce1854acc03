// Cycle removal and layering of the layered graph layout: the records of broken cycles, the ranks of small graphs
// worked out by hand, and on random graphs that every edge points down and the total edge length is the least one
// found by trying every ranking.
#include "libs/graph_layout/cycle_removal.h"
#include "libs/graph_layout/network_simplex_layering.h"
#include "libs/graph_layout/sugiyama_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

using Edges = std::vector<std::pair<int, int>>;

// Vertices are numbered in the order they are added, so the pairs in a test's edge list can name
// them as 0 to vertices - 1. A refused edge is reported as a failure here, instead of showing up
// later as a puzzling wrong rank. Self-loops and repeated pairs count as valid input: the cases
// below pass {0, 0} twice.
GraphLayout::graph makeGraph(int vertices, const Edges& edges) {
    GraphLayout::graph g;
    for (int i = 0; i < vertices; ++i)
        g.add_node(GraphLayout::resolved({}, g.node_size));
    for (auto [u, v] : edges)
        EXPECT_TRUE(g.add_edge(u, v));
    return g;
}

// The tables of broken cycles may be shorter than the vertex count, so a vertex past the end reads
// as having an empty list. That lets the expected tables spell out one list per vertex whatever
// length the real table has.
std::vector<int> at(const std::vector<std::vector<int>>& lists, int u) {
    return static_cast<std::size_t>(u) < lists.size() ? lists[u] : std::vector<int>{};
}

// Each case is one connected graph, and the removal edits that graph in place, so the test reads
// the result from g itself and compares the returned record separately.
TEST(GraphCycleRemoval, BreaksCyclesAndRecordsWhatItChanged) {
    struct Case {
        const char* name;
        int vertices;
        Edges edges;
        std::vector<std::vector<int>> out;
        // Indexed by the source of the edge as it stands after the removal: when 2->0 is turned
        // into 0->2, reversed[0] holds 2.
        std::vector<std::vector<int>> reversed;
        // Holds edges that were dropped because turning them would only double an edge already
        // there: for 0->1 and 1->0 the graph keeps 0->1 and collapsed[0] holds 1.
        std::vector<std::vector<int>> collapsed;
        // One entry per removed self-loop, not per vertex, so two loops on vertex 0 give {0, 0}.
        std::vector<int> loops;
    };
    const std::vector<Case> cases = {
        {"two-cycle keeps u->v, v in collapsed[u]", 2, {{0, 1}, {1, 0}}, {{1}, {}}, {{}, {}}, {{1}, {}}, {}},
        {"three-cycle turns c->a into a->c",
         3,
         {{0, 1}, {1, 2}, {2, 0}},
         {{1, 2}, {2}, {}},
         {{2}, {}, {}},
         {{}, {}, {}},
         {}},
        {"two self-loops are both recorded and removed",
         2,
         {{0, 0}, {0, 1}, {0, 0}},
         {{1}, {}},
         {{}, {}},
         {{}, {}},
         {0, 0}},
        {"acyclic graph is left alone", 3, {{0, 1}, {0, 2}, {1, 2}}, {{1, 2}, {2}, {}}, {{}, {}, {}}, {{}, {}, {}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphLayout::graph g = makeGraph(c.vertices, c.edges);
        std::vector<GraphLayout::detail::subgraph> components = GraphLayout::detail::split(g);
        // An assertion, not an expectation, because the next steps index components[0].
        ASSERT_EQ(components.size(), 1u);
        GraphLayout::detail::dfs_removal removal;
        const GraphLayout::detail::rev_edges rev = removal.run(components[0]);
        for (int v = 0; v < c.vertices; ++v) {
            // The lists are compared with their order: in the three-cycle the turned edge comes
            // after the existing one, giving {1, 2} for vertex 0.
            EXPECT_EQ(g.out_edges[v], c.out[v]) << "vertex " << v;
            EXPECT_EQ(at(rev.reversed, v), c.reversed[v]) << "vertex " << v;
            EXPECT_EQ(at(rev.collapsed, v), c.collapsed[v]) << "vertex " << v;
            // Both directions of adjacency have to change together. For each edge v->w, v must
            // occur in the incoming list of w as many times as w occurs in the outgoing list of v,
            // so a parallel edge lost on one side is caught too.
            for (int w : g.out_edges[v]) {
                const std::vector<int>& back = g.in_edges[w];
                EXPECT_EQ(std::count(back.begin(), back.end(), v),
                          std::count(g.out_edges[v].begin(), g.out_edges[v].end(), w));
            }
        }
        EXPECT_EQ(rev.loops, c.loops);
    }
}

// Sums the layers spanned by the edges as they are after cycle removal. Parallel edges count once
// each. For 0->1, 1->2, 0->2 on ranks 0, 1, 2 this is 1 + 2 + 1 = 4.
int totalLength(const GraphLayout::graph& g, const GraphLayout::detail::hierarchy& h,
                const std::vector<int>& vertices) {
    int total = 0;
    for (int u : vertices)
        for (int v : g.out_edges[u])
            total += h.ranking[v] - h.ranking[u];
    return total;
}

// Runs the steps in the order they depend on: split, then cycle removal, then layering, which
// needs an acyclic graph. The components go into a vector owned by the caller because the
// hierarchy goes on working with its component and must not outlive it. The record of broken
// cycles is dropped, as the layering tests look only at the graph that results.
GraphLayout::detail::hierarchy layered(GraphLayout::graph& g, std::vector<GraphLayout::detail::subgraph>& components) {
    components = GraphLayout::detail::split(g);
    // An expectation is used because the fatal assertions of GoogleTest work only in functions
    // that return void.
    EXPECT_EQ(components.size(), 1u);
    GraphLayout::detail::dfs_removal removal;
    removal.run(components[0]);
    GraphLayout::detail::network_simplex_layering layering;
    return layering.run(components[0]);
}

TEST(GraphLayering, RanksOfSmallGraphsWorkedOutByHand) {
    struct Case {
        const char* name;
        int vertices;
        Edges edges;
        std::vector<int> ranks;
        int length;
    };
    // In the last case the longest-path ranks are 0, 1, 0, 1, 2, 2, with edge lengths 1 + 2 + 2 +
    // 1 + 2 + 1 + 1 = 10. Moving 0 and 1 down one layer together keeps 0->1 at length 1 and
    // shortens 0->4 and 0->5 by one each, which gives 8.
    const std::vector<Case> cases = {
        {"single vertex", 1, {}, {0}, 0},
        {"chain with a shortcut keeps the long edge", 3, {{0, 1}, {1, 2}, {0, 2}}, {0, 1, 2}, 4},
        {"a source moves down next to its target", 4, {{0, 1}, {1, 2}, {3, 2}}, {0, 1, 2, 1}, 3},
        {"pivots shorten the longest-path ranks from 10 to 8",
         6,
         {{0, 1}, {0, 4}, {0, 5}, {2, 3}, {2, 5}, {3, 4}, {3, 5}},
         {1, 2, 0, 1, 2, 2},
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphLayout::graph g = makeGraph(c.vertices, c.edges);
        std::vector<GraphLayout::detail::subgraph> components;
        const GraphLayout::detail::hierarchy h = layered(g, components);
        // Copied out by vertex number, so a failure prints the whole ranking beside the expected
        // one.
        std::vector<int> ranks;
        for (int v = 0; v < c.vertices; ++v)
            ranks.push_back(h.ranking[v]);
        EXPECT_EQ(ranks, c.ranks);
        EXPECT_EQ(totalLength(g, h, components[0].vertices), c.length);
        // A vertex's stored position must be its index within its layer, since layers and pos
        // describe the same order twice.
        for (std::size_t layer = 0; layer < h.layers.size(); ++layer)
            for (std::size_t i = 0; i < h.layers[layer].size(); ++i)
                EXPECT_EQ(h.pos[h.layers[layer][i]], static_cast<int>(i));
    }
}

// The least total edge length over every ranking of an acyclic graph with ranks 0..n-1, which is enough: a best
// ranking can be shifted to start at 0, and a tight spanning tree spans at most n-1 layers.
int bruteForceLength(const GraphLayout::graph& g, const std::vector<int>& vertices) {
    // The search depth is the number of vertices in the component, while the tables below are
    // sized by the whole graph because they are indexed by vertex number.
    const int n = static_cast<int>(vertices.size());
    std::vector<int> order; // topological
    std::vector<int> indegree(static_cast<std::size_t>(g.vertex_count()), 0);
    int edges = 0;
    for (int u : vertices) {
        for (int v : g.out_edges[u]) {
            ++indegree[v];
            ++edges;
        }
    }
    for (int u : vertices)
        if (indegree[u] == 0)
            order.push_back(u);
    // Indexed rather than iterated, because order grows inside the loop. A vertex is appended once
    // its last incoming edge has been counted off, so parallel edges must each be counted in
    // indegree.
    for (std::size_t i = 0; i < order.size(); ++i)
        for (int v : g.out_edges[order[i]])
            if (--indegree[v] == 0)
                order.push_back(v);
    // On a cycle some indegrees never reach zero and order stays short, so this also confirms that
    // the graph is acyclic.
    EXPECT_EQ(static_cast<int>(order.size()), n);
    std::vector<int> rank(static_cast<std::size_t>(g.vertex_count()), -1);
    int best = std::numeric_limits<int>::max();
    // Places the vertices one by one in topological order. cost is the length of the edges whose
    // two ends are placed, and remaining is the number of edges not yet counted. The std::function
    // gives the lambda a name by which it can call itself.
    std::function<void(int, int, int)> assign = [&](int index, int cost, int remaining) {
        // Each uncounted edge will add at least 1, so cost + remaining is a lower bound for the
        // whole branch. Ties are cut as well, because only the length is wanted and not the
        // ranking.
        if (cost + remaining >= best)
            return;
        // The test above has already turned away anything not shorter than best, so a complete
        // ranking that gets here is an improvement.
        if (index == n) {
            best = cost;
            return;
        }
        const int v = order[index];
        int lowest = 0;
        int incoming = 0;
        // All predecessors come earlier in order and so have ranks by now. A source has none and
        // may start at 0.
        for (int p : g.in_edges[v]) {
            lowest = std::max(lowest, rank[p] + 1);
            ++incoming;
        }
        // If a predecessor sits on the last rank n - 1, lowest is n and the loop tries nothing,
        // which ends a branch with no room left.
        for (int r = lowest; r < n; ++r) {
            int added = 0;
            for (int p : g.in_edges[v])
                added += r - rank[p];
            rank[v] = r;
            assign(index + 1, cost + added, remaining - incoming);
        }
        rank[v] = -1;
    };
    assign(0, 0, edges);
    return best;
}

TEST(GraphLayering, RandomGraphsPointDownWithTheLeastTotalLength) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 150; ++trial) {
        const int n = 2 + static_cast<int>(random() % 7);
        // The first n - 1 edges form the tree and up to 2n - 1 more follow. The graph stays this
        // small, 2 to 8 vertices, because the exhaustive search grows very fast.
        const int m = n - 1 + static_cast<int>(random() % (2 * n));
        GraphLayout::graph g = makeGraph(n, {});
        for (int i = 1; i < n; ++i) // connected: a random tree first, in random directions
            random() % 2 ? g.add_edge(static_cast<int>(random() % i), i)
                         : g.add_edge(i, static_cast<int>(random() % i));
        // These edges may be self-loops, duplicates or close cycles, so the layering is tested on
        // graphs that the removal had to change.
        for (int e = n - 1; e < m; ++e)
            g.add_edge(static_cast<int>(random() % n), static_cast<int>(random() % n));
        SCOPED_TRACE("trial " + std::to_string(trial));
        std::vector<GraphLayout::detail::subgraph> components;
        const GraphLayout::detail::hierarchy h = layered(g, components);
        const std::vector<int>& vertices = components[0].vertices;
        for (int u : vertices)
            for (int v : g.out_edges[u])
                ASSERT_GT(h.ranking[v], h.ranking[u]) << u << "->" << v;
        // Together the checks below show that each vertex is placed exactly once: a vertex listed
        // twice would contradict its single rank or position, and the total then rules out a
        // missing one.
        std::size_t placed = 0;
        for (std::size_t layer = 0; layer < h.layers.size(); ++layer) {
            ASSERT_FALSE(h.layers[layer].empty());
            for (std::size_t i = 0; i < h.layers[layer].size(); ++i) {
                const int v = h.layers[layer][i];
                EXPECT_EQ(h.ranking[v], static_cast<int>(layer));
                EXPECT_EQ(h.pos[v], static_cast<int>(i));
                ++placed;
            }
        }
        EXPECT_EQ(placed, vertices.size());
        int lowest = std::numeric_limits<int>::max();
        for (int v : vertices)
            lowest = std::min(lowest, h.ranking[v]);
        EXPECT_EQ(lowest, 0);
        // Lengths are compared, not ranks, because several rankings can share the least length.
        EXPECT_EQ(totalLength(g, h, vertices), bruteForceLength(g, vertices));
    }
}

// The ranks of larger graphs of three shapes (edges between near indices as in a dependency graph, random sparse
// graphs, and hubs joined to many vertices), every component of each, folded into one FNV-1a digest: the pivot
// choices are fixed (first leaving edge, first entering edge of least slack), so a faster search must find exactly
// the ranks the plain scans found.
TEST(GraphLayering, RanksOfLargerGraphsStayAsThePlainScansFoundThem) {
    std::mt19937 random(71);
    std::uint64_t digest = 1469598103934665603ull;
    // Takes the bytes from lowest to highest by shifting, so the digest does not depend on the
    // byte order of the machine: 258 is folded as 2, 1, 0, 0. The multiplication wraps modulo
    // 2^64, as unsigned arithmetic does.
    const auto fold = [&](int value) {
        for (int byte = 0; byte < 4; ++byte) {
            digest ^= static_cast<std::uint32_t>(value) >> (8 * byte) & 0xffu;
            digest *= 1099511628211ull;
        }
    };
    for (int trial = 0; trial < 12; ++trial) {
        const int n = 200 + static_cast<int>(random() % 1800);
        GraphLayout::graph g = makeGraph(n, {});
        for (int u = 0; u < n; ++u) {
            switch (trial % 3) {
            case 0: // near indices, one edge in eight backwards
                for (int e = 0; e < 2; ++e) {
                    const int step = 1 + static_cast<int>(random() % 16);
                    // The condition covers both tests before the ?, so an edge also goes backwards
                    // when it would pass the last vertex: with n = 200, u = 195 and step 10 it
                    // goes to 185. Near the start a backward step can fall below 0, as 3 - 10
                    // does, and is then skipped.
                    const int v = random() % 8 == 0 || u + step >= n ? u - step : u + step;
                    if (v >= 0)
                        g.add_edge(u, v);
                }
                break;
            case 1: // sparse random edges
                g.add_edge(u, static_cast<int>(random() % n));
                break;
            default: // a few hubs
                g.add_edge(static_cast<int>(random() % 5), u);
                if (random() % 3 == 0)
                    g.add_edge(u, static_cast<int>(random() % n));
            }
        }
        std::vector<GraphLayout::detail::subgraph> components = GraphLayout::detail::split(g);
        GraphLayout::detail::dfs_removal removal;
        GraphLayout::detail::network_simplex_layering layering;
        for (GraphLayout::detail::subgraph& component : components) {
            removal.run(component);
            const GraphLayout::detail::hierarchy h = layering.run(component);
            // The ranks are folded in the order in which the split lists the vertices, so a change
            // in that order alters the digest even if the ranks stay the same.
            for (int v : component.vertices)
                fold(h.ranking[v]);
        }
    }
    // Stricter than the comparison of lengths above: another ranking of equal total length fails
    // here too.
    EXPECT_EQ(digest, 10801529173469450714ull);
}

TEST(GraphLayering, ComponentsAreFoundInPreorderOfSuccessorsThenPredecessors) {
    // 0->2, 3->2, 1 alone, 4->0: from 0 the search goes to 2, then to 2's other predecessor 3, then back to 4.
    GraphLayout::graph g = makeGraph(5, {{0, 2}, {3, 2}, {4, 0}});
    const std::vector<GraphLayout::detail::subgraph> components = GraphLayout::detail::split(g);
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[0].vertices, (std::vector<int>{0, 2, 3, 4}));
    // size is not the number of vertices but matches the highest vertex number plus one: 4 + 1 = 5
    // for four vertices here, and 1 + 1 = 2 for the lone vertex 1.
    EXPECT_EQ(components[0].size, 5);
    EXPECT_EQ(components[1].vertices, (std::vector<int>{1}));
    EXPECT_EQ(components[1].size, 2);
}

} // namespace
