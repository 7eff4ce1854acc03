/*
 * Brings a scene entity into being in a fixed order. The kind and the needed defaults are checked
 * first, because nothing made later is rolled back here. Then the archetype object builds the
 * entity, and later steps draw on its property block: the scene-graph node, the edges between its
 * own properties and the connections to the default entities. The name is cached last.
 */
#include "scene/creation.h"

#include "foundation/graph/dependency_graph.h"
#include "foundation/graph/scene_graph.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "scene/archetype_kinds.h"
#include "scene/archetype_registry.h"
#include "scene/components/flags.h"
#include "scene/connections.h"
#include "scene/defaults.h"
#include "scene/names.h"
#include "scene/properties/property_block.h"
#include "scene/text_forms.h"

#include <fmt/ostream.h>
#include <spdlog/logger.h>

#include <array>
#include <cstdint>
#include <ostream>

namespace Quorvel::Scene {

namespace {

spdlog::logger& logger() {
    return *Logging::get(QvLoggingName::kScene);
}

constexpr QvArchetype kFedByDefaultTime = kSolver | kAnimationClip | kSimulationClip;

// In the order a new solver takes them as members.
constexpr std::array<QvDefault, 5> kSolverMembers = {QvDefault::kSimulationTrack, QvDefault::kSimulationClip,
                                                     QvDefault::kAnimationTrack, QvDefault::kAnimationClip,
                                                     QvDefault::kInstrument};

// True when the two share a bit, so a kind matches a mask that combines several kinds.
bool isKind(QvArchetype kind, QvArchetype mask) {
    return (static_cast<std::uint64_t>(kind) & static_cast<std::uint64_t>(mask)) != 0;
}

// Checked before anything is made, so that a missing default never leaves a half-made entity behind.
void requireDefaults(QvArchetype kind) {
    // Called for its exception alone; the entity it returns is not used.
    if (isKind(kind, kFedByDefaultTime))
        getDefault(QvDefault::kTime);
    if (kind == kSolver)
        for (const QvDefault key : kSolverMembers)
            getDefault(key);
}

void addSceneGraphNode(QvEntity entity, QvArchetype kind) {
    auto* graph = QvGlobals->ctx().find<QvSceneGraph>();
    if (graph == nullptr)
        return;
    QvProperty* payloadProperty = nullptr;
    // Markers alone give their scene-graph node a property, inputMatrix; other kinds store null
    // there.
    if (kind == kMarker)
        if (const QvPropertyBlock* block = Properties::findBlock(entity))
            payloadProperty = block->findProperty("inputMatrix");
    const unsigned long node = graph->addNode({entity, payloadProperty});
    QvRegistry.emplace<unsigned long>(entity, node);
}

// Edges inside one entity only order its computation; a repeated name is ignored by the graph.
void connectAffects(QvEntity entity, const std::string& name) {
    auto* graph = QvGlobals->ctx().find<QvDependencyGraph>();
    const QvPropertyBlock* block = Properties::findBlock(entity);
    if (graph == nullptr || block == nullptr)
        return;
    for (const auto& property : block->properties()) {
        for (const std::string& affected : property->affects) {
            const QvProperty* target = block->findProperty(affected);
            if (target == nullptr) {
                // An absent currentState is skipped without a warning, unlike other absent names.
                if (affected != "currentState")
                    logger().warn("\"{}.{}\" did not have a node", name, affected);
                continue;
            }
            // Node id 0 is treated as having no node, and such a pair gets no edge.
            if (property->nodeId != 0 && target->nodeId != 0)
                graph->connect(property->nodeId, target->nodeId, 1);
        }
    }
}

void attachToDefaults(QvEntity entity, QvArchetype kind) {
    if (isKind(kind, kFedByDefaultTime))
        connect(getDefault(QvDefault::kTime), "currentTime", entity, "currentTime");
    if (kind == kWindow)
        QvRegistry.emplace_or_replace<QvIsPermanentComponent>(entity);
    // Each assign that connects rewrites the default's solver record, so after a second solver is
    // created the default tracks, clips and instrument are recorded under the newer one.
    if (kind == kSolver)
        for (const QvDefault key : kSolverMembers)
            assign(getDefault(key), entity);
}

} // namespace

QvEntity create(QvArchetype kind, const std::string& name, QvEntity) {
    const std::string unique = makeUniqueName(sanitisedName(name));
    const auto* archetypes = QvGlobals->ctx().find<QvArchetypeRegistry>();
    const QvArchetypeBase* object = archetypes != nullptr ? archetypes->get(kind) : nullptr;
    if (object == nullptr) {
        _QvWarning() << "Unknown archetype '" << static_cast<std::int64_t>(kind) << "'" << std::endl;
        return QvNull;
    }
    requireDefaults(kind);

    const QvEntity entity = object->create(unique);
    addSceneGraphNode(entity, kind);
    connectAffects(entity, unique);
    // Has to follow the archetype object's create, since connect looks up currentTime and
    // inputStart in the new entity's block.
    attachToDefaults(entity, kind);
    nameCache().emplace(entity, unique);
    logger().trace("'{}' was created", fmt::streamed(entity));
    return entity;
}

} // namespace Quorvel::Scene
