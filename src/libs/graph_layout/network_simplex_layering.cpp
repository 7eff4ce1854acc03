#include "libs/graph_layout/network_simplex_layering.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <tuple>
#include <utility>

namespace GraphLayout::detail {

namespace {

// Calls visit(x) for each edge of u: its successors, then its predecessors, each in stored order.
template <typename Visit> void for_each_neighbour(const graph& g, int u, Visit visit) {
    for (int x : g.out_edges[u])
        visit(x);
    for (int x : g.in_edges[u])
        visit(x);
}

} // namespace

// The searches over the tree keep their own stacks, so that long chains do not exhaust the call stack; they visit
// in the order of the recursive searches.
int tight_tree::postorder_search(int u, int n) {
    std::vector<std::pair<int, std::size_t>> stack{{u, 0}};
    (*this)[u].low = n;
    while (!stack.empty()) {
        auto& [v, next] = stack.back();
        if (next < (*this)[v].children.size()) {
            const int c = (*this)[v].children[next++];
            (*this)[c].low = n;
            stack.emplace_back(c, 0);
            continue;
        }
        (*this)[v].lim = n;
        by_lim[static_cast<std::size_t>(n++)] = v;
        stack.pop_back();
    }
    return n;
}

hierarchy network_simplex_layering::run(subgraph& component) {
    hierarchy h(component);
    current = &h;
    if (component.vertices.empty())
        return h;
    const graph& g = component.g;
    vertex_map<int>& r = h.ranking;

    // Longest path from the sources: a vertex whose predecessors are all ranked takes the rank after the highest of
    // theirs, which is the pass in which a pass-per-layer search would collect it, found in one topological walk.
    std::vector<int> waiting(static_cast<std::size_t>(component.size), 0);
    std::vector<int> ready;
    for (int v : component.vertices) {
        waiting[v] = static_cast<int>(g.in_edges[v].size());
        r[v] = 0;
        if (waiting[v] == 0)
            ready.push_back(v);
    }
    for (std::size_t i = 0; i < ready.size(); ++i) {
        const int u = ready[i];
        for (int v : g.out_edges[u]) {
            r[v] = std::max(r[v], r[u] + 1);
            if (--waiting[v] == 0)
                ready.push_back(v);
        }
    }

    init_tree(h);
    index_edges(component);
    for (int c : tree[tree_root].children)
        init_cut_values(tree_root, c);
    optimize_edge_length(component, h);

    int lowest = std::numeric_limits<int>::max();
    int highest = std::numeric_limits<int>::min();
    for (int v : component.vertices) {
        lowest = std::min(lowest, r[v]);
        highest = std::max(highest, r[v]);
    }
    h.layers.assign(static_cast<std::size_t>(highest - lowest + 1), {});
    for (int v = 0; v < component.size; ++v)
        h.pos[v] = 0;
    for (int v : component.vertices) {
        r[v] -= lowest;
        h.layers[r[v]].push_back(v);
        h.pos[v] = static_cast<int>(h.layers[r[v]].size()) - 1;
    }
    return h;
}

void network_simplex_layering::init_tree(hierarchy& h) {
    const subgraph& component = h.g;
    const graph& g = component.g;
    vertex_map<int>& r = h.ranking;
    tree_root = component.vertices.front();
    tree.nodes.assign(static_cast<std::size_t>(component.size), tree_node{});
    tree.by_lim.assign(component.vertices.size(), 0);
    for (int v = 0; v < component.size; ++v)
        tree[v].u = v;

    std::vector<char> in_tree(static_cast<std::size_t>(component.size), 0);
    std::size_t count = static_cast<std::size_t>(basic_tree(in_tree, h, tree_root));
    if (count == component.vertices.size()) {
        number_tree();
        return;
    }

    // Each step attaches the non-tree end of the first edge, in the order of the tree vertices in `vertices` and of
    // their edges, with the least |r[x] - r[t]|, after moving the whole tree so that the edge becomes tight. The
    // candidate edges wait in two heaps, edges out of the tree and edges into it: a move of the tree shortens all of
    // the one kind and lengthens all of the other by the same amount, which an offset per heap records, and the tree's
    // ranks take the sum of the moves at the end, so that a step costs a heap operation instead of a walk.
    struct candidate {
        int key;   // |r[x] - r[t]| plus the out heap's offset, or less the in heap's, when it was pushed
        int order; // t's index in `vertices`
        int edge;  // the edge's index among t's successors then predecessors
        int t;
        int x;
    };
    const auto later = [](const candidate& a, const candidate& b) {
        return std::tie(a.key, a.order, a.edge) > std::tie(b.key, b.order, b.edge);
    };
    std::vector<candidate> outgoing;
    std::vector<candidate> incoming;
    int out_offset = 0;
    int in_offset = 0;
    int moved = 0; // the sum of the moves so far
    std::vector<int> order(static_cast<std::size_t>(component.size), 0);
    for (std::size_t i = 0; i < component.vertices.size(); ++i)
        order[component.vertices[i]] = static_cast<int>(i);
    std::vector<int> base(static_cast<std::size_t>(component.size), 0); // a tree vertex's rank less `moved`
    const auto add_candidates = [&](int t) {
        base[t] = r[t] - moved;
        int edge = 0;
        for_each_neighbour(g, t, [&](int x) {
            const int index = edge++;
            if (in_tree[x])
                return;
            const int diff = r[x] - r[t];
            if (diff > 0) {
                outgoing.push_back({diff + out_offset, order[t], index, t, x});
                std::push_heap(outgoing.begin(), outgoing.end(), later);
            } else {
                incoming.push_back({-diff - in_offset, order[t], index, t, x});
                std::push_heap(incoming.begin(), incoming.end(), later);
            }
        });
    };
    for (int t : component.vertices)
        if (in_tree[t])
            add_candidates(t);
    const auto drop_inner = [&](std::vector<candidate>& heap) {
        while (!heap.empty() && in_tree[heap.front().x]) {
            std::pop_heap(heap.begin(), heap.end(), later);
            heap.pop_back();
        }
    };
    while (count < component.vertices.size()) {
        drop_inner(outgoing);
        drop_inner(incoming);
        if (outgoing.empty() && incoming.empty())
            break; // a component is connected, so there is always an edge out of the tree
        bool take_out = !outgoing.empty();
        if (!outgoing.empty() && !incoming.empty()) {
            const candidate& o = outgoing.front();
            const candidate& i = incoming.front();
            take_out = std::make_tuple(o.key - out_offset, o.order, o.edge) <=
                       std::make_tuple(i.key + in_offset, i.order, i.edge);
        }
        std::vector<candidate>& heap = take_out ? outgoing : incoming;
        const candidate chosen = heap.front();
        std::pop_heap(heap.begin(), heap.end(), later);
        heap.pop_back();
        const int length = take_out ? chosen.key - out_offset : chosen.key + in_offset;
        const int diff = take_out ? length : -length;
        const int delta = diff - sign(diff);
        moved += delta;
        out_offset += delta;
        in_offset += delta;
        tree[chosen.t].children.push_back(chosen.x);
        tree[chosen.x].parent = chosen.t;
        in_tree[chosen.x] = 1;
        ++count;
        add_candidates(chosen.x);
    }
    for (int v : component.vertices)
        if (in_tree[v])
            r[v] = base[v] + moved;
    number_tree();
}

void network_simplex_layering::number_tree() {
    tree[tree_root].low = 0;
    int n = 0;
    for (int c : tree[tree_root].children)
        n = tree.postorder_search(c, n);
    tree[tree_root].lim = n;
    tree.by_lim[static_cast<std::size_t>(n)] = tree_root;
}

int network_simplex_layering::basic_tree(std::vector<char>& in_tree, hierarchy& h, int u) {
    const graph& g = h.g.g;
    // Each entry is a vertex and how many of its successors, then predecessors, have been looked at.
    std::vector<std::pair<int, std::size_t>> stack{{u, 0}};
    in_tree[u] = 1;
    int added = 1;
    while (!stack.empty()) {
        auto& [v, next] = stack.back();
        const std::size_t successors = g.out_edges[v].size();
        if (next == successors + g.in_edges[v].size()) {
            stack.pop_back();
            continue;
        }
        const int c = next < successors ? g.out_edges[v][next] : g.in_edges[v][next - successors];
        ++next;
        if (in_tree[c] || std::abs(h.ranking[c] - h.ranking[v]) != 1)
            continue;
        tree[v].children.push_back(c);
        tree[c].parent = v;
        in_tree[c] = 1;
        ++added;
        stack.emplace_back(c, 0);
    }
    return added;
}

// Cut values of the subtree of u, children before parents.
void network_simplex_layering::init_cut_values(int parent, int u) {
    std::vector<std::pair<int, std::size_t>> stack{{u, 0}};
    while (!stack.empty()) {
        auto& [v, next] = stack.back();
        if (next < tree[v].children.size()) {
            const int c = tree[v].children[next++];
            stack.emplace_back(c, 0);
            continue;
        }
        const int finished = v;
        stack.pop_back();
        set_cut_value(stack.empty() ? parent : stack.back().first, finished);
    }
}

void network_simplex_layering::set_cut_value(int p, int u) {
    const graph& g = current->g.g;
    const vertex_map<int>& r = current->ranking;
    const int direction = sign(r[u] - r[p]);
    int sum = 0;
    for (int c : tree[u].children)
        sum += sign(r[c] - r[u]) * direction * tree[c].partial_cut;
    for_each_neighbour(g, u, [&](int x) {
        if (!tree.in_subtree(x, u) || p == u)
            sum += direction * sign(r[u] - r[x]);
    });
    tree[u].cut_value = sum;
    if (p != u) {
        // The edges between p and the subtree of u, found from whichever side is smaller: a hub's tree children
        // would otherwise each walk all of the hub's edges.
        const std::size_t members = static_cast<std::size_t>(tree[u].lim - tree[u].low + 1);
        if (members < g.out_edges[p].size() + g.in_edges[p].size()) {
            std::vector<int> stack{u};
            while (!stack.empty()) {
                const int x = stack.back();
                stack.pop_back();
                for_each_neighbour(g, x, [&](int y) {
                    if (y == p)
                        sum -= direction * sign(r[x] - r[p]);
                });
                stack.insert(stack.end(), tree[x].children.begin(), tree[x].children.end());
            }
        } else {
            for_each_neighbour(g, p, [&](int x) {
                if (tree.in_subtree(x, u))
                    sum -= direction * sign(r[x] - r[p]);
            });
        }
    }
    tree[u].partial_cut = sum;
}

void network_simplex_layering::index_edges(const subgraph& component) {
    const graph& g = component.g;
    const std::size_t size = static_cast<std::size_t>(component.size);
    first_edge.assign(size, 0);
    in_begin.assign(size + 1, 0);
    int edges = 0;
    for (int v : component.vertices) {
        first_edge[v] = edges;
        edges += static_cast<int>(g.out_edges[v].size());
        for (int b : g.out_edges[v])
            ++in_begin[static_cast<std::size_t>(b) + 1];
    }
    for (std::size_t v = 0; v < size; ++v)
        in_begin[v + 1] += in_begin[v];
    in_tail.assign(static_cast<std::size_t>(edges), 0);
    in_key.assign(static_cast<std::size_t>(edges), 0);
    std::vector<int> fill(in_begin.begin(), in_begin.end() - 1);
    for (int a : component.vertices) {
        const std::vector<int>& out = g.out_edges[a];
        for (std::size_t i = 0; i < out.size(); ++i) {
            const int slot = fill[out[i]]++;
            in_tail[slot] = a;
            in_key[slot] = first_edge[a] + static_cast<int>(i);
        }
    }
    // Each tree edge is found by the leaving-edge scan at the first graph edge between its two ends.
    edge_key.assign(size, -1);
    for (int a : component.vertices) {
        const std::vector<int>& out = g.out_edges[a];
        for (std::size_t i = 0; i < out.size(); ++i) {
            const int b = out[i];
            const int key = first_edge[a] + static_cast<int>(i);
            if (tree[b].parent == a && edge_key[b] < 0)
                edge_key[b] = key;
            else if (tree[a].parent == b && edge_key[a] < 0)
                edge_key[a] = key;
        }
    }
}

void network_simplex_layering::list_if_negative(int u) {
    if (listed_key[u] >= 0) {
        negative.erase({listed_key[u], u});
        listed_key[u] = -1;
    }
    if (u != tree_root && tree[u].cut_value < 0) {
        listed_key[u] = edge_key[u];
        negative.insert({edge_key[u], u});
    }
}

// The renumbering after an exchange starts again at the meeting point's low number. A child whose subtree kept its
// shape (no node on the two changed paths) keeps its numbers but for one shift: at the same first number it is
// stepped over, elsewhere its run of the numbering moves as a block, read from a copy of the old run.
void network_simplex_layering::renumber(int meet) {
    const int first = tree[meet].low;
    old_run.assign(tree.by_lim.begin() + first, tree.by_lim.begin() + tree[meet].lim + 1);
    std::vector<std::pair<int, std::size_t>> stack{{meet, 0}};
    int n = first;
    while (!stack.empty()) {
        auto& [v, next] = stack.back();
        if (next < tree[v].children.size()) {
            const int c = tree[v].children[next++];
            if (!dirty[c]) {
                const int low = tree[c].low;
                const int lim = tree[c].lim;
                const int delta = n - low;
                if (delta != 0)
                    for (int i = low; i <= lim; ++i) {
                        const int x = old_run[static_cast<std::size_t>(i - first)];
                        tree[x].low += delta;
                        tree[x].lim += delta;
                        tree.by_lim[static_cast<std::size_t>(i + delta)] = x;
                    }
                n = lim + delta + 1;
                continue;
            }
            tree[c].low = n;
            stack.emplace_back(c, 0);
            continue;
        }
        tree[v].lim = n;
        tree.by_lim[static_cast<std::size_t>(n)] = v;
        if (v != meet)
            ++n;
        stack.pop_back();
    }
}

void network_simplex_layering::optimize_edge_length(subgraph& component, hierarchy& h) {
    const graph& g = component.g;
    vertex_map<int>& r = h.ranking;
    const int count = static_cast<int>(component.vertices.size());
    listed_key.assign(static_cast<std::size_t>(component.size), -1);
    dirty.assign(static_cast<std::size_t>(component.size), 0);
    negative.clear();
    for (int v : component.vertices)
        list_if_negative(v);
    std::vector<int> changed;
    while (!negative.empty()) {
        // The first tree edge of negative cut value in the order of the graph's edges leaves; its head lies
        // lower than its tail, since every edge points down.
        const int child = negative.begin()->second; // W
        const int parent = *tree[child].parent;     // V
        const bool head_on_child_side = r[child] > r[parent];

        // The entering edge crosses from the head's side to the tail's side with the least slack, the first in the
        // order of the graph's edges on ties; the edges crossing the cut are found from the smaller side.
        const int low = tree[child].low;
        const int lim = tree[child].lim;
        const auto inside = [&](int x) { return low <= tree[x].lim && tree[x].lim <= lim; };
        int best_a = -1;
        int best_b = -1;
        int best_key = -1;
        int best_slack = std::numeric_limits<int>::max();
        const auto consider = [&](int a, int b, int key) {
            const int slack = r[b] - r[a];
            if (slack < best_slack || (slack == best_slack && key < best_key)) {
                best_slack = slack;
                best_key = key;
                best_a = a;
                best_b = b;
            }
        };
        // From a vertex of the side searched, its edges that leave (or enter) that side.
        const auto from_side = [&](int x, bool side_inside, bool outgoing) {
            if (outgoing) {
                const std::vector<int>& out = g.out_edges[x];
                for (std::size_t i = 0; i < out.size(); ++i)
                    if (inside(out[i]) != side_inside)
                        consider(x, out[i], first_edge[x] + static_cast<int>(i));
            } else {
                for (int slot = in_begin[x]; slot < in_begin[static_cast<std::size_t>(x) + 1]; ++slot)
                    if (inside(in_tail[slot]) != side_inside)
                        consider(in_tail[slot], x, in_key[slot]);
            }
        };
        const bool search_inside = lim - low + 1 <= count - (lim - low + 1);
        // Edges a->b with a on the head's side: from inside the subtree these are its out edges when the head is
        // inside, and from outside its in edges; the other way round when the tail is inside.
        const bool outgoing = search_inside == head_on_child_side;
        if (search_inside) {
            for (int n = low; n <= lim; ++n)
                from_side(tree.by_lim[n], true, outgoing);
        } else {
            for (int n = 0; n < low; ++n)
                from_side(tree.by_lim[n], false, outgoing);
            for (int n = lim + 1; n < count; ++n)
                from_side(tree.by_lim[n], false, outgoing);
        }
        if (best_a < 0)
            return; // a negative cut value means such an edge exists
        const bool a_on_child_side = inside(best_a);
        const int y = a_on_child_side ? best_a : best_b;
        const int z = a_on_child_side ? best_b : best_a;

        int lo = 0;
        int hi = 0;
        if (tree[y].lim <= tree[z].lim) {
            lo = tree[y].low;
            hi = tree[z].lim;
        } else {
            lo = tree[z].low;
            hi = tree[y].lim;
        }
        int meet = z;
        while (!(tree[meet].low <= lo && hi <= tree[meet].lim))
            meet = *tree[meet].parent;

        // The path from Y up to W turns round; each of its tree edges keeps its graph edge, now named by the other
        // end, and W's edge to V leaves.
        int x = y;
        int new_parent = z;
        int carried = best_key;
        for (;;) {
            const int old_parent = *tree[x].parent;
            const int old_key = edge_key[x];
            tree[x].parent = new_parent;
            edge_key[x] = carried;
            tree[new_parent].children.push_back(x);
            remove_one(tree[old_parent].children, x);
            if (old_parent == parent)
                break;
            carried = old_key;
            new_parent = x;
            x = old_parent;
        }

        changed.clear();
        for (int v = parent; v != meet; v = *tree[v].parent)
            changed.push_back(v);
        for (int v = child; v != meet; v = *tree[v].parent)
            changed.push_back(v);
        for (int v : changed)
            dirty[v] = 1;
        renumber(meet);
        for (int v : changed)
            dirty[v] = 0;

        for (int v = parent; v != meet; v = *tree[v].parent)
            set_cut_value(*tree[v].parent, v);
        for (int v = child; v != meet; v = *tree[v].parent)
            set_cut_value(*tree[v].parent, v);
        for (int v : changed)
            list_if_negative(v);

        const int d = r[y] - r[z];
        const int delta = sign(d) - d;
        move_subtree(h, y, delta);
    }
}

// Only differences of ranks matter until they are shifted to start at 0, so the smaller of the two sides moves:
// the subtree of u by delta, or everything else by -delta.
void network_simplex_layering::move_subtree(hierarchy& h, int u, int delta) {
    const int count = static_cast<int>(h.g.vertices.size());
    const int low = tree[u].low;
    const int lim = tree[u].lim;
    if (lim - low + 1 <= count - (lim - low + 1)) {
        for (int n = low; n <= lim; ++n)
            h.ranking[tree.by_lim[n]] += delta;
        return;
    }
    for (int n = 0; n < low; ++n)
        h.ranking[tree.by_lim[n]] -= delta;
    for (int n = lim + 1; n < count; ++n)
        h.ranking[tree.by_lim[n]] -= delta;
}

} // namespace GraphLayout::detail
