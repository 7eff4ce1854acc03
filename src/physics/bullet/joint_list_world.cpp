#include "physics/bullet/joint_list_world.h"

#include <algorithm>
#include <tuple>

namespace Quorvel {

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

// A manifold's place in the solve: its two bodies' slots (Bullet keeps a body's slot as its user index), then, for
// the manifolds a compound keeps for its children, the children its points lie on. Manifolds without points make
// no rows, so their place does not matter.
struct ManifoldKey {
    int body0, body1, part0, index0, part1, index1;
    explicit ManifoldKey(const btPersistentManifold* manifold)
        : body0(manifold->getBody0()->getUserIndex()), body1(manifold->getBody1()->getUserIndex()) {
        if (manifold->getNumContacts() > 0) {
            const btManifoldPoint& point = manifold->getContactPoint(0);
            part0 = point.m_partId0, index0 = point.m_index0, part1 = point.m_partId1, index1 = point.m_index1;
        } else {
            part0 = index0 = part1 = index1 = -1;
        }
    }
    bool operator<(const ManifoldKey& other) const {
        return std::tie(body0, body1, part0, index0, part1, index1) <
               std::tie(other.body0, other.body1, other.part0, other.index0, other.part1, other.index1);
    }
};

// The island's manifolds in the order of their bodies' slots, whatever order Bullet's dispatcher keeps them in: it
// follows the order the pairs met in, which a rewound frame does not share with the first run.
void sortManifolds(btPersistentManifold** manifolds, int count) {
    std::sort(manifolds, manifolds + count, [](const btPersistentManifold* a, const btPersistentManifold* b) {
        return ManifoldKey(a) < ManifoldKey(b);
    });
}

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
    // The joints by island, each island's in slot order. The numbers Bullet gives islands follow the order the
    // world's pairs met in, and its own sort of joints by island is not stable, so the order within an island would
    // follow that history too.
    islandOrder_.resize(std::size_t(m_constraints.size()));
    for (int i = 0; i < m_constraints.size(); ++i)
        islandOrder_[std::size_t(i)] = {islandOf(m_constraints[i]), i};
    std::sort(islandOrder_.begin(), islandOrder_.end());
    m_sortedConstraints.resize(m_constraints.size());
    for (int i = 0; i < m_constraints.size(); ++i)
        m_sortedConstraints[i] = m_constraints[islandOrder_[std::size_t(i)].second];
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
    sortManifolds(islandManifolds, manifoldCount);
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

} // namespace Quorvel
