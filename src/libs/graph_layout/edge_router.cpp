/*
 * Turns vertex positions into drawn polylines, using one shift per vertex and diagonal direction
 * as shared state. run resets the shifts, emits the self-loops, raises shifts where edges come too
 * close to neighbours, levels them across runs of dummies, and only then draws, because the end
 * points and dummy bends read the final values. Indices from input_size up are treated as dummies.
 */
#include "libs/graph_layout/edge_router.h"

#include <algorithm>
#include <cmath>

namespace GraphLayout::detail {

namespace {

constexpr float kDegrees = 3.14159265358979323846f / 180.0f;

// Slots: 0 right and down, 1 right and up, 2 left and up, 3 left and down. Any value other than 1
// selects left or up, so a zero still yields a valid slot.
int direction_index(int sx, int sy) {
    if (sx == 1)
        return sy == 1 ? 0 : 1;
    return sy == 1 ? 3 : 2;
}

float length(vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The parameters t in [0, 1] where origin + t * d meets the circle, the smaller first; none when it does not.
std::optional<float> first_crossing(vec2 origin, vec2 d, vec2 centre, float radius) {
    const float a = d.x * d.x + d.y * d.y;
    // A zero-length direction has no crossing, and a would be a zero divisor below.
    if (a <= 0)
        return std::nullopt;
    const vec2 o{origin.x - centre.x, origin.y - centre.y};
    const float b = 2 * (o.x * d.x + o.y * d.y);
    const float c = o.x * o.x + o.y * o.y - radius * radius;
    const float discriminant = b * b - 4 * a * c;
    if (discriminant < 0)
        return std::nullopt;
    const float root = std::sqrt(discriminant);
    const float smaller = (-b - root) / (2 * a);
    const float larger = (-b + root) / (2 * a);
    if (smaller >= 0 && smaller <= 1)
        return smaller;
    // Reached when the origin lies inside the circle, where the smaller root is negative. From the
    // centre with d = (100, 0) and radius 25 the roots are -0.25 and 0.25, so the result is 0.25.
    if (larger >= 0 && larger <= 1)
        return larger;
    return std::nullopt;
}

// Measures to the infinite line through a and b, not to the segment; when a and b coincide it is
// the distance to that point.
float distance_to_line(vec2 p, vec2 a, vec2 b) {
    const vec2 d{b.x - a.x, b.y - a.y};
    const float l = length(d);
    if (l <= 0)
        return length({p.x - a.x, p.y - a.y});
    return std::abs(d.x * (p.y - a.y) - d.y * (p.x - a.x)) / l;
}

} // namespace

router::router(const layout_settings& attr, std::vector<node>& nodes, std::vector<path>& paths)
    : attr(attr), nodes(nodes), paths(paths) {}

float& router::shift_of(int v, int sx, int sy) {
    return shifts[static_cast<std::size_t>(v)][direction_index(sx, sy)];
}

// Where the edge from v towards `other` meets v's circle, starting from v's origin moved by its shift. When the
// other end lies inside the circle the segment never leaves it, and the vertex's position stands for the end.
vec2 router::end_point(int v, int other, int sx, int sy) const {
    const vec2 c = pos(v);
    const float r = nodes[v].size;
    const float s = shifts[static_cast<std::size_t>(v)][direction_index(sx, sy)];
    const vec2 origin{c.x, c.y + static_cast<float>(sy) * s};
    // A shift equal to the radius already puts the origin on the circle's top or bottom. The exact
    // comparison works because set_shift2 stores the cap itself once it is reached.
    if (s == r)
        return origin;
    // The direction stays centre to centre, so a shifted start moves parallel to the unshifted
    // line.
    const vec2 d{pos(other).x - c.x, pos(other).y - c.y};
    const std::optional<float> t = first_crossing(origin, d, c, r);
    if (!t)
        return c;
    return {origin.x + *t * d.x, origin.y + *t * d.y};
}

void router::run(hierarchy& h, const rev_edges& rev) {
    const subgraph& component = h.g;
    const graph& g = component.g;
    input_size = component.size;
    // Sized for the dummies too, and cleared so that nothing carries over from an earlier run.
    shifts.assign(static_cast<std::size_t>(g.vertex_count()), {0, 0, 0, 0});
    has_loop.assign(static_cast<std::size_t>(g.vertex_count()), 0);

    // The angle is measured from the vertical. With radius 25, loop_angle 55 and loop_size 25 the
    // loop touches the circle about 20.5 right of the centre and 14.3 above and below it, and
    // reaches 37.5 to the right.
    const float theta = attr.loop_angle * kDegrees;
    for (int v : rev.loops) {
        has_loop[v] = 1;
        const float r = nodes[v].size;
        const vec2 c = pos(v);
        const float far = c.x + r + attr.loop_size / 2;
        const float top = c.y - r * std::cos(theta);
        const float bottom = c.y + r * std::cos(theta);
        const float near = c.x + r * std::sin(theta);
        paths.push_back({v, v, {{near, top}, {far, top}, {far, bottom}, {near, bottom}}, false});
    }

    for (const std::vector<int>& layer : h.layers) {
        // Tests read the shifts of neighbouring dummies, so the second pass lets early edges react
        // to shifts that later ones raised.
        for (int twice = 0; twice < 2; ++twice) {
            for (int a : layer) {
                for (int b : g.out_edges[a]) {
                    // Vertical segments and those joining two dummies are not tested here.
                    if ((a < input_size || b < input_size) && pos(b).x != pos(a).x)
                        set_reg_shift2(h, {a, b},
                                       {static_cast<float>(sign(pos(b).x - pos(a).x)),
                                        static_cast<float>(sign(pos(b).y - pos(a).y))});
                }
            }
        }
    }

    for (std::size_t i = 0; i < h.layers.size(); ++i) {
        const std::vector<int>& layer = h.layers[i];
        const int width = static_cast<int>(layer.size());
        for (int first = 0; first < width;) {
            if (layer[first] < input_size) {
                ++first;
                continue;
            }
            // Extends to the longest run of adjacent dummies, so the vertices on either side of a
            // block are input vertices.
            int last = first;
            while (last + 1 < width && layer[last + 1] >= input_size)
                ++last;
            calculate_block_shifts(h, static_cast<int>(i), first, last);
            first = last + 1;
        }
    }

    for (int u : component.vertices) {
        if (u >= input_size)
            continue;
        for (int w : g.out_edges[u]) {
            path drawn{u, u, {}, false};
            drawn.points.push_back(end_point(u, w, sign(pos(w).x - pos(u).x), sign(pos(w).y - pos(u).y)));
            int previous = u;
            int d = w;
            while (d >= input_size) {
                // A dummy at y 100 with shifts 10 in and 5 out yields points at 90, 100 and 105; a
                // zero shift adds no point.
                const float in = shift_of(d, sign(pos(previous).x - pos(d).x), sign(pos(previous).y - pos(d).y));
                if (in > 0)
                    drawn.points.push_back({pos(d).x, pos(d).y - in});
                drawn.points.push_back(pos(d));
                // A dummy has exactly one successor, so front() follows the chain.
                const int next = g.out_edges[d].front();
                const float out = shift_of(d, sign(pos(next).x - pos(d).x), sign(pos(next).y - pos(d).y));
                if (out > 0)
                    drawn.points.push_back({pos(d).x, pos(d).y + out});
                previous = d;
                d = next;
            }
            drawn.to = d;
            drawn.points.push_back(
                end_point(d, previous, sign(pos(previous).x - pos(d).x), sign(pos(previous).y - pos(d).y)));
            // The edge was turned round, so its points and ends are flipped to run in the input
            // direction.
            if (holds(rev.reversed, u, w)) {
                std::reverse(drawn.points.begin(), drawn.points.end());
                std::swap(drawn.from, drawn.to);
            } else if (holds(rev.collapsed, u, w)) {
                drawn.bidirectional = true;
            }
            paths.push_back(std::move(drawn));
        }
    }
}

void router::check_loop(edge e) {
    const int a = e.from;
    const int b = e.to;
    if (!has_loop[a] || sign(pos(b).x - pos(a).x) != 1)
        return;
    const int sy = sign(pos(b).y - pos(a).y);
    const vec2 c = pos(a);
    const float r = nodes[a].size;
    const vec2 start{c.x, c.y + static_cast<float>(sy) * shift_of(a, 1, sy)};
    const vec2 end{pos(b).x, pos(b).y - static_cast<float>(sy) * shift_of(b, -1, -sy)};
    const vec2 d{end.x - start.x, end.y - start.y};
    const std::optional<float> t = first_crossing(start, d, c, r);
    if (!t)
        return; // the other end lies inside the circle: there is no crossing to keep clear of the loop
    const vec2 crossing{start.x + *t * d.x - c.x, start.y + *t * d.y - c.y};
    // The angle from the vertical at which the edge leaves the circle, comparable with loop_angle
    // on both the upper and the lower side.
    const float alpha = std::atan2(crossing.x, std::abs(crossing.y)) / kDegrees;
    const float lambda = attr.loop_angle - loop_margin;
    if (alpha <= lambda)
        return;
    const vec2 q{c.x + r * std::sin(lambda * kDegrees), c.y + static_cast<float>(sy) * r * std::cos(lambda * kDegrees)};
    if (end.x == q.x)
        return;
    // Follows the line from the other end through q, the circle point at lambda, back to the
    // vertical through the centre. With a at the origin, radius 25, the other end at (100, 40) and
    // lambda 50, q is about (19.2, 16.1) and the shift becomes 10.4.
    const float y = q.y + (end.y - q.y) * (c.x - q.x) / (end.x - q.x);
    shift_of(a, 1, sy) = std::abs(y - c.y);
}

void router::set_shift2(const hierarchy& h, edge e, std::optional<int> p, std::optional<int> q, vec2 direction) {
    (void)h;
    const int sx = static_cast<int>(direction.x);
    const int sy = static_cast<int>(direction.y);
    const int a = e.from;
    const int b = e.to;
    float w = shift_of(a, sx, sy);
    float y = shift_of(b, -sx, -sy);
    const float cap = nodes[a].size;
    // A neighbour matters only if it lies strictly between a and b horizontally.
    const auto obstructs = [&](std::optional<int> n) {
        return n && sign(pos(*n).x - pos(a).x) * sign(pos(*n).x - pos(b).x) < 0;
    };
    const bool p_obstructs = obstructs(p);
    const bool q_obstructs = obstructs(q);
    if (!p_obstructs && !q_obstructs)
        return;
    // An input vertex takes up its circle, a dummy the length of its own vertical piece in that
    // direction.
    const float p_radius = !p ? 0 : *p < input_size ? nodes[*p].size : shift_of(*p, sx, sy);
    const float q_radius = !q ? 0 : *q < input_size ? nodes[*q].size : shift_of(*q, -sx, -sy);
    // Raises the ends in steps of 5 until the line is clear or the cap is passed. With a cap of 25
    // a blocked w climbs from 0 to 30 and is stored as 25, so the loop ends even when no shift
    // clears the neighbour.
    for (bool changed = true; changed;) {
        changed = false;
        const vec2 from{pos(a).x, pos(a).y + static_cast<float>(sy) * w};
        const vec2 to{pos(b).x, pos(b).y - static_cast<float>(sy) * y};
        if (p_obstructs && w <= cap && distance_to_line(pos(*p), from, to) <= p_radius + clearance) {
            w += 5;
            changed = true;
        }
        // The second test uses the start as just moved, so both ends work on the same line.
        const vec2 moved{pos(a).x, pos(a).y + static_cast<float>(sy) * w};
        if (q_obstructs && y <= cap && distance_to_line(pos(*q), moved, to) <= q_radius + clearance) {
            y += 5;
            changed = true;
        }
    }
    float& at_a = shift_of(a, sx, sy);
    // Taking the maximum keeps the room that another edge in the same direction already needed.
    at_a = std::max(at_a, std::min(w, cap));
    float& at_b = shift_of(b, -sx, -sy);
    at_b = std::max(at_b, std::min(y, cap));
}

void router::set_reg_shift2(const hierarchy& h, edge e, vec2 direction) {
    // Runs before the neighbour tests because they start from the shifts it may set.
    check_loop(e);
    check_loop({e.to, e.from});
    const int sx = static_cast<int>(direction.x);
    const std::vector<int>& a_layer = h.layers[h.ranking[e.from]];
    const std::vector<int>& b_layer = h.layers[h.ranking[e.to]];
    const auto nearest_input = [&](const std::vector<int>& layer, int from, int step) -> std::optional<int> {
        for (int i = from + step; i >= 0 && i < static_cast<int>(layer.size()); i += step)
            if (layer[i] < input_size)
                return layer[i];
        return std::nullopt;
    };
    const auto next_to = [&](const std::vector<int>& layer, int from, int step) -> std::optional<int> {
        const int i = from + step;
        if (i >= 0 && i < static_cast<int>(layer.size()))
            return layer[i];
        return std::nullopt;
    };
    // Looks from each end towards the other: the nearest input vertex, and the direct neighbour,
    // which may be a dummy. All four pairings are tried, since either kind can be the one in the
    // way.
    const std::optional<int> p1 = nearest_input(a_layer, h.pos[e.from], sx);
    const std::optional<int> q1 = nearest_input(b_layer, h.pos[e.to], -sx);
    const std::optional<int> p2 = next_to(a_layer, h.pos[e.from], sx);
    const std::optional<int> q2 = next_to(b_layer, h.pos[e.to], -sx);
    set_shift2(h, e, p1, q1, direction);
    set_shift2(h, e, p1, q2, direction);
    set_shift2(h, e, p2, q1, direction);
    set_shift2(h, e, p2, q2, direction);
}

void router::calculate_block_shifts(const hierarchy& h, int layer, int first, int last) {
    if (last < first)
        return;
    const std::vector<int>& vertices = h.layers[layer];
    // Gives the whole run its largest shift per direction, so its dummies bend at equal offsets:
    // 0, 10 and 5 all become 10.
    for (int d = 0; d < 4; ++d) {
        float largest = 0;
        for (int i = first; i <= last; ++i)
            largest = std::max(largest, shifts[vertices[i]][d]);
        for (int i = first; i <= last; ++i)
            shifts[vertices[i]][d] = largest;
    }
    const graph& g = h.g.g;
    const auto adjust = [&](int v) {
        const auto along = [&](int n) {
            if (pos(n).x != pos(v).x)
                set_reg_shift2(
                    h, {v, n},
                    {static_cast<float>(sign(pos(n).x - pos(v).x)), static_cast<float>(sign(pos(n).y - pos(v).y))});
        };
        for (int n : g.out_edges[v])
            along(n);
        for (int n : g.in_edges[v])
            along(n);
    };
    // Raised dummies take up more room, so the edges of the vertices bordering the run are tested
    // again.
    if (first > 0)
        adjust(vertices[first - 1]);
    if (last + 1 < static_cast<int>(vertices.size()))
        adjust(vertices[last + 1]);
}

} // namespace GraphLayout::detail
