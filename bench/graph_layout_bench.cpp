// Layered layouts of directed graphs with two edges per vertex, at 500 and 2,000 vertices in the same run; the
// larger should cost at most 20 times the smaller. Each edge joins vertices at most 16 indices apart, as the
// property chains of a dependency graph do, so the drawing grows with the graph: edges between random vertices of
// the whole graph would cross ever more layers, and their dummy vertices alone grow with the square of the size.
// The graphs come from a fixed seed, so every run lays out the same ones.
#include "libs/graph_layout/sugiyama_layout.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

GraphLayout::graph localGraph(int vertices) {
    std::mt19937 random(static_cast<std::uint32_t>(vertices));
    GraphLayout::graph g;
    for (int i = 0; i < vertices; ++i)
        g.add_node(GraphLayout::resolved({}, g.node_size));
    for (int u = 0; u < vertices; ++u) {
        for (int e = 0; e < 2; ++e) {
            const int step = 1 + static_cast<int>(random() % 16);
            // one edge in eight runs backwards, so the graph has cycles to break
            const int v = random() % 8 == 0 || u + step >= vertices ? u - step : u + step;
            if (v >= 0)
                g.add_edge(u, v);
        }
    }
    return g;
}

void BM_LayeredLayout(benchmark::State& state) {
    const GraphLayout::graph g = localGraph(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        GraphLayout::sugiyama_layout layout(g);
        benchmark::DoNotOptimize(layout.size);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LayeredLayout)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
