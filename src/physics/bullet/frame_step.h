// One simulated frame of a solver's world and its read-back (simulate and fetch are declared with the backend).
//
// simulate pushes the frame's animation into the world once (gravity and floor, per-body kinematic switch, gravity,
// damping and contact model, field forces, joints), then steps it in substeps of equal length: before each, the
// kinematic bodies move to the animation interpolated between the previous and the current frame, drives, the
// animated joints of mixed markers, field forces and live-mode overrides are pushed, and every instrument receives
// the value changes gathered for the frame; each substep is one blocking world step followed by contact and break
// processing. Constraint forces are recorded after the last substep.
//
// fetch writes the pose, velocities, sleep state, contacts and world bounds of every dynamic body into the
// simulation sample at the frame. The world then continues from exactly what was recorded (poses and velocities
// as the sample gives them back, and the contacts touching at the frame's end with the impulses they took, as the
// sample's resting-contact table gives them back), so that a frame restored later steps on bit for bit as it did
// the first time, resting bodies included.
//
// Values from a host that are not finite (matrices, forces, gains, gravity, time steps) are refused with a
// warning before they reach the world, so the world never records one. Main thread only.
#pragma once

#include "physics/bullet/physics_world.h"

#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>
#include <quorvel/sample_records.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <btBulletDynamicsCommon.h>

namespace Quorvel {
struct BodySlot;

// The world bounds of a body (metres) without Bullet's outer hull margins, widened about their centre by the
// factor.
void bodyBounds(const BodySlot& slot, float inflation, btVector3& min, btVector3& max);
// A stored actor matrix (scene units) as the centre-of-mass pose of the slot's body (metres); the conversion every
// teleport and kinematic target uses.
btTransform comPose(const BodySlot& slot, const Math::Matrix4<double>& matrix, double sceneScale);
// The body takes the recorded pose and, unless kinematic, the recorded velocities; nothing else changes.
void placeBody(PhysicsWorld& world, std::uint32_t slot, const QvTransformComponent& record, double sceneScale,
               bool velocities);
// Every finite component; a host's values pass this before they reach a world.
// The contacts touching at the frame's end, written into the sample's resting-contact table (two records a point:
// the point on the key's body, the normal and the impulses; then the point on the other body; the other body's
// entity split over their reserved fields), and read back from it in the order of the keys, so that a frame that
// goes on and a frame restored pick up the same points.
void recordRestingContacts(const PhysicsWorld& world, QvSimulationSample& sample);
std::vector<CarriedPoint> restingContactsOf(PhysicsWorld& world, const QvSimulationSample& sample);

bool isFinite(const Math::Matrix4<double>& m);
bool isFinite(const Math::Vector3<double>& v);
bool isFinite(const btTransform& t);

} // namespace Quorvel

namespace Quorvel::BulletSystem {

// What computeMass integrates from a marker's shapes at density 1 (physical units).
struct MassReport {
    float mass{0.0f};
    Math::Vector3<double> inertia;
    Math::Vector3<double> centerOfMass;
    Math::Quaternion<double> rotation;
};

// The world bounds (x1.01, scene units, floats) of every entity of the sample's transform table that has a body;
// zero for the others.
void fetchBounds(QvEntity solver, QvSimulationSample& sample);
// The same on the simulation sample at the buffer's current index, repacked in place.
void fetchBounds(QvEntity solver);
// A marker's world bounds (x1.01, physical units); both zero without a body.
QvBoundingBox getWorldBounds(QvEntity marker);
// Shapes built at the scene scale of the marker's solver (1 without one); zeros for an entity without shapes.
MassReport computeMass(QvEntity marker);

} // namespace Quorvel::BulletSystem
