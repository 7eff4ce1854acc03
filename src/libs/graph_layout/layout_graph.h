// The input and output of the layered graph layout: a directed graph of vertices with circles and boxes, and the
// nodes and polylines a layout gives back. Coordinates are floats in the caller's units, x to the right, y down.
// A vertex is an index 0..n-1 into the graph's per-vertex vectors; out_edges and in_edges always mirror each other.
#pragma once

#include <vector>

namespace GraphLayout {

struct vec2 {
    float x = 0;
    float y = 0;
};

namespace detail {

// `center` is where the vertex's reference point lies, measured from the box's top-left corner.
struct bounding_box {
    vec2 size;
    vec2 center;
};

} // namespace detail

// A negative size, box extent or centre coordinate is derived (see resolved()); only the compound layout derives
// them itself, the plain layout takes them as given.
struct node_attributes {
    float size = -1;
    detail::bounding_box box{{-1, -1}, {-1, -1}};
    int min_rank = -1;
    int cluster = -1;
};

// The attributes with every negative value derived: the size from node_size, width and height as twice the size,
// each centre coordinate as half the box's extent.
node_attributes resolved(node_attributes attributes, float node_size);

struct graph {
    float node_size = 25;
    float node_dist = 20;
    float layer_dist = 40;
    float cluster_node_dist = -1;
    float cluster_layer_dist = -1;
    float loop_angle = 55;
    float loop_size = 25;
    std::vector<std::vector<int>> out_edges;
    std::vector<std::vector<int>> in_edges;
    std::vector<node_attributes> attributes;

    // The new vertex's index.
    int add_node(const node_attributes& attributes);
    // Adds u->v; duplicates and self-loops are kept. An index that names no vertex is refused: false, nothing stored.
    bool add_edge(int u, int v);
    int vertex_count() const { return static_cast<int>(attributes.size()); }
};

// One per input vertex: `pos` is its reference point, `size` its circle's radius.
struct node {
    int u = 0;
    vec2 pos;
    float size = 0;
};

// One per drawn edge, from the `from` end to the `to` end in the input edge's direction; `bidirectional` when the
// path stands for both u->v and v->u.
struct path {
    int from = 0;
    int to = 0;
    std::vector<vec2> points;
    bool bidirectional = false;
};

} // namespace GraphLayout
