// 10,000 boxes into a viewport's draw lists through submitBox against appending the same items to a plain vector,
// built the same way (placement, style, the driver's mesh slot, world bounds): what submitBox adds is the viewport's
// records, the driver's mesh table and the two keyed lookups of the lists. The draw lists should take at most twice
// as long. A third run copies the finished items into a plain vector, the floor of any way of storing them. All keep
// their storage from frame to frame, as a viewport's lists do. Compare the rates within one run.
#include "foundation/registry/globals.h"
#include "records/draw_list_records.h"
#include "records/render_records.h"
#include "render/item_bounds.h"
#include "render/renderer_fn.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

using Quorvel::Math::Matrix4d;
using Quorvel::Math::Vector3d;

constexpr int kBoxes = 10000;

Matrix4d placementOf(int i) {
    return Matrix4d::translation({0.01 * i, 0.0, -0.02 * i});
}

struct Viewport {
    Viewport() : entity{QvGlobals->create()} {
        QvGlobals->emplace<QvRenderItemLists>(entity);
        QvGlobals->emplace<QvRenderLineLists>(entity);
        auto& meshes = QvGlobals->ctx().insert_or_assign<QvRenderMeshTable>();
        meshes.primitiveSlots[RenderItem::kBoxFilled] = 0;
        meshes.localBounds.assign(1, {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f});
    }
    ~Viewport() {
        QvGlobals->destroy(entity);
        QvGlobals->ctx().erase<QvRenderMeshTable>();
    }
    QvEntity entity;
};

void BM_SubmitBox(benchmark::State& state) {
    const Viewport viewport;
    const Quorvel::QvRendererFn renderer{viewport.entity};
    const QvFillStyle style;
    const Vector3d extents{0.5, 1.0, 0.25};
    for (auto _ : state) {
        renderer.clear();
        for (int i = 0; i < kBoxes; ++i)
            benchmark::DoNotOptimize(renderer.submitBox(placementOf(i), extents, style));
    }
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_SubmitBox);

void BM_PlainVectorAppend(benchmark::State& state) {
    std::vector<RenderItem> items;
    const QvFillStyle style;
    const Vector3d extents{0.5, 1.0, 0.25};
    const std::array<float, 6> unitCube{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    for (auto _ : state) {
        items.clear();
        for (int i = 0; i < kBoxes; ++i) {
            RenderItem& item = items.emplace_back();
            item.transform = placementOf(i) * Matrix4d::scaling(extents);
            style.applyTo(item);
            item.primitiveType = RenderItem::kBoxFilled;
            item.meshIndex = 0;
            item.isLine = 0;
            Quorvel::Render::worldBounds(unitCube, item.transform, item.bounds);
        }
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_PlainVectorAppend);

void BM_PlainVectorCopyOfFinishedItems(benchmark::State& state) {
    const Viewport viewport;
    const Quorvel::QvRendererFn renderer{viewport.entity};
    for (int i = 0; i < kBoxes; ++i)
        renderer.submitBox(placementOf(i), {0.5, 1.0, 0.25}, QvFillStyle{});
    const std::vector<RenderItem> finished =
        QvGlobals->get<QvRenderItemLists>(viewport.entity)[QvRenderTechnique::kImmediateFilled][QvRenderLayer::kInside];
    std::vector<RenderItem> items;
    for (auto _ : state) {
        items.clear();
        for (const RenderItem& item : finished)
            items.push_back(item);
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_PlainVectorCopyOfFinishedItems);

} // namespace
