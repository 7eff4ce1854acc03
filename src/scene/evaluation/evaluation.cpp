#include "scene/evaluation/evaluation.h"

#include "foundation/graph/dependency_graph.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "scene/compute.h"
#include "scene/entity_state.h"
#include "scene/properties/property.h"
#include "scene/properties/property_traits.h"
#include "scene/text_forms.h"

#include <fmt/ostream.h>
#include <spdlog/logger.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <unordered_set>
#include <vector>

namespace Quorvel::Evaluation {

namespace {

spdlog::logger& logger() {
    return *Logging::get(QvLoggingName::kEvaluation);
}

QvDependencyGraph* graph() {
    return QvGlobals->ctx().find<QvDependencyGraph>();
}

// The nodes whose compute step is running, innermost last. Evaluation is main-thread only and nests through
// property reads, so one stack serves every evaluation of the process; it is empty between pulls.
std::vector<QvNodeId>& computing() {
    static std::vector<QvNodeId> nodes;
    return nodes;
}

bool isComputing(QvNodeId id) {
    const auto& nodes = computing();
    return std::find(nodes.begin(), nodes.end(), id) != nodes.end();
}

// One order per pull that is running, the outermost first, kept from pull to pull so that a pull allocates
// nothing once they have grown. Pulls nest through compute steps; a deque keeps each order where it is while a
// nested pull adds the next.
struct PullOrders {
    std::deque<std::vector<QvNodeId>> orders;
    std::size_t running{0};
};

PullOrders& pullOrders() {
    static PullOrders orders;
    return orders;
}

// Takes the next order for the pull it lives in, and gives it back however the pull ends.
class PullOrder {
public:
    PullOrder() : orders_(pullOrders()) {
        if (orders_.running == orders_.orders.size())
            orders_.orders.emplace_back();
        ++orders_.running;
    }
    ~PullOrder() { --orders_.running; }
    PullOrder(const PullOrder&) = delete;
    PullOrder& operator=(const PullOrder&) = delete;
    std::vector<QvNodeId>& order() const { return orders_.orders[orders_.running - 1]; }

private:
    PullOrders& orders_;
};

// Pops the node however the compute step ends, an exception included.
class ComputingScope {
public:
    explicit ComputingScope(QvNodeId id) { computing().push_back(id); }
    ~ComputingScope() { computing().pop_back(); }
    ComputingScope(const ComputingScope&) = delete;
    ComputingScope& operator=(const ComputingScope&) = delete;
};

// The targets' payloads are the graph's memo, which only a change of shape drops; copying values changes none.
void writeToOutgoing(const QvDependencyGraph& dependencies, const QvProperty& source, QvEntity sourceEntity,
                     QvNodeId id, spdlog::logger& log) {
    const std::vector<const _NodePayload*>& targets = dependencies.validOutgoingPayloads(id);
    // Asked here, so that the call into the logger is made only when it writes: this runs for every computed node.
    const bool tracing = log.should_log(spdlog::level::trace);
    if (tracing)
        log.trace("Writing to {} outgoing dependencies", targets.size());
    const QvPropertyType sourceType = source.getType();
    const bool carried = Properties::traits(sourceType).carriedAlongConnections;
    for (const _NodePayload* target : targets) {
        const _NodePayload& payload = *target;
        if (payload.entity == sourceEntity || payload.property == nullptr)
            continue;
        QvProperty& destination = *payload.property;
        if (tracing)
            log.trace("{}.{} ({}) -> {}.{} ({})", fmt::streamed(sourceEntity), source.name, toString(sourceType),
                      fmt::streamed(payload.entity), destination.name, toString(destination.getType()));
        if (!carried) {
            log.warn("Ignoring {}.{}, no type defined", fmt::streamed(sourceEntity), source.name);
            continue;
        }
        if (!Properties::copyValue(source, destination))
            log.warn("Ignoring {}.{} -> {}.{}: a '{}' value does not fit a '{}' property", fmt::streamed(sourceEntity),
                     source.name, fmt::streamed(payload.entity), destination.name, toString(sourceType),
                     toString(destination.getType()));
    }
}

// What the walk over one order knows beyond the graph: the nodes whose values are not final yet, because a compute
// step is running for them or for something they depend on. Only nested evaluations ever meet such nodes.
struct Walk {
    // The channel, fetched once per pull: its lookup takes a lock, and the walk writes along every computed node.
    spdlog::logger& log;
    // The context's graph as of now: only a compute step can replace or remove it, so it is looked up again after
    // each step rather than for every node of the order.
    QvDependencyGraph* graph;
    std::unordered_set<QvNodeId> provisional;
    std::size_t steps{0};

    bool dependsOnProvisional(const QvDependencyGraph& dependencies, QvNodeId id) const {
        if (provisional.empty())
            return false;
        const std::vector<QvNodeId> inputs = dependencies.getValidIncoming(id);
        return std::any_of(inputs.begin(), inputs.end(),
                           [this](QvNodeId input) { return provisional.contains(input); });
    }
};

void reportStatus(QvStatus status, QvEntity entity) {
    if (status == kFailure)
        logger().warn("{} failed to compute", fmt::streamed(entity));
    else if (status != kSuccess && status != kIgnored)
        logger().warn("Unsupported status returned from {}::compute()", fmt::streamed(entity));
}

void evaluateNode(QvNodeId id, Walk& walk) {
    QvDependencyGraph* dependencies = walk.graph;
    const _NodePayload* node = dependencies != nullptr ? dependencies->find_vertex(id) : nullptr;
    if (node == nullptr)
        return;
    if (isComputing(id)) {
        walk.provisional.insert(id);
        return;
    }
    // Cleaned since the order was taken: a nested evaluation or a compute step has brought it up to date.
    if (!dependencies->isDirty(id))
        return;
    const _NodePayload payload = *node;
    QvProperty* property = payload.property;
    if (property == nullptr || (!property->hasFlag(kPropertyWritable) && dependencies->get_incoming(id).empty()) ||
        !Scene::valid(payload.entity)) {
        dependencies->setClean(id);
        return;
    }
    // Computed from a value that is still being computed: it stays dirty, so that it is computed again once that
    // value is final.
    const bool provisional = walk.dependsOnProvisional(*dependencies, id);

    QvStatus status = kFailure;
    {
        ComputingScope scope(id);
        status = Scene::compute(payload.entity, property);
    }
    ++walk.steps;
    reportStatus(status, payload.entity);
    walk.graph = graph();
    dependencies = walk.graph;
    node = dependencies != nullptr ? dependencies->find_vertex(id) : nullptr;
    if (node == nullptr)
        return;
    // The step may have destroyed the entity, with or without its nodes, and the id may name a new node since: then
    // the property is gone and carries nothing.
    const bool intact = node->property == property && QvRegistry.valid(payload.entity);
    if (provisional && intact)
        walk.provisional.insert(id);
    else
        dependencies->setClean(id);
    if (status == kSuccess && intact)
        writeToOutgoing(*dependencies, *property, node->entity, id, walk.log);
}

// The pull of a dirty node, out of line: most reads find their node clean, and do not pay for this frame.
[[gnu::noinline]] QvStatus pull(QvDependencyGraph* dependencies, QvNodeId id) {
    const PullOrder buffer;
    std::vector<QvNodeId>& order = buffer.order();
    dependencies->computeEvaluationOrder(id, order);
    if (order.empty())
        return kClean;
    spdlog::logger& log = logger();
    if (log.should_log(spdlog::level::trace))
        log.trace("{} dirty nodes caused for {} to be evaluated", dependencies->getDirty().size(), order.size());

    Walk walk{log, dependencies, {}, 0};
    for (const QvNodeId node : order)
        evaluateNode(node, walk);
    return walk.steps == 0 ? kClean : kSuccess;
}

} // namespace

QvStatus init() {
    return kSuccess;
}

QvStatus destroy() {
    return kSuccess;
}

QvStatus evaluate(QvNodeId id) {
    QvDependencyGraph* dependencies = graph();
    if (dependencies == nullptr || !dependencies->isDirty(id) || isComputing(id))
        return kClean;
    return pull(dependencies, id);
}

QvStatus evaluate(QvEntity, QvProperty* property) {
    return property != nullptr ? evaluate(property->nodeId) : kClean;
}

} // namespace Quorvel::Evaluation
