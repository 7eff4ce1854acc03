// Read-only queries over the entity hierarchy, which lives in the scene graph: parents, children, roots, branches,
// and the Graphviz text of either graph. Every walk keeps a visited set, so even a graph that somehow holds a loop
// cannot make a query run forever. Invalid handles give empty lists or the null entity and never throw.
// Main thread only.
#pragma once

#include "foundation/graph/graph_types.h"

#include <quorvel/export.h>
#include <quorvel/types.h>

#include <filesystem>
#include <vector>

namespace Quorvel::Scene {

// The entity's scene-graph node id, kept on it as a plain 64-bit component; 0 for a handle that is not live or an
// entity without a node.
QV_EXPORT QvNodeId sceneNodeOf(QvEntity entity);

// Null when the entity is not valid, has no parent, the parent is not valid, or the host reports the parent's
// "enabled" false: a disabled parent hides the hierarchy above it.
QV_EXPORT QvEntity getParent(QvEntity entity);
// The valid children in edge order; empty, with a warning, for a dead handle or an entity without a node.
QV_EXPORT std::vector<QvEntity> getChildren(QvEntity entity);
// Every outgoing edge, valid or not.
QV_EXPORT std::size_t getChildCount(QvEntity entity);
// The entity of the root node above the entity; null for a dead handle or an entity without a node.
QV_EXPORT QvEntity root(QvEntity entity);
// Descendants in depth-first pre-order over valid children, preceded by the entity itself when asked.
QV_EXPORT std::vector<QvEntity> findBranch(QvEntity entity, bool includeSelf = false);
// The whole tree that holds the entity, its root first.
QV_EXPORT std::vector<QvEntity> findHierarchy(QvEntity entity);
// The topmost ancestor of the entity's own kind (the top), followed by the top's subtree without the entity and
// what lies below it; empty when no ancestor has the entity's kind.
QV_EXPORT std::vector<QvEntity> findParenthood(QvEntity entity);
// For each entity in order, its ancestors from the parent upwards, stopping at the null entity, at the entity
// itself and at a dead handle; an ancestor shared by several entities appears once per entity.
QV_EXPORT std::vector<QvEntity> _findParenthood(const std::vector<QvEntity>& entities);
// Keeps the first occurrence of every entity, in order.
QV_EXPORT void _removeDuplicates(std::vector<QvEntity>& entities);
// The root entities that are members of the owner, valid, in ascending node-id order.
QV_EXPORT std::vector<QvEntity> roots(QvEntity owner);

// Writes the dependency graph for kDependencyGraph and the scene graph for any other value; one "Wrote {path}" line
// per written file. kFailure, with an error line, when the file cannot be written.
QV_EXPORT QvStatus toDot(const std::filesystem::path& path, QvGraphType type);

} // namespace Quorvel::Scene
