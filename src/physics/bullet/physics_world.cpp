#include "physics/bullet/physics_world.h"

#include "archetypes/components/joint.h"
#include "archetypes/components/membership_components.h"
#include "archetypes/components/mesh_input.h"
#include "foundation/registry/globals.h"
#include "physics/components/physics_handles.h"
#include "scene/entity_state.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>

namespace Quorvel {

namespace {

// Impulses below this (physical units) are grazing contacts and not recorded.
constexpr double kMinimumImpulse = 1e-8;
// Bullet's default margin (0.04 m) would inflate centimetre-sized hulls visibly; a millimetre keeps GJK robust.
constexpr btScalar kHullMargin = 0.001f;

const ShapeInfo* infoOf(const btCollisionObjectWrapper* wrapper) {
    return static_cast<const ShapeInfo*>(wrapper->getCollisionShape()->getUserPointer());
}

bool isIdentity(const btTransform& pose) {
    const btMatrix3x3& basis = pose.getBasis();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (basis[row][column] != btScalar(row == column ? 1 : 0))
                return false;
    return pose.getOrigin() == btVector3(0, 0, 0);
}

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

// The body's inverse mass along the normal at the point, turning included: a box resting on four corners has four
// springs, each scaled by the quarter of the mass its corner carries, so that together they hold the whole body.
double inverseMassAlong(const btCollisionObject* object, const btVector3& point, const btVector3& normal) {
    const btRigidBody* body = btRigidBody::upcast(object);
    if (body == nullptr || body->getInvMass() == 0.0f)
        return 0.0;
    const btVector3 arm = (point - body->getCenterOfMassPosition()).cross(normal);
    return double(body->getInvMass()) + double(arm.dot(body->getInvInertiaTensorWorld() * arm));
}

bool contactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                  const btCollisionObjectWrapper* wrapper1, int, int) {
    const ShapeInfo* a = infoOf(wrapper0);
    const ShapeInfo* b = infoOf(wrapper1);
    if (a == nullptr || b == nullptr || a->material == nullptr || b->material == nullptr)
        return false;
    const Material& ma = *a->material;
    const Material& mb = *b->material;
    point.m_combinedFriction = combine(ma.friction, mb.friction, ma.frictionCombine, mb.frictionCombine);
    if (!ma.compliant && !mb.compliant) {
        point.m_combinedRestitution =
            combine(ma.restitution, mb.restitution, ma.restitutionCombine, mb.restitutionCombine);
        return true;
    }
    float stiffness, damping;
    bool acceleration;
    if (ma.compliant && mb.compliant) {
        stiffness = combine(ma.stiffness, mb.stiffness, ma.restitutionCombine, mb.restitutionCombine);
        damping = combine(ma.damping, mb.damping, ma.restitutionCombine, mb.restitutionCombine);
        acceleration = ma.accelerationSpring || mb.accelerationSpring;
    } else {
        const Material& m = ma.compliant ? ma : mb;
        stiffness = m.stiffness, damping = m.damping, acceleration = m.accelerationSpring;
    }
    if (acceleration) {
        const double inverse =
            inverseMassAlong(wrapper0->getCollisionObject(), point.m_positionWorldOnA, point.m_normalWorldOnB) +
            inverseMassAlong(wrapper1->getCollisionObject(), point.m_positionWorldOnB, point.m_normalWorldOnB);
        const double effectiveMass = inverse > 0.0 ? 1.0 / inverse : 0.0;
        stiffness = float(stiffness * effectiveMass);
        damping = float(damping * effectiveMass);
    }
    point.m_combinedRestitution = 0.0f;
    point.m_combinedContactStiffness1 = stiffness;
    point.m_combinedContactDamping1 = damping;
    point.m_contactPointFlags |= BT_CONTACT_FLAG_CONTACT_STIFFNESS_DAMPING;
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

std::uint64_t partnerBit(const btCollisionObject* body) {
    // The top six bits of a multiplicative hash of the address: neighbouring allocations spread over all 64.
    return std::uint64_t(1) << ((reinterpret_cast<std::uintptr_t>(body) * 0x9E3779B97F4A7C15ull) >> 58);
}

std::uint64_t summaryOf(const btCollisionObject* body) {
    const auto low = std::uint32_t(body->getUserIndex2());
    const auto high = std::uint32_t(body->getUserIndex3());
    return std::uint64_t(high) << 32 | low;
}

// After the joint's references on its bodies may have changed.
void summarizeBodies(btTypedConstraint& joint) {
    PartnerDispatcher::summarize(joint.getRigidBodyA());
    PartnerDispatcher::summarize(joint.getRigidBodyB());
}

} // namespace

bool PartnerDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) {
    if ((summaryOf(body0) & partnerBit(body1)) == 0 && (summaryOf(body1) & partnerBit(body0)) == 0)
        return body0->isActive() || body1->isActive();
    return btCollisionDispatcher::needsCollision(body0, body1);
}

void PartnerDispatcher::summarize(btCollisionObject& body) {
    std::uint64_t summary = 0;
    for (int i = 0; i < body.getNumObjectsWithoutCollision(); ++i)
        summary |= partnerBit(body.getObjectWithoutCollision(i));
    body.setUserIndex2(int(std::uint32_t(summary)));
    body.setUserIndex3(int(std::uint32_t(summary >> 32)));
}

float combine(float a, float b, CombineMode modeA, CombineMode modeB) {
    switch (std::max(modeA, modeB)) {
    case CombineMode::kAverage:
        return 0.5f * (a + b);
    case CombineMode::kMin:
        return std::min(a, b);
    case CombineMode::kMultiply:
        return a * b;
    case CombineMode::kMax:
        return std::max(a, b);
    }
    return 0.5f * (a + b);
}

void installWorldCallbacks() {
    gCompoundChildShapePairCallback = &compoundChildFilter;
    gCompoundCompoundChildShapePairCallback = &compoundChildFilter;
    gContactAddedCallback = &contactAdded;
}

void removeWorldCallbacks() {
    gCompoundChildShapePairCallback = nullptr;
    gCompoundCompoundChildShapePairCallback = nullptr;
    gContactAddedCallback = nullptr;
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
    Owned owned;
    owned.records = std::make_unique<BodyRecords>();
    owned.records->material = desc.material;
    owned.mesh = std::move(desc.mesh);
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
        ShapeInfo* info = owned.infos.empty() ? &owned.records->first
                                              : owned.moreInfos.emplace_back(std::make_unique<ShapeInfo>()).get();
        *info = part.info;
        if (info->hard) {
            if (!owned.hardMaterial)
                owned.hardMaterial = std::make_unique<Material>();
            info->material = owned.hardMaterial.get();
        } else {
            info->material = &owned.records->material;
        }
        part.shape->setUserPointer(info);
        if (auto* hull = dynamic_cast<btConvexHullShape*>(part.shape.get()); hull && settings_.separatingAxis)
            hull->initializePolyhedralFeatures();
        owned.infos.push_back(info);
    }
    btCollisionShape* shape = nullptr;
    // A compound costs Bullet a child walk and manifolds of its own per pair and substep. A dynamic body of one soft
    // shape sitting exactly on its centre-of-mass frame (a primitive of uniform density) gains nothing from it, and
    // without a summary record its filter words are that shape's, as they would be.
    const bool bare = desc.parts.size() == 1 && (!desc.dynamic || onShapeFrame);
    if (bare) {
        shape = desc.parts[0].shape.get();
    } else {
        owned.compound = std::make_unique<btCompoundShape>(desc.parts.size() > 8);
        for (BodyPart& part : desc.parts)
            owned.compound->addChildShape(actorInCom * part.localPose, part.shape.get());
        // The body's own record decides its broadphase pairs: the words of its first shape, collide-active when
        // any shape is.
        auto summary = std::make_unique<ShapeInfo>();
        if (!owned.infos.empty()) {
            summary->filter = owned.infos.front()->filter;
            for (const ShapeInfo* info : owned.infos)
                summary->filter.word3 |= info->filter.word3 & kCollideActive;
        }
        owned.compound->setUserPointer(summary.get());
        owned.summary = summary.get();
        owned.infos.push_back(summary.get());
        owned.moreInfos.push_back(std::move(summary));
        shape = owned.compound.get();
    }
    for (BodyPart& part : desc.parts)
        owned.shapes.push_back(std::move(part.shape));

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
    owned.body = std::make_unique<btRigidBody>(construction);
    btRigidBody* body = owned.body.get();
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
    BodySlot slot;
    slot.body = body;
    slot.entity = desc.entity;
    slot.comInActor = comInActor;
    slot.actorInCom = actorInCom;
    slot.wakeTime = desc.wakeTime;
    slot.dynamic = desc.dynamic;
    slot.kinematic = kinematic;
    // The parts' records come first, in the parts' order, which is also the compound's order of children.
    for (std::size_t i = 0; i < desc.parts.size() && slot.soft == nullptr; ++i)
        if (!owned.infos[i]->hard)
            slot.soft = owned.infos[i];
    slot.mass = desc.mass;
    slot.centerOfMass = desc.centerOfMass;
    slot.angularMass = desc.angularMass;
    slot.bodyMoments = moments;
    slot.inertiaRotation = desc.inertiaRotation;
    slots_.push_back(slot);
    owned_.push_back(std::move(owned));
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
    owned_[index] = Owned{};
    if (floorSlot_ == index)
        floorSlot_ = kNoSlot;
}

void PhysicsWorld::setFilter(std::uint32_t index, std::uint32_t word2, std::uint32_t word3, bool includeHard) {
    if (index >= slots_.size() || slots_[index].body == nullptr)
        return;
    Owned& owned = owned_[index];
    std::uint32_t active = 0;
    for (ShapeInfo* info : owned.infos) {
        if (info == owned.summary)
            continue;
        if (!info->hard || includeHard) {
            info->filter.word2 = word2;
            info->filter.word3 = word3;
        }
        active |= info->filter.word3 & kCollideActive;
    }
    if (owned.summary != nullptr) {
        owned.summary->filter.word2 = word2;
        owned.summary->filter.word3 = (word3 & ~kCollideActive) | active;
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
    return floorSlot_ == kNoSlot ? nullptr : owned_[floorSlot_].material();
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

void JointListWorld::setConstraintList(const std::vector<JointSlot>& joints) {
    m_constraints.resize(0);
    for (const JointSlot& joint : joints)
        if (joint.constraint != nullptr && joint.inWorld)
            m_constraints.push_back(joint.constraint);
}

namespace {

// The island a joint is solved in: its first body's, or its second's when the first is static.
int islandOf(const btTypedConstraint* joint) {
    const int first = joint->getRigidBodyA().getIslandTag();
    return first >= 0 ? first : joint->getRigidBodyB().getIslandTag();
}

struct ByIsland {
    bool operator()(const btTypedConstraint* a, const btTypedConstraint* b) const { return islandOf(a) < islandOf(b); }
};

} // namespace

namespace {

// The manifold Bullet keeps for the pair, either way round; null when it has none.
btPersistentManifold* manifoldOf(btDispatcher& dispatcher, const btCollisionObject* a, const btCollisionObject* b,
                                 bool& swapped) {
    const int count = dispatcher.getNumManifolds();
    for (int m = 0; m < count; ++m) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        if (manifold->getBody0() == a && manifold->getBody1() == b) {
            swapped = false;
            return manifold;
        }
        if (manifold->getBody0() == b && manifold->getBody1() == a) {
            swapped = true;
            return manifold;
        }
    }
    return nullptr;
}

void pickUp(btDispatcher& dispatcher, const std::vector<CarriedPoint>& carried) {
    for (const CarriedPoint& point : carried) {
        bool swapped = false;
        btPersistentManifold* manifold = manifoldOf(dispatcher, point.a, point.b, swapped);
        // A manifold Bullet found no point in this substep has nothing to take the pair's materials from.
        if (manifold == nullptr || manifold->getNumContacts() == 0)
            continue;
        const btVector3& localA = swapped ? point.localB : point.localA;
        const btVector3& localB = swapped ? point.localA : point.localB;
        const btVector3 normal = swapped ? -point.normal : point.normal;
        const btVector3 onA = manifold->getBody0()->getWorldTransform() * localA;
        const btVector3 onB = manifold->getBody1()->getWorldTransform() * localB;
        const btScalar distance = (onA - onB).dot(normal);
        if (distance > manifold->getContactBreakingThreshold())
            continue;
        // The pair's materials as Bullet's callback gave them to the points it found.
        btManifoldPoint found = manifold->getContactPoint(0);
        found.m_localPointA = localA;
        found.m_localPointB = localB;
        found.m_positionWorldOnA = onA;
        found.m_positionWorldOnB = onB;
        found.m_normalWorldOnB = normal;
        found.m_distance1 = distance;
        int index = manifold->getCacheEntry(found);
        if (index < 0) {
            if (manifold->getNumContacts() >= MANIFOLD_CACHE_SIZE)
                continue;
            found.m_lifeTime = 0;
            found.m_prevRHS = 0;
            found.m_userPersistentData = nullptr;
            found.m_contactPointFlags &= ~BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
            index = manifold->addManifoldPoint(found);
        }
        btManifoldPoint& kept = manifold->getContactPoint(index);
        kept.m_appliedImpulse = point.impulse;
        kept.m_appliedImpulseLateral1 = point.lateral1;
        kept.m_appliedImpulseLateral2 = point.lateral2;
    }
}

} // namespace

void JointListWorld::solveConstraints(btContactSolverInfo& info) {
    if (!carried.empty()) {
        pickUp(*getDispatcher(), carried);
        carried.clear();
    }
    // What Bullet's pass does, in its order; the sort is Bullet's own, on the same order of islands.
    m_sortedConstraints.resize(m_constraints.size());
    for (int i = 0; i < m_constraints.size(); ++i)
        m_sortedConstraints[i] = m_constraints[i];
    m_sortedConstraints.quickSort(ByIsland());
    islands_.solver = m_constraintSolver;
    islands_.info = &info;
    islands_.drawer = getDebugDrawer();
    islands_.dispatcher = getDispatcher();
    islands_.sorted = m_sortedConstraints.size() > 0 ? &m_sortedConstraints[0] : nullptr;
    islands_.sortedCount = m_sortedConstraints.size();
    islands_.bodies.resize(0);
    islands_.manifolds.resize(0);
    islands_.constraints.resize(0);
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
    m_islandManager->buildAndProcessIslands(getDispatcher(), this, &islands_);
    islands_.solveBatch();
    m_constraintSolver->allSolved(info, m_debugDrawer);
}

void JointListWorld::IslandSolve::processIsland(btCollisionObject** islandBodies, int bodyCount,
                                                btPersistentManifold** islandManifolds, int manifoldCount, int island) {
    if (island < 0) {
        // Islands not split: everything in one group.
        solver->solveGroup(islandBodies, bodyCount, islandManifolds, manifoldCount, sorted, sortedCount, *info, drawer,
                           dispatcher);
        return;
    }
    btTypedConstraint** const end = sorted + sortedCount;
    btTypedConstraint** const first = std::lower_bound(
        sorted, end, island, [](const btTypedConstraint* joint, int id) { return islandOf(joint) < id; });
    btTypedConstraint** last = first;
    while (last != end && islandOf(*last) == island)
        ++last;
    const int jointCount = int(last - first);
    if (info->m_minimumSolverBatchSize <= 1) {
        solver->solveGroup(islandBodies, bodyCount, islandManifolds, manifoldCount, jointCount > 0 ? first : nullptr,
                           jointCount, *info, drawer, dispatcher);
        return;
    }
    for (int i = 0; i < bodyCount; ++i)
        bodies.push_back(islandBodies[i]);
    for (int i = 0; i < manifoldCount; ++i)
        manifolds.push_back(islandManifolds[i]);
    for (btTypedConstraint** joint = first; joint != last; ++joint)
        constraints.push_back(*joint);
    if (constraints.size() + manifolds.size() > info->m_minimumSolverBatchSize)
        solveBatch();
}

void JointListWorld::IslandSolve::solveBatch() {
    solver->solveGroup(bodies.size() > 0 ? &bodies[0] : nullptr, bodies.size(),
                       manifolds.size() > 0 ? &manifolds[0] : nullptr, manifolds.size(),
                       constraints.size() > 0 ? &constraints[0] : nullptr, constraints.size(), *info, drawer,
                       dispatcher);
    bodies.resize(0);
    manifolds.resize(0);
    constraints.resize(0);
}

void PhysicsWorld::step(float h) {
    if (!jointListInOrder_) {
        world_.setConstraintList(joints_);
        jointListInOrder_ = true;
        // Bullet empties the feedback of the joints it steps; one out of the world reads no force either.
        for (const JointSlot& joint : joints_)
            if (joint.constraint != nullptr && !joint.inWorld) {
                joint.feedback->m_appliedForceBodyA.setZero();
                joint.feedback->m_appliedTorqueBodyA.setZero();
                joint.feedback->m_appliedForceBodyB.setZero();
                joint.feedback->m_appliedTorqueBodyB.setZero();
            }
    }
    reachContactsAhead(dispatcher_, h, world_.getGravity().length());
    world_.stepSimulation(h, 0, h);
    for (BodySlot& slot : slots_) {
        btRigidBody* body = slot.body;
        if (body == nullptr || !slot.dynamic || slot.kinematic || !body->isActive())
            continue;
        if (slot.linearDamping > 0.0f)
            body->setLinearVelocity(body->getLinearVelocity() * (1.0f / (1.0f + h * slot.linearDamping)));
        if (slot.angularDamping > 0.0f)
            body->setAngularVelocity(body->getAngularVelocity() * (1.0f / (1.0f + h * slot.angularDamping)));
        if (body->getDeactivationTime() >= slot.wakeTime) {
            body->setActivationState(ISLAND_SLEEPING);
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    processBreaks();
    if (settings_.recordContacts)
        recordContacts();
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
    slot.inWorld = slot.constraint->isEnabled();
    if (slot.inWorld) {
        world_.addConstraint(slot.constraint, !collide);
        summarizeBodies(*slot.constraint);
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
    for (btRigidBody* body : {&constraint->getRigidBodyA(), &constraint->getRigidBodyB()}) {
        if (collide)
            body->removeConstraintRef(constraint);
        else
            body->addConstraintRef(constraint);
    }
    summarizeBodies(*constraint);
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
    summarizeBodies(*slot.constraint);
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

void PhysicsWorld::processBreaks() {
    // Most joints never break: their slots and constraints stay out of the cache.
    for (const std::uint32_t index : breakable_) {
        JointSlot& slot = joints_[index];
        if (slot.constraint == nullptr || slot.broken ||
            (std::isinf(slot.breakForce) && std::isinf(slot.breakTorque)) || !slot.constraint->isEnabled())
            continue;
        const btJointFeedback& feedback = *slot.feedback;
        const btRigidBody& child = slot.constraint->getRigidBodyB();
        const btVector3 arm = child.getCenterOfMassTransform().getBasis() * slot.childAnchor;
        const btVector3& force = feedback.m_appliedForceBodyB;
        const btVector3 torque = feedback.m_appliedTorqueBodyB - arm.cross(force);
        if (!(force.length() > slot.breakForce) && !(torque.length() > slot.breakTorque))
            continue;
        setJointEnabled(index, false);
        slot.broken = true;
        if (auto* record = QvRegistry.try_get<QvJointComponent>(slot.owner))
            record->broken = true;
    }
}

void PhysicsWorld::recordContacts() {
    const btCollisionObject* floor = floorSlot_ == kNoSlot ? nullptr : slots_[floorSlot_].body;
    const int manifolds = dispatcher_.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        if (points == 0)
            continue;
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        const bool staticOrKinematic = a->isStaticOrKinematicObject() || b->isStaticOrKinematicObject();
        const QvEntity e0 = UserDataToEntity(a->getUserPointer());
        const QvEntity e1 = UserDataToEntity(b->getUserPointer());
        if (!Scene::valid(e0) || !Scene::valid(e1))
            continue;
        auto* list0 = QvRegistry.try_get<QvContactPointList>(e0);
        auto* list1 = QvRegistry.try_get<QvContactPointList>(e1);
        const bool floor0 = a == floor, floor1 = b == floor;
        if (!((floor0 || list0) && (list1 || (floor1 && list0))))
            continue;
        // Markers of no character are not "the same character".
        const auto* character0 = QvRegistry.try_get<QvCharacterComponent>(e0);
        const auto* character1 = QvRegistry.try_get<QvCharacterComponent>(e1);
        const bool sameCharacter =
            character0 && character1 && character0->entity != QvNull && character0->entity == character1->entity;
        const std::uint32_t kind = (staticOrKinematic ? 9u : 1u) + (sameCharacter ? 16u : 0u);
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            QvContactPointInfo record;
            record.position = toQvPoint(point.m_positionWorldOnB) * kUnitsPerMetre;
            record.normal = toQvVector(point.m_normalWorldOnB);
            record.impulse = toQvVector(point.m_normalWorldOnB * point.m_appliedImpulse) * kUnitsPerMetre;
            record.flags = kind;
            if (std::sqrt(Math::dot(record.impulse, record.impulse)) < kMinimumImpulse)
                continue;
            if (list0)
                list0->push_back(record);
            if (list1)
                list1->push_back(record);
        }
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
    return index < owned_.size() ? owned_[index].material() : nullptr;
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
    for (const Owned& owned : owned_)
        count += int(owned.shapes.size());
    return count;
}

int PhysicsWorld::materialCount() const {
    int count = 0;
    for (const Owned& owned : owned_)
        count += int(owned.records != nullptr) + int(owned.hardMaterial != nullptr);
    return count;
}

} // namespace Quorvel
