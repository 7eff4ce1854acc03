// The layered drawing of a directed graph, computed once in the constructor: every vertex in a layer with its edges
// pointing down, few crossings, coordinates that keep boxes of any size apart, and every edge as a polyline. Weakly
// connected components are drawn side by side, node_dist apart, tops at y = 0. A graph whose vertices carry cluster
// numbers is drawn as a nested drawing per cluster inside a frame, the frames laid out as one outer drawing.
// The same graph always gives the same drawing. The stages hold references into the layout, so it is neither
// copied nor moved.
//
// A graph the layout cannot draw is refused by the constructor, which then throws: std::invalid_argument for a
// setting, size or box that is not a finite number, a min_rank above kMaxMinRank, or edge lists that name no vertex
// or do not mirror each other; std::length_error for more than kMaxVertices vertices or kMaxEdges edges, or a
// drawing that would hold more than kMaxVertices vertices once every layer a long edge crosses has its vertex (a
// complete graph of about 110 vertices already would). The graph passed in is a copy, so nothing of the caller's
// changes.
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
    static constexpr int kMaxVertices = 200000;
    static constexpr std::size_t kMaxEdges = 1000000;
    static constexpr int kMaxMinRank = 65535;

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
    // `local` has room for a number per vertex of the input graph.
    vec2 process_subgraph(detail::subgraph& component, vec2 origin, std::vector<int>& local);
    void build_compound();

    std::unique_ptr<detail::cycle_removal> cycle;
    std::unique_ptr<detail::layering> layering;
    std::unique_ptr<detail::crossing_reduction> crossing;
};

} // namespace GraphLayout
