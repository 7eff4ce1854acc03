/*
 * Reads and changes one live joint through a handle that stores no pointer. Calls resolve the
 * handle to its joint slot first, then cast the constraint to the six-axis or distance type they
 * need; a failed step ends in kFailure or a neutral value. Frames pass through two conversions,
 * between render and world scale and between a body's own frame and its centre of mass, in
 * opposite orders for reading and writing. Setters of drives, distances and springs wake the
 * bodies after the change, since a sleeping body would not respond to it.
 */
#include "physics/fn/physics_joint_fn.h"

#include "physics/fn/live_objects.h"

#include "physics/bullet/d6_joint.h"
#include "physics/bullet/distance_joint.h"
#include "physics/bullet/joint_setup.h"

#include "foundation/registry/globals.h"

#include <cmath>
#include <limits>

using namespace Quorvel;
using LivePhysics::LiveJoint;

namespace {

// Zero passes; negative values, NaN and the infinities do not. The distance limits use the same
// test as the stiffness and damping gains.
bool isGain(double value) {
    return std::isfinite(value) && value >= 0.0;
}

// The slot of one of the joint's bodies, or null for the world.
const BodySlot* bodySlot(const LiveJoint& joint, const btRigidBody& body) {
    return joint::bodyOf(*joint.world, body);
}

QvPhysicsLinkFn linkOf(const QvPhysicsJointBase& handle, const LiveJoint& joint, const btRigidBody& body) {
    const BodySlot* slot = bodySlot(joint, body);
    // The world has no slot, and a body that is not dynamic gets no link, so both read as the
    // invalid link.
    if (slot == nullptr || slot->body == nullptr || !slot->dynamic)
        return {};
    return {handle.solver(), LivePhysics::bodyRef(*joint.world, slot->entity)};
}

// A joint frame in its body's own frame (a world pose for the world); render scale.
Math::Matrix4<double> frameOf(const QvPhysicsJointBase& handle, const LiveJoint& joint, bool parent) {
    const btTypedConstraint& constraint = *joint.slot->constraint;
    // Body A is the parent and body B the child, the order in which the joints are constructed.
    const btRigidBody& body = parent ? constraint.getRigidBodyA() : constraint.getRigidBodyB();
    btTransform comFrame;
    if (const auto* d6 = dynamic_cast<const D6Joint*>(&constraint))
        comFrame = parent ? d6->parentFrame() : d6->childFrame();
    else if (const auto* distance = dynamic_cast<const DistanceJoint*>(&constraint))
        comFrame =
            btTransform(btQuaternion::getIdentity(), parent ? distance->parentAnchor() : distance->childAnchor());
    else
        comFrame.setIdentity();
    // Undoes what setFrame does: from the centre of mass to the body's own frame, then to the
    // handle solver's render scale.
    return LivePhysics::fromWorldPose(LivePhysics::frameInActor(bodySlot(joint, body), comFrame), handle.solver());
}

QvStatus setFrame(const QvPhysicsJointBase& handle, const Math::Matrix4<double>& frame, bool parent) {
    const LiveJoint joint = LivePhysics::resolveJoint(handle);
    btTransform pose;
    // Both checks come before any write, so a failure leaves the joint's frames as they were.
    if (!joint || !LivePhysics::toWorldPose(frame, handle.solver(), pose))
        return kFailure;
    btTypedConstraint& constraint = *joint.slot->constraint;
    const btTransform comFrame = LivePhysics::frameInCom(
        bodySlot(joint, parent ? constraint.getRigidBodyA() : constraint.getRigidBodyB()), pose);
    // The joint's setters take both sides at once, so the side that is not being changed is read
    // back and passed in again.
    if (auto* d6 = dynamic_cast<D6Joint*>(&constraint)) {
        if (parent)
            d6->setFrames(comFrame, d6->childFrame());
        else
            d6->setFrames(d6->parentFrame(), comFrame);
    } else if (auto* distance = dynamic_cast<DistanceJoint*>(&constraint)) {
        if (parent)
            distance->setAnchors(comFrame.getOrigin(), distance->childAnchor());
        else
            distance->setAnchors(distance->parentAnchor(), comFrame.getOrigin());
    }
    return kSuccess;
}

D6Joint* d6Of(const LiveJoint& joint) {
    // The returned pointer outlives the LiveJoint it came from, because the world owns the
    // constraint. It should still not be kept past the call, as a rebuild of the world ends it.
    return joint ? dynamic_cast<D6Joint*>(joint.slot->constraint) : nullptr;
}

DistanceJoint* distanceOf(const LiveJoint& joint) {
    return joint ? dynamic_cast<DistanceJoint*>(joint.slot->constraint) : nullptr;
}

// Both of the joint's moving bodies awake, so that what was set acts at the next substep.
void wake(btTypedConstraint& constraint) {
    // Bodies with an inverse mass of 0 are skipped, since forces cannot move them. Passing true
    // forces the activation and restarts Bullet's sleep timer.
    for (btRigidBody* body : {&constraint.getRigidBodyA(), &constraint.getRigidBodyB()})
        if (body != joint::worldBody() && body->getInvMass() > 0)
            body->activate(true);
}

// The joint's drives that a selector names, in order.
int drivesOf(QvPhysicsDrive::Enum which, D6Drive (&drives)[6]) {
    switch (which) {
    case QvPhysicsDrive::kAll:
        drives[0] = D6Drive::kX, drives[1] = D6Drive::kY, drives[2] = D6Drive::kZ;
        drives[3] = D6Drive::kTwist, drives[4] = D6Drive::kSwing, drives[5] = D6Drive::kSlerp;
        return 6;
    case QvPhysicsDrive::kY:
        drives[0] = D6Drive::kY;
        return 1;
    case QvPhysicsDrive::kZ:
        drives[0] = D6Drive::kZ;
        return 1;
    case QvPhysicsDrive::kXYZ:
        drives[0] = D6Drive::kX, drives[1] = D6Drive::kY, drives[2] = D6Drive::kZ;
        return 3;
    case QvPhysicsDrive::kSLERP:
        drives[0] = D6Drive::kTwist, drives[1] = D6Drive::kSwing, drives[2] = D6Drive::kSlerp;
        return 3;
    // kX shares the default, so an unknown selector number from a script drives X instead of
    // failing.
    case QvPhysicsDrive::kX:
    default:
        drives[0] = D6Drive::kX;
        return 1;
    }
}

// Picks one drive to stand for a group. After setDrive has written a whole group its members hold
// equal settings, so the one read here speaks for all of them.
D6Drive readDrive(QvPhysicsDrive::Enum which) {
    switch (which) {
    case QvPhysicsDrive::kY:
        return D6Drive::kY;
    case QvPhysicsDrive::kZ:
        return D6Drive::kZ;
    case QvPhysicsDrive::kSLERP:
        return D6Drive::kSlerp;
    default:
        return D6Drive::kX;
    }
}

} // namespace

QvStatus QvPhysicsJointBase::setEnabled(bool enabled) const {
    const LiveJoint joint = LivePhysics::resolveJoint(*this);
    if (!joint)
        return kFailure;
    joint.world->setJointEnabled(joint.index, enabled);
    // Switching on wakes the bodies so that the joint pulls at once; switching off leaves sleeping
    // bodies asleep.
    if (enabled)
        wake(*joint.slot->constraint);
    return kSuccess;
}

bool QvPhysicsJointBase::isEnabled() const {
    const LiveJoint joint = LivePhysics::resolveJoint(*this);
    // Being enabled is read from whether the constraint is in the world, not from a flag in the
    // handle.
    return joint && joint.slot->inWorld;
}

QvStatus QvPhysicsJointBase::setCollisionEnabled(bool enabled) const {
    const LiveJoint joint = LivePhysics::resolveJoint(*this);
    if (!joint)
        return kFailure;
    // The world is called just for a real change; setting the present state again still succeeds.
    if (joint.slot->collide != enabled)
        joint.world->setJointContacts(joint.index, enabled);
    return kSuccess;
}

bool QvPhysicsJointBase::isCollisionEnabled() const {
    const LiveJoint joint = LivePhysics::resolveJoint(*this);
    return joint && joint.slot->collide;
}

QvPhysicsLinkFn QvPhysicsJointBase::getParent() const {
    const LiveJoint joint = LivePhysics::resolveJoint(*this);
    return joint ? linkOf(*this, joint, joint.slot->constraint->getRigidBodyA()) : QvPhysicsLinkFn{};
}

QvPhysicsLinkFn QvPhysicsJointBase::getChild() const {
    const LiveJoint joint = LivePhysics::resolveJoint(*this);
    return joint ? linkOf(*this, joint, joint.slot->constraint->getRigidBodyB()) : QvPhysicsLinkFn{};
}

Math::Matrix4<double> QvPhysicsJointBase::getParentFrame() const {
    const LiveJoint joint = LivePhysics::resolveJoint(*this);
    return joint ? frameOf(*this, joint, true) : Math::Matrix4<double>{};
}

Math::Matrix4<double> QvPhysicsJointBase::getChildFrame() const {
    const LiveJoint joint = LivePhysics::resolveJoint(*this);
    return joint ? frameOf(*this, joint, false) : Math::Matrix4<double>{};
}

QvStatus QvPhysicsJointBase::setParentFrame(const Math::Matrix4<double>& frame) const {
    return setFrame(*this, frame, true);
}

QvStatus QvPhysicsJointBase::setChildFrame(const Math::Matrix4<double>& frame) const {
    return setFrame(*this, frame, false);
}

QvStatus QvPhysicsJointFn::setAnimated(bool animated) const {
    // Kept in a variable, not passed straight to d6Of, because the slot and world are needed again
    // for the contacts and the bodies.
    const LiveJoint live = LivePhysics::resolveJoint(*this);
    D6Joint* d6 = d6Of(live);
    if (d6 == nullptr)
        return kFailure;
    for (int axis = 0; axis < 6; ++axis)
        d6->setMotion(D6Axis(axis), animated ? D6Motion::kLocked : D6Motion::kFree);
    // Collision should end up as the opposite of animated, so equal values mean a change is due:
    // animated with collide true switches contacts off, animated with collide false leaves them.
    if (live.slot->collide == animated)
        live.world->setJointContacts(live.index, !animated);
    if (animated) {
        // Scales of 1 give each body its own mass again, undoing an earlier ignoreMass.
        d6->setMassScales(1.0f, 1.0f, 1.0f, 1.0f);
        return kSuccess;
    }
    const BodySlot* parent = bodySlot(live, d6->getRigidBodyA());
    const BodySlot* child = bodySlot(live, d6->getRigidBodyB());
    // This test comes after the motions and contacts are set, so a failure here does not mean that
    // nothing changed.
    if (parent == nullptr || child == nullptr || !parent->dynamic || !child->dynamic)
        return kFailure;
    joint::ignoreMass(child, parent, *d6);
    return kSuccess;
}

QvStatus QvPhysicsJointFn::setMotion(QvPhysicsAxis axis, QvMotion motion) const {
    D6Joint* d6 = d6Of(LivePhysics::resolveJoint(*this));
    if (d6 == nullptr)
        return kFailure;
    // Read as unsigned, a negative axis becomes a huge number: -1 turns into 4294967295, which is
    // above 5 and lands on kSwing2.
    const auto number = static_cast<std::uint32_t>(axis);
    const D6Axis which = number > 5 ? D6Axis::kSwing2 : D6Axis(number);
    // Whatever is neither locked nor limited ends up free.
    const D6Motion to = motion == QvMotion::kLocked    ? D6Motion::kLocked
                        : motion == QvMotion::kLimited ? D6Motion::kLimited
                                                       : D6Motion::kFree;
    d6->setMotion(which, to);
    return kSuccess;
}

QvPhysicsDrive QvPhysicsJointFn::getDrive(QvPhysicsDrive::Enum which) const {
    const D6Joint* d6 = d6Of(LivePhysics::resolveJoint(*this));
    if (d6 == nullptr)
        return {};
    const JointDrive& drive = d6->drive(readDrive(which));
    // The stored gains are floats, so a value may come back rounded: 0.1 set as a double does not
    // read back as exactly 0.1.
    return {double(drive.stiffness), double(drive.damping), false};
}

QvStatus QvPhysicsJointFn::setDrive(const QvPhysicsDrive& drive, QvPhysicsDrive::Enum which) const {
    D6Joint* d6 = d6Of(LivePhysics::resolveJoint(*this));
    // Both gains are checked before the loop, so a bad one leaves every drive as it was.
    if (d6 == nullptr || !isGain(drive.stiffness) || !isGain(drive.damping))
        return kFailure;
    // Acceleration drives need no unit change: their gains are per second squared and per second.
    const JointDrive settings{float(drive.stiffness), float(drive.damping), std::numeric_limits<float>::max(), true};
    D6Drive drives[6];
    const int count = drivesOf(which, drives);
    for (int i = 0; i < count; ++i)
        d6->setDrive(drives[i], settings);
    wake(*d6);
    return kSuccess;
}

QvStatus QvPhysicsJointFn::setDrivePosition(const Math::Matrix4<double>& pose) const {
    D6Joint* d6 = d6Of(LivePhysics::resolveJoint(*this));
    btTransform target;
    // The null test comes first, so the pose is converted just for a live six-axis joint; target
    // is filled by that conversion and must not be used if it fails.
    if (d6 == nullptr || !LivePhysics::toWorldPose(pose, solver(), target))
        return kFailure;
    d6->setDrivePosition(target);
    wake(*d6);
    return kSuccess;
}

Math::Matrix4<double> QvPhysicsJointFn::getDrivePosition() const {
    const D6Joint* d6 = d6Of(LivePhysics::resolveJoint(*this));
    return d6 ? LivePhysics::fromWorldPose(d6->drivePosition(), solver()) : Math::Matrix4<double>{};
}

QvStatus QvPhysicsDistanceJointFn::setMinDistance(double distance) const {
    DistanceJoint* joint = distanceOf(LivePhysics::resolveJoint(*this));
    const double metres = LivePhysics::toWorldLength(distance, solver());
    // The distance is tested on both sides of the conversion, since a finite render-scale number
    // can still turn non-finite in world units.
    if (joint == nullptr || !isGain(distance) || !std::isfinite(metres))
        return kFailure;
    joint->setMinDistance(btScalar(metres));
    // Storing a distance does not by itself make the limit act; this switch does. A distance of 0
    // is valid and switches it on too.
    joint->setMinEnabled(true);
    wake(*joint);
    return kSuccess;
}

double QvPhysicsDistanceJointFn::getMinDistance() const {
    const DistanceJoint* joint = distanceOf(LivePhysics::resolveJoint(*this));
    // An invalid handle also reads 0, the same as a limit set to 0; isValid tells the two apart.
    return joint ? LivePhysics::fromWorldLength(joint->minDistance(), solver()) : 0.0;
}

QvStatus QvPhysicsDistanceJointFn::setMaxDistance(double distance) const {
    DistanceJoint* joint = distanceOf(LivePhysics::resolveJoint(*this));
    const double metres = LivePhysics::toWorldLength(distance, solver());
    if (joint == nullptr || !isGain(distance) || !std::isfinite(metres))
        return kFailure;
    joint->setMaxDistance(btScalar(metres));
    // Separate from the minimum's switch, so a joint can have either limit alone or both.
    joint->setMaxEnabled(true);
    wake(*joint);
    return kSuccess;
}

double QvPhysicsDistanceJointFn::getMaxDistance() const {
    const DistanceJoint* joint = distanceOf(LivePhysics::resolveJoint(*this));
    return joint ? LivePhysics::fromWorldLength(joint->maxDistance(), solver()) : 0.0;
}

QvStatus QvPhysicsDistanceJointFn::setStiffness(double stiffness) const {
    DistanceJoint* joint = distanceOf(LivePhysics::resolveJoint(*this));
    if (joint == nullptr || !isGain(stiffness))
        return kFailure;
    // A force spring: newtons per metre are kilograms per second squared, as per centimetre in our units.
    joint->setStiffness(btScalar(stiffness));
    // Stiffness and damping share this one switch, so setting either turns the spring on with the
    // other at its current value. A stiffness of 0 does not turn it off.
    joint->setSpringEnabled(true);
    wake(*joint);
    return kSuccess;
}

double QvPhysicsDistanceJointFn::getStiffness() const {
    const DistanceJoint* joint = distanceOf(LivePhysics::resolveJoint(*this));
    return joint ? double(joint->stiffness()) : 0.0;
}

QvStatus QvPhysicsDistanceJointFn::setDamping(double damping) const {
    DistanceJoint* joint = distanceOf(LivePhysics::resolveJoint(*this));
    if (joint == nullptr || !isGain(damping))
        return kFailure;
    // Stored without conversion: a force damping is in kilograms per second, which holds no length
    // to scale.
    joint->setDamping(btScalar(damping));
    joint->setSpringEnabled(true);
    wake(*joint);
    return kSuccess;
}

double QvPhysicsDistanceJointFn::getDamping() const {
    const DistanceJoint* joint = distanceOf(LivePhysics::resolveJoint(*this));
    return joint ? double(joint->damping()) : 0.0;
}

double QvPhysicsDistanceJointFn::getDistance() const {
    const DistanceJoint* joint = distanceOf(LivePhysics::resolveJoint(*this));
    // Measured by the joint when asked, unlike the limits, which are stored settings.
    return joint ? LivePhysics::fromWorldLength(joint->distance(), solver()) : 0.0;
}
