// Routes every edge of a positioned component as a polyline from its source's circle through the dummy vertices of
// its chain to its target's circle, turned back into the input direction where cycle removal turned it round.
// Self-loops become four-point loops on the right of their vertex. Where an edge would pass too close to a
// neighbour, or leave through a vertex's self-loop, the point where it meets a vertex moves up or down by that
// vertex's shift for the edge's direction; a dummy with a shift becomes a short vertical segment.
#pragma once

#include "libs/graph_layout/layout_stages.h"

#include <array>
#include <optional>

namespace GraphLayout::detail {

class router : public edge_router {
public:
    router(const layout_settings& attr, std::vector<node>& nodes, std::vector<path>& paths);

    void run(hierarchy& h, const rev_edges& rev) override;

    // The minimum free distance between an edge and a neighbouring circle (or a neighbouring dummy's shift).
    float clearance = 5;
    // Degrees: edges leaving a vertex with a self-loop to the right stay this far inside loop_angle.
    float loop_margin = 5;

private:
    void check_loop(edge e);
    void set_shift2(const hierarchy& h, edge e, std::optional<int> p, std::optional<int> q, vec2 direction);
    void set_reg_shift2(const hierarchy& h, edge e, vec2 direction);
    void calculate_block_shifts(const hierarchy& h, int layer, int first, int last);
    float& shift_of(int v, int sx, int sy);
    vec2 end_point(int v, int other, int sx, int sy) const;
    vec2 pos(int v) const { return nodes[v].pos; }

    const layout_settings& attr;
    std::vector<node>& nodes;
    std::vector<path>& paths;
    std::vector<std::array<float, 4>> shifts;
    std::vector<char> has_loop;
    int input_size = 0;
};

} // namespace GraphLayout::detail
