// The dependency graph: one node per property of every entity, an edge wherever one property feeds or orders
// another. Pull evaluation walks it upstream from a property that is read.
#pragma once

#include "foundation/graph/directed_graph.h"

class QvDependencyGraph final : public QvDirectedGraph {
public:
    QvGraphType type() const override { return kDependencyGraph; }
    // Declares only nodes with a valid input, clusters the nodes by entity (in the order the nodes were made) and
    // draws only edges whose source has a valid input, nodes and edges in ascending ids. Labels come from the hooks.
    QvStatus toDot(const std::filesystem::path& path) const override;
};
