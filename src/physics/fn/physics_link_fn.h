// QvPhysicsLinkFn: a script's view of one moving body of a solver's live world (a marker's body), from
// QvPhysicsFn::getLink or a joint's getParent and getChild. It reads and sets the body's pose, switches it
// kinematic and steers it, pushes it, changes its damping, reads its mass, masks or freezes its entity, and
// measures it against a line or another body. What it sets lives in the body until the backend next pushes the
// marker's own settings into it (damping and the kinematic switch once a frame); masked and frozen are components
// of the entity, which the backend reads when it plans each frame, and a body masked or frozen here holds still
// from the next substep on.
//
// Positions, poses and points are render scale, converted with the link's solver; rotations, forces, torques,
// velocities, damping, mass and inertia are physical units and pass unconverted. An invalid link (none found, or
// its world rebuilt or gone since) gives the neutral result of each operation and touches nothing. Main thread
// only, between substeps.
#pragma once

#include "physics/fn/physics_fn_base.h"

#include "records/solver.h"

#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>

class QvPhysicsJointFn;

class QvPhysicsLinkFn : public QvPhysicsFnBase {
public:
    QvPhysicsLinkFn() = default;
    QvPhysicsLinkFn(QvEntity solver, const QvLiveObjectRef& ref) : QvPhysicsFnBase(Kind::kLink, solver, ref) {}

    // The body's pose in the live world (relative to its solver); identity when invalid.
    Quorvel::Math::Matrix4<double> getPose() const;
    // Moves the body there at once (no swept motion) and wakes it. kFailure for a non-finite or degenerate pose.
    QvStatus setPose(const Quorvel::Math::Matrix4<double>& pose) const;
    Quorvel::Math::Vector3<double> getLinearPosition() const;
    Quorvel::Math::Quaternion<double> getAngularPosition() const;
    QvEntity getEntity() const;
    // The marker's own six-axis joint to its parent (the backend's: it pushes its drives every substep).
    QvPhysicsJointFn getJoint() const;

    bool isMasked() const;
    bool isFrozen() const;
    // With true the entity carries the component (set again, with its update signal, when it already did) and the
    // body turns kinematic where it is; with false the entity carries it no more, and the body moves again once
    // the next frame pushes the marker's own settings. kSuccess for a valid link whatever the state before.
    QvStatus setMasked(bool masked) const;
    QvStatus setFrozen(bool frozen) const;

    // In the body's frame.
    Quorvel::Math::Vector3<double> getCenterOfMass() const;
    // The first point on the body's own shapes along the world line from start to end, in the body's frame. False,
    // with point untouched, when the line has no length, starts inside the shape it meets, or meets none.
    bool getSurfacePoint(const Quorvel::Math::Vector3<double>& start, const Quorvel::Math::Vector3<double>& end,
                         Quorvel::Math::Vector3<double>& point) const;

    bool isKinematic() const;
    QvStatus setKinematic(bool kinematic) const;
    // Where a kinematic body is at the end of the next substep. kFailure unless the body is kinematic.
    QvStatus setKinematicTarget(const Quorvel::Math::Matrix4<double>& pose) const;

    // At the centre of mass, in the mode given (a velocity change and an acceleration leave the mass out), waking
    // the body. kFailure for a vector that is not finite or larger than kMaxMagnitude (physics/bullet/finite_checks.h).
    QvStatus addForce(const Quorvel::Math::Vector3<double>& force, QvForceMode mode = QvForceMode::kForce) const;
    // At a world position: force and impulse modes only (kFailure for the others, as a force at a point has no
    // velocity change or acceleration of its own).
    QvStatus addForceAtPos(const Quorvel::Math::Vector3<double>& force, const Quorvel::Math::Vector3<double>& position,
                           QvForceMode mode = QvForceMode::kForce) const;
    QvStatus addTorque(const Quorvel::Math::Vector3<double>& torque, QvForceMode mode = QvForceMode::kForce) const;
    // Per second; kFailure for a negative or non-finite damping.
    QvStatus setLinearDamping(double damping);
    QvStatus setAngularDamping(double damping);

    // Zero for an invalid link.
    Quorvel::Math::Vector3<double> getAngularVelocity() const;
    double getMass() const;
    // The principal moments of inertia.
    Quorvel::Math::Vector3<double> getMassSpaceInertiaTensor() const;

    // The points on this body's and the other's convex shapes nearest each other (by GJK), each in its own body's
    // frame. False, with the points untouched, when either link is invalid or no pair of convex shapes was measured.
    bool getNearestPoints(const QvPhysicsLinkFn& other, Quorvel::Math::Vector3<double>& pointOnThis,
                          Quorvel::Math::Vector3<double>& pointOnOther) const;
};
