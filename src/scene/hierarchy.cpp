/*
 * Answers queries about the entity hierarchy by going from an entity to its node id in the
 * registry, along the edges of the scene graph kept in the global context, and back to entities.
 * There are two ways up: getParent stops at an invalid or disabled parent, and findParenthood and
 * _findParenthood inherit that, while root asks the graph directly and does not consult the host.
 * The downward walks share walkBelow, whose callers supply the visited set that ends loops. The
 * graph is looked up on each call and may be absent, which gives an empty, null, zero or failure
 * answer.
 */
#include "scene/hierarchy.h"

#include "foundation/graph/dependency_graph.h"
#include "foundation/graph/scene_graph.h"
#include "scene/host/host.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "foundation/logging.h"
#include "scene/membership.h"
#include "scene/properties/property_block.h"
#include "foundation/registry/globals.h"
#include "scene/text_forms.h"

#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <unordered_set>

namespace Quorvel::Scene {

namespace {

spdlog::logger& log() {
    return *Logging::get(QvLoggingName::kScene);
}

const QvSceneGraph* sceneGraph() {
    return QvGlobals->ctx().find<QvSceneGraph>();
}

QvEntity entityOf(const QvSceneGraph& graph, QvNodeId id) {
    // An id the graph does not hold answers null, so get_vertex is asked only for vertices that
    // exist.
    return graph.has_vertex(id) ? graph.get_vertex(id).entity : QvNull;
}

std::vector<QvEntity> validChildren(const QvSceneGraph& graph, QvNodeId id) {
    std::vector<QvEntity> children;
    for (const QvNodeId child : graph.getValidOutgoing(id))
        children.push_back(entityOf(graph, child));
    return children;
}

// A host without the property, or no host at all, leaves the parent enabled.
bool hostReportsEnabled(QvEntity entity) {
    Host::Interface* host = Host::getInterface();
    if (host == nullptr || !Properties::hasProperty(entity, "enabled"))
        return true;
    return host->getBoolean(entity, "enabled");
}

// Pre-order below `start`, each node's children in their order. `enter` takes a node, or refuses it and so the
// walk below it.
template <class Id, class Children, class Enter> void walkBelow(Id start, Children children, Enter enter) {
    // A stack of nodes still to visit. A node with two parents can lie on it twice, so repeats
    // have to be refused by enter when the node is popped. The start is not passed to enter unless
    // a loop leads back to it, so callers put it in their visited set, and in their result if
    // wanted, themselves.
    std::vector<Id> open;
    const auto pushChildren = [&](Id id) {
        const std::vector<Id> below = children(id);
        // Pushed in reverse so that the first child ends on top. With A over B and C, and B over
        // D, the stack holds C, B; taking B leaves C, D; the order is B, D, C.
        open.insert(open.end(), below.rbegin(), below.rend());
    };
    pushChildren(start);
    while (!open.empty()) {
        const Id id = open.back();
        open.pop_back();
        if (enter(id))
            pushChildren(id);
    }
}

// Pre-order below `top` over getChildren, never entering `skip`; `seen` stops the walk at a node met before.
void appendSubtree(QvEntity top, QvEntity skip, std::unordered_set<QvEntity>& seen, std::vector<QvEntity>& out) {
    walkBelow(top, getChildren, [&](QvEntity entity) {
        // Refusing skip also refuses the walk below it, so its descendants are left out unless
        // another path leads to them.
        if (entity == skip || !seen.insert(entity).second)
            return false;
        out.push_back(entity);
        return true;
    });
}

} // namespace

QvNodeId sceneNodeOf(QvEntity entity) {
    const auto* node = QvRegistry.try_get<QvNodeId>(entity);
    return node ? *node : 0;
}

QvEntity getParent(QvEntity entity) {
    const QvSceneGraph* graph = sceneGraph();
    if (graph == nullptr || !valid(entity))
        return QvNull;
    const QvNodeId parentNode = graph->getParent(sceneNodeOf(entity));
    if (parentNode == 0)
        return QvNull;
    const QvEntity parent = entityOf(*graph, parentNode);
    // Validity comes first, so the host is asked only about a valid parent.
    if (!valid(parent) || !hostReportsEnabled(parent))
        return QvNull;
    return parent;
}

std::vector<QvEntity> getChildren(QvEntity entity) {
    if (!QvRegistry.valid(entity)) {
        log().warn("Attempted to get children of a QvNull");
        return {};
    }
    const QvNodeId node = sceneNodeOf(entity);
    const QvSceneGraph* graph = sceneGraph();
    if (node == 0 || graph == nullptr) {
        log().warn("{} had no node", fmt::streamed(entity));
        return {};
    }
    return validChildren(*graph, node);
}

std::size_t getChildCount(QvEntity entity) {
    const QvSceneGraph* graph = sceneGraph();
    const QvNodeId node = sceneNodeOf(entity);
    // Counts unfiltered edges, so the result can exceed the size of getChildren, and it stays
    // silent where getChildren warns.
    return graph != nullptr && node != 0 ? graph->getOutgoing(node).size() : 0;
}

QvEntity root(QvEntity entity) {
    const QvSceneGraph* graph = sceneGraph();
    const QvNodeId node = sceneNodeOf(entity);
    if (graph == nullptr || node == 0)
        return QvNull;
    return entityOf(*graph, graph->getRoot(node));
}

std::vector<QvEntity> findBranch(QvEntity entity, bool includeSelf) {
    std::vector<QvEntity> branch;
    const QvSceneGraph* graph = sceneGraph();
    const QvNodeId start = sceneNodeOf(entity);
    if (graph == nullptr || start == 0)
        return branch;
    if (includeSelf)
        branch.push_back(entity);

    // The start is in the set from the beginning, so a loop leading back to it neither lists it
    // twice nor slips it in when includeSelf is false.
    std::unordered_set<QvNodeId> seen{start};
    walkBelow(
        start, [graph](QvNodeId id) { return graph->getValidOutgoing(id); },
        [&](QvNodeId id) {
            if (!seen.insert(id).second)
                return false;
            branch.push_back(entityOf(*graph, id));
            return true;
        });
    return branch;
}

std::vector<QvEntity> findHierarchy(QvEntity entity) {
    const QvEntity top = root(entity);
    return top == QvNull ? std::vector<QvEntity>{} : findBranch(top, true);
}

std::vector<QvEntity> findParenthood(QvEntity entity) {
    const QvArchetype kind = Archetypes::archetype(entity);
    QvEntity top = entity;
    std::unordered_set<QvEntity> seen{entity};
    for (QvEntity ancestor = getParent(entity); ancestor != QvNull && seen.insert(ancestor).second;
         ancestor = getParent(ancestor)) {
        // The climb goes on after a match, so the last match is the topmost. In the chain A, B, C,
        // with A and C of one kind and B of another, the climb from C passes B and settles on A.
        if (Archetypes::isarchetype(ancestor, kind))
            top = ancestor;
    }
    // Only a match moves top, so an unchanged top means that no ancestor matched.
    if (top == entity)
        return {};

    std::vector<QvEntity> parenthood{top};
    std::unordered_set<QvEntity> visited{top};
    // In the chain A, B, C above, this adds B to A and refuses C, giving A, B. Siblings of C, and
    // other branches below A, are included too.
    appendSubtree(top, entity, visited, parenthood);
    return parenthood;
}

std::vector<QvEntity> _findParenthood(const std::vector<QvEntity>& entities) {
    std::vector<QvEntity> ancestors;
    for (const QvEntity entity : entities) {
        // A fresh set for each entity guards against loops only; it does not merge ancestors
        // shared between entities. Siblings X and Y under P, itself under R, give P, R, P, R,
        // which _removeDuplicates would reduce to P, R.
        std::unordered_set<QvEntity> seen{entity};
        for (QvEntity ancestor = getParent(entity); QvRegistry.valid(ancestor) && seen.insert(ancestor).second;
             ancestor = getParent(ancestor))
            ancestors.push_back(ancestor);
    }
    return ancestors;
}

void _removeDuplicates(std::vector<QvEntity>& entities) {
    std::unordered_set<QvEntity> seen;
    // The set is captured by reference because remove_if may copy its predicate, and all copies
    // must share what was seen. Survivors move forward in order and erase cuts the tail: a, b, a,
    // c becomes a, b, c.
    entities.erase(std::remove_if(entities.begin(), entities.end(),
                                  [&seen](QvEntity entity) { return !seen.insert(entity).second; }),
                   entities.end());
}

std::vector<QvEntity> roots(QvEntity owner) {
    std::vector<QvEntity> result;
    const QvSceneGraph* graph = sceneGraph();
    if (graph == nullptr)
        return result;
    for (const QvNodeId id : graph->getRoots()) {
        const QvEntity entity = entityOf(*graph, id);
        // Validity is tested first, so membership is asked only about a valid root.
        if (valid(entity) && isMemberOf(entity, owner))
            result.push_back(entity);
    }
    return result;
}

QvStatus toDot(const std::filesystem::path& path, QvGraphType type) {
    auto& ctx = QvGlobals->ctx();
    if (type != kDependencyGraph) {
        // The scene graph's writer announces the file itself.
        const auto* graph = ctx.find<QvSceneGraph>();
        return graph ? graph->toDot(path) : kFailure;
    }
    const auto* graph = ctx.find<QvDependencyGraph>();
    // A graph absent from the context answers kFailure before any file is touched.
    if (graph == nullptr)
        return kFailure;
    const QvStatus status = graph->toDot(path);
    if (status == kSuccess)
        log().info("Wrote {}", path.string());
    return status;
}

} // namespace Quorvel::Scene
