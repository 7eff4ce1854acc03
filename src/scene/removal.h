// Soft removal: a removed entity keeps its components, values and connections, but drops out of the selection, the
// name cache (its name becomes free), listings and every query for valid entities, and the edges of its start
// state and scene-graph node get weight 0 so changes no longer propagate along them. Undoing it restores all that,
// under a numbered name when another entity took the name meanwhile. Main thread only.
#pragma once

#include <quorvel/export.h>
#include <quorvel/types.h>

namespace Quorvel::Scene {

// kIgnored for a default entity and for one already removed; kFailure for a handle that is not live.
QV_EXPORT QvStatus remove(QvEntity entity);
// kIgnored for an entity that is not removed; kFailure for a handle that is not live. The entity is not selected
// again.
QV_EXPORT QvStatus unremove(QvEntity entity);

} // namespace Quorvel::Scene

namespace Quorvel::Scene::detail {

// The shared body of remove and unremove. Destruction passes graphs false: the nodes go right after, and an event
// queued for them would name ids that no longer exist (or already name new nodes) when it is delivered.
QvStatus setRemoved(QvEntity entity, bool removed, bool graphs = true);
// remove with that choice.
QvStatus remove(QvEntity entity, bool graphs);

} // namespace Quorvel::Scene::detail
