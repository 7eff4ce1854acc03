#include "libs/graph_layout/sugiyama_layout.h"

#include "libs/graph_layout/coordinate_assignment.h"
#include "libs/graph_layout/crossing_reduction.h"
#include "libs/graph_layout/cycle_removal.h"
#include "libs/graph_layout/dummy_vertices.h"
#include "libs/graph_layout/edge_router.h"
#include "libs/graph_layout/network_simplex_layering.h"

#include <algorithm>
#include <utility>

namespace GraphLayout {

namespace detail {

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
            ++next;
            if (visited[v])
                continue;
            visited[v] = 1;
            component.vertices.push_back(v);
            stack.emplace_back(v, 0);
        }
        component.size = *std::max_element(component.vertices.begin(), component.vertices.end()) + 1;
        components.push_back(std::move(component));
    }
    return components;
}

} // namespace detail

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
    input_vertex_count = static_cast<unsigned>(g.vertex_count());
    size = {0, 0};
    attr = {g.node_size, g.node_dist, g.layer_dist, g.loop_angle, g.loop_size};

    cycle = std::make_unique<detail::dfs_removal>();
    layering = std::make_unique<detail::network_simplex_layering>();
    crossing = std::make_unique<detail::barycentric_heuristic>(1, 7, true, 5489u);
    positioning = std::make_unique<detail::fast_and_simple_positioning>(attr, nodes, boxes);
    router = std::make_unique<detail::router>(attr, nodes, paths);

    if (std::any_of(g.attributes.begin(), g.attributes.end(),
                    [](const node_attributes& a) { return a.cluster >= 0; })) {
        build_compound();
        return;
    }

    std::vector<detail::subgraph> components = detail::split(g);
    for (int i = 0; i < g.vertex_count(); ++i) {
        nodes.push_back({i, {0, 0}, g.attributes[i].size});
        boxes.push_back(g.attributes[i].box);
        node_index[i] = i;
    }
    float x = 0;
    for (detail::subgraph& component : components) {
        const vec2 extent = process_subgraph(component, {x, 0});
        x += extent.x + attr.node_dist;
        size.x += extent.x + attr.node_dist;
        size.y = std::max(size.y, extent.y);
    }
    if (!components.empty())
        size.x -= attr.node_dist;
    nodes.resize(input_vertex_count);
}

sugiyama_layout::~sugiyama_layout() {
    router.reset();
    positioning.reset();
    crossing.reset();
    layering.reset();
    cycle.reset();
}

vec2 sugiyama_layout::process_subgraph(detail::subgraph& component, vec2 origin) {
    detail::rev_edges rev = cycle->run(component);
    detail::hierarchy h = layering->run(component);

    // Minimum layers: a vertex moves down to its minimum, pushing its successors below it.
    bool changed = false;
    for (std::size_t layer = 0; layer < h.layers.size(); ++layer) {
        for (int u : h.layers[layer]) {
            const int min_rank = g.attributes[u].min_rank;
            if (min_rank >= 0 && h.ranking[u] < min_rank) {
                h.ranking[u] = min_rank;
                changed = true;
            }
            for (int v : g.out_edges[u]) {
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
        std::vector<std::vector<int>> layers(static_cast<std::size_t>(deepest) + 1);
        for (const std::vector<int>& old : h.layers)
            for (int v : old)
                layers[h.ranking[v]].push_back(v);
        h.layers = std::move(layers);
        for (const std::vector<int>& layer : h.layers)
            for (std::size_t i = 0; i < layer.size(); ++i)
                h.pos[layer[i]] = static_cast<int>(i);
    }

    const std::vector<detail::long_edge> long_edges = detail::add_dummy_nodes(h);
    for (const detail::long_edge& chain : long_edges) {
        const int u = chain.orig.from;
        const int v = chain.orig.to;
        const int first = chain.path[1];
        if (detail::holds(rev.reversed, u, v)) {
            detail::remove_one(rev.reversed[u], v);
            rev.reversed[u].push_back(first);
        } else if (detail::holds(rev.collapsed, u, v)) {
            detail::remove_one(rev.collapsed[u], v);
            rev.collapsed[u].push_back(first);
        }
    }

    boxes.resize(static_cast<std::size_t>(g.vertex_count()), detail::bounding_box{{0, 0}, {0, 0}});
    for (int v = static_cast<int>(nodes.size()); v < g.vertex_count(); ++v)
        nodes.push_back({v, {0, 0}, 0});

    crossing->run(h);
    for (int v : rev.loops)
        boxes[v].size.x += attr.loop_size;
    const vec2 extent = positioning->run(h, origin);
    router->run(h, rev);
    return extent;
}

} // namespace GraphLayout
