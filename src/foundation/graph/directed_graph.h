// The one graph class of the core, under the dependency graph and the scene graph. Besides nodes and weighted
// edges it keeps what pull evaluation and the interface need: the dirty set with downstream propagation along
// enabled (non-zero) edges, the ids named by setDirty since the last poll, memoised valid-neighbour lists, the
// evaluation order of a node's dirty upstream, and once-per-frame events.
//
// Contract:
// - Ids start at 1; 0 names no node. addNode hands out the lowest free id from its counter onwards, so a removed id
//   comes back only when it is the counter's current value.
// - The graph never holds a cycle: connect refuses an edge that would close one (warning, kFailure), so every walk
//   ends, and each walk also keeps a visited set of its own.
// - "Valid" is the hooks' valid() of a neighbour's entity, as of the last change of shape: the lists are cached
//   and dropped wholesale, with the selections callers make from them, by every change of nodes or edges.
// - Main thread only; only the frame request that setDirty makes is thread-safe.
// - Events go through the dispatcher in the registry context, and shape changes and enabling bump its
//   QvUiInvalidation counters; while the context holds neither (before start-up), both are skipped.
#pragma once

#include "foundation/graph/dense_id_set.h"
#include "foundation/graph/digraph.h"
#include "foundation/graph/graph_hooks.h"
#include "foundation/graph/graph_types.h"

#include <quorvel/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QvDirectedGraph : public QvDigraph<_NodePayload, int> {
public:
    using NodeMap = VertexMap;

    virtual QvGraphType type() const = 0;
    // kFailure, with an error line, when the file cannot be written.
    virtual QvStatus toDot(const std::filesystem::path& path) const = 0;

    // The new node starts dirty and is reported at the next poll.
    QvNodeId addNode(_NodePayload payload);
    // Dirties the node's targets, then drops the node with its edges; an unknown id changes nothing. A node added
    // since the last poll leaves the ids to report with it: no listener has heard of it, and without it, adding and
    // removing nodes between frame steps would grow that set without bound.
    void removeNode(QvNodeId id);
    // kIgnored for a self edge or an existing edge; kFailure, with a warning, for an edge that would close a
    // cycle. An end that is not a node throws std::invalid_argument before anything changes.
    QvStatus connect(QvNodeId source, QvNodeId target, int weight = 1);
    // kIgnored for a self edge or a missing edge.
    QvStatus disconnect(QvNodeId source, QvNodeId target);
    // Sets the weight of every edge into and out of the node to 1 or 0 and dirties its targets, not the node;
    // queues a QvRemovedUnremovedEvent. kIgnored, changing nothing, for an id that names no node.
    QvStatus enableNode(QvNodeId id, bool enabled);

    // Marks the node and everything downstream of it dirty and remembers it for the next QvDirtyEvent; the first
    // id of a poll period requests a frame with the reason "graph". An id that names no node is ignored.
    void setDirty(QvNodeId id);
    void setClean(QvNodeId id);
    // Breadth-first along non-zero edges, stopping at nodes that were dirty already; 0 propagates from every
    // dirty node. The start node itself is not marked.
    void propagateDirty(QvNodeId id);
    void setTopologyChanged();

    bool isDirty(QvNodeId id) const { return dirty_.contains(id); }
    // Ascending; may hold ids of nodes removed since.
    const QvDenseIdSet& getDirty() const { return dirty_; }
    // Ascending.
    const QvDenseIdSet& getPendingDirty() const { return pendingDirty_; }
    bool isTopologyChanged() const { return topologyChanged_; }

    // All neighbours over all edges, in the order the edges were added; empty for an unknown id.
    std::vector<QvNodeId> getOutgoing(QvNodeId id) const;
    std::vector<QvNodeId> getIncoming(QvNodeId id) const;
    // The neighbours whose entity is valid, whatever the edge weight; memoised until the next change of shape.
    std::vector<QvNodeId> getValidOutgoing(QvNodeId id) const;
    std::vector<QvNodeId> getValidIncoming(QvNodeId id) const;
    // The payloads of those neighbours, in the same order and memoised with them: walking them looks no node up.
    // The pointers stay good until the next change of shape, the only thing that removes a node.
    const std::vector<const _NodePayload*>& validOutgoingPayloads(QvNodeId id) const;
    const std::vector<const _NodePayload*>& validIncomingPayloads(QvNodeId id) const;
    // The entities of those incoming payloads that keep accepts, in the same order, memoised under the caller's key
    // until the next change of shape. keep must answer from the payload and from what stays fixed while the shape
    // does; a key names one selection of one node, since the memo cannot tell two predicates apart.
    template <class Keep>
    const std::vector<QvEntity>& selectIncoming(QvNodeId id, std::uint64_t key, const Keep& keep) const;
    NodeMap getValidNodes() const;
    // Valid nodes without a valid incoming neighbour.
    std::set<QvNodeId> getRoots() const;

    // The dirty upstream of a node, through dirty nodes only, in the order to compute it: every node after the
    // dirty nodes it depends on, the node itself last. Among the inputs of one node, the input connected last is
    // computed first. Empty when the node is clean. Linear in the size of that upstream.
    std::vector<QvNodeId> computeEvaluationOrder(QvNodeId id) const;
    // The same into the caller's list, which keeps its capacity, so that a caller pulling every frame allocates
    // nothing. A throwing hook leaves the list unspecified.
    void computeEvaluationOrder(QvNodeId id, std::vector<QvNodeId>& order) const;
    // The same over every valid upstream node, dirty or not, starting even from a clean node.
    std::vector<QvNodeId> computeDependents(QvNodeId id) const;

    bool hasCycle() const { return has_cycle(); }
    // Recomputed only after a change of shape, which it then consumes (so the next poll sends no topology event);
    // it also drops ids of removed nodes from the dirty set.
    bool isValid();

    // Sends what happened since the last poll: one QvTopologyChangedEvent if the shape changed, one QvDirtyEvent
    // per id named by setDirty (ascending; a removed node only if it was there at the last poll), then every queued
    // QvRemovedUnremovedEvent of either graph.
    void pollEvents();

    void setHooks(QvGraphHooks hooks);
    const QvGraphHooks& hooks() const { return hooks_; }

protected:
    QvDirectedGraph() = default;
    QvDirectedGraph(const QvDirectedGraph&) = default;
    QvDirectedGraph(QvDirectedGraph&&) = default;
    QvDirectedGraph& operator=(const QvDirectedGraph&) = default;
    QvDirectedGraph& operator=(QvDirectedGraph&&) = default;
    // The graphs live by value in the registry context and are never deleted through this base.
    ~QvDirectedGraph() = default;

    bool isEntityValid(QvEntity entity) const;
    bool isEntityAlive(QvEntity entity) const;
    std::string entityName(QvEntity entity) const;
    QvArchetype entityKind(QvEntity entity) const;
    std::string propertyName(const QvProperty* property) const;

    // The memoised lists themselves; valid until the next change of shape.
    const std::vector<QvNodeId>& validIncoming(QvNodeId id) const;
    const std::vector<QvNodeId>& validOutgoing(QvNodeId id) const;

    // Logs why a refused edge was refused; the scene graph's reparenting shares it.
    void warnCycle(QvNodeId source, QvNodeId target) const;

private:
    using NeighbourCache = std::unordered_map<QvNodeId, std::vector<QvNodeId>>;
    // Its pointers lead into this graph's own nodes, so a copied or moved graph starts without them.
    struct PayloadCache {
        std::unordered_map<QvNodeId, std::vector<const _NodePayload*>> lists;
        PayloadCache() = default;
        PayloadCache(const PayloadCache&) {}
        PayloadCache& operator=(const PayloadCache&) {
            lists.clear();
            return *this;
        }
    };

    void dropCaches();
    const std::vector<QvNodeId>& validNeighbours(NeighbourCache& cache, bool incoming, QvNodeId id) const;
    const std::vector<const _NodePayload*>& payloadsOf(PayloadCache& cache, bool incoming, QvNodeId id) const;
    void upstreamOrder(QvNodeId id, bool dirtyOnly, std::vector<QvNodeId>& order) const;

    // One node of the upstream walk's path: its valid inputs and how many of them are still to visit.
    struct UpstreamStep {
        QvNodeId node;
        const std::vector<QvNodeId>* inputs;
        std::size_t unvisited;
    };
    // Working storage of the walks, which keep neither between calls (none of them calls back into the graph), kept
    // here so that a walk allocates nothing but its result. A copied or moved graph may take them along: they are
    // empty between calls.
    std::vector<QvNodeId> spreadQueue_;
    mutable std::vector<UpstreamStep> upstreamPath_;
    // The nodes the upstream walk has visited; each walk clears the bits it set, so it is empty between walks.
    mutable QvDenseIdSet upstreamVisited_;

    QvNodeId nextId_{1};
    // Ids from here on were handed out after the last poll.
    QvNodeId polledBelow_{1};
    bool valid_{false};
    QvDenseIdSet dirty_;
    // A bitmap like the dirty set: every property write names its node here, and between two polls most writes
    // name a node already held, which a tree would answer only after a walk through nodes long out of the cache.
    QvDenseIdSet pendingDirty_;
    mutable NeighbourCache validIncoming_;
    mutable NeighbourCache validOutgoing_;
    // Per node, the targets of its non-zero edges, which dirtiness spreads to; memoised until the next change of
    // shape or weight (both drop the caches).
    NeighbourCache spreadTargets_;
    mutable PayloadCache validIncomingPayloads_;
    mutable PayloadCache validOutgoingPayloads_;
    // One entry per node and key asked, which stays a handful, so an ordered map is cheap to search and to drop.
    mutable std::map<std::pair<QvNodeId, std::uint64_t>, std::vector<QvEntity>> selections_;
    bool topologyChanged_{true};
    QvGraphHooks hooks_;
};

template <class Keep>
const std::vector<QvEntity>& QvDirectedGraph::selectIncoming(QvNodeId id, std::uint64_t key, const Keep& keep) const {
    const std::pair<QvNodeId, std::uint64_t> at{id, key};
    if (const auto it = selections_.find(at); it != selections_.end())
        return it->second;
    std::vector<QvEntity> kept;
    for (const _NodePayload* payload : validIncomingPayloads(id))
        if (keep(*payload))
            kept.push_back(payload->entity);
    return selections_.emplace(at, std::move(kept)).first->second;
}
