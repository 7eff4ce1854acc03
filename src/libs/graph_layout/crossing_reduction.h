// Orders the vertices of each layer to reduce crossings: barycentre sweeps alternating down and up, each followed
// by transpositions of neighbours, stopping after a fixed number of sweeps without a strict improvement; the best
// ordering seen is kept. Equal weights keep their current order, so one graph always gives one ordering.
#pragma once

#include "libs/graph_layout/layout_stages.h"

#include <random>

namespace GraphLayout::detail {

enum class sweep_direction { down, up };

// The number of pairs of edges between adjacent layers that cross. Empty and single-vertex layers add nothing.
int count_crossings(const hierarchy& h);

class barycentric_heuristic : public crossing_reduction {
public:
    barycentric_heuristic(int rounds, int max_idle_sweeps, bool transpose, std::uint32_t seed);

    void run(hierarchy& h) override;

private:
    void reduce(hierarchy& h, int crossings);
    void reorder_layer(hierarchy& h, vertex_map<float>& weights, int layer, sweep_direction direction);
    void sweep(hierarchy& h, sweep_direction direction);
    void transpose_pass(hierarchy& h);

    int rounds;
    int max_idle_sweeps;
    bool transpose;
    std::mt19937 engine;
    vertex_map<int> best_pos;
    int best_crossings = 0;
};

} // namespace GraphLayout::detail
