/*
 * Assigns the vertices of one connected component to layers so that the total edge length shrinks
 * by the network simplex method. run() first ranks by longest path, then init_tree() builds a
 * spanning tree of edges of length 1, each tree edge gets a cut value, and optimize_edge_length()
 * swaps tree edges until none has a negative value. Ranks grow along the edges. The subtree
 * numbers, the cut values and the ranks depend on one another, so a change to the tree must
 * renumber and recompute in the order used here.
 */
#include "ui/graph_layout/network_simplex_layering.h"

#include <cstdlib>
#include <limits>

namespace drag::detail {

namespace {

// Calls visit(x) for each edge of u: its successors, then its predecessors, each in stored order.
template <typename Visit> void for_each_neighbour(const graph& g, int u, Visit visit) {
    for (int x : g.out_edges[u])
        visit(x);
    for (int x : g.in_edges[u])
        visit(x);
}

} // namespace

// Children are numbered before their parent, so a subtree fills the range from low to lim. For a
// vertex with two leaves and n = 0, the leaves get 0 and 1, the vertex gets low 0 and lim 2, and 3
// is returned as the next free number.
int tight_tree::postorder_search(int u, int n) {
    (*this)[u].low = n;
    for (int c : (*this)[u].children)
        n = postorder_search(c, n);
    (*this)[u].lim = n;
    return n + 1;
}

hierarchy network_simplex_layering::run(subgraph& component) {
    hierarchy h(component);
    // set_cut_value() reads the graph and the ranks through this pointer, so it is set before the
    // tree is valued.
    current = &h;
    if (component.vertices.empty())
        return h;
    const graph& g = component.g;
    vertex_map<int>& r = h.ranking;

    // Longest path from the sources, one pass per layer.
    std::vector<char> ranked(static_cast<std::size_t>(component.size), 0);
    std::size_t remaining = component.vertices.size();
    std::vector<int> collected;
    for (int counter = 0; remaining > 0; ++counter) {
        collected.clear();
        for (int v : component.vertices) {
            if (ranked[v])
                continue;
            bool ready = true;
            for (int p : g.in_edges[v])
                ready = ready && ranked[p];
            if (ready)
                collected.push_back(v);
        }
        // Vertices are marked only after the whole pass, so a vertex cannot share a layer with its
        // predecessor. For edges a to b, b to c and a to c the ranks are 0, 1 and 2.
        for (int v : collected) {
            ranked[v] = 1;
            r[v] = counter;
        }
        remaining -= collected.size();
        if (collected.empty())
            break; // only a cyclic component gets here, which cycle removal rules out
    }

    init_tree(h);
    // The root has no edge to a parent, so valuing starts at its children, with the
    // grandchildren's subtrees done first.
    for (int c : tree[tree_root].children) {
        for (int grandchild : tree[c].children)
            init_cut_values(c, grandchild);
        set_cut_value(tree_root, c);
    }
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
        // Optimizing can leave the lowest rank at any value, even below 0. Subtracting it makes
        // the ranks valid indices into the layers.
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
    for (int v = 0; v < component.size; ++v)
        tree[v].u = v;

    std::vector<char> in_tree(static_cast<std::size_t>(component.size), 0);
    // Take as much as edges of length 1 reach; the loop below joins the rest one vertex at a time.
    std::size_t count = static_cast<std::size_t>(basic_tree(in_tree, h, tree_root));
    while (count < component.vertices.size()) {
        int best_t = -1;
        int best_x = -1;
        int best_diff = 0;
        for (int t : component.vertices) {
            if (!in_tree[t])
                continue;
            for_each_neighbour(g, t, [&](int x) {
                if (in_tree[x])
                    return;
                const int diff = r[x] - r[t];
                if (best_t < 0 || std::abs(diff) < std::abs(best_diff)) {
                    best_t = t;
                    best_x = x;
                    best_diff = diff;
                }
            });
        }
        if (best_t < 0)
            break; // a component is connected, so there is always an edge out of the tree
        // Shifting the whole tree makes the chosen edge tight and keeps the lengths inside the
        // tree. With ranks 2 in the tree and 5 outside, the difference is 3, the shift is 2, and
        // the edge ends at length 1. The smallest difference is chosen so that no other edge out
        // of the tree turns round.
        const int delta = best_diff - sign(best_diff);
        for (int v : component.vertices)
            if (in_tree[v])
                r[v] += delta;
        tree[best_t].children.push_back(best_x);
        tree[best_x].parent = best_t;
        in_tree[best_x] = 1;
        ++count;
    }

    tree[tree_root].low = 0;
    int n = 0;
    for (int c : tree[tree_root].children)
        n = tree.postorder_search(c, n);
    tree[tree_root].lim = n;
}

// Depth-first walk over edges of length 1 in either direction; returns how many vertices it added,
// including u.
int network_simplex_layering::basic_tree(std::vector<char>& in_tree, hierarchy& h, int u) {
    in_tree[u] = 1;
    int added = 1;
    for_each_neighbour(h.g.g, u, [&](int c) {
        if (in_tree[c] || std::abs(h.ranking[c] - h.ranking[u]) != 1)
            return;
        tree[u].children.push_back(c);
        tree[c].parent = u;
        added += basic_tree(in_tree, h, c);
    });
    return added;
}

void network_simplex_layering::init_cut_values(int parent, int u) {
    for (int c : tree[u].children)
        init_cut_values(u, c);
    set_cut_value(parent, u);
}

// The cut value counts edges between u's subtree and the rest: plus 1 for one running the same way
// as the tree edge, minus 1 for one running against it. The children's partial values must be
// current, since they stand for the edges deeper in the subtree; an edge between two child
// subtrees enters twice with opposite signs and cancels.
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
    // The partial value leaves out edges that end at p, because they lie inside p's subtree once p
    // itself is valued.
    if (p != u) {
        for_each_neighbour(g, p, [&](int x) {
            if (tree.in_subtree(x, u))
                sum -= direction * sign(r[x] - r[p]);
        });
    }
    tree[u].partial_cut = sum;
}

void network_simplex_layering::optimize_edge_length(subgraph& component, hierarchy& h) {
    const graph& g = component.g;
    vertex_map<int>& r = h.ranking;
    for (;;) {
        int child = -1;  // W
        int parent = -1; // V
        int tail = -1;
        int head = -1;
        for (int o : component.vertices) {
            for (int c : g.out_edges[o]) {
                // Either end of a graph edge can be the tree parent, so both cases are tried. The
                // first negative edge found is the one to leave the tree.
                if (c != tree_root && tree[c].parent == o && tree[c].cut_value < 0) {
                    child = c;
                    parent = o;
                } else if (o != tree_root && tree[o].parent == c && tree[o].cut_value < 0) {
                    child = o;
                    parent = c;
                } else {
                    continue;
                }
                tail = o;
                head = c;
                break;
            }
            if (child >= 0)
                break;
        }
        if (child < 0)
            return;

        const bool head_on_child_side = tree.in_subtree(head, child);
        const bool tail_on_child_side = tree.in_subtree(tail, child);
        int best_a = -1;
        int best_b = -1;
        int best_slack = std::numeric_limits<int>::max();
        for (int a : component.vertices) {
            // The replacement must cross the cut against the leaving edge: its start on the head's
            // side, its end on the tail's side. The shortest is taken so that the final shift
            // turns no edge round.
            if (tree.in_subtree(a, child) != head_on_child_side)
                continue;
            for (int b : g.out_edges[a]) {
                if (tree.in_subtree(b, child) != tail_on_child_side)
                    continue;
                if (r[b] - r[a] < best_slack) {
                    best_slack = r[b] - r[a];
                    best_a = a;
                    best_b = b;
                }
            }
        }
        if (best_a < 0)
            return; // a negative cut value means such an edge exists
        const bool a_on_child_side = tree.in_subtree(best_a, child);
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
        // Climb from z to the first vertex whose range covers both ends, their lowest common
        // ancestor. Nothing above it is affected by the swap.
        int meet = z;
        while (!(tree[meet].low <= lo && hi <= tree[meet].lim))
            meet = *tree[meet].parent;

        int x = y;
        int new_parent = z;
        // Reverse the parent links from y up to the child, so the cut-off subtree hangs from z by
        // y. The walk ends when the leaving edge itself has been undone.
        for (;;) {
            const int old_parent = *tree[x].parent;
            tree[x].parent = new_parent;
            tree[new_parent].children.push_back(x);
            remove_one(tree[old_parent].children, x);
            if (old_parent == parent)
                break;
            new_parent = x;
            x = old_parent;
        }

        int n = tree[meet].low;
        for (int c : tree[meet].children)
            n = tree.postorder_search(c, n);
        tree[meet].lim = n;

        // Both paths run upwards, as each value needs the partial values below it. The ranks may
        // be shifted afterwards, since cut values use only the signs of rank differences and the
        // shift changes none of them.
        for (int v = parent; v != meet; v = *tree[v].parent)
            set_cut_value(*tree[v].parent, v);
        for (int v = child; v != meet; v = *tree[v].parent)
            set_cut_value(*tree[v].parent, v);

        const int d = r[y] - r[z];
        // Brings the new tree edge to length 1: with y at 2 and z at 6, d is -4, the shift is 3,
        // and y moves to 5.
        const int delta = sign(d) - d;
        r[y] += delta;
        move_subtree(h, y, delta);
    }
}

// Moves the descendants only; the caller has moved u itself.
void network_simplex_layering::move_subtree(hierarchy& h, int u, int delta) {
    for (int c : tree[u].children) {
        h.ranking[c] += delta;
        move_subtree(h, c, delta);
    }
}

} // namespace drag::detail
