// Frame preparation of a viewport of 5,000 shaded items (a fifth of them immediate-filled too) against copying the
// same items once, in the same run: preparation copies the shaded list for the next frame's dirty test, compares it,
// sorts it and builds the immediate draw input, so it should take at most 4 times as long as the copy. The second
// pair builds the draw commands of 1,000 line items of thickness 20 against thickness 1: the time should grow with
// the instance count (400 times as many), not its square. Compare the rates within one run.
#include "foundation/registry/globals.h"
#include "render/draw_commands.h"
#include "render/frame_preparation.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace Quorvel;
using namespace Quorvel::Renderer3D::Backend;

constexpr int kItems = 5000;

std::vector<RenderItem> itemsOf(int count, float thickness, std::uint16_t line) {
    std::vector<RenderItem> items(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        items[std::size_t(i)].meshIndex = (i * 7919) % 64;
        items[std::size_t(i)].isLine = line;
        items[std::size_t(i)].thickness = thickness;
        items[std::size_t(i)].transform = Math::Matrix4d::translation({0.01 * i, 0.0, -0.02 * i});
    }
    return items;
}

void PrepareFrame(benchmark::State& state) {
    const QvEntity viewport = QvGlobals->create();
    auto& lists = QvGlobals->emplace<QvRenderItemLists>(viewport);
    const std::vector<RenderItem> items = itemsOf(kItems, 1.0f, 0);
    lists[QvRenderTechnique::kShaded][QvRenderLayer::kInside] = items;
    lists[QvRenderTechnique::kImmediateFilled][QvRenderLayer::kInside].assign(items.begin(),
                                                                              items.begin() + kItems / 5);
    for (auto _ : state) {
        prepareFrame(viewport);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
    QvGlobals->destroy(viewport);
}
BENCHMARK(PrepareFrame);

void CopyItems(benchmark::State& state) {
    const std::vector<RenderItem> items = itemsOf(kItems, 1.0f, 0);
    std::vector<RenderItem> copy;
    for (auto _ : state) {
        copy = items;
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(CopyItems);

void CreateLineDrawCommands(benchmark::State& state) {
    const float thickness = static_cast<float>(state.range(0));
    const std::vector<RenderItem> items = itemsOf(1000, thickness, 1);
    std::vector<DrawCommand> commands;
    std::vector<Instance> instances;
    for (auto _ : state) {
        commands.clear();
        instances.clear();
        createDrawCommands(items, commands, instances);
        benchmark::DoNotOptimize(instances.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(instances.size()));
}
BENCHMARK(CreateLineDrawCommands)->Arg(1)->Arg(20);

} // namespace
