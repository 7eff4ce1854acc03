/*
 * Keeps an undirected graph as one neighbour list per vertex, filled by addEdge, and splits it
 * into connected components. Each walk in dfs starts at the lowest vertex not yet reached, and all
 * walks of one call share a visited table. echo prints the same lists, neighbours in the order
 * their edges were added.
 */
#include "foundation/graph/graph_dfs.h"

#include "foundation/logging.h"

#include <algorithm>

QvGraphDfs::QvGraphDfs(std::uint64_t vertices) : adjacency_(vertices) {}

QvGraphDfs::QvGraphDfs(std::uint32_t vertices) : adjacency_(vertices) {}

void QvGraphDfs::addEdge(std::uint32_t a, std::uint32_t b) {
    // Both ends are looked up before either list grows, so a bad index leaves no edge to a missing vertex.
    std::vector<std::uint32_t>& fromA = adjacency_.at(a);
    std::vector<std::uint32_t>& fromB = adjacency_.at(b);
    // With a equal to b both references name the same list, which gains the vertex twice; dfs
    // passes over such repeats through its visited table.
    fromA.push_back(b);
    fromB.push_back(a);
}

std::vector<std::vector<std::uint32_t>> QvGraphDfs::dfs() const {
    std::vector<std::vector<std::uint32_t>> components;
    std::vector<bool> visited(adjacency_.size(), false);
    // An explicit stack: meshes can hold chains far longer than the call stack allows.
    std::vector<std::uint32_t> open;
    for (std::size_t start = 0; start < adjacency_.size(); ++start) {
        if (visited[start])
            continue;
        std::vector<std::uint32_t> component;
        visited[start] = true;
        open.push_back(static_cast<std::uint32_t>(start));
        while (!open.empty()) {
            const std::uint32_t vertex = open.back();
            open.pop_back();
            component.push_back(vertex);
            for (const std::uint32_t neighbour : adjacency_[vertex]) {
                if (!visited[neighbour]) {
                    // Marked when pushed rather than when popped, so a vertex with several
                    // neighbours in the walk enters the stack once.
                    visited[neighbour] = true;
                    open.push_back(neighbour);
                }
            }
        }
        // The stack yields walk order: edges 0-1 and 0-2 give 0, 2, 1, sorted here to 0, 1, 2.
        std::sort(component.begin(), component.end());
        components.push_back(std::move(component));
    }
    return components;
}

void QvGraphDfs::echo() const {
    echo(Quorvel::_QvWarning());
}

void QvGraphDfs::echo(std::ostream& out) const {
    for (std::size_t vertex = 0; vertex < adjacency_.size(); ++vertex) {
        out << vertex << " -> ";
        for (const std::uint32_t neighbour : adjacency_[vertex])
            out << neighbour << " ";
        out << "\n";
    }
}
