// The overlay passes at 640 x 480, each frame recorded, submitted and waited for, the frames compared in turn within
// every iteration. "ImmediateFilledScaling": the immediate pass over 10,000 filled items against the same pass over
// 1,000 ("ratio" is the first's wall time over the second's; the target is at most 12). "OutlineAgainstScenePass":
// the outline pass ringing 100 items at thickness 1 and 2 (4 and 12 shifted copies each) against the scene pass drawing
// the same 100 items ("ratio" is the outline frame's wall time over the scene frame's; the target is at most 3).
// "cpu_ratio" is the same for the CPU time of the recording thread. Runs on whichever Vulkan driver the loader picks;
// set VK_ICD_FILENAMES to choose one.
#include "foundation/registry/globals.h"
#include "records/render_records.h"
#include "render/frame_state.h"
#include "render/render_backend.h"
#include "render/webgpu/immediate_pass.h"
#include "render/webgpu/outline_pass.h"
#include "render/webgpu/scene_pass.h"
#include "render/webgpu/webgpu_device.h"
#include "render/webgpu/webgpu_state.h"

#include "hdr_pass_frame.h"

#include <quorvel/core.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <vector>

namespace {

using namespace Quorvel;
using namespace Quorvel::Renderer3D;

constexpr std::uint32_t kWidth = 640, kHeight = 480;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool startCore() {
    static const bool started = QvInit(nullptr, kIdle) == kSuccess;
    return started;
}

// `count` items of the primitive on a grid filling the view, a tenth of them transparent when asked.
std::vector<RenderItem> gridItems(int count, RenderItem::PrimitiveType type, bool someTransparent) {
    std::vector<RenderItem> items;
    const int columns = count >= 1000 ? 100 : 10;
    const double step = 18.0 / columns;
    for (int i = 0; i < count; ++i) {
        RenderItem item;
        item.meshIndex = Backend::getPrimitiveMeshIndex(type);
        item.isLine = 0;
        item.primitiveType = type;
        item.transform = Math::Matrix4d::translation({-9.0 + step * (i % columns), -6.5 + step * (i / columns), 0.0}) *
                         Math::Matrix4d::scaling({0.4 * step, 0.4 * step, 0.4 * step});
        item.color = {0.2f, 0.5f, 0.8f, someTransparent && i % 10 == 0 ? 0.5f : 1.0f};
        items.push_back(item);
    }
    return items;
}

// The GPU backend started for one benchmark run, with the frame's matrices set for a view of the grid.
struct Setup {
    std::vector<QvEntity> viewports;
    bool ready = false;

    Setup() {
        ready = startCore() && Backend::init(nullptr) == kSuccess;
        if (!ready)
            return;
        QvRenderFrameState& frame = Backend::frameState();
        frame.viewportData.viewProjection = Math::Matrix4<float>{Math::Matrix4d::translation({0.0, 0.0, 0.5}) *
                                                                 Math::Matrix4d::scaling({0.1, 0.13, 0.001})};
        frame.viewportData.viewport = {float(kWidth), float(kHeight), 0.0f, 0.0f};
        frame.frameContext.width = int(kWidth);
        frame.frameContext.height = int(kHeight);
        frame.frameContext.lightingModel = 0;
        WebGPU::ensureViewportTextures();
        WebGPU::syncSceneVertexIndexBuffers();
        ready = WebGPU::state().sceneVertexBuffer != nullptr;
    }

    QvEntity viewport() {
        viewports.push_back(QvGlobals->create());
        QvGlobals->emplace<QvRenderItemLists>(viewports.back());
        return viewports.back();
    }

    static void select(QvEntity viewport) { Backend::frameState().viewportData.entity = viewport; }

    ~Setup() {
        for (QvEntity v : viewports)
            QvGlobals->destroy(v);
        Backend::destroy();
    }
};

// Times the two frames in turn and reports the first's times over the second's. Each frame is drawn once untimed
// first: the driver compiles its pipelines at their first draw, which would otherwise weigh on whichever side a run
// of few iterations starts with.
template <class First, class Second>
void compare(benchmark::State& state, First&& first, Second&& second, const char* firstName, const char* secondName) {
    first();
    second();
    double firstWall = 0, firstCpu = 0, secondWall = 0, secondCpu = 0;
    for (auto _ : state) {
        double wall = wallSeconds(), cpu = cpuSeconds();
        first();
        firstWall += wallSeconds() - wall;
        firstCpu += cpuSeconds() - cpu;
        wall = wallSeconds();
        cpu = cpuSeconds();
        second();
        secondWall += wallSeconds() - wall;
        secondCpu += cpuSeconds() - cpu;
    }
    const double iterations = double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["ratio"] = secondWall > 0 ? firstWall / secondWall : 0.0;
    state.counters["cpu_ratio"] = secondCpu > 0 ? firstCpu / secondCpu : 0.0;
    state.counters[firstName] = 1e3 * firstWall / iterations;
    state.counters[secondName] = 1e3 * secondWall / iterations;
}

void ImmediateFilledScaling(benchmark::State& state) {
    Setup s;
    if (!s.ready) {
        state.SkipWithError("the GPU backend did not start");
        return;
    }
    const QvEntity many = s.viewport(), few = s.viewport();
    QvGlobals->get<QvRenderItemLists>(many)[QvRenderTechnique::kImmediateFilled][QvRenderLayer::kInside] =
        gridItems(10000, RenderItem::kSphereFilled, true);
    QvGlobals->get<QvRenderItemLists>(few)[QvRenderTechnique::kImmediateFilled][QvRenderLayer::kInside] =
        gridItems(1000, RenderItem::kSphereFilled, true);
    WebGPU::ImmediatePass& immediate = *WebGPU::passes().immediate;
    compare(
        state,
        [&] {
            Setup::select(many);
            QvBench::hdrPassFrame([&](QvGpuRenderPass pass) { immediate.draw(pass, many); });
        },
        [&] {
            Setup::select(few);
            QvBench::hdrPassFrame([&](QvGpuRenderPass pass) { immediate.draw(pass, few); });
        },
        "items_10000_ms", "items_1000_ms");
}
BENCHMARK(ImmediateFilledScaling)->Unit(benchmark::kMillisecond)->UseRealTime();

void OutlineAgainstScenePass(benchmark::State& state) {
    Setup s;
    if (!s.ready) {
        state.SkipWithError("the GPU backend did not start");
        return;
    }
    const QvEntity viewport = s.viewport();
    auto& lists = QvGlobals->get<QvRenderItemLists>(viewport);
    lists[QvRenderTechnique::kShaded][QvRenderLayer::kInside] = gridItems(100, RenderItem::kSphereShaded, false);
    auto& outlined = lists[QvRenderTechnique::kOutline][QvRenderLayer::kInside];
    outlined = gridItems(100, RenderItem::kSphereShaded, false);
    for (RenderItem& item : outlined)
        item.thickness = float(state.range(0));
    Setup::select(viewport);
    WebGPU::ScenePass& scene = *WebGPU::passes().scene;
    WebGPU::OutlinePass& outline = *WebGPU::passes().outline;
    compare(
        state, [&] { QvBench::hdrPassFrame([&](QvGpuRenderPass pass) { outline.draw(pass); }); },
        [&] {
            scene.prepareInstances();
            QvBench::hdrPassFrame([&](QvGpuRenderPass pass) { scene.draw(pass); });
        },
        "outline_ms", "scene_ms");
}
BENCHMARK(OutlineAgainstScenePass)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
