// The GPU backend's start with the embedded image-based lighting (the baked cubes and BRDF table uploaded, the 32
// matcaps decoded into their atlas) against the same start without it: the asset group swapped for an empty one,
// so that the lighting and the matcaps fall back at once to their 1 x 1 stand-ins. Both starts run in turn in every
// iteration, each up to the GPU having finished its uploads. "ratio" is the start with the lighting over the start
// without (the target is at most 1.5). Runs on whichever Vulkan driver the loader picks; set VK_ICD_FILENAMES to
// choose one.
#include "foundation/registry/globals.h"
#include "foundation/resources/resource_index.h"
#include "render/render_backend.h"
#include "render/webgpu/webgpu_device.h"
#include "render/webgpu/webgpu_helpers.h"
#include "render/webgpu/webgpu_state.h"

#include <quorvel/core.h>

#include <benchmark/benchmark.h>

#include <chrono>

QV_DECLARE_RESOURCE_GROUP(bench_no_assets)

namespace {

using namespace Quorvel;
using namespace Quorvel::Renderer3D;

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool startCore() {
    static const bool started = QvInit(nullptr, kIdle) == kSuccess;
    return started;
}

// A start of the GPU backend over the device it replaces, until the GPU has run everything it was given.
double timedStart() {
    const double start = wallSeconds();
    if (WebGPU::init(nullptr) != 0)
        return -1.0;
    WebGPU::State& g = WebGPU::state();
    QvGpuCommandEncoder encoder = QvGpuDeviceCreateCommandEncoder(g.device, "BenchFlush");
    QvGpuCommandBuffer commands = QvGpuCommandEncoderFinish(encoder, "BenchFlush");
    QvGpuQueueSubmit(g.queue, 1, &commands);
    QvGpuCommandBufferRelease(commands);
    QvGpuCommandEncoderRelease(encoder);
    WebGPU::waitForDeviceWork();
    return wallSeconds() - start;
}

void InitWithAndWithoutImageLighting(benchmark::State& state) {
    if (!startCore() || Backend::init(nullptr) != kSuccess) {
        state.SkipWithError("the GPU backend did not start");
        return;
    }
    Resources::registerGroup_bench_no_assets();
    QvResource& index = QvGlobals->ctx().get<QvResource>();
    const QvResource embedded = index;
    QvResource bare = index;
    for (Resources::Group& group : bare.resources)
        if (group.name() == "data_assets")
            group = Resources::Group("bench_no_assets");
    double with = 0, without = 0;
    for (auto _ : state) {
        index = embedded;
        const double lit = timedStart();
        index = bare;
        const double unlit = timedStart();
        if (lit < 0 || unlit < 0) {
            state.SkipWithError("a start of the GPU backend failed");
            break;
        }
        with += lit;
        without += unlit;
    }
    index = embedded;
    Backend::destroy();
    const double n = double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["ratio"] = without > 0 ? with / without : 0.0;
    state.counters["with_ibl_ms"] = 1e3 * with / n;
    state.counters["without_ibl_ms"] = 1e3 * without / n;
}
BENCHMARK(InitWithAndWithoutImageLighting)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
