// A marker's body rebuilt in its solver's world (updateRigid, declared with the backend): the old body released, a
// new one made from the marker's shapes and settings, and the marker's rigid record given the mass properties the
// world computed for it.
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/physics_world.h"
#include "physics/bullet/rigid.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "records/physics_handles.h"
#include "records/physics_records.h"
#include "records/selectable.h"
#include "records/solver.h"
#include "records/transform_records.h"
#include "scene/text_forms.h"

#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

namespace Quorvel::BulletSystem {

QvStatus updateRigid(QvEntity marker, QvEntity solver) {
    if (!QvRegistry.valid(marker) || !QvRegistry.valid(solver) || QvRegistry.all_of<QvCulledComponent>(marker))
        return kFailure;
    if (bodyBelongsElsewhere(marker, solver))
        return kSuccess;
    auto& handle = QvRegistry.get_or_emplace<PhysicsBody>(marker);
    if (handle.world != nullptr)
        handle.world->releaseBody(handle.slot);
    handle = PhysicsBody{};
    // The first start state post-processes its markers before the solver's world is built; the build then makes
    // every body, so there is nothing to rebuild yet and nothing failed.
    PhysicsWorld* world = worldOf(solver);
    if (world == nullptr)
        return kSuccess;
    const std::uint32_t slot = rigid::dynamicRigidCreate(solver, marker, marker);
    if (slot == PhysicsWorld::kNoSlot) {
        Logging::get(QvLoggingName::kPhysicsSystem)->warn("Dynamic rigid for {} failed", fmt::streamed(marker));
        return kFailure;
    }
    QvRegistry.get<PhysicsBody>(marker) = PhysicsBody{world, slot};
    if (world->ignoresContacts())
        world->setIgnoreContacts(true);
    rigid::writeBackMass(solver, marker, slot);
    return kSuccess;
}

} // namespace Quorvel::BulletSystem
