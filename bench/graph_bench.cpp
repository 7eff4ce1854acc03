// Costs of the directed graph on the shapes that matter to evaluation: long chains, wide fan-outs and stacked
// diamonds. Each family runs over several sizes with a fitted complexity, so a regression from linear shows up as
// a ratio within one run.
#include "foundation/graph/dependency_graph.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

QvDependencyGraph chain(int length) {
    QvDependencyGraph graph;
    QvNodeId previous = graph.addNode({});
    for (int i = 1; i < length; ++i) {
        const QvNodeId next = graph.addNode({});
        graph.connect(previous, next);
        previous = next;
    }
    return graph;
}

QvDependencyGraph fanOut(int width) {
    QvDependencyGraph graph;
    const QvNodeId hub = graph.addNode({});
    for (int i = 0; i < width; ++i)
        graph.connect(hub, graph.addNode({}));
    return graph;
}

// Diamonds stacked on top of each other: the plain walk of the evaluation order would double per level.
QvDependencyGraph diamondLattice(int levels) {
    QvDependencyGraph graph;
    QvNodeId top = graph.addNode({});
    for (int level = 0; level < levels; ++level) {
        const QvNodeId left = graph.addNode({}), right = graph.addNode({}), join = graph.addNode({});
        graph.connect(top, left);
        graph.connect(top, right);
        graph.connect(left, join);
        graph.connect(right, join);
        top = join;
    }
    return graph;
}

void cleanAll(QvDependencyGraph& graph) {
    const std::vector<QvNodeId> dirty(graph.getDirty().begin(), graph.getDirty().end());
    for (const QvNodeId id : dirty)
        graph.setClean(id);
    graph.pollEvents();
}

void propagateFromClean(benchmark::State& state, QvDependencyGraph graph) {
    for (auto _ : state) {
        state.PauseTiming();
        cleanAll(graph);
        state.ResumeTiming();
        graph.setDirty(1);
        benchmark::DoNotOptimize(graph.getDirty().size());
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(graph.vertex_count()));
}

void BM_PropagateDirtyChain(benchmark::State& state) {
    propagateFromClean(state, chain(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_PropagateDirtyChain)->RangeMultiplier(4)->Range(625, 10000)->Complexity(benchmark::oN);

void BM_PropagateDirtyFanOut(benchmark::State& state) {
    propagateFromClean(state, fanOut(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_PropagateDirtyFanOut)->RangeMultiplier(4)->Range(625, 10000)->Complexity(benchmark::oN);

// Dirtying the head of a chain whose downstream is dirty already stops after the head's own edges.
void BM_PropagateDirtyIntoDirtyChain(benchmark::State& state) {
    QvDependencyGraph graph = chain(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        graph.setDirty(1);
        benchmark::DoNotOptimize(graph.getDirty().size());
    }
}
BENCHMARK(BM_PropagateDirtyIntoDirtyChain)->Arg(10000);

void evaluationOrder(benchmark::State& state, const QvDependencyGraph& graph) {
    const QvNodeId last = graph.get_vertices().rbegin()->first;
    for (auto _ : state)
        benchmark::DoNotOptimize(graph.computeEvaluationOrder(last));
    state.SetComplexityN(static_cast<benchmark::IterationCount>(graph.vertex_count()));
}

void BM_EvaluationOrderChain(benchmark::State& state) {
    evaluationOrder(state, chain(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_EvaluationOrderChain)->RangeMultiplier(4)->Range(625, 10000)->Complexity(benchmark::oN);

void BM_EvaluationOrderDiamondLattice(benchmark::State& state) {
    evaluationOrder(state, diamondLattice(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_EvaluationOrderDiamondLattice)->RangeMultiplier(4)->Range(16, 4096)->Complexity(benchmark::oN);

void BM_BuildChain(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(chain(static_cast<int>(state.range(0))).edge_count());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildChain)->RangeMultiplier(4)->Range(625, 10000)->Complexity(benchmark::oN);

} // namespace
