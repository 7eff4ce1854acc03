// Final destruction of scene entities, deferred destruction while a solver's simulation at its first frame holds
// the entity, and clearing the scene. A permanent entity (default entities and windows among them) is never destroyed,
// and is not announced as about to be. While instrument code runs inside a solver's frame (records/destruction_hold.h)
// each of these throws std::runtime_error for a live entity, and for the clear, changing nothing. Main thread only.
#pragma once

#include <quorvel/export.h>
#include <quorvel/types.h>

// Triggered at once, before anything of the entity is released; never for a permanent or dead entity.
struct QvAboutToBeDestroyedEvent {
    QvEntity entity{QvNull};
};

// What solvers' simulations hold, in the registry context: registered by the composition root at start-up; the
// solver's frame step collects the members marked for later destruction. A member held by a solver that it feeds and that sits at simulation frame 0
// waits for that collection. Without the record nothing holds a member, so none waits: a mark that nothing collects
// would keep the entity for the rest of the session.
struct QvSimulationHold {
    bool (*holds)(QvEntity solver, QvEntity member){nullptr};
};

namespace Quorvel::Scene {

// kFailure for a dead handle, kIgnored for a permanent entity; otherwise destroys at once, or later when a solver
// that the entity feeds is at simulation frame 0 and its simulation holds the entity (QvSimulationHold).
QV_EXPORT QvStatus destroy(QvEntity entity);
// Releases what the kind holds, soft-removes the entity, removes its graph nodes and erases it from the registry.
// kFailure, doing nothing, for a dead handle; kIgnored, doing nothing, for a permanent entity.
QV_EXPORT QvStatus destroyNow(QvEntity entity);
// Marks the entity for its solver to destroy and removes it; returns what remove returns. kFailure for a dead
// handle.
QV_EXPORT QvStatus destroyLater(QvEntity entity);
// Destroys every entity that is neither permanent nor owned by the host, makes the default solver the current
// scene, empties the selection and resets the live manipulation and current-file records.
QV_EXPORT QvStatus clear();

} // namespace Quorvel::Scene
