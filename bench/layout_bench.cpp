// calculateLayout on a tree of 2,000 nodes shaped like an interface (a root, 40 panels in a column, each a row of
// 49 items, every seventh a measured text-like leaf), three ways in the same run: a full layout with every node
// dirty, a layout with nothing dirty, which should cost at most a tenth of the full one, and a layout after one
// leaf changed, which lays out only the way from that leaf to the root and the panel's row.
#include "ui/layout/yoga_node.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct Text final : Yoga::MeasureCallback {
    std::pair<double, double> measure(float width, int widthMode, float, int) override {
        const double natural = 120.0;
        return {widthMode == Yoga::YGMeasureModeUndefined || width > natural ? natural : width, 16.0};
    }
};

struct Interface {
    std::vector<std::unique_ptr<Yoga::Node>> nodes;
    Yoga::Node* changing{nullptr};

    Interface() {
        nodes.push_back(std::make_unique<Yoga::Node>());
        Yoga::Node& root = *nodes.back();
        root.setPadding(4, Yoga::YGEdgeAll);
        for (int p = 0; p < 40; ++p) {
            nodes.push_back(std::make_unique<Yoga::Node>(&root));
            Yoga::Node& panel = *nodes.back();
            panel.setFlexDirection(Yoga::YGFlexDirectionRow);
            panel.setGap(2, Yoga::YGGutterColumn);
            panel.setMargin(1, Yoga::YGEdgeVertical);
            for (int i = 0; i < 49; ++i) {
                nodes.push_back(std::make_unique<Yoga::Node>(&panel));
                Yoga::Node& item = *nodes.back();
                if (i % 7 == 0) {
                    item.setMeasureFunc(new Text());
                    item.setFlexShrink(1);
                } else {
                    item.setWidth(static_cast<float>(10 + i % 5));
                    item.setFlexGrow(static_cast<float>(i % 3));
                    item.setMinHeight(12);
                }
            }
        }
        changing = nodes[nodes.size() / 2].get();
    }
    Yoga::Node& root() { return *nodes.front(); }
};

void BM_CalculateLayoutFull(benchmark::State& state) {
    Interface ui;
    for (auto _ : state) {
        ui.root().markTreeDirty();
        ui.root().calculateLayout(1920, 1080, Yoga::YGDirectionLTR);
        benchmark::DoNotOptimize(ui.root().getComputedHeight());
    }
    state.counters["nodes"] = static_cast<double>(ui.nodes.size());
}
BENCHMARK(BM_CalculateLayoutFull)->Unit(benchmark::kMicrosecond);

void BM_CalculateLayoutNothingDirty(benchmark::State& state) {
    Interface ui;
    ui.root().calculateLayout(1920, 1080, Yoga::YGDirectionLTR);
    for (auto _ : state) {
        ui.root().calculateLayout(1920, 1080, Yoga::YGDirectionLTR);
        benchmark::DoNotOptimize(ui.root().getComputedHeight());
    }
}
BENCHMARK(BM_CalculateLayoutNothingDirty)->Unit(benchmark::kMicrosecond);

void BM_CalculateLayoutOneLeafChanged(benchmark::State& state) {
    Interface ui;
    ui.root().calculateLayout(1920, 1080, Yoga::YGDirectionLTR);
    float width = 10;
    for (auto _ : state) {
        width = width == 10 ? 11 : 10;
        ui.changing->setWidth(width);
        ui.root().calculateLayout(1920, 1080, Yoga::YGDirectionLTR);
        benchmark::DoNotOptimize(ui.root().getComputedHeight());
    }
}
BENCHMARK(BM_CalculateLayoutOneLeafChanged)->Unit(benchmark::kMicrosecond);

} // namespace
