// Pull evaluation: reading a property of a dirty entity brings that property's dependency-graph node up to date.
// Every dirty node upstream of it (through dirty nodes only) is computed in dependency order through
// Scene::compute, cleaned, and on success its value is copied along its edges into the properties of other
// entities that it feeds. Nothing evaluates the scene once per frame.
//
// Contract:
// - kClean when no compute step ran (the node was clean, or every node of its order was skipped), kSuccess when at
//   least one ran, whatever the steps answered. Every node of the order is clean afterwards (but for the nested
//   case below); the rest of the dirty set is left alone.
// - A node is skipped, and cleaned, when its property is not writable and it has no input at all, or when its
//   entity is not valid. A failing or unknown compute status is a warning; nothing is copied from that node.
// - A value is copied only into a property that holds the same kind of value (the same type, or kScalar, kLinear,
//   kAngular and kTime; kInteger and kEntity; kScalar3 and kLinear3); any other pairing, and a source type without
//   a value, is skipped with a warning. Edges inside one entity order the computation and carry nothing.
// - Compute steps may read properties and so evaluate again, nested. A node that such a nested evaluation (or a
//   compute step) has already cleaned is not computed again when its turn comes, so each node is computed once per
//   pull. A node whose compute step is running is read as stored rather than evaluated again; what a nested
//   evaluation computes from such a node stays dirty, to be computed again once that value is final.
// - Main thread only. The messages go to the Evaluation channel.
#pragma once

#include "foundation/graph/graph_types.h"

#include <quorvel/types.h>

struct QvProperty;

namespace Quorvel::Evaluation {

QvStatus init();
QvStatus destroy();

QvStatus evaluate(QvNodeId id);
// The property's own node; the entity is the property's owner and only labels the request.
QvStatus evaluate(QvEntity entity, QvProperty* property);

} // namespace Quorvel::Evaluation
