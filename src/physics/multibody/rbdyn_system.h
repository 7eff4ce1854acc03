// The multibody system: a reduced-coordinate model of every character (a free root joint, a spherical joint per
// further marker), its joint limits and degree-of-freedom indices, and the per-frame operations that pose it from
// a recorded frame and compute its dynamics, centre of mass, Jacobians and centroidal momentum. The solver's frame
// step does not run the per-frame operations; they are there for callers that need the results.
#pragma once

#include <quorvel/sample_records.h>
#include <quorvel/types.h>

#include <cstdint>
#include <vector>

namespace Quorvel::RBDynSystem {

void init();
void destroy();
// A character gets its model's components (empty); any other entity nothing.
void postConstructor(QvEntity entity);
// Rebuilds the models of the solver's characters; kFailure at the first character whose model cannot be built.
QvStatus reset(QvEntity solver);
// Poses every initialised character of the solver from its simulation sample at the frame and computes its model.
QvStatus update(QvEntity solver, std::int32_t frame);
// Writes every initialised character's centre-of-mass record into the simulation sample at the frame.
void fetch(QvEntity solver, std::int32_t frame);

} // namespace Quorvel::RBDynSystem

namespace rbdyn::update {

// The bodies of the entity and of its descendants that belong to the character, added to the character's graph;
// the entities whose bodies were added, in order. A child of another character ends the scan of its siblings.
std::vector<QvEntity> addBodiesToMultiBodyGraph(QvEntity character, QvEntity entity, double scale);
// The joints of the same entities, linked in the graph; empty when a link names a missing body.
std::vector<QvEntity> addJointsToMultiBodyGraph(QvEntity character, QvEntity entity, double scale);
// The character's limit vectors rebuilt and its configuration zeroed.
QvStatus jointLimits(QvEntity character);
// The joint parameters from the world matrices of a transform table (a missing entity reads as the identity).
QvStatus jointPositions(QvEntity character, const Quorvel::QvSampleTable<Quorvel::QvTransformComponent>& transforms);
// Joint parameters, velocities and accelerations flattened into the configuration component.
QvStatus jointValues(QvEntity character);
// Kinematics, centre of mass, momentum and dynamics of the character's posed model.
QvStatus multiBodyConfiguration(QvEntity character);
void exportComComponent(QvEntity character);
// The force-field forces of an animation frame added to the body forces of the initialised characters' models.
void fields(QvEntity solver, const QvAnimationSample& animationSample);

} // namespace rbdyn::update
