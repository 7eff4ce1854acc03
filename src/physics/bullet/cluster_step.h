// A cluster's physics state kept in step with the solver's frame: the per-frame update (settings, the switch between
// animated and simulated, the impulse sums zeroed), the animated pieces following the animation each substep, the
// read-back of piece poses, the start state (the whole glued cluster at its animated pose, at rest) and the rewind
// to a recorded frame (joints against the recorded broken mask, poses and velocities). Records hold scene units;
// the world takes them times the solver's scene scale. Operations on a solver visit its enabled clusters, or the
// given list's. Main thread, never while the world steps.
#pragma once

#include "physics/bullet/physics_world.h"

#include <quorvel/sample_records.h>
#include <quorvel/types.h>

#include <vector>

namespace Quorvel::cluster {

// Once per frame, before the joints' per-frame update.
void updateComponents(QvEntity solver, const std::vector<QvEntity>* clusters = nullptr);
// Each substep before the world steps: kinematic pieces of animated clusters move to the sample's poses, at the
// solver's scene scale.
void updateAnimated(const QvAnimationSample& sample, float sceneScale);
// Piece matrices and centres of mass from the bodies, then the broken mask from the joints.
void readBackTransforms(QvEntity solver, const std::vector<QvEntity>* clusters = nullptr);
// The start frame: rebuilds a stale cluster, re-glues it, places every piece at its animated pose at rest and writes
// the start sample's entries.
void updateInitialState(QvEntity solver, QvSimulationSample& start, const std::vector<QvEntity>* clusters = nullptr);
// Back to a recorded frame; a cluster missing from the sample keeps its state.
void restore(QvEntity solver, const QvSimulationSample& sample, const std::vector<QvEntity>* clusters = nullptr);

// The body's actor pose (translation in scene units) and velocities (physical units).
QvTransformComponent sampleActorTransform(PhysicsWorld& world, std::uint32_t slot, float sceneScale);
// Moves the body to the record's pose with its velocities (zero in animate mode), forces cleared.
void applyTransformToActor(PhysicsWorld& world, std::uint32_t slot, const QvTransformComponent& record,
                           float sceneScale);

} // namespace Quorvel::cluster
