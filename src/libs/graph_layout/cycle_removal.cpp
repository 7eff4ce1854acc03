/*
 * Finds the edges that close cycles and then rewrites the adjacency lists from that record. run
 * starts dfs at each vertex still unvisited, and the marks shared between the searches ensure that
 * each vertex is expanded once. The returned record lets later stages restore directions.
 */
#include "libs/graph_layout/cycle_removal.h"

#include <utility>

namespace GraphLayout::detail {

rev_edges dfs_removal::run(subgraph& component) {
    vertex_map<state> marks;
    for (int v : component.vertices)
        marks[v] = state::unvisited;
    rev_edges record;
    for (int v : component.vertices)
        if (marks[v] == state::unvisited)
            dfs(component, marks, v, record);

    graph& g = component.g;
    for (int w : component.vertices) {
        if (static_cast<std::size_t>(w) < record.reversed.size()) {
            // Parallel back edges are recorded once each, and remove_one is called once per entry.
            for (int u : record.reversed[w]) {
                remove_one(g.out_edges[u], w);
                remove_one(g.in_edges[w], u);
                g.out_edges[w].push_back(u);
                g.in_edges[u].push_back(w);
            }
        }
        if (static_cast<std::size_t>(w) < record.collapsed.size()) {
            for (int y : record.collapsed[w]) {
                remove_one(g.out_edges[y], w);
                remove_one(g.in_edges[w], y);
            }
        }
    }
    for (int q : record.loops) {
        remove_one(g.out_edges[q], q);
        remove_one(g.in_edges[q], q);
    }
    return record;
}

// Iterative, so that long chains do not exhaust the stack; it visits in the order of the recursive search.
void dfs_removal::dfs(subgraph& component, vertex_map<state>& marks, int start, rev_edges& record) {
    const graph& g = component.g;
    std::vector<std::pair<int, std::size_t>> stack{{start, 0}};
    marks[start] = state::on_stack;
    while (!stack.empty()) {
        // These references point into the stack, so they must not be used after emplace_back
        // below, which may move its elements.
        auto& [u, next] = stack.back();
        if (next == g.out_edges[u].size()) {
            marks[u] = state::done;
            stack.pop_back();
            continue;
        }
        const int v = g.out_edges[u][next++];
        // Tested first, because u is itself on the stack and its loop would otherwise pass for a
        // back edge.
        if (v == u) {
            record.loops.push_back(u);
        } else if (marks[v] == state::on_stack) {
            // In a->b->c->a, c finds a on the stack and no edge a->c, so reversed[a] receives c.
            const auto& back = g.out_edges[v];
            if (std::find(back.begin(), back.end(), u) != back.end())
                entry(record.collapsed, v).push_back(u);
            else
                entry(record.reversed, v).push_back(u);
        } else if (marks[v] == state::unvisited) {
            marks[v] = state::on_stack;
            stack.emplace_back(v, 0);
        }
    }
}

} // namespace GraphLayout::detail
