/*
 * Turns the state of the joints after a substep into the cluster's broken mask, and that mask back
 * into switched joints and collision groups. updateBreakage either reads which joints the world
 * has disabled or sums force and torque times dt against breakLimits, depending on breakMethod.
 * Both ways end in applyBrokenMask, which merges, propagates and then switches the joints. Joints,
 * impulses and glue records share one index, so createJoints must have run on the same records
 * first.
 */
#include "physics/bullet/cluster_breakage.h"

#include "foundation/registry/globals.h"
#include "physics/bullet/cluster_state.h"
#include "records/cluster.h"
#include "records/solver.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "scene/frames.h"
#include "scene/membership.h"

#include <algorithm>

namespace Quorvel::cluster {

namespace {

bool jointDisabled(PhysicsWorld& world, std::uint32_t slot) {
    const JointSlot& joint = world.joint(slot);
    return joint.constraint == nullptr || joint.broken || !joint.constraint->isEnabled();
}

} // namespace

// A null list means a search of the solver's members, while an empty list gives an empty result.
// Validity is tested before the kind and the enabled state are read.
std::vector<QvEntity> enabledClusters(QvEntity solver, const std::vector<QvEntity>* clusters) {
    if (clusters == nullptr)
        return Scene::findMembers(solver, kCluster, true);
    std::vector<QvEntity> found;
    for (const QvEntity entity : *clusters)
        if (Scene::valid(entity) && Archetypes::isarchetype(entity, kCluster) && Scene::isEnabled(entity))
            found.push_back(entity);
    return found;
}

// Joints already broken are left out of the newly broken ones, so passing the same mask again
// detaches no further pieces. Without a world the record is still updated.
void applyBrokenMask(QvEntity cluster, const std::vector<bool>& mask) {
    auto* state = QvRegistry.try_get<ClusterState>(cluster);
    if (state == nullptr)
        return;
    auto& glue = QvRegistry.get<QvClusterConstraints>(cluster);
    const std::size_t count = glue.count;
    const auto brokenAt = [&glue](std::size_t i) { return i < glue.broken.size() && glue.broken[i]; };
    std::vector<bool> newly(count, false);
    for (std::size_t i = 0; i < count && i < mask.size(); ++i)
        newly[i] = mask[i] && !brokenAt(i);
    std::vector<bool> extra = newly;
    if (glue.propagateBreakage) {
        std::size_t n = 0;
        for (const std::uint16_t p : glue.firstPieces)
            n = std::max<std::size_t>(n, p + 1u);
        for (const std::uint16_t p : glue.secondPieces)
            n = std::max<std::size_t>(n, p + 1u);
        // Counts the joints each piece keeps after the new breaks. With joints 0-1, 0-2, 1-2 and
        // 2-3 and a break of 0-1, pieces 0 and 1 keep one each.
        std::vector<int> remaining(n, 0);
        for (std::size_t i = 0; i < count; ++i)
            if (!brokenAt(i) && !newly[i]) {
                ++remaining[glue.firstPieces[i]];
                ++remaining[glue.secondPieces[i]];
            }
        std::vector<bool> detached(n, false);
        for (std::size_t i = 0; i < count; ++i) {
            if (!newly[i])
                continue;
            const std::size_t a = glue.firstPieces[i], b = glue.secondPieces[i];
            // On a tie the second piece detaches: in that example piece 1 goes, so joint 1-2
            // breaks as well. This runs once, and the breaks it adds detach no further pieces.
            detached[remaining[b] > remaining[a] ? a : b] = true;
        }
        for (std::size_t i = 0; i < count; ++i)
            if (detached[glue.firstPieces[i]] || detached[glue.secondPieces[i]])
                extra[i] = true;
    }
    glue.broken.resize(count, false);
    // Copied before the merge, so that only joints changing to broken are switched in the world
    // below.
    const std::vector<bool> before = glue.broken;
    for (std::size_t i = 0; i < count; ++i)
        if ((i < mask.size() && mask[i]) || extra[i])
            glue.broken[i] = true;
    if (state->world != nullptr)
        for (std::size_t i = 0; i < count && i < state->joints.size(); ++i)
            if (glue.broken[i] && !before[i] && state->joints[i] != PhysicsWorld::kNoSlot)
                setJointBroken(*state->world, state->joints[i], true);
    updateShapeCollisionGroups(cluster, &glue.broken);
}

void updateConstraintBrokenState(QvEntity cluster) {
    auto* state = QvRegistry.try_get<ClusterState>(cluster);
    if (state == nullptr)
        return;
    const auto& glue = QvRegistry.get<QvClusterConstraints>(cluster);
    std::vector<bool> mask(glue.count, false);
    if (state->world != nullptr)
        for (std::size_t i = 0; i < glue.count && i < state->joints.size(); ++i)
            mask[i] = state->joints[i] != PhysicsWorld::kNoSlot && jointDisabled(*state->world, state->joints[i]);
    applyBrokenMask(cluster, mask);
}

void updateBreakage(QvEntity solver, double dt, const std::vector<QvEntity>* clusters) {
    // Called at every substep, mostly for solvers without clusters: nothing to read the frame time for.
    if (clusters != nullptr && clusters->empty())
        return;
    const auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    updateBreakage(solver, dt, float(double(settings.timeMultiplier) * Scene::getDeltaTime(solver)), clusters);
}

void updateBreakage(QvEntity solver, double dt, float frameTime, const std::vector<QvEntity>* clusters) {
    if (clusters != nullptr && clusters->empty())
        return;
    for (const QvEntity cluster : enabledClusters(solver, clusters)) {
        auto* state = QvRegistry.try_get<ClusterState>(cluster);
        if (state == nullptr || state->world == nullptr)
            continue;
        const auto& glue = QvRegistry.get<QvClusterConstraints>(cluster);
        // With different lengths the joints and records no longer share an index, so the cluster
        // is skipped.
        if (state->joints.size() != glue.count)
            continue;
        if (glue.breakMethod == 0) {
            updateConstraintBrokenState(cluster);
            continue;
        }
        PhysicsWorld& world = *state->world;
        std::vector<bool> mask = glue.broken;
        bool changed = false;
        for (std::size_t i = 0; i < glue.count; ++i) {
            const std::uint32_t slot = state->joints[i];
            if (slot == PhysicsWorld::kNoSlot || (i < mask.size() && mask[i]))
                continue;
            const JointSlot& joint = world.joint(slot);
            if (joint.constraint == nullptr || !joint.constraint->isEnabled()) {
                if (i < mask.size())
                    mask[i] = true;
                changed = true;
                continue;
            }
            // The feedback is in newtons and newton-metres; the limits are physical units.
            const btJointFeedback& feedback = *joint.feedback;
            const btRigidBody& child = joint.constraint->getRigidBodyB();
            // Bullet reports the torque about the child's centre of mass. Subtracting arm cross
            // force moves it to the anchor, so a pull through the anchor counts as no torque.
            const btVector3 arm = child.getCenterOfMassTransform().getBasis() * joint.childAnchor;
            const btVector3 force = feedback.m_appliedForceBodyB * btScalar(kUnitsPerMetre);
            const btVector3 torque = (feedback.m_appliedTorqueBodyB - arm.cross(feedback.m_appliedForceBodyB)) *
                                     btScalar(kUnitsPerMetre * kUnitsPerMetre);
            // Lengths are summed, so opposite forces do not cancel. With a force of 1200, dt
            // 0.004, a limit of 1000 and a frame time of 0.04, a substep adds 4.8 towards 40 and
            // the joint breaks on the ninth.
            if (i < state->linearImpulses.size())
                state->linearImpulses[i] += float(dt) * force.length();
            if (i < state->angularImpulses.size())
                state->angularImpulses[i] += float(dt) * torque.length();
            const std::size_t a = glue.firstPieces[i], b = glue.secondPieces[i];
            // breakLimits indexes both bodies without a check, so a joint lacking one has to stop
            // here.
            if (a >= state->actors.size() || b >= state->actors.size() || state->actors[a] == PhysicsWorld::kNoSlot ||
                state->actors[b] == PhysicsWorld::kNoSlot)
                continue;
            const BreakLimits limits = breakLimits(cluster, solver, i);
            // Tested before the product, because an unlimited value times a frame time below one
            // would become an ordinary threshold.
            constexpr float kUnlimited = 3.4028235e38f;
            const bool breaks = (limits.force != kUnlimited && i < state->linearImpulses.size() &&
                                 state->linearImpulses[i] >= limits.force * frameTime) ||
                                (limits.torque != kUnlimited && i < state->angularImpulses.size() &&
                                 state->angularImpulses[i] >= limits.torque * frameTime);
            if (breaks) {
                if (i < mask.size())
                    mask[i] = true;
                changed = true;
            }
        }
        // Applied once after the loop, so propagation counts remaining joints with all of this
        // substep's breaks known.
        if (changed)
            applyBrokenMask(cluster, mask);
    }
}

} // namespace Quorvel::cluster
