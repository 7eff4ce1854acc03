// Bullet's world whose constraint list is rebuilt from the joint slots: the list follows from which joints are on,
// in slot order, and never from the order they were switched. Each island is solved with its joints in that order
// and its contact manifolds in the order of their bodies' slots, never in an order that follows the world's history
// (the order its pairs met in, the numbers Bullet gives its islands), so that a rewound frame steps on as the first
// run did.
//
// Its islands' joints are found by bisection. Bullet's own pass looks them up for each island with a walk from the
// start of the sorted list to its end, which reads every joint and a body of it once per island: with a hundred
// characters, each an island of its own, that walk took a tenth of every substep. The islands and their batches stay
// Bullet's.
//
// At its first solve of a substep it also gives the carried points of the frame before back to the pairs Bullet
// found touching again (see PhysicsWorld::carryContacts).
#pragma once

#include "physics/bullet/carried_point.h"
#include "physics/bullet/joint_slot.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <utility>
#include <vector>

namespace Quorvel {

class JointListWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void setConstraintList(const std::vector<JointSlot>& joints);
    // The world's gravity alone, which bodies added later take: Bullet's setGravity also gives it to every awake
    // body, which PhysicsWorld::setGravity does for all of them anyway.
    void setWorldGravity(const btVector3& gravity) { m_gravity = gravity; }
    void solveConstraints(btContactSolverInfo& info) override;

    // Given back, at the next solve, to the pairs Bullet found touching again in that substep, with the impulses they
    // took; then dropped.
    std::vector<CarriedPoint> carried;

private:
    // Gathers islands into batches of more than the solver's minimum batch size of joints and manifolds, as
    // Bullet's does, and solves each batch as one group.
    struct IslandSolve final : btSimulationIslandManager::IslandCallback {
        void processIsland(btCollisionObject** bodies, int bodyCount, btPersistentManifold** manifolds,
                           int manifoldCount, int island) override;
        void solveBatch();

        btConstraintSolver* solver{nullptr};
        const btContactSolverInfo* info{nullptr};
        btIDebugDraw* drawer{nullptr};
        btDispatcher* dispatcher{nullptr};
        // The world's joints sorted by island.
        btTypedConstraint** sorted{nullptr};
        int sortedCount{0};
        btAlignedObjectArray<btCollisionObject*> bodies;
        btAlignedObjectArray<btPersistentManifold*> manifolds;
        btAlignedObjectArray<btTypedConstraint*> constraints;
    };
    IslandSolve islands_;
    // Each joint's island and its place in the constraint list, sorted: the order the joints are solved in.
    std::vector<std::pair<int, int>> islandOrder_;
};

} // namespace Quorvel
