// The physics backend on Bullet: start and stop, the post constructors that give a new entity of a simulated kind
// its empty physics handles, the rebuild of a solver's world with its bodies and floor, one substep of a world,
// mesh cooking, and the queries on a world and its bodies. Positions and lengths crossing here are physical units
// (scene units times the solver's scene scale); inside the worlds they are metres. Main thread only.
//
// The frame by stage: the per-frame push in frame_push.cpp, the substeps (simulate) in substep_loop.cpp, the
// read-back (fetch) in read_back.cpp, a marker's body rebuild (updateRigid) in body_rebuild.cpp; restore and
// snapping in restore.cpp, overlap and scene bounds in scene_queries.cpp.
#pragma once

#include <quorvel/body_records.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/raycast_hit.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <vector>

namespace spdlog {
class logger;
}

struct _OrientedJointComponent;
namespace Quorvel {
class PhysicsWorld;
struct PhysicsD6Joint;
} // namespace Quorvel

namespace Quorvel::BulletSystem {

// Once per process: a second init logs "PhysX: Stop! Something is not right with Quorvel, application restart is
// required." and does nothing. Installs the process-wide Bullet callbacks and the handles' release listeners.
void init();
// Frees the worlds of every gravity job, then removes what init installed; components destroyed afterwards touch
// no world. A second call does nothing.
void destroy();
spdlog::logger* logger();

// Called by each kind's creation after its own components.
// The solver's world handle, empty until the first rebuild.
void scenePostConstructor(QvEntity solver);
// Nothing: Bullet has no aggregates and no group owns physics objects.
void groupPostConstructor(QvEntity group);
// The marker's body handle and its list of cooked convex meshes.
void rigidPostConstructor(QvEntity marker);
// The environment's body handle and its cooked triangle mesh.
void environmentPostConstructor(QvEntity environment);
// A note's six-axis joint handle (nothing for any other kind).
void postConstructor(QvEntity note);
// The distance-joint handle of a distance constraint or an end effector.
void distanceConstraintPostConstructor(QvEntity entity);
// The fixed-joint handle of a fixed constraint.
void fixedConstraintPostConstructor(QvEntity entity);
// The six-axis joint handle and the body handle of an end effector.
void pinConstraintPostConstructor(QvEntity entity);

// Throws the solver's world away with every body, shape and joint of its members and builds it again from the
// solver's settings and its members (all kinds, enabled or not): the markers' dynamic bodies, the environments'
// static bodies, the floor, the constraints' joints, then the markers' joints. Then tells the host what was cooked
// since the last build and updates the statistics.
// A marker that feeds an earlier solver as well has its body there, and none in this solver's world.
void reset(QvEntity solver);
// Whether the marker's first solver is another, live one: its body belongs to that solver's world.
bool bodyBelongsElsewhere(QvEntity marker, QvEntity solver);
// reset with the members given instead of the solver's.
void rebuild(QvEntity solver, const std::vector<QvEntity>& members);

// One blocking substep of h seconds: empties every contact list of the registry, steps the world once, applies
// the bodies' damping and wake times, switches off every joint whose force or torque passed its break limit (and
// sets its owner's joint record broken), and (when the world was built with the solver's drawContacts on) appends
// this substep's contact records. Nothing without a world.
void stepScene(QvEntity solver, double h);
// The same on a world already found: the solver frame's own.
void stepWorld(PhysicsWorld& world, double h);
// Physical units per second squared, on the world and every body (sleeping ones included).
void setGravity(QvEntity solver, const Math::Vector3<double>& gravity);
// Per body, per second; our own law, any non-negative value.
void setDamping(QvEntity entity, float linear, float angular);

// The marker's convex meshes cooked again from its mesh pieces, with their drawable and hull read-backs.
void cookConvexMeshComponents(QvEntity marker);
// The environment's triangle mesh cooked again from its mesh and scale; the previous mesh is released (a world
// built on it keeps it until its next rebuild).
void cookTriangleMeshComponent(QvEntity environment);

// The closest dynamic body along a unit direction; a fresh record without a world or a hit.
QvRaycastHit raycast(QvEntity solver, const Math::Vector3<double>& origin, const Math::Vector3<double>& direction,
                     float maxDistance);
// The body's actor pose, mass, centre of mass in the actor frame, principal inertia; identity and zeros without
// a body.
Math::Matrix4<double> getMatrix(QvEntity entity);
double getMass(QvEntity entity);
Math::Vector3<double> getCenterOfMass(QvEntity entity);
Math::Vector3<double> getAngularMass(QvEntity entity);
// True for an invalid entity or one without a body.
bool isKinematic(QvEntity entity);
bool isSameScene(QvEntity a, QvEntity b);
// Counts the solver's bodies and constraints and all worlds into the telemetry.
void gatherStatistics(QvEntity solver);

QvStatus simulate(QvEntity solver, int frame);
QvStatus fetch(QvEntity solver, int frame);
QvStatus restore(QvEntity solver, int frame);
QvStatus snapToAnimation(QvEntity solver);
QvStatus updateInitialState(QvEntity solver);
QvStatus updateSceneForRayCast(QvEntity solver, int frame);
QvStatus updateRigid(QvEntity marker, QvEntity solver);
// The entity's six-axis joint takes the drive's gains and, when any gain is positive, its target: the drive's
// target pose (translation times scale), relative to the parent matrix when the drive is in world space and one is
// given, as a pose of the child's joint frame in the parent's. Nothing for a joint whose bodies are all kinematic
// or all asleep; an error for an entity without a joint handle. True when the joint took the drive, or when the
// entity has no six-axis joint to take one (so there is nothing to try again).
bool updateDrive(QvEntity entity, const QvDriveComponent& drive, const Math::Matrix4<double>* parent, float scale);
// The same with the entity's joint handle (null when it has none) and oriented frames (null likewise) found by the
// caller, which can then find those of many drives before it pushes any.
bool updateDrive(QvEntity entity, const PhysicsD6Joint* handle, const _OrientedJointComponent* oriented,
                 const QvDriveComponent& drive, const Math::Matrix4<double>* parent, float scale);
std::vector<QvEntity> overlap(QvEntity solver, const std::vector<Math::Vector3<double>>& points);
QvBoundingBox getSceneBounds(QvEntity solver, bool* failed);

} // namespace Quorvel::BulletSystem
