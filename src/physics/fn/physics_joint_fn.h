// The handles of one live joint each: QvPhysicsJointFn over a six-axis joint (one a script made with
// QvPhysicsFn::createJoint, or a marker's own from QvPhysicsLinkFn::getJoint) and QvPhysicsDistanceJointFn over a
// script's distance joint. Both switch their joint on and off, switch collision between its two bodies, and read
// and set its frames; the six-axis joint adds motions, the animated mode and drives, the distance joint its
// distances and spring. Of a joint, the parent is its first body (none for a joint to the world) and the child
// its second; frames are each body's own frame (the world's pose for the world).
//
// Script joints are our own rows (D6Joint, DistanceJoint) in the world's solve. Every drive set here is an
// acceleration drive with no force limit, whatever the drive record says. On a marker's own joint, the backend
// sets drives and the drive target again every substep from the marker's settings.
//
// Frames, drive targets and distances are render scale, converted with the handle's solver. An invalid handle
// (none made, or its world rebuilt or gone since) gives each operation's neutral result. Main thread only, between
// substeps.
#pragma once

#include "physics/fn/physics_fn_base.h"
#include "physics/fn/physics_link_fn.h"

#include "records/marker_enumerations.h"

#include <quorvel/math/matrix.h>
#include <quorvel/types.h>

// What both joint handles share.
class QvPhysicsJointBase : public QvPhysicsFnBase {
public:
    using QvPhysicsFnBase::QvPhysicsFnBase;

    QvStatus setEnabled(bool enabled) const;
    bool isEnabled() const;
    // Whether the joint's two bodies touch each other.
    QvStatus setCollisionEnabled(bool enabled) const;
    bool isCollisionEnabled() const;
    // The invalid link for the world.
    QvPhysicsLinkFn getParent() const;
    QvPhysicsLinkFn getChild() const;
    Quorvel::Math::Matrix4<double> getParentFrame() const;
    Quorvel::Math::Matrix4<double> getChildFrame() const;
    // kFailure for a non-finite or degenerate matrix.
    QvStatus setParentFrame(const Quorvel::Math::Matrix4<double>& frame) const;
    QvStatus setChildFrame(const Quorvel::Math::Matrix4<double>& frame) const;
};

class QvPhysicsJointFn : public QvPhysicsJointBase {
public:
    QvPhysicsJointFn() = default;
    QvPhysicsJointFn(QvEntity solver, const QvLiveObjectRef& ref) : QvPhysicsJointBase(Kind::kJoint, solver, ref) {}

    // Animated: every axis locked, no collision between the bodies, their own masses. Not animated: every axis
    // free, collision on and both sides weighing alike, which needs two moving bodies: kFailure otherwise, with
    // the axes freed and collision on.
    QvStatus setAnimated(bool animated) const;
    // An axis number above 5 (read unsigned) is swing 2; kInherit frees the axis as kFree does.
    QvStatus setMotion(QvPhysicsAxis axis, QvMotion motion) const;
    // The drive the selector reads (kAll and kXYZ read X, kSLERP the spherical drive); acceleration reads false.
    QvPhysicsDrive getDrive(QvPhysicsDrive::Enum which) const;
    // On every drive the selector names (kAll: X, Y, Z, twist, swing and the spherical drive; kSLERP: twist, swing
    // and spherical); any other number sets X. kFailure for a negative or non-finite stiffness or damping.
    QvStatus setDrive(const QvPhysicsDrive& drive, QvPhysicsDrive::Enum which = QvPhysicsDrive::kAll) const;
    // The child frame's target relative to the parent frame; wakes the bodies.
    QvStatus setDrivePosition(const Quorvel::Math::Matrix4<double>& pose) const;
    Quorvel::Math::Matrix4<double> getDrivePosition() const;
};

class QvPhysicsDistanceJointFn : public QvPhysicsJointBase {
public:
    QvPhysicsDistanceJointFn() = default;
    QvPhysicsDistanceJointFn(QvEntity solver, const QvLiveObjectRef& ref)
        : QvPhysicsJointBase(Kind::kDistanceJoint, solver, ref) {}

    // Each switches its limit on; kFailure for a negative or non-finite distance. Distances are between the two
    // frames' origins; the frames' rotations play no part.
    QvStatus setMinDistance(double distance) const;
    double getMinDistance() const;
    QvStatus setMaxDistance(double distance) const;
    double getMaxDistance() const;
    // The spring pulls back past a limit (a force spring); each switches it on. kFailure for a negative or
    // non-finite value.
    QvStatus setStiffness(double stiffness) const;
    double getStiffness() const;
    QvStatus setDamping(double damping) const;
    double getDamping() const;
    // The distance between the two frames' origins now.
    double getDistance() const;
};
