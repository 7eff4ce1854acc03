#include "scene/destruction.h"

#include "foundation/graph/dependency_graph.h"
#include "foundation/graph/graph_context.h"
#include "foundation/graph/scene_graph.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "records/destroy.h"
#include "records/destruction_hold.h"
#include "records/file_records.h"
#include "records/physics_records.h"
#include "records/solver.h"
#include "scene/archetype_kinds.h"
#include "scene/archetype_registry.h"
#include "scene/current_scene.h"
#include "scene/defaults.h"
#include "scene/entity_state.h"
#include "scene/hierarchy.h"
#include "scene/host/host.h"
#include "scene/names.h"
#include "scene/properties/property_block.h"
#include "scene/removal.h"
#include "scene/selection.h"
#include "scene/text_forms.h"

#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Quorvel::Scene {

namespace {

spdlog::logger& log() {
    return *Logging::get(QvLoggingName::kScene);
}

bool heldBySimulation(QvEntity solver, QvEntity member) {
    const auto* hold = QvGlobals->ctx().find<QvSimulationHold>();
    return hold != nullptr && hold->holds != nullptr && hold->holds(solver, member);
}

// Clips and animation tracks never wait; anything else waits while a solver it feeds sits at simulation frame 0 with
// the entity in its simulation.
bool _safeToDestroy(QvEntity entity) {
    if (Archetypes::isarchetype(entity, kAnimationClip | kSimulationClip | kAnimationTrack))
        return true;
    const QvPropertyBlock* block = QvRegistry.try_get<QvPropertyBlock>(entity);
    const QvProperty* startState = block ? block->findProperty("startState") : nullptr;
    const auto* graph = QvGlobals->ctx().find<QvDependencyGraph>();
    if (startState == nullptr || graph == nullptr)
        return true;
    for (const QvNodeId id : graph->getOutgoing(startState->nodeId)) {
        const QvEntity target = graph->get_vertex(id).entity;
        if (!Archetypes::isarchetype(target, kSolver))
            continue;
        const auto* time = QvRegistry.try_get<QvTimeComponent>(target);
        if (time != nullptr && time->simulationFrame == 0 && heldBySimulation(target, entity))
            return false;
    }
    return true;
}

void removeFromDependencyGraph(QvEntity entity) {
    auto* graph = QvGlobals->ctx().find<QvDependencyGraph>();
    const QvPropertyBlock* block = QvRegistry.try_get<QvPropertyBlock>(entity);
    if (graph == nullptr || block == nullptr)
        return;
    for (const auto& property : block->properties())
        graph->removeNode(property->nodeId);
}

void removeFromSceneGraph(QvEntity entity) {
    auto* graph = QvGlobals->ctx().find<QvSceneGraph>();
    const QvNodeId node = sceneNodeOf(entity);
    if (graph != nullptr && node != 0)
        graph->removeNode(node);
}

// The refusal while instrument code runs inside a solver's frame (records/destruction_hold.h).
void refuseWhileHeld(const std::string& what) {
    const auto* hold = QvGlobals->ctx().find<QvDestructionHold>();
    if (hold != nullptr && hold->depth > 0)
        throw std::runtime_error(what + " while " + hold->holder +
                                 " runs inside a solver's frame, which still reads it: do it after the frame");
}

void refuseWhileHeld(QvEntity entity) {
    const auto* hold = QvGlobals->ctx().find<QvDestructionHold>();
    if (hold != nullptr && hold->depth > 0)
        refuseWhileHeld("'" + getName(entity) + "' cannot be destroyed");
}

bool hostOwns(QvEntity entity) {
    Host::Interface* host = Host::getInterface();
    return host != nullptr && host->hasOwnership(entity);
}

} // namespace

QvStatus destroy(QvEntity entity) {
    if (!QvRegistry.valid(entity))
        return kFailure;
    refuseWhileHeld(entity);
    if (isPermanent(entity))
        return kIgnored;
    return _safeToDestroy(entity) ? destroyNow(entity) : destroyLater(entity);
}

QvStatus destroyNow(QvEntity entity) {
    if (!QvRegistry.valid(entity))
        return kFailure;
    refuseWhileHeld(entity);
    // Tested before the announcement, so listeners never drop what they keep for an entity that lives on.
    if (isPermanent(entity))
        return kIgnored;
    GraphContext::trigger(QvAboutToBeDestroyedEvent{entity});
    // A listener or the kind's own release may already have destroyed it.
    if (!QvRegistry.valid(entity))
        return kSuccess;

    if (const auto* archetypes = QvGlobals->ctx().find<QvArchetypeRegistry>())
        if (const QvArchetypeBase* object = archetypes->get(Archetypes::archetype(entity)))
            object->preDestructor(entity);
    if (!QvRegistry.valid(entity))
        return kSuccess;

    log().trace("Destroying '{}'", fmt::streamed(entity));

    // Soft removal first, while every node it touches still exists; the selection lets go even of a default
    // entity, whose removal is refused, since its handle is about to die.
    deselect(entity);
    detail::remove(entity, false);

    removeFromDependencyGraph(entity);
    removeFromSceneGraph(entity);
    nameCache().erase(entity);
    if (QvRegistry.valid(entity))
        QvRegistry.destroy(entity);
    return kSuccess;
}

QvStatus destroyLater(QvEntity entity) {
    if (!QvRegistry.valid(entity))
        return kFailure;
    refuseWhileHeld(entity);
    QvRegistry.emplace_or_replace<QvDestroyComponent>(entity, true);
    log().trace("Destroying '{}' later", fmt::streamed(entity));
    return remove(entity);
}

QvStatus clear() {
    refuseWhileHeld(std::string("the scene cannot be cleared"));
    // A snapshot, each handle checked again before its turn: destroying one entity may destroy others (a solver
    // releases its members), and the registry reuses freed indices.
    std::vector<QvEntity> entities;
    entities.reserve(QvRegistry.alive());
    QvRegistry.each([&entities](QvEntity entity) { entities.push_back(entity); });
    for (const QvEntity entity : entities) {
        if (!QvRegistry.valid(entity) || isPermanent(entity) || hostOwns(entity))
            continue;
        destroyNow(entity);
    }

    setCurrentScene(findDefault(QvDefault::kScene));
    deselectAll();
    auto& ctx = QvGlobals->ctx();
    ctx.insert_or_assign<QvLiveManipulator>();
    ctx.insert_or_assign<QvCurrentFile>();
    return kSuccess;
}

} // namespace Quorvel::Scene
