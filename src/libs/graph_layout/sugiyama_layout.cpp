/*
 * Lays out a directed graph entirely within the constructor: the graph is checked, split into
 * weakly connected components, and each component is sent through the stages and placed to the
 * right of the one before. The stages work on a locally numbered copy, and process_subgraph writes
 * its results back into `g`, `nodes`, `boxes` and `paths`. `g`, `nodes` and `boxes` share one
 * vertex numbering, so they must grow together while components are processed. A graph with
 * clusters leaves this path early and goes to build_compound instead.
 */
#include "libs/graph_layout/sugiyama_layout.h"

#include "libs/graph_layout/coordinate_assignment.h"
#include "libs/graph_layout/crossing_reduction.h"
#include "libs/graph_layout/cycle_removal.h"
#include "libs/graph_layout/dummy_vertices.h"
#include "libs/graph_layout/edge_router.h"
#include "libs/graph_layout/network_simplex_layering.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace GraphLayout {

namespace detail {

// Follows edges both ways, depth first and with its own stack, so each component lists its
// vertices in the order the search first met them. With edges 0->2 and 3->1 the result is {0, 2}
// with size 3 and {1, 3} with size 4.
std::vector<subgraph> split(graph& g) {
    std::vector<subgraph> components;
    std::vector<char> visited(static_cast<std::size_t>(g.vertex_count()), 0);
    // Each entry is a vertex and how many of its successors, then predecessors, have been looked at.
    std::vector<std::pair<int, std::size_t>> stack;
    for (int start = 0; start < g.vertex_count(); ++start) {
        if (visited[start])
            continue;
        subgraph component{g, {}, 0};
        visited[start] = 1;
        component.vertices.push_back(start);
        stack.assign(1, {start, 0});
        while (!stack.empty()) {
            auto& [u, next] = stack.back();
            const std::size_t successors = g.out_edges[u].size();
            if (next == successors + g.in_edges[u].size()) {
                stack.pop_back();
                continue;
            }
            const int v = next < successors ? g.out_edges[u][next] : g.in_edges[u][next - successors];
            // `next` refers into the stack, so it must be advanced before the emplace_back below,
            // which may move the entries and leave the reference dangling.
            ++next;
            if (visited[v])
                continue;
            visited[v] = 1;
            component.vertices.push_back(v);
            stack.emplace_back(v, 0);
        }
        // One more than the highest vertex number, not the number of vertices, so that a table of
        // this length can be indexed by any vertex listed. The list holds at least `start`, so
        // max_element has something to point at.
        component.size = *std::max_element(component.vertices.begin(), component.vertices.end()) + 1;
        components.push_back(std::move(component));
    }
    return components;
}

} // namespace detail

namespace {

bool finite(vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Refuses a graph the layout cannot draw, before anything is done with it.
void check(const graph& g) {
    for (float setting :
         {g.node_size, g.node_dist, g.layer_dist, g.cluster_node_dist, g.cluster_layer_dist, g.loop_angle, g.loop_size})
        if (!std::isfinite(setting))
            throw std::invalid_argument("graph layout: a setting is not a finite number");
    // The list lengths are compared first because the loops below index all three arrays with the
    // same vertex number.
    const std::size_t count = g.attributes.size();
    if (g.out_edges.size() != count || g.in_edges.size() != count)
        throw std::invalid_argument("graph layout: the edge lists do not match the vertices");
    if (count > static_cast<std::size_t>(sugiyama_layout::kMaxVertices))
        throw std::length_error("graph layout: more than " + std::to_string(sugiyama_layout::kMaxVertices) +
                                " vertices");
    std::size_t edges = 0;
    std::vector<std::size_t> into(count, 0);
    for (std::size_t u = 0; u < count; ++u) {
        const node_attributes& a = g.attributes[u];
        if (!std::isfinite(a.size) || !finite(a.box.size) || !finite(a.box.center))
            throw std::invalid_argument("graph layout: a vertex's size or box is not a finite number");
        // Only the upper end is bounded: a negative min_rank passes, and process_subgraph takes it
        // as no minimum. The bound matters because a layer is allocated for every rank down to the
        // deepest one.
        if (a.min_rank > sugiyama_layout::kMaxMinRank)
            throw std::invalid_argument("graph layout: a min_rank is above " +
                                        std::to_string(sugiyama_layout::kMaxMinRank));
        edges += g.out_edges[u].size();
        for (int v : g.out_edges[u]) {
            if (v < 0 || static_cast<std::size_t>(v) >= count)
                throw std::invalid_argument("graph layout: an edge names no vertex");
            ++into[static_cast<std::size_t>(v)];
        }
    }
    if (edges > sugiyama_layout::kMaxEdges)
        throw std::length_error("graph layout: more than " + std::to_string(sugiyama_layout::kMaxEdges) + " edges");
    for (std::size_t v = 0; v < count; ++v) {
        // Parallel edges count separately: if out_edges[0] names 1 twice, into[1] is 2 and
        // in_edges[1] must hold two entries as well.
        if (g.in_edges[v].size() != into[v])
            throw std::invalid_argument("graph layout: the edge lists do not match each other");
        for (int u : g.in_edges[v])
            if (u < 0 || static_cast<std::size_t>(u) >= count)
                throw std::invalid_argument("graph layout: an edge names no vertex");
    }
}

} // namespace

// The first point sets all four sides, so the rectangle never stretches to take in its initial
// values. `top` is the smallest y and `bottom` the largest.
void sugiyama_layout::rect::add(vec2 point) {
    if (!valid) {
        left = right = point.x;
        top = bottom = point.y;
        valid = true;
        return;
    }
    left = std::min(left, point.x);
    right = std::max(right, point.x);
    top = std::min(top, point.y);
    bottom = std::max(bottom, point.y);
}

sugiyama_layout::sugiyama_layout(graph input) : g(std::move(input)) {
    check(g);
    // Taken before any dummy vertex is added; the constructor later uses it to cut `nodes` back to
    // the input vertices.
    input_vertex_count = static_cast<unsigned>(g.vertex_count());
    size = {0, 0};
    attr = {g.node_size, g.node_dist, g.layer_dist, g.loop_angle, g.loop_size};

    cycle = std::make_unique<detail::dfs_removal>();
    layering = std::make_unique<detail::network_simplex_layering>();
    crossing = std::make_unique<detail::barycentric_heuristic>(1, 7, true, 5489u);

    // One vertex with a cluster number of 0 or more is enough to choose the compound layout;
    // nothing after this block runs then.
    if (std::any_of(g.attributes.begin(), g.attributes.end(),
                    [](const node_attributes& a) { return a.cluster >= 0; })) {
        build_compound();
        return;
    }

    // The split has to come before the first process_subgraph, which adds dummy vertices to `g`
    // and rewrites its edges. The components therefore list input vertices only.
    std::vector<detail::subgraph> components = detail::split(g);
    for (int i = 0; i < g.vertex_count(); ++i) {
        nodes.push_back({i, {0, 0}, g.attributes[i].size});
        boxes.push_back(g.attributes[i].box);
        node_index[i] = i;
    }
    float x = 0;
    // One table serves all components. Each fills in the entries of its own vertices before
    // reading them, and no edge leaves a component, so entries left by an earlier one are not
    // read.
    std::vector<int> local(static_cast<std::size_t>(g.vertex_count()), 0);
    for (detail::subgraph& component : components) {
        const vec2 extent = process_subgraph(component, {x, 0}, local);
        // With extents 100 and 60 wide and a node_dist of 20, the second component starts at x =
        // 120 and size.x reaches 200; taking off the last gap below leaves 180.
        x += extent.x + attr.node_dist;
        size.x += extent.x + attr.node_dist;
        size.y = std::max(size.y, extent.y);
    }
    if (!components.empty())
        size.x -= attr.node_dist;
    nodes.resize(input_vertex_count);
}

sugiyama_layout::~sugiyama_layout() {
    crossing.reset();
    layering.reset();
    cycle.reset();
}

// A component is drawn as a graph of its own, its vertices numbered from 0 in the order of their numbers in the
// whole graph, so that every table of the stages is as long as the component and a graph of many small components
// costs what its vertices and edges do; the order of the numbers, and so every choice the stages make by it, is the
// same. The component's vertices, dummy vertices (numbered after all others, in the order they were made), edges,
// positions and paths are then written back into the layout's graph.
vec2 sugiyama_layout::process_subgraph(detail::subgraph& whole, vec2 origin, std::vector<int>& local) {
    // After sorting, inputs[i] is the whole-graph number of local vertex i, and `local` is the
    // inverse.
    std::vector<int> inputs = whole.vertices;
    std::sort(inputs.begin(), inputs.end());
    const int count = static_cast<int>(inputs.size());
    for (int i = 0; i < count; ++i)
        local[inputs[i]] = i;
    graph lg;
    lg.node_size = g.node_size;
    lg.node_dist = g.node_dist;
    lg.layer_dist = g.layer_dist;
    lg.cluster_node_dist = g.cluster_node_dist;
    lg.cluster_layer_dist = g.cluster_layer_dist;
    lg.loop_angle = g.loop_angle;
    lg.loop_size = g.loop_size;
    lg.out_edges.resize(static_cast<std::size_t>(count));
    lg.in_edges.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        lg.attributes.push_back(g.attributes[inputs[i]]);
        for (int v : g.out_edges[inputs[i]])
            lg.out_edges[i].push_back(local[v]);
        for (int v : g.in_edges[inputs[i]])
            lg.in_edges[i].push_back(local[v]);
    }
    detail::subgraph component{lg, {}, count};
    // The list keeps the order of the search, although the numbers follow the sorted order:
    // vertices listed as 5, 9, 7 become 0, 2, 1. Layering fills its layers in this order.
    for (int v : whole.vertices)
        component.vertices.push_back(local[v]);
    std::vector<node> placed;
    std::vector<detail::bounding_box> shapes;
    std::vector<path> drawn;
    for (int i = 0; i < count; ++i) {
        placed.push_back({i, {0, 0}, lg.attributes[i].size});
        shapes.push_back(lg.attributes[i].box);
    }

    // Cycle removal has to run first: the ranking takes up a vertex only once all its predecessors
    // are ranked, which would never happen on a cycle.
    detail::rev_edges rev = cycle->run(component);
    detail::hierarchy h = layering->run(component);

    // Minimum layers: a vertex moves down to its minimum, pushing its successors below it.
    bool changed = false;
    // Every edge leads to a later one of the old layers, so a vertex's rank is final when its turn
    // comes and a single pass is enough. For a->b->c on ranks 0, 1, 2 with a min_rank of 3 on b,
    // the ranks become 0, 3, 4.
    for (std::size_t layer = 0; layer < h.layers.size(); ++layer) {
        for (int u : h.layers[layer]) {
            const int min_rank = lg.attributes[u].min_rank;
            if (min_rank >= 0 && h.ranking[u] < min_rank) {
                h.ranking[u] = min_rank;
                changed = true;
            }
            for (int v : lg.out_edges[u]) {
                if (h.ranking[v] <= h.ranking[u]) {
                    h.ranking[v] = h.ranking[u] + 1;
                    changed = true;
                }
            }
        }
    }
    if (changed) {
        int deepest = 0;
        for (int v : component.vertices)
            deepest = std::max(deepest, h.ranking[v]);
        // The old layers no longer match the ranks, so they are refilled in their old order and
        // `pos` is derived again; the later stages rely on layers[ranking[v]][pos[v]] being v.
        std::vector<std::vector<int>> layers(static_cast<std::size_t>(deepest) + 1);
        for (const std::vector<int>& old : h.layers)
            for (int v : old)
                layers[h.ranking[v]].push_back(v);
        h.layers = std::move(layers);
        for (const std::vector<int>& layer : h.layers)
            for (std::size_t i = 0; i < layer.size(); ++i)
                h.pos[layer[i]] = static_cast<int>(i);
    }

    // Every layer a long edge crosses adds a vertex: the bound on the drawing's vertices holds them too.
    long long added = 0;
    for (int u : component.vertices)
        for (int v : lg.out_edges[u])
            added += std::max(0, h.ranking[v] - h.ranking[u] - 1);
    // g.vertex_count() already includes the dummy vertices of earlier components, so the bound
    // covers the whole drawing. An edge from rank 0 to rank 3 adds 2. The test comes before any of
    // them is made.
    if (g.vertex_count() + added > kMaxVertices)
        throw std::length_error("graph layout: the layered drawing would hold more than " +
                                std::to_string(kMaxVertices) + " vertices");
    const std::vector<detail::long_edge> long_edges = detail::add_dummy_nodes(h);
    for (const detail::long_edge& chain : long_edges) {
        const int u = chain.orig.from;
        const int v = chain.orig.to;
        // path[0] is u, so path[1] is the topmost dummy vertex. The edge u->v has become a chain,
        // and the records of cycle removal must name its first link: for the chain 2, 8, 9, 5 an
        // entry 5 in reversed[2] becomes 8.
        const int first = chain.path[1];
        if (detail::holds(rev.reversed, u, v)) {
            detail::remove_one(rev.reversed[u], v);
            rev.reversed[u].push_back(first);
        } else if (detail::holds(rev.collapsed, u, v)) {
            detail::remove_one(rev.collapsed[u], v);
            rev.collapsed[u].push_back(first);
        }
    }

    // add_dummy_nodes has enlarged the local graph, so `shapes` and `placed` are extended to
    // match; dummy vertices take up no room of their own.
    shapes.resize(static_cast<std::size_t>(lg.vertex_count()), detail::bounding_box{{0, 0}, {0, 0}});
    for (int v = count; v < lg.vertex_count(); ++v)
        placed.push_back({v, {0, 0}, 0});

    crossing->run(h);
    // The box is widened before positioning so that the loop gets room beside its vertex; the
    // wider box is also what ends up in `boxes`.
    for (int v : rev.loops)
        shapes[v].size.x += attr.loop_size;
    // Positioning fills in the positions in `placed`, which the router then works from, so the two
    // cannot change places.
    detail::fast_and_simple_positioning positioning(attr, placed, shapes);
    const vec2 extent = positioning.run(h, origin);
    detail::router router(attr, placed, drawn);
    router.run(h, rev);

    std::vector<int> global(inputs);
    for (int w = count; w < lg.vertex_count(); ++w) {
        // All three arrays gain an entry for each dummy vertex, so the number add_node returns is
        // valid in each of them.
        global.push_back(g.add_node(lg.attributes[w]));
        nodes.push_back({});
        boxes.push_back({});
    }
    // This waits until every dummy vertex has its whole-graph number, because the edges of input
    // vertices may name them, and because adding vertices could move the lists that `out` and `in`
    // refer to. Afterwards `g` holds the layered edges, with chains in place of long edges.
    for (int x = 0; x < lg.vertex_count(); ++x) {
        const int v = global[x];
        std::vector<int>& out = g.out_edges[v];
        std::vector<int>& in = g.in_edges[v];
        out.clear();
        in.clear();
        for (int y : lg.out_edges[x])
            out.push_back(global[y]);
        for (int y : lg.in_edges[x])
            in.push_back(global[y]);
        nodes[v] = {v, placed[x].pos, placed[x].size};
        boxes[v] = shapes[x];
    }
    // Only the end vertices need translating: `origin` was already given to positioning, so the
    // points are in the coordinates of the whole drawing.
    for (path& p : drawn) {
        p.from = global[p.from];
        p.to = global[p.to];
        paths.push_back(std::move(p));
    }
    return extent;
}

} // namespace GraphLayout
