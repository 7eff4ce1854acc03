// Assigns every vertex of an acyclic component a layer so that every edge points down, with the least total edge
// length: longest-path ranks from the sources, a feasible tight spanning tree, cut values, and pivots that swap a
// tree edge of negative cut value for the non-tree edge of least slack until none is left; the ranks are then
// shifted to start at 0 and the layers filled in the order of the component's vertices.
//
// A pivot takes the first tree edge of negative cut value in the order of the graph's edges (vertices in order,
// each one's successors in order) and the first entering edge of least slack in that order. The tree edges of
// negative cut value wait in an ordered set, the entering edge is sought from the smaller side of the cut only, a
// pivot renumbers only the subtrees whose shape or first number changed and recomputes only the cut values on the
// two paths to the meeting point, so a pivot costs what it changes rather than a walk of the whole component.
#pragma once

#include "libs/graph_layout/layout_stages.h"

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace GraphLayout::detail {

// A vertex x lies in the subtree of u when low(u) <= low(x) and lim(x) <= lim(u).
struct tree_node {
    std::optional<int> parent;
    int u = 0;
    int cut_value = 0;
    // The cut value less the contributions of the parent's own edges into this subtree.
    int partial_cut = 0;
    std::vector<int> children;
    int low = 0;
    int lim = 0;
};

struct tight_tree {
    std::vector<tree_node> nodes;
    // The vertex whose lim is n, for every n below the number of tree vertices: a subtree is a run of it.
    std::vector<int> by_lim;

    tree_node& operator[](int v) { return nodes[static_cast<std::size_t>(v)]; }
    const tree_node& operator[](int v) const { return nodes[static_cast<std::size_t>(v)]; }
    bool in_subtree(int x, int u) const { return (*this)[u].low <= (*this)[x].low && (*this)[x].lim <= (*this)[u].lim; }
    // Numbers the subtree of u in postorder from n; returns the next free number.
    int postorder_search(int u, int n);
};

class network_simplex_layering : public layering {
public:
    hierarchy run(subgraph& component) override;

private:
    void init_tree(hierarchy& h);
    void number_tree();
    int basic_tree(std::vector<char>& in_tree, hierarchy& h, int u);
    void init_cut_values(int parent, int u);
    void set_cut_value(int parent, int u);
    void index_edges(const subgraph& component);
    void list_if_negative(int u);
    void renumber(int meet);
    void optimize_edge_length(subgraph& component, hierarchy& h);
    void move_subtree(hierarchy& h, int u, int delta);

    tight_tree tree;
    int tree_root = 0;
    hierarchy* current = nullptr;

    // Edges are named by their place in the order of the graph's edges: first_edge[a] + i for out_edges[a][i].
    std::vector<int> first_edge;
    // The edges into b, as their tails and names, at in_begin[b] .. in_begin[b + 1].
    std::vector<int> in_begin;
    std::vector<int> in_tail;
    std::vector<int> in_key;
    // The name of the graph edge of each tree vertex's edge to its parent, and the name it is listed under in
    // `negative` (-1 while it is not listed).
    std::vector<int> edge_key;
    std::vector<int> listed_key;
    std::set<std::pair<int, int>> negative;
    std::vector<char> dirty;
    std::vector<int> old_run; // the meeting point's run of `by_lim` before a renumbering
};

} // namespace GraphLayout::detail
