// The entity hierarchy: one node per entity, an edge from every parent to each of its children. A node's parent
// is its first valid incoming neighbour; reparenting keeps at most one incoming edge per node and refuses a
// parent that lies below the child, so every chain upwards ends at a root.
#pragma once

#include "foundation/graph/directed_graph.h"

class QvSceneGraph final : public QvDirectedGraph {
public:
    QvGraphType type() const override { return kSceneGraph; }
    // Nodes and edges in ascending ids. Names and fill colours come from the hooks; a node whose entity is not
    // alive is written as "invalid_entity".
    QvStatus toDot(const std::filesystem::path& path) const override;

    // 0 when the node has no valid parent or is not a node.
    QvNodeId getParent(QvNodeId id) const;
    // The top of the node's chain of parents; a node without a parent, or an id that is not a node, is its own root.
    QvNodeId getRoot(QvNodeId id) const;
    QvStatus addChild(QvNodeId parent, QvNodeId child);
    // Detaches the child from all its parents, then attaches it to the parent when that names a node (kSuccess
    // when it does not, kIgnored when it is the child). A parent below the child is refused with a warning and
    // kFailure before anything changes.
    QvStatus setParent(QvNodeId child, QvNodeId parent);
};
