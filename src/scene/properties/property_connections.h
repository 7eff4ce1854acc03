// Read-only queries over property connections, which are the dependency graph's edges: what a property feeds and
// is fed by, whether its node is dirty, what a node stands for, and every connection between two entities.
//
// Neighbour lists hold only neighbours whose entity is valid (alive, not soft-removed), in the order the edges were
// added, whatever the edge weight; the graph caches them until its shape changes. A missing entity, block or
// property gives empty lists and false, not an error. Main thread only.
#pragma once

#include "foundation/graph/graph_types.h"

#include <quorvel/types.h>

#include <string_view>
#include <utility>
#include <vector>

// Source node first, destination second.
using QvNodeEdge = std::pair<QvNodeId, QvNodeId>;

namespace Quorvel::Properties {

std::vector<QvNodeId> getOutgoing(QvEntity entity, std::string_view name);
std::vector<QvNodeId> getIncoming(QvEntity entity, std::string_view name);
bool isDirty(QvEntity entity, std::string_view name);
// Throws std::invalid_argument "Vertex with ID [id] not found in graph." for an id that names no node.
QvNodePayload getPayload(QvNodeId id);

// Every edge between properties of two different entities, in ascending (source, destination) order and whatever
// its weight or the state of its entities, except those that touch a default entity (Scene::isDefault) or leave or
// reach an internal one (Scene::isInternal); each of those is named in a trace line of the default logger.
std::vector<QvNodeEdge> getEdges();

} // namespace Quorvel::Properties
