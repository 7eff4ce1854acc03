// Layered layouts of directed graphs with two edges per vertex at 1,000, 3,000 and 10,000 vertices, timed side by
// side in each iteration. The "exponent" counter is the slope of the log-log least-squares line through the three
// times: 1 for a layout that grows linearly, 2 for a quadratic one (the target is below 1.3). Each edge joins
// vertices at most 16 indices apart, as the property chains of a dependency graph do, so the drawing grows with the
// graph: edges between random vertices of the whole graph would cross ever more layers, and their dummy vertices
// alone grow with the square of the size. The graphs come from a fixed seed, so every run lays out the same ones.
#include "libs/graph_layout/sugiyama_layout.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <random>
#include <string>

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

void BM_LayeredLayoutGrowth(benchmark::State& state) {
    constexpr std::array<int, 3> kSizes = {1000, 3000, 10000};
    std::array<GraphLayout::graph, 3> graphs;
    for (std::size_t i = 0; i < kSizes.size(); ++i)
        graphs[i] = localGraph(kSizes[i]);
    std::array<double, 3> seconds{};
    for (auto _ : state) {
        for (std::size_t i = 0; i < kSizes.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            GraphLayout::sugiyama_layout layout(graphs[i]);
            benchmark::DoNotOptimize(layout.size);
            seconds[i] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    double meanX = 0, meanY = 0;
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        meanX += std::log(kSizes[i]) / kSizes.size();
        meanY += std::log(seconds[i]) / kSizes.size();
    }
    double covariance = 0, variance = 0;
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        const double dx = std::log(kSizes[i]) - meanX;
        covariance += dx * (std::log(seconds[i]) - meanY);
        variance += dx * dx;
    }
    const auto n = static_cast<double>(state.iterations());
    for (std::size_t i = 0; i < kSizes.size(); ++i)
        state.counters["ms_" + std::to_string(kSizes[i])] = benchmark::Counter(1000.0 * seconds[i] / n);
    state.counters["exponent"] = benchmark::Counter(covariance / variance);
}
BENCHMARK(BM_LayeredLayoutGrowth)->Unit(benchmark::kMillisecond);

} // namespace
