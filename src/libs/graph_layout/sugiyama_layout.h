// The layered drawing of a directed graph, computed once in the constructor: every vertex in a layer with its edges
// pointing down, few crossings, coordinates that keep boxes of any size apart, and every edge as a polyline. Weakly
// connected components are drawn side by side, node_dist apart, tops at y = 0. A graph whose vertices carry cluster
// numbers is drawn as a nested drawing per cluster inside a frame, the frames laid out as one outer drawing.
// The same graph always gives the same drawing. The stages hold references into the layout, so it is neither
// copied nor moved.
#pragma once

#include "libs/graph_layout/layout_stages.h"

#include <memory>
#include <unordered_map>

namespace GraphLayout {

namespace detail {

// The weakly connected components, found from the vertices in index order, each filled in depth-first preorder
// following successors and then predecessors.
std::vector<subgraph> split(graph& g);

} // namespace detail

class sugiyama_layout {
public:
    explicit sugiyama_layout(graph input);
    ~sugiyama_layout();
    sugiyama_layout(const sugiyama_layout&) = delete;
    sugiyama_layout& operator=(const sugiyama_layout&) = delete;

    // A frame or an extent; not valid while no point has been added.
    struct rect {
        float left = 0;
        float top = 0;
        float right = 0;
        float bottom = 0;
        bool valid = false;

        void add(vec2 point);
    };

    // The layout's own copy of the input graph, with the dummy vertices, turned edges and removed loops of the stages.
    graph g;
    unsigned input_vertex_count = 0;
    std::vector<detail::bounding_box> boxes;
    std::unordered_map<int, int> node_index;
    // One per input vertex, indexed by vertex.
    std::vector<node> nodes;
    std::vector<path> paths;
    vec2 size;
    detail::layout_settings attr;

private:
    vec2 process_subgraph(detail::subgraph& component, vec2 origin);
    void build_compound();

    std::unique_ptr<detail::cycle_removal> cycle;
    std::unique_ptr<detail::layering> layering;
    std::unique_ptr<detail::crossing_reduction> crossing;
    std::unique_ptr<detail::positioning> positioning;
    std::unique_ptr<detail::edge_router> router;
};

} // namespace GraphLayout
