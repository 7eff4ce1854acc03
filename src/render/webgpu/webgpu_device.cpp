/*
 * Brings the renderer's WebGPU device up and down, together with the shared render targets and the
 * passes that draw into them. Everything lives in two process-wide records, state() and passes(),
 * which the functions here fill and empty in a fixed order. init() takes an instance from the host
 * or creates one, then obtains adapter, device and queue, and builds targets before passes.
 * ensureViewportTextures() replaces the size-dependent parts when the frame size changes.
 * destroy() waits for the GPU, drops the passes and then releases the device objects, and init()
 * releases an earlier device itself if one is still there.
 */
#include "render/webgpu/webgpu_device.h"

#include "foundation/logging.h"
#include "render/render_backend.h"
#include "render/webgpu/capture.h"
#include "render/webgpu/fullscreen_pipeline.h"
#include "render/webgpu/ghost_pass.h"
#include "render/webgpu/grid_pass.h"
#include "render/webgpu/gui_renderer.h"
#include "render/webgpu/ibl_pass.h"
#include "render/webgpu/immediate_pass.h"
#include "render/webgpu/instanced_mesh_program.h"
#include "render/webgpu/interop.h"
#include "render/webgpu/lighting_stubs.h"
#include "render/webgpu/limits_pass.h"
#include "render/webgpu/outline_pass.h"
#include "render/webgpu/post_pass.h"
#include "render/webgpu/scene_pass.h"
#include "render/webgpu/shadow_buffers.h"
#include "render/webgpu/shadow_pass.h"
#include "render/webgpu/sky_pass.h"
#include "render/webgpu/ssao_pass.h"
#include "render/webgpu/swap_composite_pass.h"
#include "render/webgpu/ui_effects_pass.h"
#include "render/webgpu/webgpu_state.h"
#include "render/webgpu/window_surface.h"
#include "render/webgpu/wire_pass.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

// Upper bound on how often requestDevice() processes events while it waits for an answer. It
// counts calls, not time, and keeps a request that is never answered from hanging the start.
constexpr int kRequestPolls = 1000;

// Kept apart from State because it is set before an instance exists, and releaseDeviceObjects()
// leaves it alone, so it also applies to later headless starts.
struct Validation {
    QvGpuDebugMessageCallback callback = nullptr;
    void* userdata = nullptr;
};

Validation& validation() {
    static Validation value;
    return value;
}

spdlog::logger& logger() {
    return *Logging::get(QvLoggingName::kRenderer);
}

// Covers both a null and an empty message, so the formatter never receives a null string and the
// log line is never left blank.
const char* textOr(const char* message) {
    return message != nullptr && message[0] != '\0' ? message : "<no message>";
}

// The userdata is the address of the state's adapter field. Filling it is what ends the polling
// loop in requestDevice(); after a failure it stays null, the loop runs to its limit, and the
// caller reports the missing adapter.
void onAdapterRequest(QvGpuRequestStatus status, QvGpuAdapter adapter, const char* message, void* userdata) {
    if (status == QvGpuRequestStatus_Success)
        *static_cast<QvGpuAdapter*>(userdata) = adapter;
    else
        logger().warn("WebGPU: adapter request failed: {}", textOr(message));
}

// Works like the adapter callback, with the state's device field as its target.
void onDeviceRequest(QvGpuRequestStatus status, QvGpuDevice device, const char* message, void* userdata) {
    if (status == QvGpuRequestStatus_Success)
        *static_cast<QvGpuDevice*>(userdata) = device;
    else
        logger().warn("WebGPU: device request failed: {}", textOr(message));
}

// Only logs: the error changes no state, and rendering goes on.
void onUncapturedError(QvGpuDevice, QvGpuErrorType type, const char* message, void*) {
    logger().warn("WebGPU uncaptured error (type={}): {}", int(type), textOr(message));
}

// The flag is set for both outcomes, an intended destruction and a real loss; only the log level
// differs. requestDevice() clears it once a new device and its queue are there.
void onDeviceLost(QvGpuDevice, QvGpuDeviceLostReason reason, const char* message, void*) {
    state().deviceLost = true;
    if (reason == QvGpuDeviceLostReason_Destroyed)
        logger().debug("WebGPU device destroyed: {}", textOr(message));
    else
        logger().error("WebGPU device lost (reason={}): {} - Quorvel rendering is disabled until the renderer is "
                       "re-initialised.",
                       int(reason), textOr(message));
}

// Picks the first size that is not zero: the viewport target, then the surface, then 1, since a
// texture side may not be zero. For example, 640 and 1280 give 640, 0 and 1280 give 1280, and 0
// and 0 give 1.
std::uint32_t targetSide(std::uint32_t target, std::uint32_t surface) {
    return target != 0 ? target : surface != 0 ? surface : 1;
}

// Rebuilds the depth targets at the current size. The view and the bind group made from the old
// texture are released with it, as they would otherwise keep referring to the replaced one. False
// means that a target could not be made.
bool buildDepthResources() {
    State& g = state();
    const std::uint32_t width = targetSide(g.targetWidth, g.width);
    const std::uint32_t height = targetSide(g.targetHeight, g.height);
    // The old textures are queued instead of destroyed at once, because this also runs on a
    // viewport resize, when submitted work may still use them.
    deferDestroyTexture2D(g.depth);
    deferDestroyTexture2D(g.depthMsaa);
    releaseHandle(g.depthSampleView);
    releaseHandle(g.depthResolveBindGroup);
    if (!makeTarget(g.depth, "DepthTexture", "DepthTextureView", g.depthFormat, 1,
                    QvGpuTextureUsage_RenderAttachment | QvGpuTextureUsage_TextureBinding,
                    QvGpuTextureUsage_RenderAttachment, width, height))
        return false;
    // A shader binding may see only one aspect of a depth texture, so sampling needs this separate
    // view besides the one used as attachment.
    const QvGpuTextureViewDescriptor sample{
        "DepthSampleView",     QvGpuTextureFormat_Depth24Plus,  QvGpuViewDimension_2D, 0, 1, 0, 1,
        QvGpuAspect_DepthOnly, QvGpuTextureUsage_TextureBinding};
    g.depthSampleView = QvGpuTextureCreateView(g.depth.texture, &sample);
    // The multisampled texture is only rendered to, never bound for sampling, hence the narrower
    // usage. With a sample count of 1 it is not made, and the single-sampled texture is the only
    // depth target.
    if (g.sampleCount >= 2 &&
        !makeTarget(g.depthMsaa, "DepthTextureMsaa", "DepthTextureMsaaView", g.depthFormat, g.sampleCount,
                    QvGpuTextureUsage_RenderAttachment, QvGpuTextureUsage_RenderAttachment, width, height))
        return false;
    return true;
}

// Builds the offscreen colour target at the same size as the depth targets, which attachments of
// one render pass must share. Success is judged by the single-sampled view and the sampler.
bool buildHdrTarget() {
    State& g = state();
    const std::uint32_t width = targetSide(g.targetWidth, g.width);
    const std::uint32_t height = targetSide(g.targetHeight, g.height);
    deferDestroyTexture2D(g.hdrColor);
    deferDestroyTexture2D(g.hdrColorMsaa);
    const std::uint32_t usage = QvGpuTextureUsage_RenderAttachment | QvGpuTextureUsage_TextureBinding;
    if (!makeTarget(g.hdrColor, "HdrColor", "HdrColorView", g.hdrFormat, 1, usage, usage, width, height))
        return false;
    if (g.sampleCount >= 2)
        makeTarget(g.hdrColorMsaa, "HdrColorMsaa", "HdrColorMsaaView", g.hdrFormat, g.sampleCount,
                   QvGpuTextureUsage_RenderAttachment, QvGpuTextureUsage_RenderAttachment, width, height);
    // The sampler does not depend on the size, so it is made once and kept across resizes until
    // releaseDeviceObjects().
    if (g.hdrSampler == nullptr)
        g.hdrSampler = createClampSampler("HdrSampler", QvGpuFilter_Linear, QvGpuFilter_Nearest);
    return g.hdrColor.view != nullptr && g.hdrSampler != nullptr;
}

// Does nothing once the pipeline exists. A failure is only logged, not returned, so init() carries
// on without the pipeline.
void buildDepthResolvePipeline() {
    State& g = state();
    if (g.depthResolvePipeline != nullptr)
        return;
    // An earlier attempt may have left shaders behind without reaching a pipeline; they are
    // released before the fields are overwritten.
    releaseHandle(g.depthResolveVertex);
    releaseHandle(g.depthResolveShader);
    g.depthResolveVertex = loadShader("depth_resolve", "vs_main", "DepthResolveWGSL");
    g.depthResolveShader = loadShader("depth_resolve", "fs_main", "DepthResolveWGSL");
    if (g.depthResolveVertex == nullptr || g.depthResolveShader == nullptr) {
        logger().warn("WebGPU: depth-resolve shader failed to compile.");
    } else {
        // The pipeline reads one depth texture at binding 0 and writes only the red channel of an
        // R32Float target.
        const QvGpuBindGroupLayoutEntry entry = textureEntry(0, QvGpuSampleType_Depth, QvGpuViewDimension_2D);
        g.depthResolveBgl = createBindGroupLayout("DepthResolveBGL", 1, &entry);
        g.depthResolveLayout = createPipelineLayout("DepthResolvePipelineLayout", g.depthResolveBgl);
        g.depthResolvePipeline =
            createFullscreenPipeline({"DepthResolvePipeline", g.depthResolveLayout, g.depthResolveVertex,
                                      g.depthResolveShader, QvGpuTextureFormat_R32Float, QvGpuColorWrite_Red});
        if (g.depthResolvePipeline != nullptr)
            return;
        logger().warn("WebGPU: depth-resolve pipeline creation failed.");
    }
    // Both failures end here, the shader one through the first branch and the pipeline one by
    // falling out of the second; success has already returned.
    logger().warn("WebGPU: depth-resolve pipeline unavailable; reverse-depth bridge disabled.");
}

// Makes a 1x1 texture whose sample is 1 in each channel, as 0xFF is 1.0 in an 8-bit Unorm format.
bool buildDummy() {
    State& g = state();
    const QvGpuTextureDescriptor descriptor{"DummyTexture",
                                            QvGpuTextureUsage_CopyDst | QvGpuTextureUsage_TextureBinding,
                                            1,
                                            1,
                                            1,
                                            1,
                                            1,
                                            QvGpuTextureFormat_RGBA8Unorm};
    g.dummy.texture = QvGpuDeviceCreateTexture(g.device, &descriptor);
    if (g.dummy.texture == nullptr)
        return false;
    const std::array<std::uint8_t, 4> white{0xFF, 0xFF, 0xFF, 0xFF};
    const QvGpuTexelCopyTexture destination{g.dummy.texture, 0, {0, 0, 0}, QvGpuAspect_All};
    // One RGBA8 texel takes 4 bytes, so the single row is 4 bytes long, which matches the size of
    // the array.
    const QvGpuTexelCopyLayout layout{0, 4, 1};
    const QvGpuExtent3D extent{1, 1, 1};
    QvGpuQueueWriteTexture(g.queue, &destination, white.data(), white.size(), &layout, &extent);
    const QvGpuTextureViewDescriptor view{
        "DummyTextureView", QvGpuTextureFormat_RGBA8Unorm, QvGpuViewDimension_2D, 0, 1, 0, 1, QvGpuAspect_All, 0};
    g.dummy.view = QvGpuTextureCreateView(g.dummy.texture, &view);
    g.dummy.width = g.dummy.height = 1;
    return g.dummy.view != nullptr;
}

// Everything of the device but the passes, in the order of the shut-down; the passes follow their own order.
void releaseDeviceObjects() {
    State& g = state();
    unregisterGuiRenderer();
    destroyInterop();
    destroyShadowStubs();
    // After destroy() this slot is already empty and the reset does nothing. When init() restarts
    // a live renderer, this is the one pass dropped here; the others stay until createPasses()
    // replaces them.
    passes().ibl.reset();
    destroyRaytracingBuffers();
    for (Texture2D& image : g.uploadedImages)
        image.destroy();
    g.uploadedImages.clear();
    g.dummy.destroy();
    releaseHandle(g.hdrSampler);
    g.hdrColorMsaa.destroy();
    g.hdrColor.destroy();
    // A frame still open at the shut-down is dropped unsubmitted.
    dropSwapFrame();
    g.frameOpen = false;
    g.captureTexture.destroy();
    g.swapCaptureFrames = 0;
    // The scene image may merely refer to the interop colour, which was dealt with in
    // destroyInterop() above. The record is then blanked, so that the destroy() below does not
    // touch that texture a second time.
    if (g.sceneImageIsInteropColour)
        g.sceneImage = {};
    g.sceneImageIsInteropColour = false;
    g.sceneImage.destroy();
    for (auto& [viewport, copy] : g.sceneCopies)
        copy.texture.destroy();
    g.sceneCopies.clear();
    // Handles go in reverse order of their making: the bind group and the pipeline first, then the
    // layouts and shaders they were built from, and the sample view before its texture.
    releaseHandle(g.depthResolveBindGroup);
    releaseHandle(g.depthResolvePipeline);
    releaseHandle(g.depthResolveLayout);
    releaseHandle(g.depthResolveBgl);
    releaseHandle(g.depthResolveShader);
    releaseHandle(g.depthResolveVertex);
    releaseHandle(g.depthSampleView);
    g.depthMsaa.destroy();
    g.depth.destroy();
    // Textures queued by earlier rebuilds must go while the device still exists, so the queue is
    // emptied before the releases below.
    flushDeferredDestruction();
    shutdownInteropAllocator();
    // The host's surface is left to the host, unconfigured.
    if (g.surfaceConfigured && g.surface != nullptr)
        QvGpuSurfaceUnconfigure(g.surface);
    g.surfaceConfigured = false;
    g.resizing = false;
    g.presentMode = QvGpuPresentMode_Undefined;
    // Released from child to parent: queue, device, adapter, instance.
    if (g.queue != nullptr)
        QvGpuQueueRelease(g.queue);
    if (g.device != nullptr)
        QvGpuDeviceRelease(g.device);
    if (g.adapter != nullptr)
        QvGpuAdapterRelease(g.adapter);
    // An instance that came from the host is left to the host; only one created by init() is
    // released.
    if (g.ownsInstance && g.instance != nullptr)
        QvGpuInstanceRelease(g.instance);
    // The null values matter. init() tests device and instance to decide whether there is
    // something to release, and the loops in requestDevice() wait for adapter and device to become
    // non-null, so a stale pointer would end them at once.
    g.queue = nullptr;
    g.device = nullptr;
    g.adapter = nullptr;
    g.ownsInstance = false;
    g.instance = nullptr;
    g.surface = nullptr;
    g.surfaceConfigured = false;
    // Marks the scene's geometry and bind group as stale, since what was built from them belonged
    // to the old device.
    g.sceneGeometryDirty = true;
    g.sceneBindGroupDirty = true;
    // With a zero target size, targetSide() falls back to the surface size at the next start, and
    // ensureViewportTextures() sees a difference at its next call because its sizes are at least
    // 1.
    g.targetWidth = g.targetHeight = 0;
}

// Gets adapter, device and queue in turn, each from the one before. On failure the handles
// obtained so far stay in the state, where releaseDeviceObjects() finds them.
bool requestDevice() {
    State& g = state();
    // Vulkan is requested explicitly because the shared images of the interop allocator need
    // Vulkan handles. The surface is null in a start without a window.
    const QvGpuAdapterOptions options{QvGpuPowerPreference_HighPerformance, QvGpuBackendType_Vulkan, 0, g.surface};
    QvGpuInstanceRequestAdapter(g.instance, &options, &onAdapterRequest, &g.adapter);
    // The answer may arrive only while events are processed, so the loop drives them until the
    // callback has filled the field.
    for (int i = 0; i < kRequestPolls && g.adapter == nullptr; ++i)
        QvGpuInstanceProcessEvents(g.instance);
    if (g.adapter == nullptr) {
        logger().warn("WebGPU: failed to acquire adapter.");
        return false;
    }
    QvGpuAdapterInfo info{};
    if (QvGpuAdapterGetInfo(g.adapter, &info) != 0)
        _QvDebug() << "WebGPU adapter: " << (info.description[0] != '\0' ? info.description : "?")
                   << " (vendor: " << (info.vendor[0] != '\0' ? info.vendor : "?") << ", backend type "
                   << int(info.backendType) << ")\n";
    // Asks for the full limits of the adapter, so that large buffers are not held to a lower
    // default. If they cannot be read, no particular limits are requested.
    QvGpuLimits limits{};
    const bool haveLimits = QvGpuAdapterGetLimits(g.adapter, &limits) != 0;
    const QvGpuDeviceDescriptor descriptor{
        "QuorvelDevice", haveLimits ? &limits : nullptr, "QuorvelQueue", &onDeviceLost, nullptr, &onUncapturedError,
        nullptr};
    QvGpuAdapterRequestDevice(g.adapter, &descriptor, &onDeviceRequest, &g.device);
    for (int i = 0; i < kRequestPolls && g.device == nullptr; ++i)
        QvGpuInstanceProcessEvents(g.instance);
    if (g.device == nullptr) {
        logger().warn("WebGPU: failed to acquire device.");
        return false;
    }
    g.queue = QvGpuDeviceGetQueue(g.device);
    if (g.queue == nullptr) {
        logger().warn("WebGPU: failed to acquire queue.");
        return false;
    }
    // The device's own limits are recorded, as these are the ones it enforces. If the query fails,
    // both fields keep the values they had.
    QvGpuLimits deviceLimits{};
    if (QvGpuDeviceGetLimits(g.device, &deviceLimits) != 0) {
        g.maxStorageBufferBindingSize = deviceLimits.maxStorageBufferBindingSize;
        g.maxBufferSize = deviceLimits.maxBufferSize;
    }
    _QvDebug() << "WebGPU limits: maxStorageBufferBindingSize=" << g.maxStorageBufferBindingSize
               << ", maxBufferSize=" << g.maxBufferSize << "\n";
    // Cleared last, because releasing a previous device may have set the flag through
    // onDeviceLost().
    g.deviceLost = false;
    return true;
}

// Replaces the pass before the old one (if any) is destroyed.
template <class T> T* replace(std::unique_ptr<T>& slot) {
    // The slot keeps ownership; the returned pointer is valid only until the slot is reset or
    // replaced.
    slot = std::make_unique<T>();
    return slot.get();
}

// Creates the passes in the order of their dependencies. Only the scene, sky, post and swap
// composite passes are essential and make this return false; a failed pipeline elsewhere logs a
// warning and costs just that feature.
bool createPasses() {
    Passes& p = passes();
    State& g = state();
    IblPass* ibl = replace(p.ibl);
    if (!ibl->buildIbl())
        logger().warn("WebGPU: IBL prefilter failed; sky/scene will use stub data.");
    if (!ibl->buildMatcapAtlas())
        logger().warn("WebGPU: matcap atlas not built; kMatcap mode will fall back.");
    createLightingStubs();
    ensureShadowBuffersExist();
    if (replace(p.scene)->pipelines[ScenePass::kScene] == nullptr)
        return false;
    // The old pass gives back the state's shadow images and sampler before the new one looks for them.
    p.shadow.reset();
    // Takes the scene pass by reference, so that one must be created first and has to outlive this
    // pass.
    p.shadow = std::make_unique<ShadowPass>(*p.scene);
    if (p.shadow->gbuffer.pipeline == nullptr || p.shadow->kernels[ShadowPass::kSingleRay] == nullptr)
        logger().warn("WebGPU: failed to build gbuffer / shadow compute; soft raytraced shadows will be disabled.");
    if (replace(p.ssao)->pass.pipeline == nullptr)
        logger().warn("WebGPU: failed to build SSAO pipeline; screen-space ambient occlusion will be disabled.");
    if (replace(p.sky)->pass.pipeline == nullptr)
        return false;
    if (!replace(p.instancedMeshProgram)->complete())
        logger().warn("WebGPU: failed to build instanced-mesh program; wireframe/ghost/immediate pipelines will be "
                      "disabled.");
    // This pass and the next two are built from the shared instanced-mesh program, which therefore
    // comes before them here and goes after them in destroy().
    p.wire = std::make_unique<WirePass>(*p.instancedMeshProgram);
    if (p.wire->pipeline == nullptr)
        logger().warn("WebGPU: failed to build wireframe pipeline; trajectories/debug-lines will be disabled.");
    p.ghost = std::make_unique<GhostPass>(*p.instancedMeshProgram);
    if (p.ghost->pipeline == nullptr)
        logger().warn("WebGPU: failed to build ghost pipeline; previous-keyframe poses will be disabled.");
    p.immediate = std::make_unique<ImmediatePass>(*p.instancedMeshProgram);
    if (p.immediate->opaquePipeline == nullptr || p.immediate->transparentPipeline == nullptr)
        logger().warn("WebGPU: failed to build immediate filled pipelines; submitSphere/submitBox etc. will be "
                      "disabled.");
    // The left side of the || is evaluated first, so the right side already reads the new pass.
    // The same holds for the outline test below.
    if (replace(p.immediateLines)->opaquePipeline == nullptr || p.immediateLines->transparentPipeline == nullptr)
        logger().warn("WebGPU: failed to build immediate-lines pipeline; submitLine/submitLines will be disabled.");
    if (replace(p.limits)->pipeline == nullptr)
        logger().warn("WebGPU: failed to build limits pipeline; joint limit cones will be disabled.");
    if (replace(p.outline)->maskPipeline == nullptr || p.outline->colorPipeline == nullptr)
        logger().warn("WebGPU: failed to build outline pipeline; selection silhouettes will be disabled.");
    if (replace(p.grid)->pass.pipeline == nullptr)
        logger().warn("WebGPU: failed to build grid pipeline; the viewport grid will be disabled.");
    if (replace(p.post)->pass.pipeline == nullptr)
        return false;
    if (replace(p.swapComposite)->pass.pipeline == nullptr)
        return false;
    replace(p.capture);
    replace(p.imguiEffects);
    // The passes and buffers are new, so a bind group made earlier no longer fits them.
    g.sceneBindGroupDirty = true;
    return true;
}

} // namespace

State& state() {
    static State record;
    return record;
}

// Defined here, where the pass headers are included, because a unique_ptr needs the complete type
// to destroy what it holds.
Passes::Passes() = default;
Passes::~Passes() = default;

Passes& passes() {
    static Passes record;
    return record;
}

// Takes effect at the next init() without a host handle. A null callback switches validation off
// again; a running instance is not changed.
void setHeadlessValidation(QvGpuDebugMessageCallback callback, void* userdata) {
    validation() = {callback, userdata};
}

// Returns 0 on success and 1 on failure. A null handle means a headless start with an instance of
// its own; otherwise the pointer must refer to a HostHandle. A failed start is not rolled back:
// what was acquired stays in the state until destroy() or the next init() releases it.
int init(void* hostHandle) {
    State& g = state();
    // A second start without a shut-down: the old device's objects go through the old device, before a new one
    // exists; the old passes are destroyed as their replacements are made.
    if (g.device != nullptr || g.instance != nullptr) {
        // The GPU may still be using the old objects, so its work has to finish before they are
        // released.
        waitForDeviceWork();
        releaseDeviceObjects();
    }
    if (hostHandle != nullptr) {
        const auto* host = static_cast<const HostHandle*>(hostHandle);
        if (host->instance == nullptr) {
            logger().warn("WebGPU: HostHandle had a null instance.");
            return 1;
        }
        g.ownsInstance = false;
        g.instance = host->instance;
        g.surface = host->surface;
        g.width = host->width;
        g.height = host->height;
        g.vsync = host->vsync != 0;
        // A window's format comes from its surface once the adapter is known.
        g.surfaceFormat = g.surface != nullptr ? QvGpuTextureFormat_Undefined : QvGpuTextureFormat_RGBA8Unorm;
        // A window gets four samples, which makes the target builders add their multisampled
        // textures; without a window the count is 1 and they are skipped.
        g.sampleCount = g.surface != nullptr ? 4 : 1;
    } else {
        const QvGpuInstanceDescriptor descriptor{validation().callback != nullptr ? 1 : 0, validation().callback,
                                                 validation().userdata};
        g.instance = QvGpuCreateInstance(&descriptor);
        if (g.instance == nullptr) {
            logger().warn("WebGPU: failed to create internal instance for headless init.");
            return 1;
        }
        g.ownsInstance = true;
        g.surface = nullptr;
        // No surface gives a size here. With the target size also zero, the first targets are 1x1,
        // until ensureViewportTextures() learns the real frame size.
        g.width = g.height = 0;
        g.vsync = true;
        g.surfaceFormat = QvGpuTextureFormat_RGBA8Unorm;
        g.sampleCount = 1;
    }
    if (!requestDevice())
        return 1;
    if (g.surface != nullptr) {
        // Without a size the surface is configured at the first frame; the passes need its format now.
        chooseSurfaceFormat();
        if (g.width != 0 && g.height != 0)
            configureSurface();
    }
    // The targets precede the passes because passes bind them: the post pass, for one, has to
    // rebuild its bind group whenever they are replaced.
    if (!buildDepthResources()) {
        logger().warn("WebGPU: failed to create depth texture.");
        return 1;
    }
    if (!buildHdrTarget()) {
        logger().warn("WebGPU: failed to create HDR offscreen target.");
        return 1;
    }
    // Neither of these two decides the outcome of the start; their results are not consulted.
    buildDepthResolvePipeline();
    buildDummy();
    if (!createPasses())
        return 1;
    // Registered only once the start has succeeded, so the GUI renderer is not offered while
    // device or passes are incomplete.
    registerGuiRenderer();
    _QvDebug() << "WebGPU: initialised (" << g.width << "x" << g.height << ")\n";
    return 0;
}

// The wait comes first, then the passes, and the device objects last, because the passes hold
// resources of that device.
void destroy() {
    waitForDeviceWork();
    Passes& p = passes();
    p.imguiEffects.reset();
    p.capture.reset();
    p.swapComposite.reset();
    p.post.reset();
    p.grid.reset();
    p.outline.reset();
    p.limits.reset();
    p.immediateLines.reset();
    p.immediate.reset();
    p.ghost.reset();
    p.wire.reset();
    // Its users, the wire, ghost and immediate passes, are gone by now.
    p.instancedMeshProgram.reset();
    destroyShadowStubs();
    p.sky.reset();
    p.ssao.reset();
    // The shadow pass was built on the scene pass, so it is destroyed before it.
    p.shadow.reset();
    p.ibl.reset();
    p.scene.reset();
    releaseDeviceObjects();
}

// Only sets a flag; nothing is rebuilt during the call.
void setSceneGeometryDirty() {
    state().sceneGeometryDirty = true;
}

// Matches the size-dependent textures to the current frame and returns at once if nothing changed.
// Failures are logged without stopping the remaining steps.
void ensureViewportTextures() {
    State& g = state();
    const Backend::FrameContext& frame = Backend::getFrameContext();
    // Clamped while still signed: a width of 0 or -5 becomes 1, whereas converting -5 directly
    // would give a huge unsigned size.
    const auto width = std::uint32_t(std::max(frame.width, 1));
    const auto height = std::uint32_t(std::max(frame.height, 1));
    // The texture test makes the function try again at an unchanged size when the HDR target is
    // missing.
    if (width == g.targetWidth && height == g.targetHeight && g.hdrColor.texture != nullptr)
        return;
    // Stored before the builders run, because they take their size from these fields through
    // targetSide().
    g.targetWidth = width;
    g.targetHeight = height;
    if (!buildHdrTarget())
        logger().warn("WebGPU: failed to rebuild HDR target on viewport resize.");
    if (!buildDepthResources())
        logger().warn("WebGPU: failed to rebuild depth target on viewport resize.");
    // The bind group refers to views of the replaced targets, so it is rebuilt only after the new
    // ones exist. The pass may be absent after a failed start, hence the null test.
    if (passes().post != nullptr && !passes().post->rebuildBindGroup())
        logger().warn("WebGPU: failed to rebuild post bind group on viewport resize.");
    if (passes().shadow != nullptr)
        passes().shadow->ensureTextures(width, height);
    if (passes().ssao != nullptr)
        passes().ssao->ensureTexture(width, height);
}

} // namespace Quorvel::Renderer3D::WebGPU
