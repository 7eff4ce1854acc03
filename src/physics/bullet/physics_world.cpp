#include "physics/bullet/physics_world.h"

#include "foundation/registry/globals.h"
#include "records/joint.h"
#include "records/physics_handles.h"

#include <algorithm>
#include <cmath>

namespace Quorvel {

namespace {

bool isIdentity(const btTransform& pose) {
    const btMatrix3x3& basis = pose.getBasis();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (basis[row][column] != btScalar(row == column ? 1 : 0))
                return false;
    return pose.getOrigin() == btVector3(0, 0, 0);
}

// kg m^2: the cube leaves single precision room for the gyroscopic solve's terms of a step's turn.
constexpr double kLargestMoment = 1e12;

// A body of one shape whose own frame sits on the centre of mass and is a principal frame too (a capsule, box or
// sphere of uniform density, turned in the body) can be integrated in that frame instead of the computed one: the
// shape then goes to Bullet bare, and a compound would have cost a child walk and manifolds of its own per pair and
// substep. The moments (physical units) are the principal moments expressed along the shape's axes; false when the
// shape is off the centre or its axes are not principal ones.
bool shapeFrameIsPrincipal(const btTransform& shapeInCom, const Math::Vector3<double>& moments,
                           Math::Vector3<double>& shapeMoments) {
    if (shapeInCom.getOrigin() != btVector3(0, 0, 0))
        return false;
    // The tensor in the shape's frame is R^T diag(moments) R, R the shape's basis in the principal frame.
    const btMatrix3x3& r = shapeInCom.getBasis();
    double tensor[3][3] = {};
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i)
                tensor[j][k] += double(r[i][j]) * double(r[i][k]) * moments[i];
    const double largest = std::max({std::abs(moments[0]), std::abs(moments[1]), std::abs(moments[2])});
    // Single-precision rounding of the turned frame leaves off-diagonal terms of about 1e-7 of the largest moment.
    const double tolerance = 1e-5 * largest;
    if (std::abs(tensor[0][1]) > tolerance || std::abs(tensor[0][2]) > tolerance || std::abs(tensor[1][2]) > tolerance)
        return false;
    shapeMoments = {tensor[0][0], tensor[1][1], tensor[2][2]};
    return true;
}

class DynamicRayCallback final : public btCollisionWorld::ClosestRayResultCallback {
public:
    DynamicRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* floor)
        : ClosestRayResultCallback(from, to), floor_(floor) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == floor_ || (object->isStaticObject() && !object->isKinematicObject()))
            return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }

private:
    const btCollisionObject* floor_;
};

} // namespace

PhysicsWorld* worldOf(QvEntity solver) {
    auto* scene = QvRegistry.valid(solver) ? QvRegistry.try_get<PhysicsScene>(solver) : nullptr;
    return scene ? scene->world.get() : nullptr;
}

// The slot of the handle's body in this world, or kNoSlot.
std::uint32_t slotIn(PhysicsWorld& world, const PhysicsBody* handle) {
    if (handle == nullptr || handle->world != &world || world.slot(handle->slot).body == nullptr)
        return PhysicsWorld::kNoSlot;
    return handle->slot;
}

// The slot of the entity's body in this world, or kNoSlot.
std::uint32_t slotIn(PhysicsWorld& world, QvEntity entity) {
    return slotIn(world, QvRegistry.try_get<PhysicsBody>(entity));
}

void PhysicsWorldDeleter::operator()(PhysicsWorld* world) const noexcept {
    delete world;
}

PhysicsWorld::PhysicsWorld(const WorldSettings& settings)
    : settings_(settings), dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
    // Bullet adds one contact point per step against a plane or a convex by default: a box landing flat would then
    // be struck at one corner first and tumble. Several points at once make it land as it would.
    configuration_.setPlaneConvexMultipointIterations();
    configuration_.setConvexConvexMultipointIterations();
    // Points are found at Bullet's fixed threshold or further (see reachContactsAhead), never at one relative to the
    // shapes' size, which for a centimetre sphere is a fifth of a millimetre: its contact was first met inside the
    // surface, as deep as the body had come in its substep.
    dispatcher_.setDispatcherFlags(dispatcher_.getDispatcherFlags() &
                                   ~btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD);
    world_.getPairCache()->setOverlapFilterCallback(&pairFilter_);
    world_.setGravity(btVector3(0, 0, 0));
    world_.getDispatchInfo().m_enableSatConvex = settings.separatingAxis;
    btContactSolverInfo& info = world_.getSolverInfo();
    info.m_restitutionVelocityThreshold = settings.bounceThreshold;
    // Friction along two fixed directions of each point's tangent plane, kept while the point lasts: Bullet's own
    // single direction follows the point's sliding velocity, which at rest turns with every tremble, and the warm
    // start of the substep before then pushes the body along the new one, so that a resting box crept 4.5 cm in 10 s.
    info.m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_DISABLE_VELOCITY_DEPENDENT_FRICTION_DIRECTION |
                         SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
    if (settings.enhancedFriction)
        info.m_solverMode |= SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS;
}

PhysicsWorld::~PhysicsWorld() {
    for (std::uint32_t i = 0; i < joints_.size(); ++i)
        if (joints_[i].constraint != nullptr)
            forgetJoint(i);
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        const BodySlot& slot = slots_[i];
        if (slot.body == nullptr)
            continue;
        if (QvRegistry.valid(slot.entity)) {
            if (auto* handle = QvRegistry.try_get<PhysicsBody>(slot.entity); handle && handle->world == this) {
                handle->world = nullptr;
                handle->slot = 0;
            }
        }
        world_.removeRigidBody(slot.body);
    }
}

std::uint32_t PhysicsWorld::addBody(BodyDesc&& desc) {
    BodySlot slot;
    slot.line = std::make_unique<BodySlot::MaterialLine>();
    slot.line->material = desc.material;
    slot.mesh = std::move(desc.mesh);
    btTransform comInActor(toBtQuaternion(desc.inertiaRotation), toBtVector3(desc.centerOfMass * kMetresPerUnit));
    btTransform actorInCom = comInActor.inverse();
    // The moments Bullet integrates with, along the axes of the frame the body is integrated in.
    Math::Vector3<double> moments = desc.angularMass;
    bool onShapeFrame = false;
    if (desc.dynamic && desc.parts.size() == 1 && !desc.parts[0].info.hard) {
        const btTransform shapeInCom = actorInCom * desc.parts[0].localPose;
        onShapeFrame = isIdentity(shapeInCom);
        if (!onShapeFrame && shapeFrameIsPrincipal(shapeInCom, desc.angularMass, moments)) {
            // Exactly the shape's own pose, so that the shape sits on the frame without a rounding residue.
            comInActor = desc.parts[0].localPose;
            actorInCom = comInActor.inverse();
            onShapeFrame = true;
        }
    }
    for (BodyPart& part : desc.parts) {
        ShapeInfo* info =
            slot.infos.empty() ? &slot.line->first : slot.moreInfos.emplace_back(std::make_unique<ShapeInfo>()).get();
        *info = part.info;
        if (info->hard) {
            if (!slot.hardMaterial)
                slot.hardMaterial = std::make_unique<Material>();
            info->material = slot.hardMaterial.get();
        } else {
            info->material = &slot.line->material;
        }
        part.shape->setUserPointer(info);
        if (auto* hull = dynamic_cast<btConvexHullShape*>(part.shape.get()); hull && settings_.separatingAxis)
            hull->initializePolyhedralFeatures();
        slot.infos.push_back(info);
    }
    btCollisionShape* shape = nullptr;
    // A compound costs Bullet a child walk and manifolds of its own per pair and substep. A dynamic body of one soft
    // shape sitting exactly on its centre-of-mass frame (a primitive of uniform density) gains nothing from it, and
    // without a summary record its filter words are that shape's, as they would be.
    const bool bare = desc.parts.size() == 1 && (!desc.dynamic || onShapeFrame);
    if (bare) {
        shape = desc.parts[0].shape.get();
    } else {
        slot.compound = std::make_unique<btCompoundShape>(desc.parts.size() > 8);
        for (BodyPart& part : desc.parts)
            slot.compound->addChildShape(actorInCom * part.localPose, part.shape.get());
        // The body's own record decides its broadphase pairs: the words of its first shape, collide-active when
        // any shape is.
        auto summary = std::make_unique<ShapeInfo>();
        if (!slot.infos.empty()) {
            summary->filter = slot.infos.front()->filter;
            for (const ShapeInfo* info : slot.infos)
                summary->filter.word3 |= info->filter.word3 & kCollideActive;
        }
        slot.compound->setUserPointer(summary.get());
        slot.summary = summary.get();
        slot.infos.push_back(summary.get());
        slot.moreInfos.push_back(std::move(summary));
        shape = slot.compound.get();
    }
    for (BodyPart& part : desc.parts)
        slot.shapes.push_back(std::move(part.shape));

    // Bullet integrates the gyroscopic term by solving a system in the body's inertia, whose determinant is about
    // the product of its three moments: a body as large and dense as a planet overflows single precision there,
    // and its pose turns NaN. No joint or contact of a scene gives torques that could turn it at either size.
    for (int axis = 0; axis < 3; ++axis)
        moments[axis] = std::min(moments[axis], kLargestMoment / (kMetresPerUnit * kMetresPerUnit));

    const bool kinematic = desc.dynamic && desc.kinematic;
    const float mass = desc.dynamic && !kinematic ? float(desc.mass) : 0.0f;
    // Principal moments from physical units (cm^2) to metres.
    const btVector3 inertia =
        mass > 0.0f ? toBtVector3(moments * (kMetresPerUnit * kMetresPerUnit)) : btVector3(0, 0, 0);
    btRigidBody::btRigidBodyConstructionInfo construction(mass, nullptr, shape, inertia);
    // The body's interpolation pose starts at its pose too: a kinematic body takes its velocity from the step from
    // that pose to its target, and one left at the origin would fly in from there at its first substep.
    construction.m_startWorldTransform = desc.pose * comInActor;
    construction.m_friction = desc.material.friction;
    construction.m_restitution = std::max(desc.material.restitution, 0.0f);
    const btScalar sleepSpeed = std::sqrt(2.0f * std::max(desc.sleepThreshold, 0.0f));
    construction.m_linearSleepingThreshold = sleepSpeed * btScalar(kMetresPerUnit);
    construction.m_angularSleepingThreshold = sleepSpeed;
    slot.ownedBody = std::make_unique<btRigidBody>(construction);
    btRigidBody* body = slot.ownedBody.get();
    body->setUserPointer(EntityToUserData(desc.entity));
    // No partners yet (Bullet starts both indices at -1, a summary naming every body).
    PartnerDispatcher::summarize(*body);
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                            (kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0));
    if (desc.contactOffset > 0.0f)
        body->setContactProcessingThreshold(desc.contactOffset);
    if (kinematic || (desc.dynamic && std::isinf(desc.wakeTime)))
        body->setActivationState(DISABLE_DEACTIVATION);

    const auto index = static_cast<std::uint32_t>(slots_.size());
    // Hits and contacts find their slot from the object at once.
    body->setUserIndex(static_cast<int>(index));
    slot.body = body;
    slot.entity = desc.entity;
    slot.comInActor = comInActor;
    slot.actorInCom = actorInCom;
    slot.wakeTime = desc.wakeTime;
    slot.dynamic = desc.dynamic;
    slot.kinematic = kinematic;
    // The parts' records come first, in the parts' order, which is also the compound's order of children.
    for (std::size_t i = 0; i < desc.parts.size() && slot.soft == nullptr; ++i)
        if (!slot.infos[i]->hard)
            slot.soft = slot.infos[i];
    slot.mass = desc.mass;
    slot.centerOfMass = desc.centerOfMass;
    slot.angularMass = desc.angularMass;
    slot.bodyMoments = moments;
    slot.inertiaRotation = desc.inertiaRotation;
    slots_.push_back(std::move(slot));
    world_.addRigidBody(body);
    if (desc.dynamic && desc.asleep && !kinematic) {
        body->setActivationState(ISLAND_SLEEPING);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    }
    return index;
}

void PhysicsWorld::releaseBody(std::uint32_t index) {
    if (index >= slots_.size() || slots_[index].body == nullptr)
        return;
    // A joint never outlives either of its bodies.
    const btRigidBody* body = slots_[index].body;
    for (std::uint32_t j = 0; j < joints_.size(); ++j) {
        const btTypedConstraint* joint = joints_[j].constraint;
        if (joint != nullptr && (&joint->getRigidBodyA() == body || &joint->getRigidBodyB() == body))
            releaseJoint(j);
    }
    world_.removeRigidBody(slots_[index].body);
    slots_[index] = BodySlot{};
    if (floorSlot_ == index)
        floorSlot_ = kNoSlot;
}

void PhysicsWorld::setFilter(std::uint32_t index, std::uint32_t word2, std::uint32_t word3, bool includeHard) {
    if (index >= slots_.size() || slots_[index].body == nullptr)
        return;
    BodySlot& slot = slots_[index];
    std::uint32_t active = 0;
    for (ShapeInfo* info : slot.infos) {
        if (info == slot.summary)
            continue;
        if (!info->hard || includeHard) {
            info->filter.word2 = word2;
            info->filter.word3 = word3;
        }
        active |= info->filter.word3 & kCollideActive;
    }
    if (slot.summary != nullptr) {
        slot.summary->filter.word2 = word2;
        slot.summary->filter.word3 = (word3 & ~kCollideActive) | active;
    }
    refilter(index);
}

void PhysicsWorld::refilter(std::uint32_t index) {
    btRigidBody* body = slots_[index].body;
    if (body == nullptr)
        return;
    // Removing and adding the body drops its pairs; the broadphase then pairs it afresh through PairFilter.
    const int group = body->getBroadphaseHandle()->m_collisionFilterGroup;
    const int mask = body->getBroadphaseHandle()->m_collisionFilterMask;
    world_.removeRigidBody(body);
    world_.addRigidBody(body, group, mask);
}

void PhysicsWorld::setGravity(const btVector3& gravity) {
    const btVector3 metres = gravity * btScalar(kMetresPerUnit);
    world_.setWorldGravity(metres);
    // Every body of the world is a slot's, and a moving one a dynamic slot's: each takes the gravity here, sleeping
    // ones too (the world's own setGravity skips those).
    for (const BodySlot& slot : slots_)
        if (slot.body != nullptr && slot.dynamic)
            slot.body->setGravity(metres);
}

void PhysicsWorld::setSolverIterations(int iterations) {
    world_.getSolverInfo().m_numIterations = std::clamp(iterations, 1, 255);
}

Material* PhysicsWorld::floorMaterial() {
    return floorSlot_ == kNoSlot ? nullptr : slots_[floorSlot_].material();
}

int PhysicsWorld::dynamicCount() const {
    return int(std::count_if(slots_.begin(), slots_.end(), [](const BodySlot& s) { return s.body && s.dynamic; }));
}

int PhysicsWorld::staticCount() const {
    return int(std::count_if(slots_.begin(), slots_.end(), [](const BodySlot& s) { return s.body && !s.dynamic; }));
}

btTransform PhysicsWorld::actorPose(const BodySlot& slot) const {
    return slot.body->getWorldTransform() * slot.actorInCom;
}

std::uint32_t PhysicsWorld::addJoint(std::unique_ptr<btTypedConstraint> joint, QvEntity owner, JointKind kind,
                                     bool collide) {
    OwnedJoint owned;
    owned.feedback = std::make_unique<btJointFeedback>();
    joint->setJointFeedback(owned.feedback.get());
    joint->setUserConstraintPtr(EntityToUserData(owner));
    owned.constraint = std::move(joint);
    JointSlot slot;
    slot.constraint = owned.constraint.get();
    slot.owner = owner;
    slot.kind = kind;
    slot.feedback = owned.feedback.get();
    slot.collide = collide;
    slot.inWorld = slot.constraint->isEnabled();
    if (slot.inWorld) {
        world_.addConstraint(slot.constraint, !collide);
        PartnerDispatcher::summarize(*slot.constraint);
    }
    const auto index = static_cast<std::uint32_t>(joints_.size());
    joints_.push_back(slot);
    ownedJoints_.push_back(std::move(owned));
    ++jointCount_;
    if (!slot.inWorld)
        setJointContacts(index, collide);
    return index;
}

void PhysicsWorld::setJointEnabled(std::uint32_t index, bool enabled) {
    JointSlot& slot = joints_[index];
    if (slot.constraint == nullptr)
        return;
    // A joint out of the world is off already: it was made off or switched off as it left, and Bullet switches off
    // only joints it steps. Switching it off again so leaves its constraint untouched (for an animated joint that
    // stays off, a line nothing else in the frame reads).
    if (!enabled && !slot.inWorld)
        return;
    slot.constraint->setEnabled(enabled);
    if (slot.inWorld == enabled)
        return;
    slot.inWorld = enabled;
    jointListInOrder_ = false;
}

void PhysicsWorld::setJointContacts(std::uint32_t index, bool collide) {
    btTypedConstraint* constraint = joints_[index].constraint;
    if (constraint == nullptr)
        return;
    joints_[index].collide = collide;
    for (btRigidBody* body : {&constraint->getRigidBodyA(), &constraint->getRigidBodyB()}) {
        if (collide)
            body->removeConstraintRef(constraint);
        else
            body->addConstraintRef(constraint);
    }
    PartnerDispatcher::summarize(*constraint);
}

void PhysicsWorld::setForcesForRecordsOnly(std::uint32_t index) {
    JointSlot& slot = joints_[index];
    if (slot.constraint == nullptr)
        return;
    slot.forcesForRecordsOnly = true;
    slot.constraint->setJointFeedback(recordJointForces_ ? slot.feedback : nullptr);
}

void PhysicsWorld::recordJointForces(bool record) {
    if (record == recordJointForces_)
        return;
    recordJointForces_ = record;
    for (JointSlot& slot : joints_) {
        // Break limits read the feedback after every substep.
        if (slot.constraint == nullptr || !slot.forcesForRecordsOnly ||
            !(std::isinf(slot.breakForce) && std::isinf(slot.breakTorque)))
            continue;
        slot.constraint->setJointFeedback(record ? slot.feedback : nullptr);
    }
}

void PhysicsWorld::setBreakLimits(std::uint32_t index, float force, float torque, const btVector3& childAnchor) {
    JointSlot& slot = joints_[index];
    slot.breakForce = force;
    slot.breakTorque = torque;
    slot.childAnchor = childAnchor;
    if (slot.constraint != nullptr)
        slot.constraint->setJointFeedback(slot.feedback);
    listBreakable(index, !(std::isinf(force) && std::isinf(torque)));
}

void PhysicsWorld::listBreakable(std::uint32_t index, bool breakable) {
    const auto at = std::lower_bound(breakable_.begin(), breakable_.end(), index);
    const bool listed = at != breakable_.end() && *at == index;
    if (breakable && !listed)
        breakable_.insert(at, index);
    else if (!breakable && listed)
        breakable_.erase(at);
}

void PhysicsWorld::releaseJoint(std::uint32_t index) {
    if (index >= joints_.size() || joints_[index].constraint == nullptr)
        return;
    forgetJoint(index);
    joints_[index] = JointSlot{};
    ownedJoints_[index] = OwnedJoint{};
    listBreakable(index, false);
}

void PhysicsWorld::forgetJoint(std::uint32_t index) {
    const JointSlot& slot = joints_[index];
    // Also takes the joint's references off its bodies; the list is put back in slot order before the next step.
    world_.removeConstraint(slot.constraint);
    PartnerDispatcher::summarize(*slot.constraint);
    jointListInOrder_ = false;
    --jointCount_;
    if (!QvRegistry.valid(slot.owner))
        return;
    JointHandle* handle = nullptr;
    switch (slot.kind) {
    case JointKind::kD6:
        handle = QvRegistry.try_get<PhysicsD6Joint>(slot.owner);
        break;
    case JointKind::kAnimated:
        handle = QvRegistry.try_get<PhysicsAnimatedJoint>(slot.owner);
        break;
    case JointKind::kFixed:
        handle = QvRegistry.try_get<PhysicsFixedJoint>(slot.owner);
        break;
    case JointKind::kDistance:
        handle = QvRegistry.try_get<PhysicsDistanceJoint>(slot.owner);
        break;
    }
    if (handle != nullptr && handle->world == this && handle->slot == index) {
        handle->world = nullptr;
        handle->slot = 0;
    }
}

QvRaycastHit PhysicsWorld::raycast(const btVector3& from, const btVector3& direction, float maxDistance) const {
    QvRaycastHit hit;
    // The ray stops where the world ends: an unbounded end point (a maximum distance of the largest float) would
    // overflow Bullet's single-precision ray tests.
    btVector3 lo, hi;
    broadphase_.getBroadphaseAabb(lo, hi);
    const btScalar reach = (from - 0.5f * (lo + hi)).length() + 0.5f * (hi - lo).length() + 1.0f;
    const btScalar length = std::min(btScalar(maxDistance), reach);
    if (!(length > 0))
        return hit;
    const btVector3 to = from + direction * length;
    const btCollisionObject* floor = floorSlot_ == kNoSlot ? nullptr : slots_[floorSlot_].body;
    DynamicRayCallback callback(from, to, floor);
    world_.rayTest(from, to, callback);
    if (!callback.hasHit() || callback.m_collisionObject == nullptr)
        return hit;
    const btCollisionObject* object = callback.m_collisionObject;
    hit.entity = UserDataToEntity(object->getUserPointer());
    hit.position = toQvPoint(callback.m_hitPointWorld) * kUnitsPerMetre;
    hit.normal = toQvVector(callback.m_hitNormalWorld);
    hit.distance = double((callback.m_hitPointWorld - from).length()) * kUnitsPerMetre;
    const auto index = static_cast<std::size_t>(object->getUserIndex());
    if (index < slots_.size() && slots_[index].body == object)
        hit.relativePosition = toQvPoint(actorPose(slots_[index]).invXform(callback.m_hitPointWorld)) * kUnitsPerMetre;
    return hit;
}

Material* PhysicsWorld::material(std::uint32_t index) {
    return index < slots_.size() ? slots_[index].material() : nullptr;
}

void PhysicsWorld::setIgnoreContacts(bool ignore) {
    ignoreContacts_ = ignore;
    for (const BodySlot& slot : slots_) {
        if (slot.body == nullptr)
            continue;
        const int flags = slot.body->getCollisionFlags();
        slot.body->setCollisionFlags(ignore ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                                            : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
}

void PhysicsWorld::dropContacts() {
    const int manifolds = dispatcher_.getNumManifolds();
    // Clearing a point only calls Bullet's callbacks, so without them emptying the manifold is all it does, and the
    // points (a cache line or two each) stay untouched.
    if (gContactDestroyedCallback != nullptr || gContactEndedCallback != nullptr) {
        for (int m = 0; m < manifolds; ++m)
            dispatcher_.getManifoldByIndexInternal(m)->clearManifold();
        return;
    }
    for (int m = 0; m < manifolds; ++m)
        dispatcher_.getManifoldByIndexInternal(m)->setNumContacts(0);
}

void PhysicsWorld::gatherContacts(std::vector<CarriedPoint>& points) const {
    const int manifolds = dispatcher_.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(m);
        // A compound's children each have manifolds of their own for one pair: which of them a point belongs to is
        // not kept, so their points start afresh.
        if (manifold->getNumContacts() == 0 || manifold->getBody0()->getCollisionShape()->isCompound() ||
            manifold->getBody1()->getCollisionShape()->isCompound())
            continue;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            points.push_back({manifold->getBody0(), manifold->getBody1(), point.m_localPointA, point.m_localPointB,
                              point.m_normalWorldOnB, point.m_appliedImpulse, point.m_appliedImpulseLateral1,
                              point.m_appliedImpulseLateral2});
        }
    }
}

void PhysicsWorld::teleport(std::uint32_t index, const btTransform& com) {
    btRigidBody* body = slots_[index].body;
    // Also turns the world inertia with the body, which setWorldTransform would leave at the old orientation.
    body->setCenterOfMassTransform(com);
    // A kinematic body's velocity is taken from its interpolation pose: the jump itself must not become one.
    body->setInterpolationWorldTransform(com);
    // What updateSingleAabb does, with the bounds taken once: for a moving body it takes them again at the
    // interpolation pose and merges the two, and here that pose is the very same one, so the merge changes nothing.
    // Anything out of the ordinary (a static body, bounds near the size Bullet takes for a runaway) goes through
    // Bullet's own function.
    btVector3 min, max;
    body->getCollisionShape()->getAabb(com, min, max);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    min -= threshold;
    max += threshold;
    const btVector3 size = max - min;
    if (body->isStaticObject() || !(size.x() * size.x() + size.y() * size.y() + size.z() * size.z() < 1e11f)) {
        world_.updateSingleAabb(body);
        return;
    }
    world_.getBroadphase()->setAabb(body->getBroadphaseHandle(), min, max, world_.getDispatcher());
}

void PhysicsWorld::setKinematic(std::uint32_t index, bool kinematic) {
    BodySlot& slot = slots_[index];
    btRigidBody* body = slot.body;
    if (body == nullptr || !slot.dynamic || slot.kinematic == kinematic)
        return;
    slot.kinematic = kinematic;
    if (kinematic) {
        body->setMassProps(0.0f, btVector3(0, 0, 0));
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setInterpolationWorldTransform(body->getWorldTransform());
        body->forceActivationState(DISABLE_DEACTIVATION);
        return;
    }
    const auto squareMetres = btScalar(kMetresPerUnit * kMetresPerUnit);
    body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setMassProps(float(slot.mass), toBtVector3(slot.bodyMoments) * squareMetres);
    body->updateInertiaTensor();
    body->forceActivationState(std::isinf(slot.wakeTime) ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    // The world integrates only the bodies it was given as simulated ones.
    refilter(index);
}

int PhysicsWorld::shapeCount() const {
    int count = 0;
    for (const BodySlot& slot : slots_)
        count += int(slot.shapes.size());
    return count;
}

int PhysicsWorld::materialCount() const {
    int count = 0;
    for (const BodySlot& slot : slots_)
        count += int(slot.line != nullptr) + int(slot.hardMaterial != nullptr);
    return count;
}

} // namespace Quorvel
