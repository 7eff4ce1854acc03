/*
 * Gives the vertices of one component their x and y, once their layers and the order within each
 * are settled. run makes four passes, one for each mix of vertical direction and packing side:
 * vertical_align links vertices to median neighbours in the adjacent layer as blocks, and
 * place_block packs those blocks side by side. Medians and marked conflicts are worked out first
 * and shared by the passes, while the other tables are kept per pass under index k. The passes are
 * then lined up with the narrowest, and the mean of the two middle values becomes the final x.
 */
#include "libs/graph_layout/coordinate_assignment.h"

#include <algorithm>
#include <limits>

namespace GraphLayout::detail {

namespace {

constexpr float kLargest = std::numeric_limits<float>::max();

// The left and right median of the neighbours by their position; both the same when their number is odd, both v
// when there is none. Positions in a layer are distinct, so the selection is the same whatever the input order.
std::pair<int, int> median(const hierarchy& h, std::vector<int> neighbours, int v) {
    if (neighbours.empty())
        return {v, v};
    const auto by_pos = [&](int a, int b) { return h.pos[a] < h.pos[b]; };
    // Neighbours at positions 4, 1, 7 and 2 have middle 2: the element selected there is the one
    // at position 4, and the greatest before it is at 2, so the result is that pair. A full sort
    // is not needed.
    const std::size_t middle = neighbours.size() / 2;
    std::nth_element(neighbours.begin(), neighbours.begin() + static_cast<std::ptrdiff_t>(middle), neighbours.end(),
                     by_pos);
    const int right = neighbours[middle];
    if (neighbours.size() % 2 == 1)
        return {right, right};
    const int left =
        *std::max_element(neighbours.begin(), neighbours.begin() + static_cast<std::ptrdiff_t>(middle), by_pos);
    return {left, right};
}

} // namespace

fast_and_simple_positioning::fast_and_simple_positioning(const layout_settings& attr, std::vector<node>& nodes,
                                                         std::vector<bounding_box>& boxes)
    : nodes(nodes), boxes(boxes), attr(attr) {}

float fast_and_simple_positioning::left_extent(int v) const {
    return boxes[v].center.x;
}

float fast_and_simple_positioning::right_extent(int v) const {
    return boxes[v].size.x - boxes[v].center.x;
}

bool fast_and_simple_positioning::is_marked(int upper, int lower) const {
    return holds(marked, upper, lower);
}

vec2 fast_and_simple_positioning::run(hierarchy& h, vec2 origin) {
    const subgraph& component = h.g;
    marked.clear();
    for (int k = 0; k < 4; ++k) {
        for (int v : component.vertices) {
            root[k][v] = v;
            align[k][v] = v;
            sink[k][v] = v;
            shift[k][v] = 0;
            x[k][v] = 0;
            placed[k][v] = 0;
        }
        max_x[k] = -kLargest;
        min_x[k] = kLargest;
    }
    init_medians(h);
    if (h.layers.size() >= 4)
        mark_conflicts(h);

    for (int k = 0; k < 4; ++k) {
        const orient o = static_cast<orient>(k);
        vertical_align(h, o);
        for (int v : component.vertices)
            if (root[k][v] == v)
                place_block(h, v, o);
        // Every block's root comes after the rest of its block, whose coordinates are read from it.
        const bool bottom_up = (k & 1) == 0;
        const int count = static_cast<int>(h.layers.size());
        for (int i = 0; i < count; ++i) {
            const std::vector<int>& layer = h.layers[bottom_up ? count - 1 - i : i];
            for (int v : layer) {
                const int r = root[k][v];
                x[k][v] = x[k][r] + shift[k][sink[k][r]];
                max_x[k] = std::max(max_x[k], x[k][v]);
                min_x[k] = std::min(min_x[k], x[k][v]);
            }
        }
    }

    int best = 0;
    for (int k = 1; k < 4; ++k)
        if (max_x[k] - min_x[k] < max_x[best] - min_x[best])
            best = k;
    std::array<float, 4> offset{};
    // Passes packed to the left match their smallest x to that of the narrowest pass, the others
    // their largest. If the narrowest spans 0 to 100, a left pass spanning 20 to 150 moves by -20,
    // and a right one spanning -160 to -10 moves by 110.
    for (int k = 0; k < 4; ++k)
        offset[k] = k < 2 ? min_x[best] - min_x[k] : max_x[best] - max_x[k];

    float y = origin.y;
    for (const std::vector<int>& layer : h.layers) {
        float above = 0;
        float below = 0;
        for (int v : layer) {
            // A layer shares one y, so it needs the largest reach above and below that line, which
            // may come from different vertices.
            above = std::max(above, boxes[v].center.y);
            below = std::max(below, boxes[v].size.y - boxes[v].center.y);
        }
        y += above;
        for (int v : layer) {
            std::array<float, 4> candidates{};
            for (int k = 0; k < 4; ++k)
                candidates[k] = x[k][v] + offset[k];
            // Taking the middle two leaves out the extreme passes: 10, 40, 50 and 90 give 45.
            std::sort(candidates.begin(), candidates.end());
            nodes[v].pos = {(candidates[1] + candidates[2]) * 0.5f, y};
        }
        y += below + attr.layer_dist;
    }

    float left = kLargest;
    float right = -kLargest;
    for (int v : component.vertices) {
        left = std::min(left, nodes[v].pos.x - boxes[v].center.x);
        right = std::max(right, nodes[v].pos.x - boxes[v].center.x + boxes[v].size.x);
    }
    // Puts the leftmost box edge, rather than the leftmost vertex position, on origin.x.
    for (int v : component.vertices)
        nodes[v].pos.x += origin.x - left;
    return {right - left, y - attr.layer_dist};
}

void fast_and_simple_positioning::init_medians(const hierarchy& h) {
    const graph& g = h.g.g;
    for (int v : h.g.vertices) {
        // Even entries hold medians over incoming edges and odd ones over outgoing edges, the
        // indexing that the pairs in vertical_align rely on. Positions in h must be final by now.
        const auto [left_pred, right_pred] = median(h, g.in_edges[v], v);
        const auto [left_succ, right_succ] = median(h, g.out_edges[v], v);
        medians[0][v] = left_pred;
        medians[1][v] = left_succ;
        medians[2][v] = right_pred;
        medians[3][v] = right_succ;
    }
}

// An edge that crosses an edge between two dummies (an inner segment of a long edge) may not be used for
// alignment, so that long edges stay straight.
void fast_and_simple_positioning::mark_conflicts(const hierarchy& h) {
    const subgraph& component = h.g;
    const graph& g = component.g;
    const std::size_t count = h.layers.size();
    // Dummies lie strictly between the ends of a long edge, so the first and last layers have
    // none; with four layers only the pair 1 and 2 is searched.
    for (std::size_t i = 1; i + 3 <= count; ++i) {
        const std::vector<int>& upper = h.layers[i];
        const std::vector<int>& lower = h.layers[i + 1];
        int k0 = 0;
        std::size_t l = 0;
        for (std::size_t l1 = 0; l1 < upper.size(); ++l1) {
            const int u = upper[l1];
            const bool inner = g.out_edges[u].size() == 1 && u >= component.size && g.out_edges[u][0] >= component.size;
            if (l1 + 1 != upper.size() && !inner)
                continue;
            // k0 and k1 are the lower positions of the inner segments on either side of the upper
            // vertices being checked, and an edge ending outside them crosses one. With a segment
            // from upper 2 to lower 3, an edge from upper 0 to lower 5 is marked, and so is one
            // from upper 3 to lower 1. Past the last segment the right bound is open.
            const int k1 = inner ? h.pos[g.out_edges[u][0]] : static_cast<int>(lower.size());
            for (; l <= l1; ++l) {
                for (int w : g.out_edges[upper[l]])
                    if (h.pos[w] < k0 || h.pos[w] > k1)
                        entry(marked, upper[l]).push_back(w);
            }
            l = l1 + 1;
            k0 = k1;
        }
    }
}

void fast_and_simple_positioning::vertical_align(const hierarchy& h, orient k) {
    const int count = static_cast<int>(h.layers.size());
    const bool upward = (k & 1) != 0;
    const bool from_left = k < 2;
    // Each pass tries the median on its packing side first: pass 0 takes the left then the right
    // predecessor, pass 3 the right then the left successor.
    const std::array<std::pair<int, int>, 4> pairs{{{0, 2}, {1, 3}, {2, 0}, {3, 1}}};
    for (int i = 0; i < count; ++i) {
        const std::vector<int>& layer = h.layers[upward ? count - 1 - i : i];
        int r = from_left ? 0 : static_cast<int>(h.g.vertices.size());
        const int width = static_cast<int>(layer.size());
        for (int j = 0; j < width; ++j) {
            const int v = layer[from_left ? j : width - 1 - j];
            for (int which : {pairs[k].first, pairs[k].second}) {
                const int m = medians[which][v];
                if (m == v || align[k][v] != v)
                    continue;
                if (upward ? is_marked(v, m) : is_marked(m, v))
                    continue;
                // r moves past each neighbour taken, so links never cross and no neighbour is
                // taken twice: after position 4 from the left, only 5 and up remain.
                if (from_left ? h.pos[m] < r : h.pos[m] > r)
                    continue;
                // A block is a ring through align that closes at its root: with a, b and c linked
                // in turn, align leads from a to b, b to c and c to a, and the root of all three
                // is a.
                align[k][m] = v;
                root[k][v] = root[k][m];
                align[k][v] = root[k][v];
                r = from_left ? h.pos[m] + 1 : h.pos[m] - 1;
            }
        }
    }
}

// Each block is placed after the blocks beside it on the packing side. The blocks waiting for a neighbour to be
// placed are kept on a stack of their own, so that wide layers do not exhaust the call stack; the order is that of
// placing each neighbour's block by a recursive call.
void fast_and_simple_positioning::place_block(const hierarchy& h, int v, orient k) {
    struct frame {
        int v;
        int w;
        bool waiting;
    };
    const bool to_left = k < 2;
    const auto neighbour = [&](int w) -> int {
        const std::vector<int>& layer = h.layers[h.ranking[w]];
        const int p = h.pos[w] + (to_left ? -1 : 1);
        return p >= 0 && p < static_cast<int>(layer.size()) ? layer[p] : -1;
    };
    std::vector<frame> stack;
    const auto start = [&](int block) {
        if (placed[k][block])
            return;
        // Set when the block is pushed, not when it is finished, so no block is pushed twice and
        // run may ask for roots that are already placed.
        placed[k][block] = 1;
        x[k][block] = 0;
        stack.push_back({block, block, false});
    };
    start(v);
    while (!stack.empty()) {
        // Frames are reached by index because start may make the vector reallocate.
        const std::size_t top = stack.size() - 1;
        const int block = stack[top].v;
        const int w = stack[top].w;
        const int n = neighbour(w);
        if (n >= 0) {
            const int u = root[k][n];
            if (!stack[top].waiting) {
                // Lets the block resume at the same w once the neighbour's block is done.
                stack[top].waiting = true;
                if (!placed[k][u]) {
                    start(u);
                    continue;
                }
            }
            // A block takes the sink of the first neighbour it meets; with none on that side it
            // stays its own sink.
            if (sink[k][block] == block)
                sink[k][block] = sink[k][u];
            const float separation = to_left ? right_extent(n) + left_extent(w) + attr.node_dist
                                             : right_extent(w) + left_extent(n) + attr.node_dist;
            // Between blocks with different sinks the spacing goes into the shift of the whole
            // class, which run adds afterwards; with the same sink the block itself moves. For
            // x[u] = 30 and a separation of 45, a block packed to the left then goes to at least
            // 75.
            if (sink[k][block] != sink[k][u]) {
                float& s = shift[k][sink[k][block]];
                const float needed = x[k][u] + shift[k][sink[k][u]] - x[k][block];
                s = to_left ? std::max(s, needed + separation) : std::min(s, needed - separation);
            } else {
                x[k][block] =
                    to_left ? std::max(x[k][block], x[k][u] + separation) : std::min(x[k][block], x[k][u] - separation);
            }
        }
        stack[top].waiting = false;
        // Steps to the next member of the ring; arriving back at the root means the block has been
        // checked in each of its layers.
        stack[top].w = align[k][w];
        if (stack[top].w == block)
            stack.pop_back();
    }
}

} // namespace GraphLayout::detail
