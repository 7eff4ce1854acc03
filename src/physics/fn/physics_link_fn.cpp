/*
 * Turns each call on a link into reads and writes of Bullet's rigid body. Every operation first
 * resolves the link again into a LiveBody, and no result is kept between calls, so a link that has
 * gone invalid is noticed at the next call. Input is checked before anything is written, which
 * leaves the body as it was when a call fails. Two frames are in play: scripts speak of the
 * actor's pose, Bullet of the centre of mass, and the slot's comInActor leads from one to the
 * other.
 */
#include "physics/fn/physics_link_fn.h"

#include "physics/fn/live_objects.h"
#include "physics/fn/physics_joint_fn.h"

#include "physics/bullet/bullet_conversion.h"
#include "physics/bullet/finite_checks.h"
#include "physics/bullet/live_queries.h"

#include "foundation/registry/globals.h"
#include "records/physics_handles.h"
#include "scene/components/script_flags.h"
#include "scene/scale_conversions.h"

#include <cmath>

using namespace Quorvel;
using LivePhysics::LiveBody;

namespace {

// Physical force units (kg cm / s^2) and torques (kg cm^2 / s^2) in Bullet's metres.
constexpr double kSquareMetresPerUnit = kMetresPerUnit * kMetresPerUnit;

// Zero is allowed and there is no upper limit; the finite test is what keeps infinity out, as it
// would pass the comparison.
bool isDamping(double damping) {
    return std::isfinite(damping) && damping >= 0.0;
}

// Tests presence alone: the bool stored in the component is not looked at. The body must be valid,
// so callers test it first.
template <class Component> bool carries(const LiveBody& body) {
    return QvRegistry.all_of<Component>(body.slot->entity);
}

// The two directions differ on purpose: setting holds the body at once, clearing only removes the
// component. With both masked and frozen set, clearing one must not release a body the other still
// holds.
template <class Component> QvStatus setFlag(const LiveBody& body, bool on) {
    if (!body)
        return kFailure;
    const QvEntity entity = body.slot->entity;
    if (on) {
        QvRegistry.emplace_or_replace<Component>(entity, Component{true});
        // The backend holds masked and frozen bodies from the frame it plans next; held here at once, the body
        // stays still from the next substep, as a script acting between substeps expects. The frame's push of the
        // marker's own settings then lets it go again when the flag is gone.
        body.world->setKinematic(body.index, true);
    } else if (QvRegistry.all_of<Component>(entity)) {
        QvRegistry.remove<Component>(entity);
    }
    return kSuccess;
}

// The inertia tensor of the body in world axes (kg m^2), from Bullet's inverse one.
btMatrix3x3 worldInertia(const btRigidBody& body) {
    const btVector3& inverse = body.getInvInertiaDiagLocal();
    // Bullet stores zero for an axis that cannot turn. It stays zero here instead of dividing by
    // it, so an inverse of (4, 2, 0) gives moments (0.25, 0.5, 0) and the locked axis asks for no
    // torque.
    const btVector3 moments(inverse.x() > 0 ? 1 / inverse.x() : 0, inverse.y() > 0 ? 1 / inverse.y() : 0,
                            inverse.z() > 0 ? 1 / inverse.z() : 0);
    const btMatrix3x3& basis = body.getWorldTransform().getBasis();
    // R * D * transpose(R): scaled() multiplies the columns of the basis by the moments. Moments
    // (1, 2, 3) turned 90 degrees about z become (2, 1, 3) along the world axes.
    return basis.scaled(moments) * basis.transpose();
}

} // namespace

Math::Matrix4<double> QvPhysicsLinkFn::getPose() const {
    const LiveBody body = LivePhysics::resolveBody(*this);
    if (!body)
        return Math::Matrix4<double>{};
    return LivePhysics::fromWorldPose(body.world->actorPose(*body.slot), solver());
}

QvStatus QvPhysicsLinkFn::setPose(const Math::Matrix4<double>& pose) const {
    const LiveBody body = LivePhysics::resolveBody(*this);
    btTransform actor;
    // The order matters: actor has no defined value until toWorldPose has accepted the pose and
    // filled it.
    if (!body || !LivePhysics::toWorldPose(pose, solver(), actor))
        return kFailure;
    // Bullet's transform sits at the centre of mass. For an unrotated actor at height 1 whose
    // centre of mass lies 0.1 above its origin, the body goes to 1.1.
    body.world->teleport(body.index, actor * body.slot->comInActor);
    body.slot->body->activate(true);
    return kSuccess;
}

Math::Vector3<double> QvPhysicsLinkFn::getLinearPosition() const {
    const LiveBody body = LivePhysics::resolveBody(*this);
    if (!body)
        return {};
    return LivePhysics::fromWorldPoint(body.world->actorPose(*body.slot).getOrigin(), solver());
}

Math::Quaternion<double> QvPhysicsLinkFn::getAngularPosition() const {
    const LiveBody body = LivePhysics::resolveBody(*this);
    if (!body)
        return {};
    return toQvQuaternion(body.world->actorPose(*body.slot).getRotation());
}

QvEntity QvPhysicsLinkFn::getEntity() const {
    const LiveBody body = LivePhysics::resolveBody(*this);
    return body ? body.slot->entity : QvNull;
}

QvPhysicsJointFn QvPhysicsLinkFn::getJoint() const {
    const LiveBody body = LivePhysics::resolveBody(*this);
    if (!body)
        return {};
    const auto* handle = QvRegistry.try_get<PhysicsD6Joint>(body.slot->entity);
    // The world comparison comes before handle->world is followed, so only the world just resolved
    // is read. A slot without a constraint holds no joint.
    if (handle == nullptr || handle->world != body.world || handle->world->joint(handle->slot).constraint == nullptr)
        return {};
    return {solver(), LivePhysics::jointRef(*body.world, handle->slot)};
}

bool QvPhysicsLinkFn::isMasked() const {
    const LiveBody body = LivePhysics::resolveBody(*this);
    return body && carries<QvMaskedComponent>(body);
}

bool QvPhysicsLinkFn::isFrozen() const {
    const LiveBody body = LivePhysics::resolveBody(*this);
    return body && carries<QvFrozenComponent>(body);
}

QvStatus QvPhysicsLinkFn::setMasked(bool masked) const {
    return setFlag<QvMaskedComponent>(LivePhysics::resolveBody(*this), masked);
}

QvStatus QvPhysicsLinkFn::setFrozen(bool frozen) const {
    return setFlag<QvFrozenComponent>(LivePhysics::resolveBody(*this), frozen);
}

Math::Vector3<double> QvPhysicsLinkFn::getCenterOfMass() const {
    const LiveBody body = LivePhysics::resolveBody(*this);
    if (!body)
        return {};
    return LivePhysics::fromWorldPoint(body.slot->comInActor.getOrigin(), solver());
}

bool QvPhysicsLinkFn::getSurfacePoint(const Math::Vector3<double>& start, const Math::Vector3<double>& end,
                                      Math::Vector3<double>& point) const {
    const LiveBody body = LivePhysics::resolveBody(*this);
    if (!body || !isFinite(start) || !isFinite(end))
        return false;
    const btVector3 from = LivePhysics::toWorldPoint(start, solver());
    const btVector3 to = LivePhysics::toWorldPoint(end, solver());
    // Written as a negated test so that a NaN length is refused along with zero; "<= 0" would let
    // NaN through.
    if (!((to - from).length2() > 0))
        return false;
    btVector3 hit;
    if (!LiveQueries::surfacePoint(*body.slot->body, from, to, hit))
        return false;
    // invXform undoes the actor's pose: with an unrotated actor at (0, 1, 0), a hit at (0, 1.5, 0)
    // becomes (0, 0.5, 0).
    point = LivePhysics::fromWorldPoint(body.world->actorPose(*body.slot).invXform(hit), solver());
    return true;
}

bool QvPhysicsLinkFn::isKinematic() const {
    const LiveBody body = LivePhysics::resolveBody(*this);
    // The same switch that setKinematicTarget requires.
    return body && body.slot->kinematic;
}

QvStatus QvPhysicsLinkFn::setKinematic(bool kinematic) const {
    const LiveBody body = LivePhysics::resolveBody(*this);
    if (!body)
        return kFailure;
    body.world->setKinematic(body.index, kinematic);
    return kSuccess;
}

QvStatus QvPhysicsLinkFn::setKinematicTarget(const Math::Matrix4<double>& pose) const {
    const LiveBody body = LivePhysics::resolveBody(*this);
    btTransform actor;
    if (!body || !body.slot->kinematic || !LivePhysics::toWorldPose(pose, solver(), actor))
        return kFailure;
    // Bullet moves a kinematic body to its transform at the step and gives it the velocity of getting there.
    body.slot->body->setWorldTransform(actor * body.slot->comInActor);
    // Bullet works out no velocity for a sleeping kinematic body, and a plain activate() passes
    // kinematic bodies over, hence the forced wake.
    body.slot->body->activate(true);
    return kSuccess;
}

QvStatus QvPhysicsLinkFn::addForce(const Math::Vector3<double>& force, QvForceMode mode) const {
    const LiveBody body = LivePhysics::resolveBody(*this);
    if (!body || !isBounded(force))
        return kFailure;
    btRigidBody& rigid = *body.slot->body;
    // One factor serves all four modes, as force, impulse, velocity and acceleration each contain
    // length once.
    const btVector3 f = toBtVector3(force * kMetresPerUnit);
    switch (toForceMode(std::int16_t(mode))) {
    case ForceMode::kForce:
        rigid.applyCentralForce(f);
        break;
    case ForceMode::kImpulse:
        rigid.applyCentralImpulse(f);
        break;
    case ForceMode::kVelocityChange:
        // An inverse mass of zero marks a body that forces cannot move. setLinearVelocity would
        // not check this itself.
        if (rigid.getInvMass() > 0)
            rigid.setLinearVelocity(rigid.getLinearVelocity() + f);
        break;
    case ForceMode::kAcceleration:
        // Dividing by the inverse mass multiplies by the mass: 3 m/s^2 on 2 kg (inverse 0.5) is
        // applied as 6 N, which Bullet turns back into 3 m/s^2. The guard also prevents a division
        // by zero.
        if (rigid.getInvMass() > 0)
            rigid.applyCentralForce(f / rigid.getInvMass());
        break;
    }
    rigid.activate(true);
    return kSuccess;
}

QvStatus QvPhysicsLinkFn::addForceAtPos(const Math::Vector3<double>& force, const Math::Vector3<double>& position,
                                        QvForceMode mode) const {
    const LiveBody body = LivePhysics::resolveBody(*this);
    const ForceMode kind = toForceMode(std::int16_t(mode));
    if (!body || !isBounded(force) || !isBounded(position) || (kind != ForceMode::kForce && kind != ForceMode::kImpulse))
        return kFailure;
    btRigidBody& rigid = *body.slot->body;
    const btVector3 f = toBtVector3(force * kMetresPerUnit);
    // Bullet wants the lever arm from the centre of mass, in world axes, not the position itself.
    // A force of 10 N along y at 0.5 m along x adds a torque of 5 N m about z.
    const btVector3 arm = LivePhysics::toWorldPoint(position, solver()) - rigid.getCenterOfMassPosition();
    if (kind == ForceMode::kForce)
        rigid.applyForce(f, arm);
    else
        rigid.applyImpulse(f, arm);
    rigid.activate(true);
    return kSuccess;
}

QvStatus QvPhysicsLinkFn::addTorque(const Math::Vector3<double>& torque, QvForceMode mode) const {
    const LiveBody body = LivePhysics::resolveBody(*this);
    if (!body || !isBounded(torque))
        return kFailure;
    btRigidBody& rigid = *body.slot->body;
    switch (toForceMode(std::int16_t(mode))) {
    case ForceMode::kForce:
        // Torque contains length twice, so it takes the squared factor, as does its impulse below.
        rigid.applyTorque(toBtVector3(torque * kSquareMetresPerUnit));
        break;
    case ForceMode::kImpulse:
        rigid.applyTorqueImpulse(toBtVector3(torque * kSquareMetresPerUnit));
        break;
    case ForceMode::kVelocityChange:
        // Angular velocity and acceleration contain no length, so these two modes convert nothing.
        if (rigid.getInvMass() > 0)
            rigid.setAngularVelocity(rigid.getAngularVelocity() + toBtVector3(torque));
        break;
    case ForceMode::kAcceleration:
        // Torque is inertia times angular acceleration. The tensor must be in world axes, because
        // applyTorque takes a world vector.
        if (rigid.getInvMass() > 0)
            rigid.applyTorque(worldInertia(rigid) * toBtVector3(torque));
        break;
    }
    rigid.activate(true);
    return kSuccess;
}

QvStatus QvPhysicsLinkFn::setLinearDamping(double damping) {
    const LiveBody body = LivePhysics::resolveBody(*this);
    if (!body || !isDamping(damping))
        return kFailure;
    // Kept in the slot, not set on the Bullet body here; unlike a push, this does not wake the
    // body.
    body.slot->linearDamping = float(damping);
    return kSuccess;
}

QvStatus QvPhysicsLinkFn::setAngularDamping(double damping) {
    const LiveBody body = LivePhysics::resolveBody(*this);
    if (!body || !isDamping(damping))
        return kFailure;
    body.slot->angularDamping = float(damping);
    return kSuccess;
}

Math::Vector3<double> QvPhysicsLinkFn::getAngularVelocity() const {
    const LiveBody body = LivePhysics::resolveBody(*this);
    return body ? toQvVector(body.slot->body->getAngularVelocity()) : Math::Vector3<double>{};
}

double QvPhysicsLinkFn::getMass() const {
    const LiveBody body = LivePhysics::resolveBody(*this);
    // The slot's own mass avoids inverting Bullet's inverse mass, which may be zero.
    return body ? body.slot->mass : 0.0;
}

Math::Vector3<double> QvPhysicsLinkFn::getMassSpaceInertiaTensor() const {
    const LiveBody body = LivePhysics::resolveBody(*this);
    return body ? body.slot->angularMass : Math::Vector3<double>{};
}

bool QvPhysicsLinkFn::getNearestPoints(const QvPhysicsLinkFn& other, Math::Vector3<double>& pointOnThis,
                                       Math::Vector3<double>& pointOnOther) const {
    const LiveBody a = LivePhysics::resolveBody(*this);
    const LiveBody b = LivePhysics::resolveBody(other);
    if (!a || !b)
        return false;
    btVector3 onA, onB;
    if (!LiveQueries::nearestPoints(*a.slot->body, *b.slot->body, onA, onB))
        return false;
    // Each point goes through its own actor's pose, so the two results share no frame and their
    // difference is not the gap between the bodies.
    pointOnThis = LivePhysics::fromWorldPoint(a.world->actorPose(*a.slot).invXform(onA), solver());
    pointOnOther = LivePhysics::fromWorldPoint(b.world->actorPose(*b.slot).invXform(onB), solver());
    return true;
}
