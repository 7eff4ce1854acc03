// Makes a component acyclic by one depth-first search: a back edge u->v is turned round (recorded in reversed[v]),
// or dropped when v->u exists (recorded in collapsed[v]); self-loops are taken out (recorded in loops). The graph is
// changed only after the whole search, so the search sees the input edges.
#pragma once

#include "libs/graph_layout/layout_stages.h"

#include <cstdint>

namespace GraphLayout::detail {

class dfs_removal : public cycle_removal {
public:
    enum class state : std::uint8_t { done = 0, on_stack = 1, unvisited = 2 };

    rev_edges run(subgraph& component) override;

private:
    static void dfs(subgraph& component, vertex_map<state>& marks, int start, rev_edges& record);
};

} // namespace GraphLayout::detail
