/*
 * Fills in derived vertex attributes and grows the graph, keeping the per-vertex vectors equal in
 * length and both edge lists in step.
 */
#include "libs/graph_layout/layout_graph.h"

namespace GraphLayout {

node_attributes resolved(node_attributes attributes, float node_size) {
    // The order matters, since each step reads the one before: node_size 25 with everything
    // negative gives size 25, a 50 by 50 box and centre (25, 25).
    if (attributes.size < 0)
        attributes.size = node_size;
    if (attributes.box.size.x < 0)
        attributes.box.size.x = 2 * attributes.size;
    if (attributes.box.size.y < 0)
        attributes.box.size.y = 2 * attributes.size;
    if (attributes.box.center.x < 0)
        attributes.box.center.x = attributes.box.size.x / 2;
    if (attributes.box.center.y < 0)
        attributes.box.center.y = attributes.box.size.y / 2;
    return attributes;
}

int graph::add_node(const node_attributes& node) {
    out_edges.emplace_back();
    in_edges.emplace_back();
    attributes.push_back(node);
    return vertex_count() - 1;
}

bool graph::add_edge(int u, int v) {
    if (u < 0 || v < 0 || u >= vertex_count() || v >= vertex_count())
        return false;
    out_edges[u].push_back(v);
    in_edges[v].push_back(u);
    return true;
}

} // namespace GraphLayout
