#include "physics/bullet/live_mode.h"

#include "archetypes/components/solver.h"
#include "foundation/registry/globals.h"
#include "physics/bullet/physics_world.h"
#include "physics/physics_records.h"
#include "scene/modes.h"

#include <algorithm>
#include <cmath>

namespace Quorvel::live_mode {

namespace {

// Joint limits lifted while live (or restored once live ends) are applied here by the joint backend.
void pushLiveLimits(QvEntity, const QvAnimationSample&, bool) {}

// The uniform live drive on the markers' angular drives and the release of world pins are applied here by the
// joint backend.
void pushLiveDrives(QvEntity, const QvAnimationSample&, const QvLiveManipulator&) {}

void retune(Material* material, const QvLiveManipulator& live) {
    if (material == nullptr || !material->compliant)
        return;
    material->stiffness = live.contactStiffness;
    material->damping = live.contactDamping;
}

} // namespace

void updateLiveMode(QvEntity solver, PhysicsWorld& world, const QvAnimationSample& sample,
                    const std::vector<std::uint8_t>& held) {
    const auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    const auto& live = QvGlobals->ctx().get<QvLiveManipulator>();
    const bool isLive = !settings.solverRun && Scene::getMode() == kAnimateMode;
    const bool ignored = world.ignoresContacts();
    const bool ignore = isLive && live.ignoreContacts;
    const bool changed = ignore != ignored;
    if (changed)
        world.setIgnoreContacts(ignore);
    pushLiveLimits(solver, sample, isLive && live.ignoreLimits);

    const float linear = live.airDensity * live.linearDamping;
    const float angular = live.airDensity * live.angularDamping * 0.5f;
    const bool finite = std::isfinite(linear) && std::isfinite(angular) && std::isfinite(live.contactStiffness) &&
                        std::isfinite(live.contactDamping);
    const std::vector<BodySlot>& slots = world.slots();
    for (std::uint32_t i = 0; i < slots.size(); ++i) {
        BodySlot& slot = world.slot(i);
        if (slot.body == nullptr || !slot.dynamic)
            continue;
        if (isLive && finite)
            retune(world.material(i), live);
        if (slot.kinematic)
            continue;
        if (changed && slot.body->getActivationState() != DISABLE_SIMULATION)
            slot.body->activate(true);
        if (isLive && finite && !(i < held.size() && held[i])) {
            slot.linearDamping = std::max(linear, 0.0f);
            slot.angularDamping = std::max(angular, 0.0f);
        }
    }
    if (!isLive)
        return;
    if (finite)
        retune(world.floorMaterial(), live);
    world.setGravity(btVector3(0, 0, 0));
    pushLiveDrives(solver, sample, live);
}

} // namespace Quorvel::live_mode
