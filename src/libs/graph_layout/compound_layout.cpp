// The layout of a graph with clusters: each cluster, and each vertex without one, is laid out on its own; each
// nested drawing, padded, is the box of one vertex of an outer graph whose edges join the groups; the nested
// drawings are moved into their frames and every edge between two groups follows the outer path between them.
#include "libs/graph_layout/sugiyama_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

namespace GraphLayout {

namespace {

// One group drawn by itself, with its vertex numbers mapped both ways. The box is in the nested
// layout's own coordinates, so its left and top need not be zero.
struct inner_layout_data {
    graph g;
    std::unordered_map<int, int> to_outer;
    std::unordered_map<int, int> to_inner;
    std::unique_ptr<sugiyama_layout> layout;
    sugiyama_layout::rect box;
};

// Where the ray from `origin` through `target` leaves the frame; the origin itself when no side qualifies.
vec2 frame_crossing(vec2 origin, vec2 target, const sugiyama_layout::rect& frame) {
    const vec2 d{target.x - origin.x, target.y - origin.y};
    float best = std::numeric_limits<float>::max();
    vec2 found = origin;
    const auto inside = [&](vec2 p) {
        return p.x >= frame.left - 0.001f && p.x <= frame.right + 0.001f && p.y >= frame.top - 0.001f &&
               p.y <= frame.bottom + 0.001f;
    };
    // k runs along the ray and is 1 at the target. Sides behind the origin give a negative k and
    // are dropped; of the rest, the nearest point on the frame wins. For a frame from 0 to 10 both
    // ways, origin (5, 5) and target (25, 15), the right side gives k = 0.25 and the point (10,
    // 7.5), while the bottom gives 0.5 and loses.
    const auto consider = [&](float k) {
        if (!(k > 0 && k < best))
            return;
        const vec2 p{origin.x + k * d.x, origin.y + k * d.y};
        if (inside(p)) {
            best = k;
            found = p;
        }
    };
    // A ray almost parallel to a pair of sides skips them, which avoids dividing by nearly zero.
    if (std::abs(d.x) > 1e-5f) {
        consider((frame.left - origin.x) / d.x);
        consider((frame.right - origin.x) / d.x);
    }
    if (std::abs(d.y) > 1e-5f) {
        consider((frame.top - origin.y) / d.y);
        consider((frame.bottom - origin.y) / d.y);
    }
    return found;
}

// `from` moved towards `to` by `distance`, when both are meaningful.
vec2 towards(vec2 from, vec2 to, float distance) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= 1e-5f || distance <= 0)
        return from;
    return {from.x + dx / length * distance, from.y + dy / length * distance};
}

// The box centre is an offset from the top left corner, not a position: size (40, 20) and centre
// (10, 10) at pos (100, 50) give left 90, top 40, right 130 and bottom 60.
sugiyama_layout::rect placed_box(const detail::bounding_box& box, vec2 pos) {
    sugiyama_layout::rect r;
    r.add({pos.x - box.center.x, pos.y - box.center.y});
    r.add({pos.x - box.center.x + box.size.x, pos.y - box.center.y + box.size.y});
    return r;
}

} // namespace

void sugiyama_layout::build_compound() {
    nodes.clear();
    paths.clear();
    node_index.clear();
    size = {0, 0};
    const int count = g.vertex_count();

    // Groups are visited in the order of their first vertex, so the numbering of the outer vertices, the nested
    // layouts and the paths is the same for the same graph.
    std::map<int, std::vector<int>> members;
    std::vector<int> group_of(static_cast<std::size_t>(count));
    std::vector<int> order;
    int fresh = -1;
    for (int v = 0; v < count; ++v) {
        // A vertex without a cluster gets a negative key of its own, which cannot clash with a
        // cluster number. Clusters 3, -1, 3, -1 give the keys 3, -1, 3, -2 and the order 3, -1,
        // -2.
        const int key = g.attributes[v].cluster >= 0 ? g.attributes[v].cluster : fresh--;
        group_of[v] = key;
        std::vector<int>& list = members[key];
        if (list.empty())
            order.push_back(key);
        list.push_back(v);
    }

    std::map<int, inner_layout_data> inner;
    for (int key : order) {
        inner_layout_data& data = inner[key];
        data.g.node_size = g.node_size;
        data.g.node_dist = g.node_dist;
        data.g.layer_dist = g.layer_dist;
        data.g.loop_angle = g.loop_angle;
        data.g.loop_size = g.loop_size;
        for (int v : members.at(key)) {
            node_attributes a = resolved(g.attributes[v], g.node_size);
            // The nested graph is a single group, so its vertices must not carry a cluster number
            // into the nested layout.
            a.cluster = -1;
            const int nested = data.g.add_node(a);
            data.to_outer[nested] = v;
            data.to_inner[v] = nested;
        }
        // Edges inside the group, self-loops included, go to the nested layout; the rest are left
        // for the outer graph.
        for (int u : members.at(key))
            for (int v : g.out_edges[u])
                if (group_of[v] == key)
                    data.g.add_edge(data.to_inner.at(u), data.to_inner.at(v));
        data.layout = std::make_unique<sugiyama_layout>(data.g);
        for (int nested = 0; nested < data.g.vertex_count(); ++nested) {
            const rect placed = placed_box(data.g.attributes[nested].box, data.layout->nodes[nested].pos);
            data.box.add({placed.left, placed.top});
            data.box.add({placed.right, placed.bottom});
        }
        // Paths can reach past the vertex boxes, so their points widen the box too.
        for (const path& p : data.layout->paths)
            for (vec2 point : p.points)
                data.box.add(point);
    }

    graph outer;
    outer.node_size = g.node_size;
    // A negative cluster distance falls back to the ordinary distance of the graph.
    outer.node_dist = g.cluster_node_dist >= 0 ? g.cluster_node_dist : g.node_dist;
    outer.layer_dist = g.cluster_layer_dist >= 0 ? g.cluster_layer_dist : g.layer_dist;
    outer.loop_angle = g.loop_angle;
    outer.loop_size = g.loop_size;
    // With node_dist 40 and layer_dist 30 the padding is 20 at the sides and 10 above and below,
    // as 0.2 * 30 = 6 is under the minimum.
    const float pad_x = std::max(0.5f * g.node_dist, 10.0f);
    const float pad_y = std::max(0.2f * g.layer_dist, 10.0f);
    std::map<int, int> outer_of;
    std::vector<int> key_of;
    for (int key : order) {
        const rect& box = inner.at(key).box;
        node_attributes a;
        a.box.size = {box.right - box.left + 2 * pad_x, box.bottom - box.top + 2 * pad_y};
        a.box.center = {a.box.size.x / 2, a.box.size.y / 2};
        a.size = std::min(a.box.size.x, a.box.size.y) / 2;
        outer_of[key] = outer.add_node(a);
        // key_of is read by outer vertex number, so it has to grow in step with add_node.
        key_of.push_back(key);
    }
    // The set keeps one outer edge per direction however many edges join two groups, and its
    // sorted order keeps the outer graph repeatable.
    std::set<std::pair<int, int>> outer_edges;
    for (int u = 0; u < count; ++u)
        for (int v : g.out_edges[u])
            if (group_of[u] != group_of[v])
                outer_edges.insert({group_of[u], group_of[v]});
    for (const auto& [from, to] : outer_edges)
        outer.add_edge(outer_of.at(from), outer_of.at(to));
    const sugiyama_layout outer_layout(outer);

    std::map<int, rect> frames;
    for (int key : order) {
        const int o = outer_of.at(key);
        frames[key] = placed_box(outer.attributes[o].box, outer_layout.nodes[o].pos);
    }

    nodes.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        node_index[i] = i;
    for (int key : order) {
        const inner_layout_data& data = inner.at(key);
        const rect& frame = frames.at(key);
        // Maps the corner of the nested box to the frame corner plus padding: box left -5, frame
        // left 100 and pad 20 give an offset of 125, so x = -5 lands on 120.
        const vec2 offset{frame.left + pad_x - data.box.left, frame.top + pad_y - data.box.top};
        for (int nested = 0; nested < data.g.vertex_count(); ++nested) {
            const int v = data.to_outer.at(nested);
            const vec2 p = data.layout->nodes[nested].pos;
            nodes[v] = {v, {p.x + offset.x, p.y + offset.y}, g.attributes[v].size};
        }
        for (const path& p : data.layout->paths) {
            path moved{data.to_outer.at(p.from), data.to_outer.at(p.to), {}, p.bidirectional};
            for (vec2 point : p.points)
                moved.points.push_back({point.x + offset.x, point.y + offset.y});
            paths.push_back(std::move(moved));
        }
    }

    // The pointers refer into outer_layout.paths, so outer_layout must outlive the routing below.
    std::map<std::pair<int, int>, const path*> outer_paths;
    for (const path& p : outer_layout.paths)
        outer_paths[{key_of[p.from], key_of[p.to]}] = &p;
    for (int u = 0; u < count; ++u) {
        for (int v : g.out_edges[u]) {
            const int gu = group_of[u];
            const int gv = group_of[v];
            if (gu == gv)
                continue;
            // A two-way pair of groups has one outer path; the edges running against it follow it backwards.
            std::vector<vec2> route;
            if (const auto found = outer_paths.find({gu, gv}); found != outer_paths.end()) {
                route = found->second->points;
            } else if (const auto back = outer_paths.find({gv, gu}); back != outer_paths.end()) {
                route.assign(back->second->points.rbegin(), back->second->points.rend());
            } else {
                continue;
            }
            const vec2 s = nodes[u].pos;
            const vec2 t = nodes[v].pos;
            // The ends of the outer route belong to whole groups, not to these two vertices, so
            // they are replaced by frame points found from the vertices. The exit aims at the
            // second point of the route and the entry at the last but one; a route of fewer than
            // two points aims straight at the other vertex.
            const vec2 exit = frame_crossing(s, route.size() < 2 ? t : route[1], frames.at(gu));
            const vec2 entry = frame_crossing(t, route.size() < 2 ? s : route[route.size() - 2], frames.at(gv));
            path drawn{u, v, {}, false};
            drawn.points.push_back(towards(s, exit, nodes[u].size));
            drawn.points.push_back(exit);
            // A route of four points keeps its middle two, so the drawn path has six: start, exit,
            // two bends, entry and end.
            for (std::size_t i = 1; i + 1 < route.size(); ++i)
                drawn.points.push_back(route[i]);
            drawn.points.push_back(entry);
            drawn.points.push_back(towards(t, entry, nodes[v].size));
            paths.push_back(std::move(drawn));
        }
    }

    rect extent;
    for (int v = 0; v < count; ++v) {
        const rect placed = placed_box(resolved(g.attributes[v], g.node_size).box, nodes[v].pos);
        extent.add({placed.left, placed.top});
        extent.add({placed.right, placed.bottom});
    }
    for (const path& p : paths)
        for (vec2 point : p.points)
            extent.add(point);
    // An empty graph adds nothing to the extent, so size stays at the zero set at the top.
    if (extent.valid)
        size = {extent.right - extent.left, extent.bottom - extent.top};
}

} // namespace GraphLayout
