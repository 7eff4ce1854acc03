/*
 * Keeps the host window's surface configured to the window's size and opens each frame drawn into
 * it. openHostFrameForSwap reads the size from the shared render state, reconfigures when needed,
 * then acquires the surface texture and begins the swap pass. While the size keeps changing, a
 * resizing flag in the state record selects a present mode that does not wait for vsync; the
 * normal mode returns once the size has settled.
 */
#include "render/webgpu/window_surface.h"

#include "foundation/frame_requests.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "records/render_records.h"
#include "render/webgpu/frame.h"
#include "render/webgpu/ui_effects_pass.h"
#include "render/webgpu/webgpu_state.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <initializer_list>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

// A quarter of a second in nanoseconds: how long the size must stay unchanged before a resize
// counts as over.
constexpr std::int64_t kResizeSettleNs = 250'000'000;
constexpr std::uint32_t kSurfaceUsage =
    QvGpuTextureUsage_RenderAttachment | QvGpuTextureUsage_CopySrc | QvGpuTextureUsage_CopyDst;

spdlog::logger& logger() {
    return *Logging::get(QvLoggingName::kRenderer);
}

// The steady clock never jumps, so a change of the system time cannot stretch or cut short the
// settling period.
std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool offers(const QvGpuSurfaceCapabilities& caps, QvGpuPresentMode mode) {
    return std::find(caps.presentModes, caps.presentModes + caps.presentModeCount, mode) !=
           caps.presentModes + caps.presentModeCount;
}

// The order of modes is the order of preference. Fifo is returned without a lookup, since Vulkan
// requires surfaces to support it.
QvGpuPresentMode firstOffered(const QvGpuSurfaceCapabilities& caps, std::initializer_list<QvGpuPresentMode> modes) {
    for (QvGpuPresentMode mode : modes)
        if (offers(caps, mode))
            return mode;
    return QvGpuPresentMode_Fifo;
}

// An empty format list also selects BGRA8Unorm, which keeps the fallback below from reading
// formats[0] of a list with no entries.
void pickFormat(const QvGpuSurfaceCapabilities& caps) {
    State& g = state();
    const QvGpuTextureFormat* end = caps.formats + caps.formatCount;
    if (caps.formatCount == 0 || std::find(caps.formats, end, QvGpuTextureFormat_BGRA8Unorm) != end) {
        g.surfaceFormat = QvGpuTextureFormat_BGRA8Unorm;
        return;
    }
    g.surfaceFormat = caps.formats[0];
    logger().warn("WebGPU: BGRA8Unorm not in surface capabilities; falling back to format {} - display gamma may be "
                  "off.",
                  int(g.surfaceFormat));
}

} // namespace

// Each handle is checked by itself, so a partly opened frame can be dropped too. Nothing is
// submitted: commands recorded in the encoder are lost.
void dropSwapFrame() {
    State& g = state();
    if (g.swapPass != nullptr)
        QvGpuRenderPassRelease(g.swapPass);
    if (g.swapEncoder != nullptr)
        QvGpuCommandEncoderRelease(g.swapEncoder);
    if (g.swapView != nullptr)
        QvGpuTextureViewRelease(g.swapView);
    if (g.swapTexture != nullptr)
        QvGpuTextureRelease(g.swapTexture);
    g.swapPass = nullptr;
    g.swapEncoder = nullptr;
    g.swapView = nullptr;
    g.swapTexture = nullptr;
}

// Unlike configureSurface, this leaves the format as it was when the capabilities query fails.
void chooseSurfaceFormat() {
    State& g = state();
    QvGpuSurfaceCapabilities caps{};
    if (g.surface != nullptr && QvGpuSurfaceGetCapabilities(g.surface, g.adapter, &caps) != 0)
        pickFormat(caps);
}

void configureSurface() {
    State& g = state();
    if (g.surface == nullptr || g.device == nullptr)
        return;
    // A surface must not be reconfigured while one of its textures is still held, so the open
    // frame is given up first.
    if (g.swapTexture != nullptr) {
        logger().error("WebGPU: configuring the surface to {}x{} (resizing: {}) while a swap texture is held; "
                       "dropping it",
                       g.width, g.height, g.resizing);
        dropSwapFrame();
    }
    QvGpuSurfaceCapabilities caps{};
    QvGpuSurfaceGetCapabilities(g.surface, g.adapter, &caps);
    pickFormat(caps);
    // Resizing takes precedence over the vsync setting. A surface offering Fifo, Mailbox and
    // Immediate gets Immediate while resizing, Mailbox with vsync off and Fifo with vsync on.
    QvGpuPresentMode mode = QvGpuPresentMode_Fifo;
    if (g.resizing)
        mode = firstOffered(caps, {QvGpuPresentMode_Immediate, QvGpuPresentMode_Mailbox});
    else if (!g.vsync)
        mode = firstOffered(caps, {QvGpuPresentMode_Mailbox, QvGpuPresentMode_Immediate});
    const QvGpuSurfaceConfiguration configuration{g.device, g.surfaceFormat, kSurfaceUsage, g.width, g.height, mode};
    QvGpuSurfaceConfigure(g.surface, &configuration);
    g.presentMode = mode;
    g.surfaceConfigured = true;
}

void openHostFrameForSwap() {
    State& g = state();
    if (g.surface == nullptr || g.device == nullptr)
        return;
    const auto* render = QvGlobals->ctx().find<QvRenderStateComponent>();
    // A missing render state or a negative size counts as 0, which skips the reconfiguring below.
    const auto width = std::uint32_t(std::max(render != nullptr ? render->windowWidth : 0, 0));
    const auto height = std::uint32_t(std::max(render != nullptr ? render->windowHeight : 0, 0));
    const std::uint32_t limit = maxImageSide();
    if (width > limit || height > limit) {
        logger().warn("WebGPU: the window size {}x{} exceeds the device limit {}; no frame is drawn until it fits.",
                      width, height, limit);
        return;
    }
    if (width > 0 && height > 0) {
        const std::int64_t now = nowNs();
        if (width == g.width && height == g.height) {
            if (!g.surfaceConfigured) {
                configureSurface();
            } else if (g.resizing) {
                const std::int64_t elapsed = now - g.resizeStart;
                // With 100 ms elapsed, a frame is requested in 0.15 s, so the settled size is
                // noticed even if nothing else asks for a frame.
                if (elapsed <= kResizeSettleNs) {
                    FrameRequests::requestIn(double(kResizeSettleNs - elapsed) / 1e9, "resize settling");
                } else {
                    // Has to be cleared before configureSurface, which reads it to choose the
                    // present mode.
                    g.resizing = false;
                    configureSurface();
                }
            }
        } else if (g.surfaceConfigured) {
            // Every further change restarts the period: changes at 0 and 100 ms settle only after
            // 350 ms. The new size is stored before configureSurface because that takes it from
            // the state record.
            g.resizeStart = now;
            g.resizing = true;
            FrameRequests::requestIn(double(kResizeSettleNs) / 1e9, "resize settling");
            g.width = width;
            g.height = height;
            configureSurface();
        } else {
            // The first configuration is not treated as a resize, so the vsync setting applies at
            // once.
            g.width = width;
            g.height = height;
            configureSurface();
        }
    }
    QvGpuSurfaceTexture current{};
    QvGpuSurfaceGetCurrentTexture(g.surface, &current);
    // A suboptimal texture can still be drawn to and presented, so it is accepted like an optimal
    // one.
    if (current.status == QvGpuSurfaceTextureStatus_SuccessOptimal ||
        current.status == QvGpuSurfaceTextureStatus_SuccessSuboptimal) {
        g.swapTexture = current.texture;
        const QvGpuTextureViewDescriptor view{"SurfaceView",
                                              g.surfaceFormat,
                                              QvGpuViewDimension_2D,
                                              0,
                                              1,
                                              0,
                                              1,
                                              QvGpuAspect_All,
                                              QvGpuTextureUsage_RenderAttachment};
        g.swapView = QvGpuTextureCreateView(g.swapTexture, &view);
        g.swapEncoder = QvGpuDeviceCreateCommandEncoder(g.device, "QuorvelEncoder");
        if (passes().imguiEffects != nullptr)
            passes().imguiEffects->resetFrameState();
        openSwapPass(QvGpuLoadOp_Clear);
        return;
    }
    // This texture was never stored in the state record, so dropSwapFrame would not find it; it
    // has to be released here, before the surface is reconfigured.
    if (current.texture != nullptr)
        QvGpuTextureRelease(current.texture);
    // Only an outdated or lost surface is configured again, and only with a known size; other
    // failures just retry with the next frame.
    if ((current.status == QvGpuSurfaceTextureStatus_Outdated || current.status == QvGpuSurfaceTextureStatus_Lost) &&
        g.width != 0 && g.height != 0)
        configureSurface();
    FrameRequests::request("swap retry");
}

} // namespace Quorvel::Renderer3D::WebGPU
