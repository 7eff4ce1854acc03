// The state the stages of the layered layout share, and the five stage interfaces. The layout runs the stages once
// per weakly connected component, in the order cycle removal, layering, crossing reduction, positioning, routing;
// each works on the component's subgraph or hierarchy in place.
#pragma once

#include "libs/graph_layout/layout_graph.h"

#include <algorithm>
#include <vector>

namespace GraphLayout::detail {

// Per-vertex values indexed by vertex; writing past the end grows the map with default values, reading past the
// end gives the default value.
template <typename T> struct vertex_map {
    std::vector<T> data;

    vertex_map() = default;
    vertex_map(int count, T value) : data(static_cast<std::size_t>(std::max(count, 0)), value) {}

    T& operator[](int v) {
        if (static_cast<std::size_t>(v) >= data.size())
            data.resize(static_cast<std::size_t>(v) + 1, T{});
        return data[static_cast<std::size_t>(v)];
    }
    T operator[](int v) const { return static_cast<std::size_t>(v) < data.size() ? data[v] : T{}; }
};

// One weakly connected component of `g`. Dummy vertices made for it are appended to `vertices` and get indices at
// or above `size`, so a vertex below `size` is an input vertex.
struct subgraph {
    graph& g;
    std::vector<int> vertices;
    int size = 0;
};

// layers[ranking[v]][pos[v]] is v for every vertex of the subgraph.
struct hierarchy {
    vertex_map<int> ranking;
    vertex_map<int> pos;
    std::vector<std::vector<int>> layers;
    subgraph& g;

    explicit hierarchy(subgraph& component) : g(component) {}
};

// What cycle removal changed. reversed[u] holds v when the edge u->v stands for the input edge v->u; collapsed[u]
// holds v when the input edge v->u was dropped because u->v exists; loops names the vertex of every self-loop.
struct rev_edges {
    std::vector<std::vector<int>> reversed;
    std::vector<std::vector<int>> collapsed;
    std::vector<int> loops;
};

// Whether lists[u] holds v; lists grow on demand, so a missing entry holds nothing.
inline bool holds(const std::vector<std::vector<int>>& lists, int u, int v) {
    if (u < 0 || static_cast<std::size_t>(u) >= lists.size())
        return false;
    return std::find(lists[u].begin(), lists[u].end(), v) != lists[u].end();
}

inline std::vector<int>& entry(std::vector<std::vector<int>>& lists, int u) {
    if (static_cast<std::size_t>(u) >= lists.size())
        lists.resize(static_cast<std::size_t>(u) + 1);
    return lists[u];
}

// Removes the first occurrence of v; false when there is none.
inline bool remove_one(std::vector<int>& list, int v) {
    const auto found = std::find(list.begin(), list.end(), v);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

struct edge {
    int from = 0;
    int to = 0;
};

// An edge u->v spanning several layers and its chain: u, the dummy vertices from top to bottom, v.
struct long_edge {
    edge orig;
    std::vector<int> path;
};

// The settings the stages use, copied from the graph.
struct layout_settings {
    float node_size = 25;
    float node_dist = 20;
    float layer_dist = 40;
    float loop_angle = 55;
    float loop_size = 25;
};

inline int sign(float value) {
    return (value > 0) - (value < 0);
}
inline int sign(int value) {
    return (value > 0) - (value < 0);
}

class cycle_removal {
public:
    virtual rev_edges run(subgraph& component) = 0;
    virtual ~cycle_removal() = default;
};

class layering {
public:
    virtual hierarchy run(subgraph& component) = 0;
    virtual ~layering() = default;
};

class crossing_reduction {
public:
    virtual void run(hierarchy& h) = 0;
    virtual ~crossing_reduction() = default;
};

// Writes the position of every vertex of the component and returns the component's width and height.
class positioning {
public:
    virtual vec2 run(hierarchy& h, vec2 origin) = 0;
    virtual ~positioning() = default;
};

// Appends one path per edge of the component.
class edge_router {
public:
    virtual void run(hierarchy& h, const rev_edges& rev) = 0;
    virtual ~edge_router() = default;
};

} // namespace GraphLayout::detail
