// The whole layered drawing: coordinates of boxes of any size, routed paths, clusters, and on random graphs with
// cycles, self-loops and parallel edges that no boxes overlap, that every edge is drawn, and that the same graph
// gives the same bytes, in this process and in another one.
#include "libs/graph_layout/coordinate_assignment.h"
#include "libs/graph_layout/sugiyama_layout.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Edges = std::vector<std::pair<int, int>>;

// A negative size asks for the circle that fits inside the box: half the shorter side, so 40 by 20
// gives a radius of 10. Tests pass a size of their own when circle and box should disagree. The
// box's centre point is put in its middle.
GraphLayout::node_attributes box(float width, float height, float size = -1) {
    GraphLayout::node_attributes a;
    a.size = size < 0 ? std::min(width, height) / 2 : size;
    a.box = {{width, height}, {width / 2, height / 2}};
    return a;
}

// Vertices are numbered from 0 in the order they are added, with the default node size filled in.
// The expectation on add_edge makes a mistyped index in a test's edge list fail there and not as a
// puzzling drawing.
GraphLayout::graph makeGraph(int vertices, const Edges& edges) {
    GraphLayout::graph g;
    for (int i = 0; i < vertices; ++i)
        g.add_node(GraphLayout::resolved({}, g.node_size));
    for (auto [u, v] : edges)
        EXPECT_TRUE(g.add_edge(u, v));
    return g;
}

// Direction matters: a two-way path is found only under the from and to it was stored with. With
// parallel edges the first match is returned, and null means that no path runs that way.
const GraphLayout::path* findPath(const GraphLayout::sugiyama_layout& layout, int from, int to) {
    for (const GraphLayout::path& p : layout.paths)
        if (p.from == from && p.to == to)
            return &p;
    return nullptr;
}

float distance(GraphLayout::vec2 a, GraphLayout::vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(GraphDrawing, EmptyGraphDrawsNothing) {
    const GraphLayout::sugiyama_layout layout{GraphLayout::graph{}};
    EXPECT_TRUE(layout.nodes.empty());
    EXPECT_TRUE(layout.paths.empty());
    EXPECT_EQ(layout.size.x, 0);
    EXPECT_EQ(layout.size.y, 0);
}

// What the layout cannot draw is refused before any work, with the exception its header names, and the caller's
// graph is left as it was.
TEST(GraphDrawing, RefusesWhatItCannotDraw) {
    // Each case spoils a fresh, valid chain 0->1->2. The flag picks the exception:
    // std::length_error for a graph that is well formed but too big to lay out,
    // std::invalid_argument for bad values or inconsistent edge lists.
    struct Case {
        const char* name;
        std::function<void(GraphLayout::graph&)> spoil;
        bool tooLarge;
    };
    const std::vector<Case> cases = {
        {"a NaN node distance", [](GraphLayout::graph& g) { g.node_dist = NAN; }, false},
        {"an infinite layer distance", [](GraphLayout::graph& g) { g.layer_dist = INFINITY; }, false},
        {"a NaN cluster distance", [](GraphLayout::graph& g) { g.cluster_node_dist = NAN; }, false},
        {"a NaN box width", [](GraphLayout::graph& g) { g.attributes[1].box.size.x = NAN; }, false},
        {"an infinite circle", [](GraphLayout::graph& g) { g.attributes[0].size = -INFINITY; }, false},
        {"min_rank 2^31 - 1", [](GraphLayout::graph& g) { g.attributes[0].min_rank = 2147483647; }, false},
        {"min_rank one above the bound",
         [](GraphLayout::graph& g) { g.attributes[2].min_rank = GraphLayout::sugiyama_layout::kMaxMinRank + 1; },
         false},
        {"an edge list naming no vertex", [](GraphLayout::graph& g) { g.out_edges[0].push_back(7); }, false},
        {"an edge missing from the other list", [](GraphLayout::graph& g) { g.out_edges[2].push_back(0); }, false},
        {"edge lists for fewer vertices", [](GraphLayout::graph& g) { g.in_edges.pop_back(); }, false},
        {"a complete graph of 150 vertices",
         [](GraphLayout::graph& g) {
             // Any two vertices are joined, so no two can share a layer and 150 layers are needed.
             // The 11175 pairs would then cross 551300 layers between their ends, with a dummy
             // vertex for each crossing.
             g = makeGraph(150, {});
             for (int u = 0; u < 150; ++u)
                 for (int v = 0; v < 150; ++v)
                     if (u != v)
                         g.add_edge(u, v);
         },
         true},
        {"a long edge down to the deepest min_rank",
         [](GraphLayout::graph& g) {
             // Each min_rank is allowed by itself. It is the sum that is too much: six edges, four
             // of them parallel, run from layer 0 to the deepest layer, and each would need a
             // dummy in every layer between.
             g = makeGraph(4, {{0, 1}, {0, 2}, {0, 3}});
             for (int v = 1; v < 4; ++v)
                 g.attributes[v].min_rank = GraphLayout::sugiyama_layout::kMaxMinRank;
             for (int i = 0; i < 3; ++i)
                 g.add_edge(0, 3);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphLayout::graph g = makeGraph(3, {{0, 1}, {1, 2}});
        c.spoil(g);
        // Copied after the spoiling, since the spoiled graph is the one the caller hands in and
        // must get back unchanged.
        const std::vector<std::vector<int>> before = g.out_edges;
        // The braces in the two statements below matter: sugiyama_layout(g); with parentheses
        // would declare a new variable named g and not build a layout from the graph.
        if (c.tooLarge)
            EXPECT_THROW(GraphLayout::sugiyama_layout{g}, std::length_error);
        else
            EXPECT_THROW(GraphLayout::sugiyama_layout{g}, std::invalid_argument);
        EXPECT_EQ(g.out_edges, before);
    }
    // At the bound itself the drawing is made: the vertex lands in the deepest layer allowed, below as many empty
    // layers, each of which adds only the distance between layers.
    GraphLayout::graph deepest = makeGraph(2, {{0, 1}});
    // Vertex 1 has no minimum of its own but follows vertex 0, so it lands one layer beyond the
    // bound, and that must be accepted too.
    deepest.attributes[0].min_rank = GraphLayout::sugiyama_layout::kMaxMinRank;
    const GraphLayout::sugiyama_layout layout(deepest);
    EXPECT_FLOAT_EQ(layout.nodes[0].pos.y,
                    25 + deepest.layer_dist * static_cast<float>(GraphLayout::sugiyama_layout::kMaxMinRank));
}

// Each vertex without edges is a component of its own, drawn side by side; a hundred thousand of them cost what
// they hold, since every component's tables are as long as the component.
TEST(GraphDrawing, ManyIsolatedVerticesAreDrawnInARow) {
    constexpr int kCount = 100000;
    const GraphLayout::sugiyama_layout layout(makeGraph(kCount, {}));
    ASSERT_EQ(layout.nodes.size(), static_cast<std::size_t>(kCount));
    for (int v : {0, 1, 4999, kCount - 1}) {
        // Boxes are 50 wide and 20 apart, which gives a step of 70: vertex 0 is centred at 25,
        // vertex 1 at 95.
        EXPECT_FLOAT_EQ(layout.nodes[v].pos.x, 25 + 70 * static_cast<float>(v)) << v;
        EXPECT_FLOAT_EQ(layout.nodes[v].pos.y, 25) << v;
    }
    // The last box has no gap after it, hence the 20 taken off. The result, 6999980, is below
    // 2^24, so a float holds it exactly.
    EXPECT_FLOAT_EQ(layout.size.x, 70 * static_cast<float>(kCount) - 20);
}

TEST(GraphDrawing, AddEdgeRefusesIndicesThatNameNoVertex) {
    GraphLayout::graph g = makeGraph(2, {});
    // Index 2 is the first one past the end of a graph of two vertices. The pair 5, 5 checks that
    // a self-loop does not get round the range test.
    EXPECT_FALSE(g.add_edge(0, 2));
    EXPECT_FALSE(g.add_edge(-1, 0));
    EXPECT_FALSE(g.add_edge(5, 5));
    // A refused edge must leave no half behind: the out list of a valid source and the in list of
    // a valid target stay empty even though the other end was bad.
    EXPECT_TRUE(g.out_edges[0].empty());
    EXPECT_TRUE(g.in_edges[0].empty());
    EXPECT_TRUE(g.in_edges[1].empty());
    EXPECT_TRUE(g.add_edge(0, 1));
    EXPECT_EQ(g.out_edges[0], std::vector<int>{1});
}

TEST(GraphDrawing, DerivedAttributesFollowTheNodeSize) {
    // Unset attributes are negative and get derived: the radius from the node size, the box as
    // twice the radius, the centre point as half the box.
    const GraphLayout::node_attributes a = GraphLayout::resolved({}, 25);
    EXPECT_EQ(a.size, 25);
    EXPECT_EQ(a.box.size.x, 50);
    EXPECT_EQ(a.box.size.y, 50);
    EXPECT_EQ(a.box.center.x, 25);
    EXPECT_EQ(a.box.center.y, 25);
    GraphLayout::node_attributes given;
    // Each coordinate is resolved by itself. With a node size of 10 the missing height becomes 20
    // and the missing centre 10, while the given 40 and 5 stay, although 5 is not the middle of
    // 40.
    given.box.size = {40, -1};
    given.box.center = {5, -1};
    const GraphLayout::node_attributes b = GraphLayout::resolved(given, 10);
    EXPECT_EQ(b.box.size.x, 40);
    EXPECT_EQ(b.box.size.y, 20);
    EXPECT_EQ(b.box.center.x, 5);
    EXPECT_EQ(b.box.center.y, 10);
}

// Runs the positioning step alone, without the constructor of sugiyama_layout, so the layering
// that earlier steps would produce has to be written in by hand.
TEST(GraphDrawing, OneVertexIsPlacedByItsBoxFromTheOrigin) {
    GraphLayout::graph g;
    g.add_node(box(40, 20));
    GraphLayout::detail::subgraph component{g, {0}, 1};
    GraphLayout::detail::hierarchy h(component);
    // The three tables must agree: layers lists the vertices of each layer, ranking gives a
    // vertex's layer and pos its place within that layer.
    h.layers = {{0}};
    h.ranking[0] = 0;
    h.pos[0] = 0;
    std::vector<GraphLayout::node> nodes{{0, {0, 0}, 10}};
    std::vector<GraphLayout::detail::bounding_box> boxes{g.attributes[0].box};
    GraphLayout::detail::fast_and_simple_positioning positioning({}, nodes, boxes);
    // Positions are written into nodes, which the positioning was given above. The origin moves
    // them, 100 + 20 = 120 across and 0 + 10 = 10 down, but it is not part of the returned size.
    const GraphLayout::vec2 size = positioning.run(h, {100, 0});
    EXPECT_FLOAT_EQ(nodes[0].pos.x, 120);
    EXPECT_FLOAT_EQ(nodes[0].pos.y, 10);
    EXPECT_FLOAT_EQ(size.x, 40);
    EXPECT_FLOAT_EQ(size.y, 20);
}

TEST(GraphDrawing, CoordinatesOfSmallGraphsWorkedOutByHand) {
    {
        SCOPED_TRACE("two components node_dist apart, tops at 0, the taller one's height");
        GraphLayout::graph g;
        g.add_node(box(40, 20));
        g.add_node(box(60, 100));
        const GraphLayout::sugiyama_layout layout(g);
        EXPECT_FLOAT_EQ(layout.nodes[0].pos.x, 20);
        EXPECT_FLOAT_EQ(layout.nodes[0].pos.y, 10);
        // The first box's width, the default node_dist of 20 and half the second box: 90.
        // Components stand side by side, so widths add up while the height is that of the tallest.
        EXPECT_FLOAT_EQ(layout.nodes[1].pos.x, 40 + 20 + 30);
        EXPECT_FLOAT_EQ(layout.nodes[1].pos.y, 50);
        EXPECT_FLOAT_EQ(layout.size.x, 40 + 20 + 60);
        EXPECT_FLOAT_EQ(layout.size.y, 100);
    }
    {
        SCOPED_TRACE("a chain is a vertical line one box wide");
        const GraphLayout::sugiyama_layout layout(makeGraph(3, {{0, 1}, {1, 2}}));
        for (int v = 0; v < 3; ++v) {
            EXPECT_FLOAT_EQ(layout.nodes[v].pos.x, 25);
            // One step down is a box of 50 plus the default layer_dist of 40, so the centres lie
            // at 25, 115 and 205.
            EXPECT_FLOAT_EQ(layout.nodes[v].pos.y, 25 + 90.0f * static_cast<float>(v));
        }
        EXPECT_FLOAT_EQ(layout.size.x, 50);
        EXPECT_FLOAT_EQ(layout.size.y, 3 * 50 + 2 * 40);
    }
    {
        SCOPED_TRACE("boxes of different heights share a line; the next layer starts below the lowest");
        GraphLayout::graph g;
        g.add_node(box(50, 50));
        g.add_node(box(40, 20));
        g.add_node(box(40, 60));
        g.add_node(box(50, 50));
        // A diamond, in which the two middle vertices share a layer although one is 20 high and
        // the other 60.
        for (auto [u, v] : Edges{{0, 1}, {0, 2}, {1, 3}, {2, 3}})
            g.add_edge(u, v);
        const GraphLayout::sugiyama_layout layout(g);
        EXPECT_FLOAT_EQ(layout.nodes[0].pos.y, 25);
        // The layer starts at 50 + 40 = 90 and is as high as its tallest box, 60. Both boxes are
        // centred on 120, so the small one spans 110 to 130.
        EXPECT_FLOAT_EQ(layout.nodes[1].pos.y, 90 + 30);
        EXPECT_FLOAT_EQ(layout.nodes[2].pos.y, 90 + 30);
        EXPECT_FLOAT_EQ(layout.nodes[3].pos.y, 120 + 30 + 40 + 25);
        // Which of the two stands on the left is up to the layout, so the absolute distance is
        // taken: two half widths of 20 plus the gap of 20.
        EXPECT_FLOAT_EQ(std::abs(layout.nodes[2].pos.x - layout.nodes[1].pos.x), 40 + 20);
    }
    {
        SCOPED_TRACE("a minimum layer moves a vertex down; the emptied layers add layer_dist each");
        GraphLayout::graph g = makeGraph(3, {{0, 1}, {0, 2}});
        g.attributes[0].min_rank = 2;
        const GraphLayout::sugiyama_layout layout(g);
        // Layers 0 and 1 are empty and have no height, so layer 2 starts at 80 and its centre is
        // at 105.
        EXPECT_FLOAT_EQ(layout.nodes[0].pos.y, 2 * 40 + 25);
        EXPECT_FLOAT_EQ(layout.nodes[1].pos.y, 2 * 40 + 90 + 25);
        EXPECT_FLOAT_EQ(layout.nodes[2].pos.y, 2 * 40 + 90 + 25);
        // The height counts from 0 and not from the topmost box, so the two empty layers are part
        // of the 220.
        EXPECT_FLOAT_EQ(layout.size.y, 2 * 40 + 50 + 40 + 50);
    }
    {
        SCOPED_TRACE("a vertex moved from layer 1 to its minimum 3 pushes its successor from layer 2 to 4");
        GraphLayout::graph g = makeGraph(3, {{0, 1}, {1, 2}});
        g.attributes[1].min_rank = 3;
        const GraphLayout::sugiyama_layout layout(g);
        // The minimum of vertex 1 does not drag its predecessor along: vertex 0 stays in layer 0
        // and the edge grows longer.
        EXPECT_FLOAT_EQ(layout.nodes[0].pos.y, 25);
        // layers 1 and 2 hold only the dummies of 0->1, whose boxes are empty: each adds layer_dist alone
        EXPECT_FLOAT_EQ(layout.nodes[1].pos.y, 90 + 2 * 40 + 25);
        // The layers start at 0, 90, 130, 170 and 260, so vertex 2 is centred at 285.
        EXPECT_FLOAT_EQ(layout.nodes[2].pos.y, 90 + 2 * 40 + 90 + 25);
        const GraphLayout::path* down = findPath(layout, 0, 1);
        ASSERT_NE(down, nullptr);
        EXPECT_EQ(down->points.size(), 4u); // through a dummy in each of layers 1 and 2
    }
}

TEST(GraphDrawing, PathsOfSmallGraphs) {
    {
        SCOPED_TRACE("a self-loop on the right of its vertex, which it widens");
        const GraphLayout::sugiyama_layout layout(makeGraph(1, {{0, 0}}));
        ASSERT_EQ(layout.paths.size(), 1u);
        const GraphLayout::path& loop = layout.paths[0];
        EXPECT_EQ(loop.from, 0);
        EXPECT_EQ(loop.to, 0);
        EXPECT_FALSE(loop.bidirectional);
        const GraphLayout::vec2 c = layout.nodes[0].pos;
        // Offsets from the vertex's centre. The first and last points lie on the circle of radius
        // 25, at 35 degrees from the horizontal: 25 cos 35 = 20.48 and 25 sin 35 = 14.34. The loop
        // reaches out to 37.5, which is 12.5 beyond the circle. With y growing downwards it starts
        // above the centre and ends below it.
        const std::vector<GraphLayout::vec2> expected{
            {20.48f, -14.34f}, {37.5f, -14.34f}, {37.5f, 14.34f}, {20.48f, 14.34f}};
        ASSERT_EQ(loop.points.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // The expected offsets are rounded to two decimals, so the tolerance can be no tighter
            // than this.
            EXPECT_NEAR(loop.points[i].x - c.x, expected[i].x, 0.01);
            EXPECT_NEAR(loop.points[i].y - c.y, expected[i].y, 0.01);
        }
        // One self-loop adds 25 to the width, twice as far as its line sticks out.
        EXPECT_FLOAT_EQ(layout.size.x, 50 + 25);
    }
    {
        SCOPED_TRACE("an edge straight down runs from the bottom of one circle to the top of the other");
        const GraphLayout::sugiyama_layout layout(makeGraph(2, {{0, 1}}));
        ASSERT_EQ(layout.paths.size(), 1u);
        const std::vector<GraphLayout::vec2>& points = layout.paths[0].points;
        ASSERT_EQ(points.size(), 2u);
        EXPECT_FLOAT_EQ(points[0].x, 25);
        // The centres are at 25 and 115, and with a radius of 25 the edge runs from 25 + 25 = 50
        // to 115 - 25 = 90.
        EXPECT_FLOAT_EQ(points[0].y, 50);
        EXPECT_FLOAT_EQ(points[1].x, 25);
        EXPECT_FLOAT_EQ(points[1].y, 90);
    }
    {
        SCOPED_TRACE("a long edge bends at its dummies, one per layer crossed");
        const GraphLayout::sugiyama_layout layout(makeGraph(4, {{0, 1}, {1, 2}, {2, 3}, {0, 3}}));
        const GraphLayout::path* longEdge = findPath(layout, 0, 3);
        ASSERT_NE(longEdge, nullptr);
        ASSERT_EQ(longEdge->points.size(), 4u);
        // A dummy has an empty box, so it sits on the centre line of its layer, level with the
        // real vertex there.
        EXPECT_FLOAT_EQ(longEdge->points[1].y, layout.nodes[1].pos.y);
        EXPECT_FLOAT_EQ(longEdge->points[2].y, layout.nodes[2].pos.y);
        EXPECT_NEAR(distance(longEdge->points[0], layout.nodes[0].pos), 25, 1e-3);
        EXPECT_NEAR(distance(longEdge->points[3], layout.nodes[3].pos), 25, 1e-3);
        // The three pieces of 0->3 are joined into one path, so the count equals the number of
        // input edges and not of layer steps.
        EXPECT_EQ(layout.paths.size(), 4u);
    }
    {
        SCOPED_TRACE("a turned edge is drawn in the input direction");
        // A cycle cannot point downwards all the way round, so the layout has to turn an edge
        // inside.
        const GraphLayout::sugiyama_layout layout(makeGraph(3, {{0, 1}, {1, 2}, {2, 0}}));
        const GraphLayout::path* back = findPath(layout, 2, 0);
        ASSERT_NE(back, nullptr);
        EXPECT_FALSE(back->bidirectional);
        // Exchanging from and to would not be enough. The points must run in the input direction
        // as well, with the first on vertex 2's circle and the last on vertex 0's.
        EXPECT_NEAR(distance(back->points.front(), layout.nodes[2].pos), 25, 1e-3);
        EXPECT_NEAR(distance(back->points.back(), layout.nodes[0].pos), 25, 1e-3);
        EXPECT_EQ(findPath(layout, 0, 2), nullptr);
    }
    {
        SCOPED_TRACE("a two-way pair is one path both ways");
        const GraphLayout::sugiyama_layout layout(makeGraph(2, {{0, 1}, {1, 0}}));
        ASSERT_EQ(layout.paths.size(), 1u);
        EXPECT_TRUE(layout.paths[0].bidirectional);
        // The stored direction is that of 0->1, so looking this path up as 1->0 finds nothing;
        // callers have to look at the flag.
        EXPECT_EQ(layout.paths[0].from, 0);
        EXPECT_EQ(layout.paths[0].to, 1);
    }
    {
        SCOPED_TRACE("when the other end lies inside a circle, the vertex's position is the end point");
        GraphLayout::graph g;
        // The boxes are 20 high and 40 apart, so the centres are 60 from each other, well inside
        // circles of radius 200. The line between them crosses neither circle, which leaves no
        // crossing to end at.
        g.add_node(box(20, 20, 200));
        g.add_node(box(20, 20, 200));
        g.add_edge(0, 1);
        const GraphLayout::sugiyama_layout layout(g);
        ASSERT_EQ(layout.paths.size(), 1u);
        EXPECT_FLOAT_EQ(layout.paths[0].points.front().x, layout.nodes[0].pos.x);
        EXPECT_FLOAT_EQ(layout.paths[0].points.front().y, layout.nodes[0].pos.y);
        EXPECT_FLOAT_EQ(layout.paths[0].points.back().x, layout.nodes[1].pos.x);
        EXPECT_FLOAT_EQ(layout.paths[0].points.back().y, layout.nodes[1].pos.y);
    }
}

// The angle from the vertical at which the path leaves its source's circle, in degrees.
float leavingAngle(const GraphLayout::sugiyama_layout& layout, const GraphLayout::path& p) {
    const GraphLayout::vec2 c = layout.nodes[p.from].pos;
    const GraphLayout::vec2 s = p.points.front();
    // The horizontal part comes first in atan2, which is what measures the angle from the vertical
    // and not from the horizontal.
    return std::atan2(std::abs(s.x - c.x), std::abs(s.y - c.y)) * 180.0f / 3.14159265f;
}

TEST(GraphDrawing, EdgesLeaveAVertexWithASelfLoopBelowTheLoop) {
    // 0 and a wide 2 above 1, which lands far to the lower right of 0, so the edge 0->1 would leave 0's circle
    // well above 50 degrees from the vertical.
    for (const bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "with a self-loop" : "without a self-loop");
        GraphLayout::graph g;
        // A small layer distance puts the centres of the two layers just 60 apart, so that a
        // sideways shift makes the edge flat.
        g.layer_dist = 10;
        g.add_node(box(50, 50));
        g.add_node(box(50, 50));
        g.add_node(box(400, 50, 25));
        g.add_edge(0, 1);
        // The edge from the wide vertex pulls 1 to the right, away from below 0.
        g.add_edge(2, 1);
        if (loop)
            g.add_edge(0, 0);
        const GraphLayout::sugiyama_layout layout(g);
        const GraphLayout::path* edge = findPath(layout, 0, 1);
        ASSERT_NE(edge, nullptr);
        const GraphLayout::vec2 a = layout.nodes[0].pos;
        const GraphLayout::vec2 b = layout.nodes[1].pos;
        // The signs are kept here, unlike in leavingAngle: the value is positive only when 1
        // really lies to the right of 0 and below it.
        const float direct = std::atan2(b.x - a.x, b.y - a.y) * 180.0f / 3.14159265f;
        // Guards the premise. With 60 between the layers, more than 55 degrees means that 1 lies
        // over 85 to the right. Were the edge steeper, the case with the loop could pass without
        // any shift of the start.
        ASSERT_GT(direct, 55);
        if (loop) {
            // The start point lies on the line from the shifted origin along b - a; from it back to the vertical
            // through a gives the origin, and the line from there to b meets the circle 50 degrees from the vertical.
            const GraphLayout::vec2 start = edge->points.front();
            // The start is this fraction of b - a away from the shifted origin. The origin shares
            // the x of a, so the horizontal parts alone give the fraction.
            const float t = (start.x - a.x) / (b.x - a.x);
            const GraphLayout::vec2 origin{a.x, start.y - t * (b.y - a.y)};
            EXPECT_GT(origin.y, a.y);
            const GraphLayout::vec2 d{b.x - origin.x, b.y - origin.y};
            // These three are the coefficients for the points origin + k d at distance 25 from a:
            // dd k^2 + 2 along k + off = 0.
            const float along = d.x * (origin.x - a.x) + d.y * (origin.y - a.y);
            const float dd = d.x * d.x + d.y * d.y;
            const float off = (origin.x - a.x) * (origin.x - a.x) + (origin.y - a.y) * (origin.y - a.y) - 25 * 25;
            // The origin is inside the circle, so off is negative and the roots have opposite
            // signs. The plus takes the positive one, the crossing on the way to b.
            const float k = (-along + std::sqrt(along * along - dd * off)) / dd;
            const GraphLayout::vec2 meet{origin.x + k * d.x - a.x, origin.y + k * d.y - a.y};
            EXPECT_NEAR(std::atan2(meet.x, meet.y) * 180.0f / 3.14159265f, 50, 0.01);
            EXPECT_LT(leavingAngle(layout, *edge), 50);
        } else {
            // Without a loop nothing is shifted: the edge leaves along the straight line between
            // the centres, and its start lies on the circle.
            EXPECT_NEAR(leavingAngle(layout, *edge), direct, 0.01);
            EXPECT_NEAR(distance(edge->points.front(), a), 25, 1e-3);
        }
    }
}

// A walk that called itself once per vertex would be 50000 calls deep on the chain. The star
// instead puts 49999 vertices into one layer.
TEST(GraphDrawing, LongChainsAndWideLayersDoNotExhaustTheStack) {
    constexpr int kCount = 50000;
    {
        SCOPED_TRACE("a chain");
        GraphLayout::graph g = makeGraph(kCount, {});
        for (int i = 1; i < kCount; ++i)
            g.add_edge(i - 1, i);
        const GraphLayout::sugiyama_layout layout(g);
        ASSERT_EQ(layout.nodes.size(), static_cast<std::size_t>(kCount));
        EXPECT_EQ(layout.paths.size(), static_cast<std::size_t>(kCount - 1));
        // The far end still stands in the first column, so no sideways drift builds up along the
        // chain.
        EXPECT_FLOAT_EQ(layout.nodes[kCount - 1].pos.x, 25);
        EXPECT_FLOAT_EQ(layout.size.x, 50);
    }
    {
        SCOPED_TRACE("a star");
        GraphLayout::graph g = makeGraph(kCount, {});
        for (int i = 1; i < kCount; ++i)
            g.add_edge(0, i);
        const GraphLayout::sugiyama_layout layout(g);
        EXPECT_EQ(layout.paths.size(), static_cast<std::size_t>(kCount - 1));
        EXPECT_FLOAT_EQ(layout.nodes[2].pos.y, layout.nodes[1].pos.y);
        // 49999 boxes and 49998 gaps make 3499910. Neighbouring floats of that size are 0.25
        // apart, so rounding along the row needs the tolerance of 1.
        EXPECT_NEAR(layout.size.x, 50.0 * (kCount - 1) + 20.0 * (kCount - 2), 1.0);
        EXPECT_FLOAT_EQ(layout.size.y, 140);
    }
}

// clusters needs one entry per vertex. Vertices with the same number of 0 or more form a cluster,
// and -1 means none.
GraphLayout::graph clusterGraph(int vertices, const Edges& edges, const std::vector<int>& clusters) {
    GraphLayout::graph g = makeGraph(vertices, edges);
    for (int v = 0; v < vertices; ++v)
        g.attributes[v].cluster = clusters[v];
    return g;
}

// Starts inside out, so that the first box sets all four sides. For an empty list of vertices left
// stays greater than right.
struct Extent {
    float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
};

// The smallest rectangle round the vertices' boxes. It leaves out self-loops, paths and the
// cluster's frame, so a test can measure padding as the distance between this rectangle and
// something else.
Extent boxesOf(const GraphLayout::sugiyama_layout& layout, const GraphLayout::graph& g,
               const std::vector<int>& vertices) {
    Extent e;
    for (int v : vertices) {
        const GraphLayout::node_attributes a = GraphLayout::resolved(g.attributes[v], g.node_size);
        // A vertex's position is where the box's centre point lands, and that need not be the
        // middle. The left side is therefore found by subtracting the centre point, not half the
        // width.
        const float left = layout.nodes[v].pos.x - a.box.center.x;
        const float top = layout.nodes[v].pos.y - a.box.center.y;
        e.left = std::min(e.left, left);
        e.top = std::min(e.top, top);
        e.right = std::max(e.right, left + a.box.size.x);
        e.bottom = std::max(e.bottom, top + a.box.size.y);
    }
    return e;
}

TEST(GraphClusters, OneClusterIsThePlainLayoutMovedByThePadding) {
    // The edges hold a cycle, 1->3->4->1, and a longer edge 0->4, so turned edges and dummies have
    // to survive the move too.
    const Edges edges{{0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 4}, {0, 4}, {4, 1}};
    GraphLayout::graph plain = makeGraph(5, edges);
    // One box of another shape, so that the comparison does not rest on equal boxes alone.
    plain.attributes[2].box = {{90, 30}, {45, 15}};
    GraphLayout::graph clustered = plain;
    for (GraphLayout::node_attributes& a : clustered.attributes)
        a.cluster = 0;
    const GraphLayout::sugiyama_layout expected(plain);
    const GraphLayout::sugiyama_layout layout(clustered);
    const float pad_x = 10; // half of node_dist 20, at least 10
    const float pad_y = 10; // a fifth of layer_dist 40, at least 10
    ASSERT_EQ(layout.nodes.size(), 5u);
    for (int v = 0; v < 5; ++v) {
        EXPECT_NEAR(layout.nodes[v].pos.x, expected.nodes[v].pos.x + pad_x, 1e-3) << v;
        EXPECT_NEAR(layout.nodes[v].pos.y, expected.nodes[v].pos.y + pad_y, 1e-3) << v;
    }
    ASSERT_EQ(layout.paths.size(), expected.paths.size());
    for (std::size_t i = 0; i < layout.paths.size(); ++i) {
        // Paths are compared index by index: clustering must keep their order as well as their
        // shape.
        EXPECT_EQ(layout.paths[i].from, expected.paths[i].from);
        EXPECT_EQ(layout.paths[i].to, expected.paths[i].to);
        EXPECT_EQ(layout.paths[i].bidirectional, expected.paths[i].bidirectional);
        ASSERT_EQ(layout.paths[i].points.size(), expected.paths[i].points.size());
        for (std::size_t j = 0; j < layout.paths[i].points.size(); ++j) {
            EXPECT_NEAR(layout.paths[i].points[j].x, expected.paths[i].points[j].x + pad_x, 1e-3);
            EXPECT_NEAR(layout.paths[i].points[j].y, expected.paths[i].points[j].y + pad_y, 1e-3);
        }
    }
    // The size covers the boxes and paths, not the frame around them.
    EXPECT_NEAR(layout.size.x, expected.size.x, 1e-3);
    EXPECT_NEAR(layout.size.y, expected.size.y, 1e-3);
}

TEST(GraphClusters, FramesAreSpreadByTheClusterDistancesAndVerticesInsideKeepTheirOwn) {
    {
        SCOPED_TRACE("cluster_layer_dist 80 between frames one above the other");
        GraphLayout::graph g = clusterGraph(4, {{0, 1}, {2, 3}, {1, 2}}, {0, 0, 1, 1});
        g.cluster_layer_dist = 80;
        const GraphLayout::sugiyama_layout layout(g);
        const Extent upper = boxesOf(layout, g, {0, 1});
        const Extent lower = boxesOf(layout, g, {2, 3});
        // Inside the frame the ordinary distance still holds, a box of 50 plus layer_dist 40,
        // whatever cluster_layer_dist says.
        EXPECT_NEAR(layout.nodes[1].pos.y - layout.nodes[0].pos.y, 50 + 40, 1e-3);
        // From box to box this is the upper frame's padding, the distance between the frames and
        // the lower frame's padding: 100.
        EXPECT_NEAR(lower.top - upper.bottom, 10 + 80 + 10, 1e-3);
        EXPECT_NEAR(upper.top, 10, 1e-3);
    }
    {
        SCOPED_TRACE("cluster_node_dist 60 between frames side by side");
        GraphLayout::graph g = clusterGraph(4, {{0, 1}, {2, 3}}, {0, 0, 1, 1});
        g.cluster_node_dist = 60;
        g.node_dist = 30;
        const GraphLayout::sugiyama_layout layout(g);
        const Extent left = boxesOf(layout, g, {0, 1});
        const Extent right = boxesOf(layout, g, {2, 3});
        // The padding follows node_dist, and half of 30 is 15. The boxes are therefore 90 apart,
        // although the frames are 60 apart as asked.
        EXPECT_NEAR(right.left - left.right, 15 + 60 + 15, 1e-3);
        EXPECT_NEAR(left.left, 15, 1e-3);
        // The vertical padding comes from layer_dist, which is still 40. A fifth of it is 8, which
        // the minimum raises to 10.
        EXPECT_NEAR(left.top, 10, 1e-3);
    }
    {
        SCOPED_TRACE("the padding is at least 10 on each side");
        GraphLayout::graph g = clusterGraph(2, {{0, 1}}, {0, 0});
        g.node_dist = 4;
        g.layer_dist = 5;
        const GraphLayout::sugiyama_layout layout(g);
        const Extent inside = boxesOf(layout, g, {0, 1});
        // Half of 4 is 2 and a fifth of 5 is 1, so both paddings come from the minimum.
        EXPECT_NEAR(inside.left, 10, 1e-3);
        EXPECT_NEAR(inside.top, 10, 1e-3);
        EXPECT_NEAR(layout.size.x, inside.right - inside.left, 1e-3);
        EXPECT_NEAR(layout.size.y, inside.bottom - inside.top, 1e-3);
    }
}

TEST(GraphClusters, EveryEdgeBetweenGroupsGetsAPathCutAtTheFrames) {
    struct Case {
        const char* name;
        int vertices;
        Edges edges;
        std::vector<int> clusters;
    };
    const std::vector<Case> cases = {
        {"two clusters with edges both ways", 4, {{0, 1}, {2, 3}, {1, 2}, {3, 0}}, {0, 0, 1, 1}},
        {"vertices without a cluster are groups of their own", 4, {{0, 1}, {1, 2}, {2, 3}}, {0, 0, -1, -1}},
        {"three clusters in a cycle", 6, {{0, 2}, {2, 4}, {4, 0}, {1, 0}}, {0, 0, 1, 1, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GraphLayout::graph g = clusterGraph(c.vertices, c.edges, c.clusters);
        const GraphLayout::sugiyama_layout layout(g);
        for (auto [u, v] : c.edges) {
            // Edges inside a cluster are left out, as no frame cuts them. Two vertices with -1
            // have equal numbers but are separate groups, so the test for 0 or more has to be
            // there to keep the edge 2->3 of the second case.
            if (c.clusters[u] >= 0 && c.clusters[u] == c.clusters[v])
                continue;
            const GraphLayout::path* p = findPath(layout, u, v);
            ASSERT_NE(p, nullptr) << u << "->" << v;
            // The first case has edges both ways between the clusters, but they join different
            // vertices and must not be merged into a two-way path.
            EXPECT_FALSE(p->bidirectional);
            // The two ends on the circles plus a point at the frame of each of the two groups.
            ASSERT_GE(p->points.size(), 4u);
            EXPECT_NEAR(distance(p->points.front(), layout.nodes[u].pos), 25, 1e-3);
            EXPECT_NEAR(distance(p->points.back(), layout.nodes[v].pos), 25, 1e-3);
        }
    }
}

// Every input edge is drawn: each direction that has an edge is covered by a path in that direction or by a
// two-way path, no path stands for an edge that does not exist, there is no more than one path per edge, and
// every self-loop has its loop.
void expectEveryEdgeDrawn(const GraphLayout::graph& g, const GraphLayout::sugiyama_layout& layout) {
    // Counts edges by ordered pair, so parallel edges add up while u->v and v->u are kept apart.
    std::map<std::pair<int, int>, int> edges;
    for (int u = 0; u < g.vertex_count(); ++u)
        for (int v : g.out_edges[u])
            ++edges[{u, v}];
    std::map<std::pair<int, int>, int> covered;
    for (const GraphLayout::path& p : layout.paths) {
        ASSERT_GE(p.points.size(), 2u);
        // A two-way path counts once for each direction. If only one of the two edges exists, the
        // other direction shows up below as a path without an edge.
        ++covered[{p.from, p.to}];
        if (p.bidirectional)
            ++covered[{p.to, p.from}];
    }
    for (const auto& [pair, count] : edges) {
        const int drawn = covered.count(pair) ? covered.at(pair) : 0;
        // Self-loops are never merged, so their number must match exactly. Parallel edges may
        // share a path, so for other pairs one is enough.
        if (pair.first == pair.second)
            EXPECT_EQ(drawn, count) << "loop at " << pair.first;
        else
            EXPECT_GE(drawn, 1) << pair.first << "->" << pair.second;
    }
    for (const auto& [pair, count] : covered) {
        // Has to stop here on a failure, because edges.at below would throw for a pair that is not
        // in the map.
        ASSERT_TRUE(edges.count(pair)) << "path " << pair.first << "->" << pair.second << " has no edge";
        const auto back = edges.find({pair.second, pair.first});
        // The limit is the larger count of the two directions. With 0->1 twice and 1->0 once, two
        // two-way paths would cover 1->0 twice, and that is still allowed.
        EXPECT_LE(count, std::max(edges.at(pair), back == edges.end() ? 0 : back->second));
    }
}

// n must be at least 1, because vertices are drawn modulo n. Adding, dropping or reordering a draw
// changes the graphs that follow from the same seed, and with them the digest test below. The raw
// generator is used because its output is fixed by the C++ standard, which that of the library's
// distributions is not.
GraphLayout::graph randomGraph(std::mt19937& random, int n, bool sizes, bool clusters) {
    GraphLayout::graph g;
    for (int i = 0; i < n; ++i) {
        GraphLayout::node_attributes a = GraphLayout::resolved({}, g.node_size);
        if (sizes) {
            // Widths run from 5 to 124 and heights from 5 to 94. Braces evaluate their elements
            // from left to right, so the width gets the earlier draw with any compiler.
            a.box.size = {5 + static_cast<float>(random() % 120), 5 + static_cast<float>(random() % 90)};
            // The centre point may lie anywhere from the left or top side to 99 percent across, so
            // code that takes it for the middle is caught.
            a.box.center = {static_cast<float>(random() % 100) / 100 * a.box.size.x,
                            static_cast<float>(random() % 100) / 100 * a.box.size.y};
            // From 0 to 29 and independent of the box: the circle may vanish or stick out of its
            // box.
            a.size = static_cast<float>(random() % 30);
        }
        if (clusters)
            a.cluster = static_cast<int>(random() % 4) - 1;
        g.add_node(a);
    }
    // Between 0 and 2n rounds, so sparse graphs with several components come up as well as dense
    // ones.
    const int m = static_cast<int>(random() % (2 * n + 1));
    for (int e = 0; e < m; ++e) {
        const int u = static_cast<int>(random() % n);
        // One draw in eight forces a self-loop, and the free choice of v can also hit u.
        const int v = random() % 8 == 0 ? u : static_cast<int>(random() % n);
        g.add_edge(u, v);
        // One edge in six is added a second time, which gives parallel edges and double
        // self-loops.
        if (random() % 6 == 0)
            g.add_edge(u, v);
    }
    return g;
}

TEST(GraphDrawing, RandomGraphsHaveNoOverlappingBoxesAndEveryEdgeDrawn) {
    std::mt19937 random(3);
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        // Odd trials get random boxes and even ones the default. Clusters are left out because
        // their frames follow other distances than the ones checked below.
        const GraphLayout::graph g = randomGraph(random, 1 + static_cast<int>(random() % 30), trial % 2 == 1, false);
        const GraphLayout::sugiyama_layout layout(g);
        ASSERT_EQ(layout.nodes.size(), static_cast<std::size_t>(g.vertex_count()));
        std::vector<float> width(static_cast<std::size_t>(g.vertex_count()));
        for (int v = 0; v < g.vertex_count(); ++v) {
            // Nodes are stored by input vertex number, which the lookups by index in these tests
            // rely on.
            EXPECT_EQ(layout.nodes[v].u, v);
            // A self-loop is drawn to the right of its vertex and takes room there, so the width
            // that must stay free grows by loop_size per loop.
            width[v] = g.attributes[v].box.size.x +
                       g.loop_size * static_cast<float>(std::count(g.out_edges[v].begin(), g.out_edges[v].end(), v));
        }
        for (int a = 0; a < g.vertex_count(); ++a) {
            for (int b = a + 1; b < g.vertex_count(); ++b) {
                const GraphLayout::vec2 pa = layout.nodes[a].pos;
                const GraphLayout::vec2 pb = layout.nodes[b].pos;
                const GraphLayout::detail::bounding_box& ba = g.attributes[a].box;
                const GraphLayout::detail::bounding_box& bb = g.attributes[b].box;
                // One term is the gap with b on the right, the other with a on the right; the
                // larger is the real one, and it is negative when the spans overlap. With a from 0
                // to 50 and b from 70 to 120 they are 20 and -120, so the gap is 20.
                const float gapX = std::max(pb.x - bb.center.x - (pa.x - ba.center.x + width[a]),
                                            pa.x - ba.center.x - (pb.x - bb.center.x + width[b]));
                const float gapY = std::max(pb.y - bb.center.y - (pa.y - ba.center.y + ba.size.y),
                                            pa.y - ba.center.y - (pb.y - bb.center.y + bb.size.y));
                // On different lines a gap along one axis is enough. Two layers of one component
                // are layer_dist apart but may overlap sideways, while two components are
                // node_dist apart but may overlap in height.
                if (pa.y == pb.y) // one layer, or one line of side-by-side components
                    EXPECT_GE(gapX, g.node_dist - 1e-3f) << a << " and " << b;
                else
                    EXPECT_TRUE(gapX >= g.node_dist - 1e-3f || gapY >= g.layer_dist - 1e-3f) << a << " and " << b;
                // The drawing starts at the origin and its size must reach the far side of each
                // box, self-loops included.
                EXPECT_GE(pa.x - ba.center.x, -1e-3f);
                EXPECT_GE(pa.y - ba.center.y, -1e-3f);
                EXPECT_LE(pa.x - ba.center.x + width[a], layout.size.x + 1e-2f);
                EXPECT_LE(pa.y - ba.center.y + ba.size.y, layout.size.y + 1e-2f);
            }
        }
        expectEveryEdgeDrawn(g, layout);
    }
}

TEST(GraphClusters, RandomGraphsWithClustersDrawEveryEdge) {
    std::mt19937 random(5);
    for (int trial = 0; trial < 150; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        // Up to 20 vertices spread over three clusters and none. The distances of the test above
        // do not carry over, since frames add padding and their own spacing, so here the vertices
        // are counted and the edges checked.
        const GraphLayout::graph g = randomGraph(random, 1 + static_cast<int>(random() % 20), trial % 2 == 1, true);
        const GraphLayout::sugiyama_layout layout(g);
        ASSERT_EQ(layout.nodes.size(), static_cast<std::size_t>(g.vertex_count()));
        expectEveryEdgeDrawn(g, layout);
    }
}

// Written field by field, because whole structs could hold padding bytes with arbitrary values,
// and a path's points live behind a pointer. Comparing bytes demands equal floats to the last bit.
std::string bytesOf(const GraphLayout::sugiyama_layout& layout) {
    std::string bytes;
    const auto put = [&](const void* data, std::size_t size) { bytes.append(static_cast<const char*>(data), size); };
    for (const GraphLayout::node& n : layout.nodes) {
        put(&n.u, sizeof n.u);
        put(&n.pos.x, sizeof n.pos.x);
        put(&n.pos.y, sizeof n.pos.y);
        put(&n.size, sizeof n.size);
    }
    for (const GraphLayout::path& p : layout.paths) {
        put(&p.from, sizeof p.from);
        put(&p.to, sizeof p.to);
        put(&p.bidirectional, sizeof p.bidirectional);
        for (const GraphLayout::vec2& point : p.points) {
            put(&point.x, sizeof point.x);
            put(&point.y, sizeof point.y);
        }
    }
    put(&layout.size.x, sizeof layout.size.x);
    put(&layout.size.y, sizeof layout.size.y);
    return bytes;
}

// The drawings of a fixed set of random graphs, plain and clustered, as bytes.
std::string drawings() {
    // The generator starts afresh on each call, so two calls, or two processes, draw the same 40
    // graphs.
    std::mt19937 random(2024);
    std::string bytes;
    for (int trial = 0; trial < 40; ++trial) {
        const GraphLayout::graph g = randomGraph(random, 1 + static_cast<int>(random() % 60), true, trial % 3 == 0);
        bytes += bytesOf(GraphLayout::sugiyama_layout(g));
    }
    return bytes;
}

// The drawings of the fixed random graphs (most of several components, some with clusters), the layout's own graph
// with its dummy vertices and turned edges, and a graph of many small components and isolated vertices, folded into
// one FNV-1a digest: how the work is split per component must not change any drawing.
TEST(GraphDeterminism, TheDrawingsOfFixedGraphsStayAsTheyWere) {
    std::uint64_t digest = 1469598103934665603ull;
    const auto fold = [&](const std::string& bytes) {
        // The bytes must be unsigned: a negative char would be sign-extended and flip the upper 56
        // bits as well. The multiplication wraps modulo 2^64, which is well defined for this type.
        for (unsigned char c : bytes) {
            digest ^= c;
            digest *= 1099511628211ull;
        }
    };
    const auto foldGraph = [&](const GraphLayout::graph& g) {
        std::string bytes;
        // The separators keep different lists apart. The lists {1, 2}, {} give 1,2,;; while {1},
        // {2} give 1,;2,; and 12 cannot be taken for 1 followed by 2.
        for (const std::vector<int>& out : g.out_edges) {
            for (int v : out)
                bytes += std::to_string(v) + ",";
            bytes += ";";
        }
        fold(bytes);
    };
    // The same seed and the same calls as in drawings(), so these are the same 40 graphs, here
    // with the layout's inner graph folded in as well.
    std::mt19937 random(2024);
    for (int trial = 0; trial < 40; ++trial) {
        const GraphLayout::graph g = randomGraph(random, 1 + static_cast<int>(random() % 60), true, trial % 3 == 0);
        const GraphLayout::sugiyama_layout layout(g);
        fold(bytesOf(layout));
        foldGraph(layout.g);
    }
    GraphLayout::graph scattered = makeGraph(300, {});
    // For u = 0, 7, ... 294 this makes 43 cycles u->u+1->u+3->u and leaves 171 vertices alone. The
    // vertices of a cycle are not consecutive, so a number within a component differs from the
    // number in the graph.
    for (int u = 0; u + 3 < 300; u += 7) {
        scattered.add_edge(u + 3, u);
        scattered.add_edge(u, u + 1);
        scattered.add_edge(u + 1, u + 3);
    }
    const GraphLayout::sugiyama_layout layout(scattered);
    fold(bytesOf(layout));
    foldGraph(layout.g);
    // Depends on the bits of the coordinates, the order of the paths and the numbering of the
    // dummies. A deliberate change to any of these needs a new value here.
    EXPECT_EQ(digest, 12057657624519840668ull);
}

// The link between the two tests below: one sets it for its child process, the other reads it
// there.
constexpr const char* kDumpVariable = "QV_GRAPH_DRAWING_DUMP";

// Run by itself with QV_GRAPH_DRAWING_DUMP set, it writes the drawings to that file for the test below.
TEST(GraphDeterminism, TheSameGraphGivesTheSameBytesTwice) {
    const std::string first = drawings();
    // Both runs share one process, so this catches state left over from the first run and an order
    // that depends on where memory was allocated.
    EXPECT_EQ(drawings(), first);
    // Unset in an ordinary run, when nothing is written. The stream is closed at the end of the
    // block, so the file is complete before the process ends.
    if (const char* file = std::getenv(kDumpVariable)) {
        std::ofstream out(file, std::ios::binary);
        out << first;
    }
}

TEST(GraphDeterminism, TheSameGraphGivesTheSameBytesInAnotherProcess) {
    // A writable array and not a pointer to a literal, because mkdtemp replaces the six X
    // characters in place.
    char folder[] = "/tmp/qv_graph_drawing_XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/drawings.bin";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child starts this same program afresh, so it shares no memory state with the parent. The
    // filter limits it to the writing test; without it the child would come to this test and fork
    // again. If exec fails, _exit ends the child without running the parent's exit handlers, and
    // 127 makes the check below fail.
    if (child == 0) {
        ::setenv(kDumpVariable, file.c_str(), 1);
        ::execl("/proc/self/exe", "graph_drawing", "--gtest_filter=GraphDeterminism.TheSameGraphGivesTheSameBytesTwice",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    // Waiting first means that the file is fully written before it is read.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has a meaning only after a normal exit, so that is asked first. A failed
    // expectation in the child also ends up here, as a status other than 0.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses round the first argument keep this from being parsed as the
    // declaration of a function.
    const std::string other((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file goes first, as rmdir removes only an empty folder.
    std::remove(file.c_str());
    ::rmdir(folder);
    const std::string mine = drawings();
    // Rules out two empty results passing as equal. If the file could not be opened, the other
    // string is empty and the comparison fails.
    EXPECT_FALSE(mine.empty());
    // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not the binary
    // contents.
    EXPECT_TRUE(other == mine) << "the other process wrote " << other.size() << " bytes, this one " << mine.size();
}

} // namespace
