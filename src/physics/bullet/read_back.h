// The read-back of a solver's frame (fetch, declared with the backend): the pose, velocities, sleep state,
// contacts and world bounds of every dynamic body written into the simulation sample at the frame. The world then
// continues from exactly what was recorded (poses and velocities as the sample gives them back, and the contacts
// touching at the frame's end with the impulses they took, as the sample's resting-contact table gives them back),
// so that a frame restored later steps on bit for bit as it did the first time, resting bodies included.
// Also the placing of a body at a recorded pose, which restore and the clusters' read-back use. Main thread only.
#pragma once

#include "physics/bullet/physics_world.h"

#include "records/transform_records.h"

#include <quorvel/math/matrix.h>
#include <quorvel/sample_records.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace Quorvel {

// The world bounds of a body (metres) without Bullet's outer hull margins, widened about their centre by the
// factor.
void bodyBounds(const BodySlot& slot, float inflation, btVector3& min, btVector3& max);
// A stored actor matrix (scene units) as the centre-of-mass pose of the slot's body (metres); the conversion every
// teleport and kinematic target uses.
btTransform comPose(const BodySlot& slot, const Math::Matrix4<double>& matrix, double sceneScale);
// The body takes the recorded pose and, unless kinematic, the recorded velocities; nothing else changes.
void placeBody(PhysicsWorld& world, std::uint32_t slot, const QvTransformComponent& record, double sceneScale,
               bool velocities);
// The contacts touching at the frame's end, written into the sample's resting-contact table (two records a point:
// the point on the key's body, the normal and the impulses; then the point on the other body; the other body's
// entity split over their reserved fields), and read back from it in the order of the keys, so that a frame that
// goes on and a frame restored pick up the same points.
void recordRestingContacts(const PhysicsWorld& world, QvSimulationSample& sample);
std::vector<CarriedPoint> restingContactsOf(PhysicsWorld& world, const QvSimulationSample& sample);

} // namespace Quorvel

namespace Quorvel::BulletSystem {

// The world bounds (x1.01, scene units, floats) of every entity of the sample's transform table that has a body;
// zero for the others.
void fetchBounds(QvEntity solver, QvSimulationSample& sample);
// The same on the simulation sample at the buffer's current index, repacked in place.
void fetchBounds(QvEntity solver);
// A marker's world bounds (x1.01, physical units); both zero without a body.
QvBoundingBox getWorldBounds(QvEntity marker);

} // namespace Quorvel::BulletSystem
