// The order in which pull evaluation computes a node's upstream. The order is defined by a plain depth-first walk
// from the node along valid incoming edges, in the order they were connected, that lists a node once per path and
// is then read backwards keeping each node at its last visit. That walk is exponential on stacked diamonds. On an
// acyclic graph (which connect guarantees) the same order is the post-order of one depth-first walk with a visited
// set that takes each node's inputs from the last connected to the first: the first time the backward reading
// meets a node is where its first complete sub-walk ends, and a node visited before has its whole upstream
// visited already. So the order costs one visit per node and edge.
#include "foundation/graph/directed_graph.h"

std::vector<QvNodeId> QvDirectedGraph::computeEvaluationOrder(QvNodeId id) const {
    std::vector<QvNodeId> order;
    upstreamOrder(id, true, order);
    return order;
}

void QvDirectedGraph::computeEvaluationOrder(QvNodeId id, std::vector<QvNodeId>& order) const {
    upstreamOrder(id, true, order);
}

std::vector<QvNodeId> QvDirectedGraph::computeDependents(QvNodeId id) const {
    std::vector<QvNodeId> order;
    upstreamOrder(id, false, order);
    return order;
}

void QvDirectedGraph::upstreamOrder(QvNodeId id, bool dirtyOnly, std::vector<QvNodeId>& order) const {
    order.clear();
    if (!has_vertex(id) || (dirtyOnly && !isDirty(id)))
        return;

    // The visited set is a bitmap that grows once to the highest id met, while each walk clears only the bits it
    // set: every visited node is on the path or in the order, however the walk ends. So a walk's cost follows the
    // upstream's size, not the highest id in it.
    std::vector<UpstreamStep>& path = upstreamPath_;
    QvDenseIdSet& visited = upstreamVisited_;
    struct Reset {
        const std::vector<QvNodeId>& order;
        std::vector<UpstreamStep>& path;
        QvDenseIdSet& visited;
        ~Reset() {
            for (const QvNodeId node : order)
                visited.erase(node);
            for (const UpstreamStep& step : path)
                visited.erase(step.node);
            path.clear();
        }
    } reset{order, path, visited};

    // On the path before it is marked, so that no exception can leave a mark behind.
    const auto enter = [&](QvNodeId node) {
        path.push_back({node, nullptr, 0});
        visited.insert(node);
        const std::vector<QvNodeId>& inputs = validIncoming(node);
        path.back().inputs = &inputs;
        path.back().unvisited = inputs.size();
    };

    enter(id);
    while (!path.empty()) {
        // The inputs still to visit are scanned in one go for the next one to enter: a node such as a start state
        // has many inputs, and most of them are clean or visited.
        UpstreamStep& step = path.back();
        const std::vector<QvNodeId>& inputs = *step.inputs;
        std::size_t unvisited = step.unvisited;
        QvNodeId next = 0;
        bool found = false;
        while (!found && unvisited != 0) {
            next = inputs[--unvisited];
            found = (!dirtyOnly || isDirty(next)) && !visited.contains(next);
        }
        step.unvisited = unvisited;
        if (!found) {
            order.push_back(step.node);
            path.pop_back();
            continue;
        }
        enter(next);
    }
}
