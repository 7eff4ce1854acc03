// Bringing a solver's world into a given state without stepping it: back to a frame simulated before (restore),
// onto the current animation (snapToAnimation), to the start state of frame 0 (updateInitialState), or ready for a
// ray query at a frame. Every teleport moves bodies at once (no swept motion, no velocity from the jump) and drops
// the world's contact points, which belong to where the bodies were. A restored frame carries exactly what its
// sample holds, pose, velocities (none in animate mode) and sleep, which is also all the first run carried over
// that frame boundary (see read_back.h), so stepping on from it repeats the first run. Main thread only.
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/cluster_step.h"
#include "physics/bullet/finite_checks.h"
#include "physics/bullet/physics_world.h"
#include "physics/bullet/read_back.h"
#include "records/packed_buffer.h"
#include "records/physics_handles.h"
#include "records/solver.h"
#include "samples/sampler.h"
#include "scene/entity_state.h"
#include "scene/modes.h"

#include <algorithm>

namespace Quorvel::BulletSystem {

namespace {

// The entity's simulated body in this world, or kNoSlot.
std::uint32_t dynamicSlot(PhysicsWorld& world, QvEntity entity) {
    const auto* handle = QvRegistry.valid(entity) ? QvRegistry.try_get<PhysicsBody>(entity) : nullptr;
    if (handle == nullptr || handle->world != &world)
        return PhysicsWorld::kNoSlot;
    const BodySlot& slot = world.slot(handle->slot);
    return slot.body != nullptr && slot.dynamic ? handle->slot : PhysicsWorld::kNoSlot;
}

// Teleports the body onto the matrix, awake and, unless kinematic, at rest.
void placeAtRest(PhysicsWorld& world, std::uint32_t index, const QvTransformComponent& record, double sceneScale,
                 bool clearForces) {
    placeBody(world, index, record, sceneScale, false);
    BodySlot& slot = world.slot(index);
    slot.body->activate(true);
    if (slot.kinematic)
        return;
    slot.body->setLinearVelocity(btVector3(0, 0, 0));
    slot.body->setAngularVelocity(btVector3(0, 0, 0));
    if (clearForces)
        slot.body->clearForces();
}

} // namespace

QvStatus restore(QvEntity solver, int frame) {
    PhysicsWorld* world = worldOf(solver);
    if (world == nullptr)
        return kSuccess;
    const auto& buffer = QvRegistry.get<QvSimulationBufferComponent>(solver);
    const QvSimulationBufferComponent::SampleRef sample = buffer.at(std::uint64_t(std::max(frame, 0)));
    const double sceneScale = QvRegistry.get<QvSolverComponent>(solver).sceneScale;
    const bool animate = Scene::getMode() == kAnimateMode;
    for (std::uint32_t i = 0; i < world->slots().size(); ++i) {
        BodySlot& slot = world->slot(i);
        if (slot.body == nullptr || !slot.dynamic || !Scene::valid(slot.entity))
            continue;
        const auto record = sample->transforms.find(slot.entity);
        const auto state = sample->rigidStates.find(slot.entity);
        if (record == sample->transforms.end() || state == sample->rigidStates.end())
            continue;
        // Waking restarts the body's rest time, as a body that just arrived at this state.
        placeBody(*world, i, record->second, sceneScale, !animate);
        slot.body->activate(true);
        if (slot.kinematic)
            continue;
        // Bullet keeps no pending impulses or velocity changes; forces and torques are cleared together.
        slot.body->clearForces();
        if (animate) {
            slot.body->setLinearVelocity(btVector3(0, 0, 0));
            slot.body->setAngularVelocity(btVector3(0, 0, 0));
        }
        if (state->second.sleeping) {
            slot.body->setActivationState(ISLAND_SLEEPING);
            slot.body->setLinearVelocity(btVector3(0, 0, 0));
            slot.body->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    cluster::restore(solver, *sample);
    world->dropContacts();
    // The frame's touching contacts, as its first run carried them on.
    world->carryContacts(restingContactsOf(*world, *sample));
    return kSuccess;
}

QvStatus snapToAnimation(QvEntity solver) {
    PhysicsWorld* world = worldOf(solver);
    const auto* animation = QvRegistry.try_get<QvAnimationBufferComponent>(solver);
    if (world == nullptr || animation == nullptr)
        return kSuccess;
    const QvAnimationBufferComponent::SampleRef sample = animation->at(animation->currentIndex);
    const double sceneScale = QvRegistry.get<QvSolverComponent>(solver).sceneScale;
    for (const auto& [entity, record] : sample->transforms)
        if (const std::uint32_t slot = dynamicSlot(*world, entity); slot != PhysicsWorld::kNoSlot)
            placeAtRest(*world, slot, record, sceneScale, false);
    world->dropContacts();
    world->carryContacts({});
    if (QvRegistry.all_of<QvSimulationBufferComponent>(solver))
        fetchBounds(solver);
    return kSuccess;
}

QvStatus updateInitialState(QvEntity solver) {
    PhysicsWorld* world = worldOf(solver);
    auto* buffer = QvRegistry.try_get<QvSimulationBufferComponent>(solver);
    if (buffer == nullptr)
        return kSuccess;
    if (world != nullptr) {
        const double sceneScale = QvRegistry.get<QvSolverComponent>(solver).sceneScale;
        Sampler::modify(*buffer, 0, [&](QvSimulationSample& sample) {
            for (const auto& [entity, record] : sample.transforms)
                if (const std::uint32_t slot = dynamicSlot(*world, entity); slot != PhysicsWorld::kNoSlot)
                    placeAtRest(*world, slot, record, sceneScale, true);
            cluster::updateInitialState(solver, sample);
        });
        world->dropContacts();
        world->carryContacts({});
    }
    fetchBounds(solver);
    return kSuccess;
}

QvStatus updateSceneForRayCast(QvEntity solver, int frame) {
    if (frame > 0)
        return restore(solver, frame);
    reset(solver);
    return kSuccess;
}

} // namespace Quorvel::BulletSystem
