// The window render driver, headless, on one window with one 256 x 256 viewport. An unchanged window under
// on-demand rendering against the same window rendered ("unchanged_ratio", the target is at most 0.2); and a whole
// window frame against its own parts, the viewport's 3D render and a GUI frame, called directly ("window_ratio",
// the target is at most 1.1). The two sides run in turn in every iteration and each waits for the GPU. Runs on
// whichever Vulkan driver the loader picks; set VK_ICD_FILENAMES to choose one.
#include "foundation/registry/globals.h"
#include "foundation/ui_invalidation.h"
#include "records/camera.h"
#include "records/manipulator_records.h"
#include "records/viewport.h"
#include "render/renderer3d.h"
#include "render/renderer5d.h"
#include "render/renderer_fn.h"
#include "render/webgpu/webgpu_helpers.h"
#include "render/window_fn.h"
#include "scene/creation.h"
#include "scene/modes.h"
#include "ui/renderer2d.h"

#include <quorvel/core.h>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace Quorvel;

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The core and the renderer, started once for the program; the window with its viewport and camera.
struct Window {
    QvEntity window{QvNull};
    QvEntity viewport{QvNull};
    bool ready{false};

    Window() {
        if (QvInit(nullptr, kIdle) != kSuccess || Renderer5D::init(nullptr) != kSuccess)
            return;
        QvGlobals->ctx().get<QvManipulator>().active = false;
        Scene::setMode(kAnimateMode);
        const QvEntity camera = QvGlobals->create();
        auto& c = QvGlobals->emplace<QvCameraComponent>(camera);
        c.fov = 0.8;
        c.near = 0.5;
        c.far = 200;
        c.viewMatrix = Math::Matrix4d::translation({0, 0, -10});
        window = Scene::create(kWindow, "benchWindow", QvNull);
        QvWindowFn{window}.setSize({256, 256});
        viewport = QvWindowFn{window}.getViewport(0);
        QvGlobals->get<QvViewportComponent>(viewport).camera = camera;
        ready = Renderer5D::renderWindow(window) == kSuccess;
    }
};

Window& window() {
    static Window instance;
    return instance;
}

void UnchangedAgainstRendered(benchmark::State& state) {
    Window& w = window();
    if (!w.ready) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    Renderer5D::setOnDemand(true);
    double renderedWall = 0.0, unchangedWall = 0.0;
    for (auto _ : state) {
        // Something the interface shows changed: the next frame renders.
        QvGlobals->ctx().get<QvUiInvalidation>().bump(QvUiChange::Selection);
        const double t0 = wallSeconds();
        Renderer5D::renderWindow(w.window);
        Renderer3D::WebGPU::waitForDeviceWork();
        const double t1 = wallSeconds();
        Renderer5D::renderWindow(w.window);
        Renderer3D::WebGPU::waitForDeviceWork();
        const double t2 = wallSeconds();
        renderedWall += t1 - t0;
        unchangedWall += t2 - t1;
    }
    Renderer5D::setOnDemand(false);
    state.counters["unchanged_ratio"] = renderedWall > 0 ? unchangedWall / renderedWall : 0.0;
}
BENCHMARK(UnchangedAgainstRendered)->Unit(benchmark::kMillisecond)->UseRealTime();

void WindowAgainstItsParts(benchmark::State& state) {
    Window& w = window();
    if (!w.ready) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    const QvRendererFn renderer{w.viewport};
    double windowWall = 0.0, partsWall = 0.0;
    for (auto _ : state) {
        const double t0 = wallSeconds();
        Renderer5D::renderWindow(w.window);
        Renderer3D::WebGPU::waitForDeviceWork();
        const double t1 = wallSeconds();
        Renderer3D::beginDrawable();
        Renderer2D::beginDrawable();
        renderer.render();
        Renderer2D::renderFrame();
        Renderer3D::WebGPU::waitForDeviceWork();
        const double t2 = wallSeconds();
        windowWall += t1 - t0;
        partsWall += t2 - t1;
    }
    state.counters["window_ratio"] = partsWall > 0 ? windowWall / partsWall : 0.0;
}
BENCHMARK(WindowAgainstItsParts)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
