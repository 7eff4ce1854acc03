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
    while (nextId_ == 0 || has_vertex(nextId_))
        ++nextId_;
    const QvNodeId id = nextId_;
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
    if (id >= polledBelow_)
        pendingDirty_.erase(id);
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
    dirty_.insert(id);
    propagateDirty(id);
    if (pendingDirty_.empty())
        Quorvel::FrameRequests::request(kFrameReason);
    pendingDirty_.insert(id);
}

void QvDirectedGraph::setClean(QvNodeId id) {
    dirty_.erase(id);
}

void QvDirectedGraph::propagateDirty(QvNodeId id) {
    // The memoised targets answer first: once a node has spread, its edges need no second look. A node without
    // edges gets no memo, so that leaves do not fill it.
    if (id != 0) {
        if (const auto known = spreadTargets_.find(id); known != spreadTargets_.end()) {
            if (known->second.empty())
                return;
        } else if (get_outgoing(id).empty()) {
            return;
        }
    }
    // First in, first out: the queue only grows, and `next` is its front. The buffer is the graph's, so that marking
    // a node dirty, which every property write does, allocates nothing once it has grown.
    std::vector<QvNodeId>& queue = spreadQueue_;
    queue.clear();
    if (id == 0)
        queue.assign(dirty_.begin(), dirty_.end());
    else
        queue.push_back(id);
    // The dirty set is the walk's visited set: a node enters the queue only when it becomes dirty.
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const QvNodeId node = queue[next];
        auto spread = spreadTargets_.find(node);
        if (spread == spreadTargets_.end()) {
            std::vector<QvNodeId> targets;
            for (const QvNodeId target : get_outgoing(node))
                if (get_edge(node, target) != 0)
                    targets.push_back(target);
            spread = spreadTargets_.emplace(node, std::move(targets)).first;
        }
        for (const QvNodeId target : spread->second)
            if (dirty_.insert(target))
                queue.push_back(target);
    }
}

void QvDirectedGraph::setTopologyChanged() {
    dropCaches();
    topologyChanged_ = true;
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
    return validNeighbours(validIncoming_, true, id);
}

const std::vector<QvNodeId>& QvDirectedGraph::validOutgoing(QvNodeId id) const {
    return validNeighbours(validOutgoing_, false, id);
}

// The memo is looked at before the neighbour set: upstream walks ask for every node they enter, and nearly always
// find it there.
const std::vector<QvNodeId>& QvDirectedGraph::validNeighbours(NeighbourCache& cache, bool incoming, QvNodeId id) const {
    if (const auto it = cache.find(id); it != cache.end())
        return it->second;
    const QvOrderedIdSet& all = incoming ? get_incoming(id) : get_outgoing(id);
    std::vector<QvNodeId> valid;
    valid.reserve(all.size());
    for (const QvNodeId neighbour : all)
        if (isEntityValid(get_vertex(neighbour).entity))
            valid.push_back(neighbour);
    return cache.emplace(id, std::move(valid)).first->second;
}

const std::vector<const _NodePayload*>& QvDirectedGraph::validIncomingPayloads(QvNodeId id) const {
    return payloadsOf(validIncomingPayloads_, true, id);
}

const std::vector<const _NodePayload*>& QvDirectedGraph::validOutgoingPayloads(QvNodeId id) const {
    return payloadsOf(validOutgoingPayloads_, false, id);
}

// The id list is asked only when the payloads are not memoised yet: the two memos are dropped together, so a
// memoised payload list is as current as the ids it was made from.
const std::vector<const _NodePayload*>& QvDirectedGraph::payloadsOf(PayloadCache& cache, bool incoming,
                                                                    QvNodeId id) const {
    if (const auto it = cache.lists.find(id); it != cache.lists.end())
        return it->second;
    const std::vector<QvNodeId>& ids = incoming ? validIncoming(id) : validOutgoing(id);
    std::vector<const _NodePayload*> payloads;
    payloads.reserve(ids.size());
    for (const QvNodeId neighbour : ids)
        payloads.push_back(&get_vertex(neighbour));
    return cache.lists.emplace(id, std::move(payloads)).first->second;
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
    if (!topologyChanged_)
        return valid_;
    topologyChanged_ = false;
    valid_ = !has_cycle();
    std::vector<QvNodeId> stale;
    for (const QvNodeId id : dirty_)
        if (!has_vertex(id))
            stale.push_back(id);
    for (const QvNodeId id : stale)
        dirty_.erase(id);
    if (!stale.empty())
        spdlog::debug("Removed {} stale dirty nodes", stale.size());
    return valid_;
}

void QvDirectedGraph::pollEvents() {
    polledBelow_ = has_vertex(nextId_) ? nextId_ + 1 : nextId_;
    // Flag and set are taken before delivery, so whatever a listener changes or dirties is reported at the next
    // poll (with its own frame request) instead of being dropped with them.
    if (topologyChanged_) {
        topologyChanged_ = false;
        Quorvel::GraphContext::trigger(QvTopologyChangedEvent{this});
    }
    if (!pendingDirty_.empty()) {
        const QvDenseIdSet pending = std::exchange(pendingDirty_, {});
        for (const QvNodeId id : pending)
            Quorvel::GraphContext::trigger(QvDirtyEvent{id, this});
    }
    Quorvel::GraphContext::deliverQueued<QvRemovedUnremovedEvent>();
}

void QvDirectedGraph::setHooks(QvGraphHooks hooks) {
    hooks_ = std::move(hooks);
    // Cached validity answers came from the old hooks.
    dropCaches();
}

void QvDirectedGraph::dropCaches() {
    // Clearing costs the bucket count even when empty, and shapes change far more often than caches fill.
    if (!validIncoming_.empty())
        validIncoming_.clear();
    if (!validOutgoing_.empty())
        validOutgoing_.clear();
    if (!spreadTargets_.empty())
        spreadTargets_.clear();
    if (!validIncomingPayloads_.lists.empty())
        validIncomingPayloads_.lists.clear();
    if (!validOutgoingPayloads_.lists.empty())
        validOutgoingPayloads_.lists.clear();
    selections_.clear();
}

bool QvDirectedGraph::isEntityValid(QvEntity entity) const {
    return hooks_.valid ? hooks_.valid(entity) : true;
}

bool QvDirectedGraph::isEntityAlive(QvEntity entity) const {
    return hooks_.alive ? hooks_.alive(entity) : true;
}

std::string QvDirectedGraph::entityName(QvEntity entity) const {
    return hooks_.name ? hooks_.name(entity) : std::to_string(static_cast<std::uint32_t>(entity));
}

QvArchetype QvDirectedGraph::entityKind(QvEntity entity) const {
    return hooks_.archetype ? hooks_.archetype(entity) : kNone;
}

std::string QvDirectedGraph::propertyName(const QvProperty* property) const {
    return property != nullptr && hooks_.propertyName ? hooks_.propertyName(*property) : std::string{};
}

void QvDirectedGraph::warnCycle(QvNodeId source, QvNodeId target) const {
    Quorvel::Logging::get(QvLoggingName::kDG)
        ->warn("Refused the edge {} -> {} of the {}: it would close a cycle", source, target,
               type() == kSceneGraph ? "scene graph" : "dependency graph");
}
