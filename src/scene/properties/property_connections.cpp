/*
 * Answers questions about property connections by resolving a property to its node in the
 * dependency graph and reading that node's edges. The graph is looked up in the global context on
 * every call, so no state is held here between calls. Where the graph or the property is absent
 * the answer is empty or false, while getPayload needs the graph to be present. getEdges walks the
 * whole graph instead of one node and filters by the entities at both ends.
 */
#include "scene/properties/property_connections.h"

#include "foundation/graph/dependency_graph.h"
#include "foundation/registry/globals.h"
#include "scene/entity_state.h"
#include "scene/properties/property_block.h"
#include "scene/text_forms.h"

#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

#include <string>

namespace {

// find gives null when the context holds no graph, so callers of this helper test the pointer
// before using it.
const QvDependencyGraph* dependencyGraph() {
    return QvGlobals->ctx().find<QvDependencyGraph>();
}

// One direction of a node's valid neighbours.
using Neighbours = std::vector<QvNodeId> (QvDirectedGraph::*)(QvNodeId) const;

// The member pointer picks the direction, so both lookups share one null check; a null property
// from findProperty ends here as an empty list.
std::vector<QvNodeId> neighboursOf(const QvProperty* property, Neighbours direction) {
    const QvDependencyGraph* graph = dependencyGraph();
    return graph != nullptr && property != nullptr ? (graph->*direction)(property->nodeId) : std::vector<QvNodeId>{};
}

// Nodes whose payload has no property are left out, so the result can be shorter than the list of
// ids.
std::vector<QvProperty*> propertiesOf(const QvProperty& property, Neighbours direction) {
    std::vector<QvProperty*> properties;
    const QvDependencyGraph* graph = dependencyGraph();
    if (graph == nullptr)
        return properties;
    const std::vector<QvNodeId> ids = (graph->*direction)(property.nodeId);
    properties.reserve(ids.size());
    for (const QvNodeId id : ids)
        if (QvProperty* neighbour = graph->get_vertex(id).property)
            properties.push_back(neighbour);
    return properties;
}

// Returns a reference, so a node without a property needs a string that outlives the call; the
// static one serves for that.
const std::string& nameOf(const _NodePayload& payload) {
    static const std::string kNone;
    return payload.property != nullptr ? payload.property->name : kNone;
}

} // namespace

std::vector<QvProperty*> QvProperty::getOutgoing() const {
    return propertiesOf(*this, &QvDirectedGraph::getValidOutgoing);
}

std::vector<QvProperty*> QvProperty::getIncoming() const {
    return propertiesOf(*this, &QvDirectedGraph::getValidIncoming);
}

namespace Quorvel::Properties {

std::vector<QvNodeId> getOutgoing(QvEntity entity, std::string_view name) {
    return neighboursOf(findProperty(entity, name), &QvDirectedGraph::getValidOutgoing);
}

std::vector<QvNodeId> getIncoming(QvEntity entity, std::string_view name) {
    return neighboursOf(findProperty(entity, name), &QvDirectedGraph::getValidIncoming);
}

bool isDirty(QvEntity entity, std::string_view name) {
    const QvDependencyGraph* graph = dependencyGraph();
    const QvProperty* property = findProperty(entity, name);
    return graph != nullptr && property != nullptr && graph->isDirty(property->nodeId);
}

QvNodePayload getPayload(QvNodeId id) {
    const QvDependencyGraph& graph = QvGlobals->ctx().get<QvDependencyGraph>();
    const _NodePayload& payload = graph.get_vertex(id);
    return {payload.entity, nameOf(payload)};
}

std::vector<QvNodeEdge> getEdges() {
    std::vector<QvNodeEdge> edges;
    const QvDependencyGraph* graph = dependencyGraph();
    if (graph == nullptr)
        return edges;
    for (const auto& [a, b] : graph->sorted_edges()) {
        const _NodePayload& source = graph->get_vertex(a);
        const _NodePayload& target = graph->get_vertex(b);
        // Tested first, so edges inside a default or internal entity are dropped without a trace
        // line.
        if (source.entity == target.entity)
            continue;
        if (Scene::isDefault(source.entity) || Scene::isDefault(target.entity)) {
            spdlog::trace("Ignoring {}.{} due to being default", fmt::streamed(source.entity), nameOf(source));
            continue;
        }
        // Kept in a variable because the trace names the entity at fault; when both ends are
        // internal, the source is the one named.
        const bool sourceInternal = Scene::isInternal(source.entity);
        if (sourceInternal || Scene::isInternal(target.entity)) {
            spdlog::trace("Ignoring {}.{} -> {}.{} due to {} being internal", fmt::streamed(source.entity),
                          nameOf(source), fmt::streamed(target.entity), nameOf(target),
                          fmt::streamed(sourceInternal ? source.entity : target.entity));
            continue;
        }
        edges.emplace_back(a, b);
    }
    return edges;
}

} // namespace Quorvel::Properties
