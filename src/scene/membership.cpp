/*
 * Answers membership and connection questions by walking edges of the dependency graph. A public
 * query first turns an entity and a property name into a graph node through nodeOf, and gives its
 * empty answer when that is 0. Otherwise it follows the node's incoming or outgoing edges and
 * reads the entity or property out of the payload at the far end. Nothing is stored here: the
 * graph is looked up in the registry context, and results are returned as fresh copies.
 */
#include "scene/membership.h"

#include "foundation/graph/dependency_graph.h"
#include "foundation/registry/globals.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "scene/properties/property_block.h"

#include <string_view>

namespace Quorvel::Scene {

namespace {

constexpr const char* kStartState = "startState";
constexpr const char* kInputStart = "inputStart";

// Null while the context holds no graph. nodeOf tests for that; the other callers dereference the
// result unchecked and so must come after a non-zero nodeOf.
const QvDependencyGraph* dependencyGraph() {
    return QvGlobals->ctx().find<QvDependencyGraph>();
}

// The property's node when the entity is live, has the property and the graph holds its node; otherwise 0.
QvNodeId nodeOf(QvEntity entity, std::string_view name) {
    const QvPropertyBlock* block = Properties::findBlock(entity);
    const QvProperty* property = block ? block->findProperty(name) : nullptr;
    const QvDependencyGraph* graph = dependencyGraph();
    // A property can carry a node id that the graph does not hold, so the id is checked before it
    // is handed out. A non-zero result therefore also promises that the graph exists.
    if (property == nullptr || graph == nullptr || !graph->has_vertex(property->nodeId))
        return 0;
    return property->nodeId;
}

// The id must come from nodeOf or from an edge list of the graph, since neither graph nor vertex
// is checked here.
const _NodePayload& payloadOf(QvNodeId id) {
    return dependencyGraph()->get_vertex(id);
}

bool isNamed(const _NodePayload& payload, const char* name) {
    return payload.property != nullptr && payload.property->name == name;
}

// Keeps the order of the ids, one pointer for each.
std::vector<QvProperty*> propertiesAt(const std::vector<QvNodeId>& ids) {
    std::vector<QvProperty*> properties;
    properties.reserve(ids.size());
    for (const QvNodeId id : ids)
        properties.push_back(payloadOf(id).property);
    return properties;
}

} // namespace

std::vector<QvEntity> findMembers(QvEntity owner, QvArchetype mask, bool enabledOnly) {
    std::vector<QvEntity> members;
    const QvNodeId input = nodeOf(owner, kInputStart);
    if (input == 0)
        return members;
    // A property's name and an entity's kind stay fixed while the entity lives, so the graph keeps this selection
    // until its shape changes. The enabled state does not raise a change of shape (the host's "enabled" is taken
    // over as it is read), so it is asked afresh; so is life, which a registry-level destruction ends on its own.
    const std::vector<QvEntity>& candidates =
        dependencyGraph()->selectIncoming(input, static_cast<std::uint64_t>(mask), [mask](const _NodePayload& payload) {
            // Reads only the property's name and the entity's kind, because the result is kept.
            // Enabled state or life tested here would go stale.
            return isNamed(payload, kStartState) && Archetypes::isarchetype(payload.entity, mask);
        });
    members.reserve(candidates.size());
    const EnabledTest enabled;
    // The selection is the same with or without enabledOnly; the filter runs on the copy. The life
    // test comes first, so that the enabled test is not asked about a destroyed entity.
    for (const QvEntity entity : candidates)
        if (QvRegistry.valid(entity) && (!enabledOnly || enabled(entity)))
            members.push_back(entity);
    return members;
}

std::vector<QvEntity> findMemberOf(QvEntity entity, QvArchetype mask) {
    std::vector<QvEntity> owners;
    const QvNodeId start = nodeOf(entity, kStartState);
    if (start == 0)
        return owners;
    // The mirror of findMembers: from the member's side, the name test at the far end keeps out
    // edges into other properties of an owner.
    for (const _NodePayload* payload : dependencyGraph()->validOutgoingPayloads(start))
        if (isNamed(*payload, kInputStart) && Archetypes::isarchetype(payload->entity, mask))
            owners.push_back(payload->entity);
    return owners;
}

bool isMemberOf(QvEntity entity, QvEntity owner) {
    const QvNodeId start = nodeOf(entity, kStartState);
    if (start == 0)
        return false;
    for (const _NodePayload* payload : dependencyGraph()->validOutgoingPayloads(start))
        if (payload->entity == owner)
            return true;
    return false;
}

std::vector<QvEntity> getScenes(QvEntity entity) {
    std::vector<QvEntity> scenes;
    const QvNodeId start = nodeOf(entity, kStartState);
    if (start == 0)
        return scenes;
    // Uses the plain edge list rather than the valid one, so a soft-removed end does not hide a
    // solver.
    for (const QvNodeId id : dependencyGraph()->getOutgoing(start)) {
        const QvEntity target = payloadOf(id).entity;
        if (Archetypes::isarchetype(target, kSolver))
            scenes.push_back(target);
    }
    return scenes;
}

QvEntity getScene(QvEntity entity) {
    const std::vector<QvEntity> scenes = getScenes(entity);
    // With several solvers the first in the graph's edge order wins.
    return scenes.empty() ? QvNull : scenes.front();
}

QvEntity getInputConnection(QvEntity entity, const std::string& property) {
    const QvNodeId node = nodeOf(entity, property);
    if (node == 0)
        return QvNull;
    const std::vector<QvNodeId> inputs = dependencyGraph()->getValidIncoming(node);
    return inputs.empty() ? QvNull : payloadOf(inputs.front()).entity;
}

QvEntity getOutputConnection(QvEntity entity, const std::string& property) {
    const QvNodeId node = nodeOf(entity, property);
    if (node == 0)
        return QvNull;
    const std::vector<QvNodeId> outputs = dependencyGraph()->getValidOutgoing(node);
    return outputs.empty() ? QvNull : payloadOf(outputs.front()).entity;
}

std::vector<QvProperty*> getIncoming(QvEntity entity, const std::string& property) {
    const QvNodeId node = nodeOf(entity, property);
    return node == 0 ? std::vector<QvProperty*>{} : propertiesAt(dependencyGraph()->getValidIncoming(node));
}

std::vector<QvProperty*> getOutgoing(QvEntity entity, const std::string& property) {
    const QvNodeId node = nodeOf(entity, property);
    return node == 0 ? std::vector<QvProperty*>{} : propertiesAt(dependencyGraph()->getValidOutgoing(node));
}

} // namespace Quorvel::Scene
