/*
 * Searches for a good vertex order by repeated trial. run makes one down sweep, then each round
 * hands its starting order to reduce, which alternates sweeps and optional transpositions and
 * merges its result into best_pos and best_crossings; run finally rebuilds the layers from
 * best_pos. h.layers and h.pos hold the same order in two forms, and the weights, the swap test
 * and the crossing count all read pos, so code that moves a vertex must update pos before the next
 * read. Vertices change places within their layer but never change layer.
 */
#include "libs/graph_layout/crossing_reduction.h"

#include <algorithm>
#include <utility>

namespace GraphLayout::detail {

namespace {

void rewrite_pos(hierarchy& h, int layer) {
    const std::vector<int>& vertices = h.layers[layer];
    for (std::size_t i = 0; i < vertices.size(); ++i)
        h.pos[vertices[i]] = static_cast<int>(i);
}

void rewrite_all_pos(hierarchy& h) {
    for (std::size_t layer = 0; layer < h.layers.size(); ++layer)
        rewrite_pos(h, static_cast<int>(layer));
}

// Pairs (x of first, y of second) with pos[y] < pos[x], and with pos[x] < pos[y].
std::pair<int, int> order_pairs(const hierarchy& h, const std::vector<int>& first, const std::vector<int>& second) {
    int before = 0;
    int after = 0;
    for (int x : first) {
        for (int y : second) {
            // Equal positions count on neither side: two edges that meet in a shared neighbour do
            // not cross in either order.
            before += h.pos[y] < h.pos[x];
            after += h.pos[x] < h.pos[y];
        }
    }
    return {before, after};
}

} // namespace

// The pairs (a before b, successor x of a, successor y of b) with pos[y] < pos[x], counted as the inversions of the
// successors' positions when the edges are listed by source and then by target, with a Fenwick tree.
int count_crossings(const hierarchy& h) {
    const graph& g = h.g.g;
    int total = 0;
    std::vector<std::pair<int, int>> edges;
    std::vector<int> tree;
    for (std::size_t i = 0; i + 1 < h.layers.size(); ++i) {
        const std::vector<int>& layer = h.layers[i];
        if (layer.size() < 2)
            continue;
        edges.clear();
        int width = 0;
        for (int a : layer) {
            for (int x : g.out_edges[a]) {
                edges.emplace_back(h.pos[a], h.pos[x]);
                width = std::max(width, h.pos[x] + 1);
            }
        }
        std::sort(edges.begin(), edges.end());
        // Position p lives in slot p + 1, because slot 0 has no lowest set bit and the update loop
        // would never advance from it.
        tree.assign(static_cast<std::size_t>(width) + 1, 0);
        int inserted = 0;
        for (const auto& [source, target] : edges) {
            int not_above = 0;
            for (int k = target + 1; k > 0; k -= k & -k)
                not_above += tree[k];
            // Earlier edges with a strictly larger target cross this one; equal targets fall into
            // not_above and do not count. For the edges (0,1) and (1,0) the second finds inserted
            // 1 and not_above 0, which adds one crossing.
            total += inserted - not_above;
            for (int k = target + 1; k <= width; k += k & -k)
                ++tree[k];
            ++inserted;
        }
    }
    return total;
}

barycentric_heuristic::barycentric_heuristic(int rounds, int max_idle_sweeps, bool transpose, std::uint32_t seed)
    : rounds(rounds), max_idle_sweeps(max_idle_sweeps), transpose(transpose), engine(seed) {}

void barycentric_heuristic::reorder_layer(hierarchy& h, vertex_map<float>& weights, int layer,
                                          sweep_direction direction) {
    const graph& g = h.g.g;
    std::vector<int>& vertices = h.layers[layer];
    for (int u : vertices) {
        const std::vector<int>& neighbours = direction == sweep_direction::down ? g.in_edges[u] : g.out_edges[u];
        if (neighbours.empty()) {
            // With nothing to average, the vertex competes with its present position as its
            // weight.
            weights[u] = static_cast<float>(h.pos[u]);
            continue;
        }
        int sum = 0;
        for (int n : neighbours)
            sum += h.pos[n];
        // Neighbours at positions 0 and 3 give 1.5.
        weights[u] = static_cast<float>(sum) / static_cast<float>(neighbours.size());
    }
    std::stable_sort(vertices.begin(), vertices.end(), [&](int a, int b) { return weights[a] < weights[b]; });
    // The next layer of the sweep averages these positions, so they must be current before it is
    // handled.
    rewrite_pos(h, layer);
}

void barycentric_heuristic::sweep(hierarchy& h, sweep_direction direction) {
    vertex_map<float> weights;
    for (int v : h.g.vertices)
        weights[v] = 0;
    const int count = static_cast<int>(h.layers.size());
    if (direction == sweep_direction::down) {
        for (int layer = 1; layer < count; ++layer)
            reorder_layer(h, weights, layer, direction);
    } else {
        for (int layer = count - 2; layer >= 0; --layer)
            reorder_layer(h, weights, layer, direction);
    }
}

// A layer's swaps depend only on the order of that layer and of the two next to it, so a layer that swapped nothing
// when it was last gone through, and whose neighbourhood has not changed since, would swap nothing again: the passes
// skip it, which gives the same orderings as going through every layer every pass.
void barycentric_heuristic::transpose_pass(hierarchy& h) {
    const graph& g = h.g.g;
    const std::size_t count = h.layers.size();
    std::vector<char> settled(count, 0);
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (std::size_t i = 0; i < count; ++i) {
            std::vector<int>& layer = h.layers[i];
            if (layer.size() < 2 || settled[i])
                continue;
            bool changed = false;
            for (std::size_t k = 0; k + 1 < layer.size(); ++k) {
                const int a = layer[k];
                const int b = layer[k + 1];
                const auto [succ_before, succ_after] = order_pairs(h, g.out_edges[a], g.out_edges[b]);
                const auto [pred_before, pred_after] = order_pairs(h, g.in_edges[a], g.in_edges[b]);
                // The before counts are the crossings with a on the left, the after counts those
                // with b on the left. If a's only neighbour is at 2 and b's are at 0 and 1, that
                // is 2 against 0 and they swap. The strict test makes each swap lower the total,
                // so the passes end; swapping on ties could go on forever.
                if (succ_after + pred_after < succ_before + pred_before) {
                    std::swap(layer[k], layer[k + 1]);
                    std::swap(h.pos[a], h.pos[b]);
                    changed = true;
                }
            }
            settled[i] = !changed;
            if (changed) {
                swapped = true;
                // Layer i - 1 gets its turn in the next pass, which swapped guarantees; layer i +
                // 1 still comes up in this one.
                if (i > 0)
                    settled[i - 1] = 0;
                if (i + 1 < count)
                    settled[i + 1] = 0;
            }
        }
    }
}

void barycentric_heuristic::run(hierarchy& h) {
    sweep(h, sweep_direction::down);
    // Taking this as the first best means the result never has more crossings than the first down
    // sweep, even with rounds at 0.
    best_crossings = count_crossings(h);
    best_pos = h.pos;
    int crossings = best_crossings;
    for (int round = 0; round < rounds; ++round) {
        if (round > 0) {
            for (std::vector<int>& layer : h.layers) {
                // Fisher-Yates shuffle: slot i - 1 trades with one of the slots 0 to i - 1. The
                // engine is a member, so later rounds and later runs continue its sequence.
                for (std::size_t i = layer.size(); i > 1; --i)
                    std::swap(layer[i - 1], layer[engine() % i]);
            }
            rewrite_all_pos(h);
            sweep(h, sweep_direction::down);
            crossings = count_crossings(h);
        }
        reduce(h, crossings);
    }
    // best_pos is a permutation of each layer's slots, so every slot is overwritten exactly once.
    // h.pos still describes the last trial and is rewritten afterwards.
    for (int v : h.g.vertices)
        h.layers[h.ranking[v]][best_pos[v]] = v;
    rewrite_all_pos(h);
}

void barycentric_heuristic::reduce(hierarchy& h, int crossings) {
    int local_best = crossings;
    vertex_map<int> local_pos = h.pos;
    int idle = 0;
    for (int sweep_number = 0;; ++sweep_number) {
        sweep(h, sweep_number % 2 == 0 ? sweep_direction::down : sweep_direction::up);
        if (transpose)
            transpose_pass(h);
        const int c = count_crossings(h);
        if (c < local_best) {
            local_best = c;
            local_pos = h.pos;
            // An improvement restarts the idle count. The loop still ends, since the count of
            // crossings cannot fall below zero.
            idle = 0;
        } else if (++idle >= max_idle_sweeps) {
            break;
        }
    }
    // On a tie the ordering from the earlier round stays.
    if (local_best < best_crossings) {
        best_crossings = local_best;
        best_pos = std::move(local_pos);
    }
}

} // namespace GraphLayout::detail
