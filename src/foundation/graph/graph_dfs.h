// A small undirected graph of vertex indices 0..n-1 whose depth-first search yields its connected components;
// the marker mesh code splits meshes into connected parts with it. Components come in the order of their
// smallest vertex, each listing its vertices in ascending order; a vertex without edges is a component alone.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

class QvGraphDfs {
public:
    explicit QvGraphDfs(std::uint64_t vertices);
    explicit QvGraphDfs(std::uint32_t vertices);

    // Joins a and b both ways. An index at or past the vertex count throws std::out_of_range and adds nothing.
    void addEdge(std::uint32_t a, std::uint32_t b);
    std::vector<std::vector<std::uint32_t>> dfs() const;

    // One line per vertex: its index, " -> ", then every neighbour followed by a blank. echo() writes to the
    // warning stream.
    void echo() const;
    void echo(std::ostream& out) const;

    std::size_t size() const { return adjacency_.size(); }

private:
    std::vector<std::vector<std::uint32_t>> adjacency_;
};
