// The order in which pull evaluation computes a node's upstream. The order is defined by a plain depth-first walk
// from the node along valid incoming edges, in the order they were connected, that lists a node once per path and
// is then read backwards keeping each node at its last visit. That walk is exponential on stacked diamonds. On an
// acyclic graph (which connect guarantees) the same order is the post-order of one depth-first walk with a visited
// set that takes each node's inputs from the last connected to the first: the first time the backward reading
// meets a node is where its first complete sub-walk ends, and a node visited before has its whole upstream
// visited already. So the order costs one visit per node and edge.
#include "foundation/graph/directed_graph.h"

#include <unordered_set>

std::vector<QvNodeId> QvDirectedGraph::computeEvaluationOrder(QvNodeId id) const {
    return upstreamOrder(id, true);
}

std::vector<QvNodeId> QvDirectedGraph::computeDependents(QvNodeId id) const {
    return upstreamOrder(id, false);
}

std::vector<QvNodeId> QvDirectedGraph::upstreamOrder(QvNodeId id, bool dirtyOnly) const {
    if (!has_vertex(id) || (dirtyOnly && !isDirty(id)))
        return {};

    struct Step {
        QvNodeId node;
        const std::vector<QvNodeId>* inputs;
        std::size_t unvisited;
    };
    std::vector<QvNodeId> order;
    // Hashed, not a bitmap over ids: the cost must follow the upstream's size, not the highest id in it.
    std::unordered_set<QvNodeId> visited{id};
    std::vector<Step> path;
    const auto enter = [&](QvNodeId node) {
        const std::vector<QvNodeId>& inputs = validIncoming(node);
        path.push_back({node, &inputs, inputs.size()});
    };

    enter(id);
    while (!path.empty()) {
        Step& step = path.back();
        if (step.unvisited == 0) {
            order.push_back(step.node);
            path.pop_back();
            continue;
        }
        const QvNodeId input = (*step.inputs)[--step.unvisited];
        if (dirtyOnly && !isDirty(input))
            continue;
        if (visited.insert(input).second)
            enter(input);
    }
    return order;
}
