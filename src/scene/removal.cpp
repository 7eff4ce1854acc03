/*
 * Marks entities as removed, or brings them back, without destroying them. Both directions run
 * through detail::setRemoved, which flips the flag first and then brings the name cache, the
 * solver's flag and, if asked, the graph nodes in line with it. The callers check the handle
 * against the registry beforehand; remove also spares default entities and drops the entity from
 * the selection.
 */
#include "scene/removal.h"

#include "foundation/graph/dependency_graph.h"
#include "foundation/graph/scene_graph.h"
#include "scene/components/base.h"
#include "scene/components/name.h"
#include "scene/connections.h"
#include "scene/entity_state.h"
#include "scene/hierarchy.h"
#include "foundation/logging.h"
#include "scene/names.h"
#include "scene/properties/property_block.h"
#include "foundation/registry/globals.h"
#include "scene/selection.h"
#include "scene/text_forms.h"

#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

namespace Quorvel::Scene {

namespace {

spdlog::logger& log() {
    return *Logging::get(QvLoggingName::kScene);
}

void updateNameCache(QvEntity entity, bool removed) {
    auto* name = QvRegistry.try_get<QvNameComponent>(entity);
    if (name == nullptr)
        return;
    if (removed) {
        nameCache().erase(entity);
        return;
    }
    // The unique name goes into the component before it is cached, so both hold the same text.
    name->value = makeUniqueName(name->value);
    nameCache().emplace(entity, name->value);
}

void enableNodes(QvEntity entity, bool enabled) {
    const QvPropertyBlock* block = QvRegistry.try_get<QvPropertyBlock>(entity);
    const QvProperty* startState = block ? block->findProperty("startState") : nullptr;
    if (startState == nullptr)
        return;
    auto& ctx = QvGlobals->ctx();
    if (auto* graph = ctx.find<QvDependencyGraph>())
        graph->enableNode(startState->nodeId, enabled);
    // A node id of 0 means that the entity has no scene-graph node.
    if (auto* graph = ctx.find<QvSceneGraph>(); graph != nullptr && sceneNodeOf(entity) != 0)
        graph->enableNode(sceneNodeOf(entity), enabled);
}

} // namespace

namespace detail {

QvStatus setRemoved(QvEntity entity, bool removed, bool graphs) {
    const auto* current = QvRegistry.try_get<QvRemovedComponent>(entity);
    if (current == nullptr)
        return kFailure;
    // Without this early return, a second unremove would pass a name that is still cached through
    // makeUniqueName, which could rename the entity.
    if (current->value == removed)
        return kIgnored;
    QvRegistry.replace<QvRemovedComponent>(entity, removed);
    updateNameCache(entity, removed);
    flagSolverOf(entity);
    if (graphs)
        enableNodes(entity, !removed);
    return kSuccess;
}

QvStatus remove(QvEntity entity, bool graphs) {
    QvStatus status = kFailure;
    // The registry's own check lets an already removed entity through, so that setRemoved can
    // answer kIgnored.
    if (!QvRegistry.valid(entity)) {
        status = kFailure;
    } else if (isDefault(entity)) {
        status = kIgnored;
    } else {
        deselect(entity);
        status = setRemoved(entity, true, graphs);
        if (status == kSuccess) {
            log().trace("Removed '{}'", fmt::streamed(entity));
            return kSuccess;
        }
    }
    log().trace("Failed to remove '{}' -> {}", fmt::streamed(entity), fmt::streamed(status));
    return status;
}

} // namespace detail

QvStatus remove(QvEntity entity) {
    return detail::remove(entity, true);
}

QvStatus unremove(QvEntity entity) {
    if (!QvRegistry.valid(entity))
        return kFailure;
    return detail::setRemoved(entity, false);
}

} // namespace Quorvel::Scene
