// Read-backs and viewport frames of the GPU backend, headless. A 1280 x 720 scene image read back through the
// capture pass against a plain copy into a mapped buffer made once, on the GPU layer, of the same texture ("ratio",
// the target is at most 1.2); and two viewports rendered, each with its own copy, against one ("two_ratio", the
// target is at most 2.2). The two sides run in turn in every iteration. Runs on whichever Vulkan driver the loader
// picks; set VK_ICD_FILENAMES to choose one.
#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/render_records.h"
#include "records/viewport.h"
#include "render/frame_preparation.h"
#include "render/render_backend.h"
#include "render/viewport_fn.h"
#include "render/webgpu/capture.h"
#include "render/webgpu/webgpu_state.h"

#include <quorvel/core.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

using namespace Quorvel;
using namespace Quorvel::Renderer3D;

// The steady clock never steps back, but its epoch is arbitrary, so only the difference of two
// readings means anything.
double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool startCore() {
    // The static runs QvInit once per process, whichever benchmark asks first; a failure is
    // remembered too and not tried again.
    static const bool started = QvInit(nullptr, kIdle) == kSuccess;
    return started;
}

// Owns one camera and the viewports that look through it, all in the global registry. The
// benchmarks keep it in an inner block so that its entities are gone before Backend::destroy()
// runs.
struct Viewports {
    QvEntity camera = QvNull;
    std::vector<QvEntity> viewports;

    Viewports(int count, int width, int height) {
        camera = QvGlobals->create();
        auto& c = QvGlobals->emplace<QvCameraComponent>(camera);
        c.fov = 0.8;
        c.near = 0.5;
        c.far = 200;
        c.viewMatrix = Math::Matrix4d::translation({0, 0, -10});
        for (int i = 0; i < count; ++i) {
            const QvEntity v = QvGlobals->create();
            QvGlobals->emplace<QvRenderItemLists>(v);
            auto& view = QvGlobals->emplace<QvViewportComponent>(v);
            view.camera = camera;
            view.size = {width, height};
            view.drawShaded = true;
            QvGlobals->emplace<QvViewportRenderComponent>(v);
            // Comes after the camera link, the size and the render component are in place, so the
            // projection is worked out from the final settings.
            QvViewportFn{v}.computeProjectionMatrix();
            viewports.push_back(v);
        }
    }
    ~Viewports() {
        // The viewports go first because each one still refers to the camera.
        for (QvEntity v : viewports)
            QvGlobals->destroy(v);
        QvGlobals->destroy(camera);
    }
};

// The copy and map a caller writes by hand: one buffer of the padded size, made before the timing.
bool plainCopyAndMap(QvGpuBuffer staging, std::uint64_t size, std::vector<std::uint8_t>& out) {
    WebGPU::State& g = WebGPU::state();
    // Rounds the row's bytes up to a multiple of 256: 1280 pixels take 5120 bytes, already 20 *
    // 256, while 1000 pixels would take 4000 and be padded to 4096.
    const std::uint32_t pitch = (g.sceneImage.width * 4 + 255) / 256 * 256;
    QvGpuCommandEncoder encoder = QvGpuDeviceCreateCommandEncoder(g.device, "PlainCopy");
    const QvGpuTexelCopyTexture source{g.sceneImage.texture, 0, {0, 0, 0}, QvGpuAspect_All};
    const QvGpuTexelCopyBuffer destination{staging, {0, pitch, g.sceneImage.height}};
    const QvGpuExtent3D extent{g.sceneImage.width, g.sceneImage.height, 1};
    QvGpuCommandEncoderCopyTextureToBuffer(encoder, &source, &destination, &extent);
    QvGpuCommandBuffer commands = QvGpuCommandEncoderFinish(encoder, "PlainCopy");
    QvGpuCommandEncoderRelease(encoder);
    QvGpuQueueSubmit(g.queue, 1, &commands);
    QvGpuCommandBufferRelease(commands);
    bool mapped = false;
    // The callback reports through the pointer to the local flag, which turns true on a success
    // status and on nothing else.
    QvGpuBufferMapAsync(
        staging, 0, size,
        [](QvGpuMapStatus status, const char*, void* done) {
            *static_cast<bool*>(done) = status == QvGpuMapStatus_Success;
        },
        &mapped);
    // Polling gives the callback its chance to run. The flag cannot tell a failed map from a late
    // one, so both end as false after 64 polls.
    for (int i = 0; i < 64 && !mapped; ++i)
        QvGpuDevicePoll(g.device, 1);
    if (!mapped)
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(QvGpuBufferGetConstMappedRange(staging, 0, size));
    const std::size_t row = std::size_t(g.sceneImage.width) * 4;
    out.resize(row * g.sceneImage.height);
    // Goes row by row because the mapped rows lie `pitch` bytes apart while the output is packed;
    // a single copy would carry any padding along.
    for (std::uint32_t y = 0; y < g.sceneImage.height; ++y)
        std::memcpy(out.data() + row * y, bytes + std::size_t(pitch) * y, row);
    // The same buffer is the copy's destination in the next iteration, and a buffer may not be
    // used by a submit while it is mapped.
    QvGpuBufferUnmap(staging);
    return true;
}

// Renders one untimed frame to fill the scene image, then reads that unchanged image back in both
// ways in each iteration, so the two sides move the same pixels.
void CaptureAgainstPlainCopy(benchmark::State& state) {
    if (!startCore() || Backend::init(nullptr) != kSuccess) {
        state.SkipWithError("the GPU backend did not start");
        return;
    }
    {
        Viewports scene{1, 1280, 720};
        Backend::renderFrame(scene.viewports[0]);
        WebGPU::State& g = WebGPU::state();
        // 5120 * 720 = 3,686,400 bytes. It must agree with the pitch and height that
        // plainCopyAndMap takes from the scene image, so change the viewport's size here as well.
        const std::uint64_t size = std::uint64_t((1280 * 4 + 255) / 256 * 256) * 720;
        const QvGpuBufferDescriptor descriptor{"PlainStaging", QvGpuBufferUsage_MapRead | QvGpuBufferUsage_CopyDst,
                                               size};
        QvGpuBuffer staging = QvGpuDeviceCreateBuffer(g.device, &descriptor);
        std::vector<std::uint8_t> plain;
        double captureWall = 0.0, plainWall = 0.0;
        for (auto _ : state) {
            const double t0 = wallSeconds();
            const QvImageCapture capture = WebGPU::captureSceneTexture();
            const double t1 = wallSeconds();
            const bool copied = plainCopyAndMap(staging, size, plain);
            const double t2 = wallSeconds();
            // Tested after the last clock reading, so the check is charged to neither side. The
            // break leaves only the loop, and the staging buffer and the backend are still
            // released.
            if (!capture.isValid() || !copied) {
                state.SkipWithError("a read-back failed");
                break;
            }
            benchmark::DoNotOptimize(capture.bytes.data());
            captureWall += t1 - t0;
            plainWall += t2 - t1;
        }
        QvGpuBufferDestroy(staging);
        QvGpuBufferRelease(staging);
        // A ratio of the summed times, not a mean of ratios; it stays 0 when the first read-back
        // fails and nothing was summed.
        state.counters["ratio"] = plainWall > 0 ? captureWall / plainWall : 0.0;
    }
    Backend::destroy();
}
// Real time drives the iteration count, since waiting for the GPU hardly shows in the CPU time.
BENCHMARK(CaptureAgainstPlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// Three viewports of equal size: the first is timed alone, the other two together, so the pair
// never reuses the viewport just drawn.
void TwoViewportsAgainstOne(benchmark::State& state) {
    if (!startCore() || Backend::init(nullptr) != kSuccess) {
        state.SkipWithError("the GPU backend did not start");
        return;
    }
    {
        Viewports scene{3, 640, 480};
        double oneWall = 0.0, twoWall = 0.0;
        for (auto _ : state) {
            const double t0 = wallSeconds();
            Backend::renderFrame(scene.viewports[0]);
            // Without this wait the first frame's unfinished GPU work would run into the pair's
            // time and raise the ratio.
            WebGPU::waitForDeviceWork();
            const double t1 = wallSeconds();
            Backend::renderFrame(scene.viewports[1]);
            Backend::renderFrame(scene.viewports[2]);
            WebGPU::waitForDeviceWork();
            const double t2 = wallSeconds();
            oneWall += t1 - t0;
            twoWall += t2 - t1;
        }
        // For example, 3 ms for the one and 6.3 ms for the pair give 2.1.
        state.counters["two_ratio"] = oneWall > 0 ? twoWall / oneWall : 0.0;
    }
    Backend::destroy();
}
BENCHMARK(TwoViewportsAgainstOne)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
