// The gravity revision: the counter that edits of markers and groups raise, the stamp a solver takes of it when it
// computes, and the hash of everything of a solver that changes a gravity result. Also the masked markers' tags.
#include "physics/gravity/gravity_fn.h"
#include "physics/gravity/gravity_settings.h"
#include "physics/gravity/gravity_shown.h"

#include "foundation/context_records.h"
#include "foundation/hash_combine.h"
#include "foundation/registry/globals.h"
#include "records/physics_handles.h"
#include "records/solver.h"
#include "samples/anim_system.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "scene/host/host.h"
#include "scene/properties/property_block.h"
#include "scene/property_events.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>

namespace {

// Display settings never change what gravity computes.
bool isDisplayOnly(const std::string& name) {
    return name == "color" || name == "displayType" || name.starts_with("draw");
}

template <class Event> void onPropertyEvent(Event& event) {
    QvGravityFn::markDirty(event.entity, event.name);
}

} // namespace

QvStatus QvGravityFn::init() {
    auto* events = QvGlobals->ctx().find<Quorvel::Ecs::Dispatcher>();
    if (events == nullptr)
        return kFailure;
    QvGlobals->ctx().emplace<QvGravityRevision>();
    events->sink<QvPropertyChangedEvent>().connect<&onPropertyEvent<QvPropertyChangedEvent>>();
    events->sink<QvPropertyConnectedEvent>().connect<&onPropertyEvent<QvPropertyConnectedEvent>>();
    events->sink<QvPropertyDisconnectedEvent>().connect<&onPropertyEvent<QvPropertyDisconnectedEvent>>();
    return kSuccess;
}

void QvGravityFn::markDirty(QvEntity entity, const std::string& propertyName) {
    if (!Quorvel::Scene::valid(entity) || !Quorvel::Archetypes::isarchetype(entity, kMarker | kGroup))
        return;
    if (isDisplayOnly(propertyName))
        return;
    const QvProperty* property = Quorvel::Properties::findProperty(entity, propertyName);
    if (property == nullptr)
        return;
    const bool affectsResult = std::any_of(property->affects.begin(), property->affects.end(),
                                           [](const std::string& name) { return name != "transformState"; });
    if (!affectsResult)
        return;
    if (auto* revision = QvGlobals->ctx().find<QvGravityRevision>())
        ++revision->dirty;
}

std::uint64_t QvGravityFn::dirtyCounter() {
    const auto* revision = QvGlobals->ctx().find<QvGravityRevision>();
    return revision != nullptr ? revision->dirty : 0;
}

void QvGravityFn::markClean(QvEntity solver) {
    if (Quorvel::Scene::valid(solver))
        QvRegistry.get_or_emplace<Quorvel::Gravity::CleanStamp>(solver).stamp = dirtyCounter();
}

std::uint64_t QvGravityFn::revision(QvEntity solver) {
    if (!Quorvel::Scene::valid(solver))
        return 0;
    const auto* scene = QvRegistry.try_get<Quorvel::PhysicsScene>(solver);
    const auto* settings = QvRegistry.try_get<QvSolverComponent>(solver);
    if (scene == nullptr || settings == nullptr)
        return 0;
    std::uint64_t hash = Quorvel::AnimSystem::revision(solver);
    const auto fold = [&hash](std::uint64_t value) { hash = Quorvel::hashCombine(hash, value); };
    const auto real = [](auto value) -> std::uint64_t { return std::hash<decltype(value)>{}(value); };
    // A rebuilt world is another world, and the job copies what it simulates from it.
    fold(reinterpret_cast<std::uintptr_t>(scene->world.get()));
    // Hashed, not truncated: the frame time follows the rate, so 23.976 and 23 frames per second must differ.
    const auto* application = QvGlobals->ctx().find<QvApplicationStateComponent>();
    fold(real(application != nullptr ? application->playbackRate : 0.0));
    fold(settings->substeps);
    fold(real(settings->timeMultiplier));
    fold(real(settings->sceneScale));
    fold(real(settings->airDensity));
    fold(real(settings->gravity.x()));
    fold(real(settings->gravity.y()));
    fold(real(settings->gravity.z()));
    fold(settings->floorEnabled ? 1 : 0);
    fold(real(settings->floorHeight));
    fold(real(settings->floorStiffness));
    fold(real(settings->floorDamping));
    for (const float scale : Quorvel::Gravity::readConstraintScale(solver))
        fold(real(scale));
    if (const auto* clean = QvRegistry.try_get<Quorvel::Gravity::CleanStamp>(solver))
        fold(clean->stamp);
    return hash;
}

void QvGravityFn::setMasked(const std::vector<QvEntity>& markers) {
    QvRegistry.clear<QvGravityMaskedComponent>();
    // A marker listed twice is replaced the second time, which its storage's listeners hear as an update.
    for (const QvEntity marker : markers)
        if (Quorvel::Scene::valid(marker))
            QvRegistry.emplace_or_replace<QvGravityMaskedComponent>(marker);
}
