// Building a solver's joints when its world is rebuilt, and the operations the rest of the core uses on six-axis
// joints. Every marker is held to its parent (or the world) by a six-axis joint with its limits, and gets a second,
// locked "animated" joint, off until the marker follows its parent's animation. Constraint members get theirs: a
// distance joint, a fixed joint that breaks, a pin (a six-axis joint with drives), or a plain six-axis joint for any
// other entity with a joint record. Joints live in the solver's world; handles on their owners name them.
//
// Units crossing here are the design's physical ones (centimetres, kilograms; forces in kg cm/s^2); the joints get
// Bullet's (metres). Linear stiffness and damping are the same in both; angular ones are divided by 10^4. Main
// thread only, between substeps.
#pragma once

#include "physics/bullet/d6_joint.h"
#include "physics/bullet/distance_joint.h"
#include "physics/bullet/physics_world.h"
#include "records/physics_handles.h"

#include <quorvel/body_records.h>
#include <quorvel/joint_records.h>
#include <quorvel/math/matrix.h>
#include <quorvel/types.h>

#include <vector>

namespace Quorvel {

// Motions, then the limits of every limited axis: ranges as given, stiffness and damping times 1000 (unless that
// would overflow a float) as springs. A limit with neither stiffness nor damping keeps the joint's defaults.
void setupLimits(D6Joint& joint, const QvLimitComponent& limit);

namespace joint {

// Each axis from its range: free when the limit is off or the range is 0 (or not a number), locked when negative,
// limited when positive (free instead with freeWhenPositive).
void setMotion(D6Joint& joint, const QvLimitComponent& limit, bool freeWhenPositive);
// The six drives, gains times scale: linear force drives times 10^4, acceleration drives as given; twist and swing
// always acceleration drives. With slerp the spherical drive takes the twist gains; without, the twist and swing
// drives are set and the spherical drive takes the swing gains.
void setDrive(D6Joint& joint, const QvDriveComponent& drive, float scale);

// Both sides of the joint respond as if of unit mass (inertia divided by mass): the inverse mass and inertia scale
// of each side becomes the mass of that side's body (at least 0.001), or 1 for the world or a static body. a is the
// joint's child, b its parent.
void ignoreMass(const BodySlot* a, const BodySlot* b, D6Joint& joint);
void ignoreMass(const BodySlot* a, const BodySlot* b, DistanceJoint& joint);

// The limit turned so that a single limited swing becomes the twist, or, with swing 1 locked and twist and swing 2
// not, the locked axis becomes the twist; both frames are turned with it. True when the limit changed.
bool autoOrient(QvLimitComponent& limit, Math::Matrix4<double>& parentFrame, Math::Matrix4<double>& childFrame);

// The slot of a body a joint holds, or null for the world.
const BodySlot* bodyOf(PhysicsWorld& world, const btRigidBody& body);
// A joint frame (physical units, in the body's actor frame) as a joint takes it: in the body's centre-of-mass
// frame, in metres; a world pose without a body.
btTransform jointFrame(const BodySlot* body, const Math::Matrix4<double>& frame);
// The distance joint's settings from its record: the spring on for a stiffness of 0 or more, the minimum and the
// maximum on unless the stiffness is 0 or the method keeps only the other one, the tolerance in tolerance lengths
// (100 units), stiffness and damping as given, and, with distances, the minimum and maximum times the scene scale.
// False, with the joint unchanged, when a value is not a finite number.
bool setDistanceSettings(DistanceJoint& joint, const QvDistanceJointComponent& settings, double sceneScale,
                         bool distances);

// The joint a handle names, or null.
D6Joint* d6Of(const JointHandle& handle);
// The body Bullet gives a joint to the world. Bullet's accessor resets that body's mass on every call, so the hot
// paths compare with the address taken once.
inline const btRigidBody* worldBody() {
    static const btRigidBody* const body = &btTypedConstraint::getFixedBody();
    return body;
}
DistanceJoint* distanceOf(const JointHandle& handle);
btTypedConstraint* constraintOf(const JointHandle& handle);

JointHandle initMarker(QvEntity solver, QvEntity marker);
JointHandle initAnimatedJoint(QvEntity solver, QvEntity marker);
// Both joints of every enabled marker among the members, in member order; both handles overwritten.
void initMarkers(QvEntity solver, const std::vector<QvEntity>& members);
JointHandle initD6JointComponent(QvEntity solver, QvEntity owner, QvEntity limitOwner);

// The joints of every constraint member (all but markers), in member order.
void initJointComponents(QvEntity solver, const std::vector<QvEntity>& members);
// The one joint of the owner, by the first kind that matches: distance, fixed, pin, plain six-axis. A null
// kindSource means the owner.
void initJointComponent(QvEntity owner, QvEntity solver, QvEntity kindSource);
JointHandle initPinJointComponent(QvEntity owner, QvEntity solver);
JointHandle initFixedJointComponent(QvEntity owner, QvEntity kindSource);
JointHandle initDistanceJointComponent(QvEntity solver, QvEntity owner, QvEntity settingsSource);

} // namespace joint

} // namespace Quorvel
