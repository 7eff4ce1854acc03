// One frame of 2,000 shaded instances of 20 meshes at 640 x 480 through the scene pass (draw lists sorted into
// instanced commands, one instance upload, the camera block, the commands resolved against the mesh table), against
// the same 20 instanced draws recorded straight on the GPU layer with the pass's own pipeline, bind group and buffers,
// the two frames in turn in every iteration. Each frame is recorded, submitted and waited for. "ratio" is the scene
// pass's wall time over the direct frame's (the target is at most 1.25); "cpu_ratio" is the same for the CPU time of
// the recording thread, where the scene pass's preparation shows undiluted by the rasteriser. Runs on whichever
// Vulkan driver the loader picks; set VK_ICD_FILENAMES to choose one.
#include "foundation/registry/globals.h"
#include "records/render_records.h"
#include "render/frame_state.h"
#include "render/mesh_slots.h"
#include "render/render_backend.h"
#include "render/util3d.h"
#include "render/webgpu/scene_pass.h"
#include "render/webgpu/webgpu_device.h"
#include "render/webgpu/webgpu_state.h"

#include "hdr_pass_frame.h"

#include <quorvel/core.h>
#include <quorvel/geometry.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <vector>

namespace {

using namespace Quorvel;
using namespace Quorvel::Renderer3D;

constexpr int kInstances = 2000, kMeshes = 20;
constexpr std::uint32_t kWidth = 640, kHeight = 480;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The core is started once per process (and left to the process's end); the GPU backend once per run of the
// benchmark, so that nothing of the device outlives the run.
bool startCore() {
    static const bool started = QvInit(nullptr, kIdle) == kSuccess;
    return started;
}

struct Setup {
    QvEntity viewport = QvNull;
    bool ready = false;

    Setup() { ready = startCore() && make(); }

    bool make() {
        if (Backend::init(nullptr) != kSuccess)
            return false;
        // The 17 solid primitives and three more spheres make the 20 meshes.
        std::vector<std::int32_t> slots;
        for (std::int32_t slot = 0; slot < 17; ++slot)
            slots.push_back(slot);
        for (std::uint32_t rings : {8u, 12u, 16u}) {
            std::int32_t slot = -1;
            Backend::updateMesh(slot, Util3D::meshToVB(Geometry::Sphere3DSolid(rings, rings)), false);
            slots.push_back(slot);
        }
        viewport = QvGlobals->create();
        auto& items =
            QvGlobals->emplace<QvRenderItemLists>(viewport)[QvRenderTechnique::kShaded][QvRenderLayer::kInside];
        for (int i = 0; i < kInstances; ++i) {
            RenderItem item;
            item.meshIndex = slots[std::size_t(i % kMeshes)];
            item.isLine = 0;
            item.transform = Math::Matrix4d::translation({-9.0 + 0.45 * (i % 41), -6.5 + 0.27 * (i / 41), 0.0}) *
                             Math::Matrix4d::scaling({0.2, 0.2, 0.2});
            item.color = {0.2f + 0.0004f * float(i), 0.5f, 0.8f, 1.0f};
            items.push_back(item);
        }
        QvRenderFrameState& frame = Backend::frameState();
        frame.viewportData.entity = viewport;
        frame.viewportData.viewProjection = Math::Matrix4<float>{Math::Matrix4d::translation({0.0, 0.0, 0.5}) *
                                                                 Math::Matrix4d::scaling({0.1, 0.13, 0.001})};
        frame.frameContext.width = int(kWidth);
        frame.frameContext.height = int(kHeight);
        frame.frameContext.lightingModel = 0;
        WebGPU::ensureViewportTextures();
        WebGPU::syncSceneVertexIndexBuffers();
        WebGPU::passes().scene->prepareInstances();
        return WebGPU::passes().scene->bindGroup != nullptr && WebGPU::state().sceneVertexBuffer != nullptr;
    }

    ~Setup() {
        if (viewport != QvNull)
            QvGlobals->destroy(viewport);
        Backend::destroy();
    }
};

void ScenePassAgainstDirectDraws(benchmark::State& state) {
    const Setup s;
    if (!s.ready) {
        state.SkipWithError("the GPU backend did not start");
        return;
    }
    WebGPU::ScenePass& scene = *WebGPU::passes().scene;
    const WebGPU::State& g = WebGPU::state();
    const auto& table = QvGlobals->ctx().get<QvRenderMeshTable>();
    double sceneWall = 0, sceneCpu = 0, directWall = 0, directCpu = 0;
    for (auto _ : state) {
        double wall = wallSeconds(), cpu = cpuSeconds();
        scene.prepareInstances();
        QvBench::hdrPassFrame([&](QvGpuRenderPass pass) { scene.draw(pass); });
        sceneWall += wallSeconds() - wall;
        sceneCpu += cpuSeconds() - cpu;

        wall = wallSeconds();
        cpu = cpuSeconds();
        QvBench::hdrPassFrame([&](QvGpuRenderPass pass) {
            QvGpuRenderPassSetPipeline(pass, scene.pipelines[WebGPU::ScenePass::kScene]);
            QvGpuRenderPassSetBindGroup(pass, 0, scene.bindGroup, 0, nullptr);
            QvGpuRenderPassSetVertexBuffer(pass, 0, g.sceneVertexBuffer, 0, QvGpuBufferGetSize(g.sceneVertexBuffer));
            QvGpuRenderPassSetIndexBuffer(pass, g.sceneIndexBuffer, QvGpuIndexFormat_Uint32, 0,
                                          QvGpuBufferGetSize(g.sceneIndexBuffer));
            for (const Backend::DrawCommand& command : scene.shadedDrawCommands()) {
                const QvRenderMeshEntry& mesh = table.entries[std::size_t(command.meshIndex)];
                QvGpuRenderPassDrawIndexed(pass, mesh.indexCount, std::uint32_t(command.instanceCount),
                                           mesh.indexOffset, std::int32_t(mesh.vertexOffset),
                                           std::uint32_t(command.firstInstance));
            }
        });
        directWall += wallSeconds() - wall;
        directCpu += cpuSeconds() - cpu;
    }
    state.counters["ratio"] = directWall > 0 ? sceneWall / directWall : 0.0;
    state.counters["cpu_ratio"] = directCpu > 0 ? sceneCpu / directCpu : 0.0;
    state.counters["scene_ms"] = 1e3 * sceneWall / double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["direct_ms"] = 1e3 * directWall / double(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK(ScenePassAgainstDirectDraws)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
