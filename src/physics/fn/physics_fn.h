// QvPhysicsFn: a script's view of one solver's live world as a whole, while it simulates. It changes the damping
// and gravity of the world as it stands, joins bodies with joints of the script's own (which live in the world
// until it is rebuilt, and which only getJoints finds again), finds a body's link and casts rays or sweeps a sphere
// or a box through the world. Nothing here reaches the markers' components or properties; the backend's next push
// of the markers' own settings (once a frame: damping, gravity, kinematic switches) replaces what was set.
//
// Lengths and positions are render scale, converted with the set's solver (Scene::toPhysicalScale); forces,
// damping and gravity are physical units and pass unconverted. The set holds its solver only and checks nothing
// when made; an entity that is no solver gives the neutral results. Main thread only, between substeps (an
// instrument's substep callback included).
#pragma once

#include "physics/fn/physics_fn_base.h"
#include "physics/fn/physics_joint_fn.h"
#include "physics/fn/physics_link_fn.h"

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/raycast_hit.h>
#include <quorvel/types.h>

#include <vector>

// What a ray query sweeps: a shape centred on the ray's points. Lengths in render scale.
class QvPhysicsGeometryDescription {
public:
    virtual ~QvPhysicsGeometryDescription() = default;
    // The shape's kind as the physics design numbers them: sphere 0, box 3.
    virtual int getType() const = 0;
};

class QvPhysicsSphereDescription final : public QvPhysicsGeometryDescription {
public:
    explicit QvPhysicsSphereDescription(double r = 0.0) : radius(r) {}
    int getType() const override { return 0; }
    double radius;
};

class QvPhysicsBoxDescription final : public QvPhysicsGeometryDescription {
public:
    explicit QvPhysicsBoxDescription(const Quorvel::Math::Vector3<double>& e = {}) : extents(e) {}
    int getType() const override { return 3; }
    // Half extents.
    Quorvel::Math::Vector3<double> extents;
};

class QvPhysicsFn {
public:
    explicit QvPhysicsFn(QvEntity solver) : solver_(solver) {}

    // On every dynamic body of the world (kinematic ones included), per second. kIgnored without a world or without
    // dynamic bodies; kFailure for a negative or non-finite damping, which the world never takes.
    QvStatus setLinearDamping(double damping);
    QvStatus setAngularDamping(double damping);
    // Physical units per second squared. kFailure without a world or for a non-finite gravity.
    QvStatus setGravity(const Quorvel::Math::Vector3<double>& gravity);

    // A six-axis joint between the child's body and the parent's (the world when the parent has no moving body):
    // made disabled, every axis free, no limits or drives, collision between its bodies on, and, with a parent
    // body, both sides weighing alike. Frames in each body's own frame (a world pose for the world), render scale.
    // The invalid handle when the child has no moving body, the parent's body lives in another world, or a frame
    // is not finite.
    QvPhysicsJointFn createJoint(QvEntity child, const Quorvel::Math::Matrix4<double>& childFrame, QvEntity parent,
                                 const Quorvel::Math::Matrix4<double>& parentFrame);
    // The same with a distance joint: disabled, no distance limits, no spring, collision on.
    QvPhysicsDistanceJointFn createDistanceJoint(QvEntity child, const Quorvel::Math::Matrix4<double>& childFrame,
                                                 QvEntity parent, const Quorvel::Math::Matrix4<double>& parentFrame);
    // The entity's moving body, whichever solver's world holds it; the link converts with this set's solver. The
    // invalid link for an entity without one (environments' bodies do not move and have none).
    QvPhysicsLinkFn getLink(QvEntity entity) const;

    // The first moving body (dynamic or kinematic; never the floor or an environment) along the segment from
    // lineStart to lineEnd, found by a ray, or by sweeping the shape (a null shape, or one of no size, is a ray)
    // placed at pose relative to each point of the segment. True with the hit filled in (render scale: the
    // distance along the segment the ray or the shape travelled, the hit point in the world and in the body's
    // frame, the surface normal); false with the record untouched for a zero-length or non-finite segment, and
    // with a fresh record (distance the largest float) for a miss or a solver without a world.
    bool raycast(const Quorvel::Math::Vector3<double>& lineStart, const Quorvel::Math::Vector3<double>& lineEnd,
                 const QvPhysicsGeometryDescription* shape, const Quorvel::Math::Matrix4<double>& pose,
                 QvRaycastHit& hit) const;

    // Every six-axis joint a script made in the solver's world, each once, in the order they were made; never a
    // marker's own joint and never a distance joint.
    std::vector<QvPhysicsJointFn> getJoints() const;

    QvEntity solver() const { return solver_; }

private:
    QvEntity solver_;
};
