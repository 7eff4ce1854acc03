// Gives every vertex of a layered component its coordinates. x: four vertical alignments into blocks (top-down and
// bottom-up, each packed to the left and to the right), aligned to the narrowest and combined per vertex as the
// mean of the two middle values, which keeps every two neighbours of a layer at least their boxes plus node_dist
// apart. y: the layers stacked with layer_dist between their boxes, reference points of a layer on one line.
#pragma once

#include "libs/graph_layout/layout_stages.h"

#include <array>

namespace GraphLayout::detail {

class fast_and_simple_positioning : public positioning {
public:
    // Bit 0: 0 aligns with predecessors walking down, 1 with successors walking up. Bit 1: 0 walks each layer from
    // the left and packs to the left, 1 from the right and packs to the right.
    enum orient { left_down = 0, left_up = 1, right_down = 2, right_up = 3 };

    fast_and_simple_positioning(const layout_settings& attr, std::vector<node>& nodes,
                                std::vector<bounding_box>& boxes);

    vec2 run(hierarchy& h, vec2 origin) override;

private:
    void init_medians(const hierarchy& h);
    void mark_conflicts(const hierarchy& h);
    void vertical_align(const hierarchy& h, orient k);
    void place_block(const hierarchy& h, int v, orient k);
    float left_extent(int v) const;
    float right_extent(int v) const;
    bool is_marked(int upper, int lower) const;

    std::vector<node>& nodes;
    std::vector<bounding_box>& boxes;
    layout_settings attr;

    std::array<vertex_map<int>, 4> medians;
    std::array<vertex_map<int>, 4> root;
    std::array<vertex_map<int>, 4> align;
    std::array<vertex_map<int>, 4> sink;
    std::array<vertex_map<float>, 4> shift;
    std::array<vertex_map<float>, 4> x;
    std::array<vertex_map<char>, 4> placed;
    std::array<float, 4> max_x{};
    std::array<float, 4> min_x{};
    std::vector<std::vector<int>> marked;
};

} // namespace GraphLayout::detail
