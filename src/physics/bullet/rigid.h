// Rigid bodies of a solver's world: the collision shapes of a marker described from its shape settings, their
// mass properties, the materials with their contact springs, the dynamic body of each marker, the static body of
// each environment and the solver's floor plane.
//
// Shape descriptions are in physical units (the scene scale applied); bodies enter the world in metres. A body's
// actor frame is the marker's pose; the Bullet body sits at the centre of mass with principal axes (a lone turned
// primitive's own axes), and the slot keeps the offset between the two.
#pragma once

#include "physics/bullet/mass_properties.h"
#include "physics/bullet/physics_world.h"

#include <quorvel/body_records.h>
#include <quorvel/types.h>

#include <memory>
#include <vector>

struct QvSolverComponent;
struct QvSolverUIComponent;

namespace Quorvel {

enum class ShapeKind { kBox, kSphere, kCapsule, kHull };

// One collision shape of a marker, as its settings describe it.
struct ShapeSpec {
    ShapeKind kind{ShapeKind::kBox};
    Math::Vector3<double> halfExtents;
    double radius{0.0};
    // Of the capsule's cylindrical part, along X.
    double halfHeight{0.0};
    std::shared_ptr<const CookedHull> hull;
    double hullScale{1.0};
    // In the actor frame.
    Math::Vector3<double> position;
    Math::Quaternion<double> rotation;
    FilterData filter;
    std::uint32_t queryWord0{0};
    bool hard{false};
    double contactOffset{0.0};
};

namespace geometry {

// The primary shape or shapes of the marker's type, then one per hard cooked piece. Empty for a type without a
// primary shape and no hard pieces.
std::vector<ShapeSpec> createShapes(QvEntity entity, float s);

} // namespace geometry

// Mass properties of the shapes at density 1 (physical units), in the actor frame.
MassProperties massOf(const std::vector<ShapeSpec>& shapes);
// The Bullet shape of a description, in metres.
BodyPart toBodyPart(const ShapeSpec& spec);

namespace rigid {

Material createMaterial(const QvRigidComponent& rigid);
void setContactSpring(Material& material, const QvRigidComponent& rigid, const QvSolverUIComponent& solverUi);
// Unit normal along the scene's up axis and the plane constant (physical units).
btVector4 floorPlane(QvEntity solver);
void setFloorMaterial(Material& material, const QvSolverComponent& settings, const QvSolverUIComponent& ui);
// The floor's whole material: its friction and restitution, then the contact spring of its settings.
Material floorMaterial(const QvSolverComponent& settings, const QvSolverUIComponent& ui);
void initFloor(QvEntity solver);

// Null slot (PhysicsWorld::kNoSlot) on failure, with the warnings of the callers below.
std::uint32_t staticRigidCreate(QvEntity solver, QvEntity environment, QvEntity source);
void initStaticComponents(QvEntity solver, const std::vector<QvEntity>& members);
std::uint32_t dynamicRigidCreate(QvEntity solver, QvEntity owner, QvEntity source);
// Makes the bodies of the members that have none in the solver's world, each with its mass written back (below).
void initDynamicComponents(QvEntity solver, const std::vector<QvEntity>& members);
// What the world gave the marker's body, written back to its rigid record for the records and systems that read it
// (the centre of mass of a character among them): its mass, principal moments and their rotation, and its centre of
// mass in scene units; a field with no centroids of its own acts at that centre.
void writeBackMass(QvEntity solver, QvEntity marker, std::uint32_t slot);

} // namespace rigid

} // namespace Quorvel

namespace Quorvel::BulletSystem {

// What computeMass integrates from a marker's shapes at density 1 (physical units).
struct MassReport {
    float mass{0.0f};
    Math::Vector3<double> inertia;
    Math::Vector3<double> centerOfMass;
    Math::Quaternion<double> rotation;
};

// Shapes built at the scene scale of the marker's solver (1 without one); zeros for an entity without shapes.
MassReport computeMass(QvEntity marker);

} // namespace Quorvel::BulletSystem
