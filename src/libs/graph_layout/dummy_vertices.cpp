/*
 * Replaces long edges by chains in two steps: it first lists them, then adds the dummies and links
 * while keeping ranking, layers, pos and both adjacency lists in agreement.
 */
#include "libs/graph_layout/dummy_vertices.h"

namespace GraphLayout::detail {

namespace {

void connect(graph& g, int u, int v) {
    g.out_edges[u].push_back(v);
    g.in_edges[v].push_back(u);
}

} // namespace

std::vector<long_edge> add_dummy_nodes(hierarchy& h) {
    subgraph& component = h.g;
    graph& g = component.g;
    std::vector<long_edge> long_edges;
    // Collected beforehand, because the second loop grows the vertex list and the edge lists that
    // are walked here.
    for (int u : component.vertices)
        for (int v : g.out_edges[u])
            if (h.ranking[v] - h.ranking[u] > 1)
                long_edges.push_back({{u, v}, {}});

    node_attributes dummy;
    dummy.size = g.node_size;
    dummy.box = {{2 * g.node_size, 2 * g.node_size}, {g.node_size, g.node_size}};
    for (long_edge& chain : long_edges) {
        const int u = chain.orig.from;
        const int v = chain.orig.to;
        chain.path.push_back(u);
        int prev = u;
        // An edge from rank 1 to rank 4 gets 2 dummies, in layers 2 and 3.
        const int count = h.ranking[v] - h.ranking[u] - 1;
        for (int i = 0; i < count; ++i) {
            const int w = g.add_node(dummy);
            component.vertices.push_back(w);
            h.ranking[w] = h.ranking[prev] + 1;
            std::vector<int>& layer = h.layers[h.ranking[w]];
            layer.push_back(w);
            h.pos[w] = static_cast<int>(layer.size()) - 1;
            connect(g, prev, w);
            chain.path.push_back(w);
            prev = w;
        }
        chain.path.push_back(v);
        connect(g, prev, v);
        remove_one(g.out_edges[u], v);
        remove_one(g.in_edges[v], u);
    }
    return long_edges;
}

} // namespace GraphLayout::detail
