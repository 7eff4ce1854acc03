#include "foundation/graph/directed_graph.h"

#include "foundation/frame_requests.h"
#include "foundation/graph/graph_context.h"
#include "foundation/graph/graph_events.h"
#include "foundation/logging.h"
#include "foundation/ui_invalidation.h"

#include <spdlog/spdlog.h>

#include <utility>

namespace {

const std::string kFrameReason = "graph";

} // namespace

QvNodeId QvDirectedGraph::addNode(_NodePayload payload) {
    setTopologyChanged();
    while (mNextId == 0 || has_vertex(mNextId))
        ++mNextId;
    const QvNodeId id = mNextId;
    add_vertex(id, payload);
    setDirty(id);
    return id;
}

void QvDirectedGraph::removeNode(QvNodeId id) {
    if (!has_vertex(id))
        return;
    setTopologyChanged();
    for (const QvNodeId target : getOutgoing(id))
        setDirty(target);
    remove_vertex(id);
    if (id >= mPolledBelow)
        mPendingDirty.erase(id);
}

QvStatus QvDirectedGraph::connect(QvNodeId source, QvNodeId target, int weight) {
    if (source == target || has_edge(source, target))
        return kIgnored;
    if (!has_vertex(source) || !has_vertex(target))
        throwMissingEnds(source, target);
    if (reaches(target, source)) {
        warnCycle(source, target);
        return kFailure;
    }
    setTopologyChanged();
    // Before the edge exists, so propagation starts at the target.
    setDirty(target);
    add_edge(source, target, weight);
    return kSuccess;
}

QvStatus QvDirectedGraph::disconnect(QvNodeId source, QvNodeId target) {
    if (source == target || !has_edge(source, target))
        return kIgnored;
    setTopologyChanged();
    setDirty(target);
    remove_edge(source, target);
    return kSuccess;
}

QvStatus QvDirectedGraph::enableNode(QvNodeId id, bool enabled) {
    // An event for an id that names no node could reach listeners after the id was handed to a new node.
    if (!has_vertex(id))
        return kIgnored;
    setTopologyChanged();
    const int weight = enabled ? 1 : 0;
    for (const QvNodeId source : getIncoming(id))
        set_edge(source, id, weight);
    for (const QvNodeId target : getOutgoing(id)) {
        set_edge(id, target, weight);
        setDirty(target);
    }
    Quorvel::GraphContext::bump(QvUiChange::RemovedUnremoved);
    Quorvel::GraphContext::enqueue(QvRemovedUnremovedEvent{id});
    return kSuccess;
}

void QvDirectedGraph::setDirty(QvNodeId id) {
    if (!has_vertex(id))
        return;
    mDirty.insert(id);
    propagateDirty(id);
    if (mPendingDirty.empty())
        Quorvel::FrameRequests::request(kFrameReason);
    mPendingDirty.insert(id);
}

void QvDirectedGraph::setClean(QvNodeId id) {
    mDirty.erase(id);
}

void QvDirectedGraph::propagateDirty(QvNodeId id) {
    if (id != 0 && get_outgoing(id).empty())
        return;
    // First in, first out: the queue only grows, and `next` is its front.
    std::vector<QvNodeId> queue;
    if (id == 0)
        queue.assign(mDirty.begin(), mDirty.end());
    else
        queue.push_back(id);
    // The dirty set is the walk's visited set: a node enters the queue only when it becomes dirty.
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const QvNodeId node = queue[next];
        for (const QvNodeId target : get_outgoing(node)) {
            if (get_edge(node, target) == 0)
                continue;
            if (mDirty.insert(target))
                queue.push_back(target);
        }
    }
}

void QvDirectedGraph::setTopologyChanged() {
    dropCaches();
    mTopologyChanged = true;
    Quorvel::GraphContext::bump(QvUiChange::Topology);
}

std::vector<QvNodeId> QvDirectedGraph::getOutgoing(QvNodeId id) const {
    return get_outgoing(id).toVector();
}

std::vector<QvNodeId> QvDirectedGraph::getIncoming(QvNodeId id) const {
    return get_incoming(id).toVector();
}

std::vector<QvNodeId> QvDirectedGraph::getValidOutgoing(QvNodeId id) const {
    return validOutgoing(id);
}

std::vector<QvNodeId> QvDirectedGraph::getValidIncoming(QvNodeId id) const {
    return validIncoming(id);
}

const std::vector<QvNodeId>& QvDirectedGraph::validIncoming(QvNodeId id) const {
    return validNeighbours(mValidIncoming, get_incoming(id), id);
}

const std::vector<QvNodeId>& QvDirectedGraph::validOutgoing(QvNodeId id) const {
    return validNeighbours(mValidOutgoing, get_outgoing(id), id);
}

const std::vector<QvNodeId>& QvDirectedGraph::validNeighbours(NeighbourCache& cache, const QvOrderedIdSet& all,
                                                              QvNodeId id) const {
    if (const auto it = cache.find(id); it != cache.end())
        return it->second;
    std::vector<QvNodeId> valid;
    valid.reserve(all.size());
    for (const QvNodeId neighbour : all)
        if (isEntityValid(get_vertex(neighbour).entity))
            valid.push_back(neighbour);
    return cache.emplace(id, std::move(valid)).first->second;
}

QvDirectedGraph::NodeMap QvDirectedGraph::getValidNodes() const {
    NodeMap valid;
    for (const auto& [id, payload] : get_vertices())
        if (isEntityValid(payload.entity))
            valid.emplace_hint(valid.end(), id, payload);
    return valid;
}

std::set<QvNodeId> QvDirectedGraph::getRoots() const {
    std::set<QvNodeId> roots;
    for (const auto& [id, payload] : get_vertices())
        if (isEntityValid(payload.entity) && validIncoming(id).empty())
            roots.insert(roots.end(), id);
    return roots;
}

bool QvDirectedGraph::isValid() {
    if (!mTopologyChanged)
        return mValid;
    mTopologyChanged = false;
    mValid = !has_cycle();
    std::vector<QvNodeId> stale;
    for (const QvNodeId id : mDirty)
        if (!has_vertex(id))
            stale.push_back(id);
    for (const QvNodeId id : stale)
        mDirty.erase(id);
    if (!stale.empty())
        spdlog::debug("Removed {} stale dirty nodes", stale.size());
    return mValid;
}

void QvDirectedGraph::pollEvents() {
    mPolledBelow = has_vertex(mNextId) ? mNextId + 1 : mNextId;
    // Flag and set are taken before delivery, so whatever a listener changes or dirties is reported at the next
    // poll (with its own frame request) instead of being dropped with them.
    if (mTopologyChanged) {
        mTopologyChanged = false;
        Quorvel::GraphContext::trigger(QvTopologyChangedEvent{this});
    }
    if (!mPendingDirty.empty()) {
        const std::set<QvNodeId> pending = std::exchange(mPendingDirty, {});
        for (const QvNodeId id : pending)
            Quorvel::GraphContext::trigger(QvDirtyEvent{id, this});
    }
    Quorvel::GraphContext::deliverQueued<QvRemovedUnremovedEvent>();
}

void QvDirectedGraph::setHooks(QvGraphHooks hooks) {
    mHooks = std::move(hooks);
    // Cached validity answers came from the old hooks.
    dropCaches();
}

void QvDirectedGraph::dropCaches() {
    // Clearing costs the bucket count even when empty, and shapes change far more often than caches fill.
    if (!mValidIncoming.empty())
        mValidIncoming.clear();
    if (!mValidOutgoing.empty())
        mValidOutgoing.clear();
}

bool QvDirectedGraph::isEntityValid(QvEntity entity) const {
    return mHooks.valid ? mHooks.valid(entity) : true;
}

bool QvDirectedGraph::isEntityAlive(QvEntity entity) const {
    return mHooks.alive ? mHooks.alive(entity) : true;
}

std::string QvDirectedGraph::entityName(QvEntity entity) const {
    return mHooks.name ? mHooks.name(entity) : std::to_string(static_cast<std::uint32_t>(entity));
}

QvArchetype QvDirectedGraph::entityKind(QvEntity entity) const {
    return mHooks.archetype ? mHooks.archetype(entity) : kNone;
}

std::string QvDirectedGraph::propertyName(const QvProperty* property) const {
    return property != nullptr && mHooks.propertyName ? mHooks.propertyName(*property) : std::string{};
}

void QvDirectedGraph::warnCycle(QvNodeId source, QvNodeId target) const {
    Quorvel::Logging::get(QvLoggingName::kDG)
        ->warn("Refused the edge {} -> {} of the {}: it would close a cycle", source, target,
               type() == kSceneGraph ? "scene graph" : "dependency graph");
}
