/*
 * Records and submits the GPU work of a frame, from the scene passes of each viewport to the final
 * present. Rendering a viewport draws into shared HDR and depth targets, lets the post pass fill
 * the scene image and copies that image for the viewport. The GUI then draws through the swap
 * pass, and presenting closes that pass, fills the capture mirror if armed and submits. With a
 * surface the result goes to the window; without one it goes to images shared with a host. All
 * steps work on one global state record, so the order of calls matters.
 */
#include "render/webgpu/frame.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "render/render_backend.h"
#include "render/webgpu/ghost_pass.h"
#include "render/webgpu/grid_pass.h"
#include "render/webgpu/gui_renderer.h"
#include "render/webgpu/immediate_pass.h"
#include "render/webgpu/interop.h"
#include "render/webgpu/limits_pass.h"
#include "render/webgpu/outline_pass.h"
#include "render/webgpu/post_pass.h"
#include "render/webgpu/scene_pass.h"
#include "render/webgpu/shadow_buffers.h"
#include "render/webgpu/shadow_pass.h"
#include "render/webgpu/sky_pass.h"
#include "render/webgpu/ssao_pass.h"
#include "render/webgpu/swap_composite_pass.h"
#include "render/webgpu/webgpu_device.h"
#include "render/webgpu/webgpu_state.h"
#include "render/webgpu/window_surface.h"
#include "render/webgpu/wire_pass.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

constexpr std::uint32_t kSceneImageUsage =
    QvGpuTextureUsage_RenderAttachment | QvGpuTextureUsage_TextureBinding | QvGpuTextureUsage_CopySrc;
// Copies are read by the GUI and by captures of their surface.
constexpr std::uint32_t kCopyUsage =
    QvGpuTextureUsage_CopyDst | QvGpuTextureUsage_TextureBinding | QvGpuTextureUsage_CopySrc;

// The address of the key, not its value, identifies an image to the GUI and in surface handles.
// The key therefore has to stay where it is while such a handle is in use, whereas the texture
// behind it may be replaced.
std::uint64_t keyAddress(const std::uint64_t& key) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&key));
}

// Existing handles in the image are overwritten, not released, so the caller disposes of the
// former texture first. If the view cannot be made, the new texture is destroyed too, and no
// half-built image remains.
bool makeImage(Texture2D& image, const char* label, const char* viewLabel, std::uint32_t usage, std::uint32_t width,
               std::uint32_t height) {
    State& g = state();
    const QvGpuTextureDescriptor descriptor{label, usage, width, height, 1, 1, 1, g.surfaceFormat};
    image.texture = QvGpuDeviceCreateTexture(g.device, &descriptor);
    if (image.texture == nullptr)
        return false;
    image.width = width;
    image.height = height;
    // An image only copied to and from has no view.
    if (viewLabel == nullptr)
        return true;
    const QvGpuTextureViewDescriptor view{
        viewLabel, g.surfaceFormat, QvGpuViewDimension_2D, 0, 1, 0, 1, QvGpuAspect_All, 0};
    image.view = QvGpuTextureCreateView(image.texture, &view);
    if (image.view == nullptr) {
        image.destroy();
        return false;
    }
    return true;
}

// The extent is the destination's, so both images need the same size; callers remake the
// destination first when the sizes differ.
void copyWhole(QvGpuCommandEncoder encoder, const Texture2D& from, const Texture2D& to) {
    const QvGpuTexelCopyTexture source{from.texture, 0, {0, 0, 0}, QvGpuAspect_All};
    const QvGpuTexelCopyTexture destination{to.texture, 0, {0, 0, 0}, QvGpuAspect_All};
    const QvGpuExtent3D extent{to.width, to.height, 1};
    QvGpuCommandEncoderCopyTextureToTexture(encoder, &source, &destination, &extent);
}

void recordHdrScene(QvGpuCommandEncoder encoder, QvEntity viewport) {
    State& g = state();
    Passes& p = passes();
    syncSceneVertexIndexBuffers();
    prepareShadowBvhSbos();
    if (p.scene != nullptr)
        p.scene->prepareInstances();
    // These passes and the SSAO below take the encoder itself, so they have to be recorded before
    // the scene pass begins: an encoder cannot hold two open passes.
    if (p.shadow != nullptr) {
        p.shadow->drawGbuffer(encoder);
        p.shadow->drawShadow(encoder);
    }
    if (p.ssao != nullptr)
        p.ssao->draw(encoder);
    // Both the sample count and the multisampled image are needed. With a count of 4 but no such
    // image, the scene is drawn straight into the single-sample target and nothing is resolved.
    const bool msaa = g.sampleCount >= 2 && g.hdrColorMsaa.view != nullptr;
    // Without a window the scene stays transparent where nothing is drawn, so a host composites it over its own.
    const double alpha = g.surface != nullptr ? 1.0 : 0.0;
    const QvGpuColorAttachment colour{msaa ? g.hdrColorMsaa.view : g.hdrColor.view,
                                      msaa ? g.hdrColor.view : nullptr,
                                      QvGpuLoadOp_Clear,
                                      QvGpuStoreOp_Store,
                                      {0.1, 0.1, 0.1, alpha}};
    const QvGpuTextureView depthView = msaa && g.depthMsaa.view != nullptr ? g.depthMsaa.view : g.depth.view;
    // Depth is cleared to 1, the far end of the range, and stored because the depth resolve reads
    // it after this pass.
    const QvGpuDepthStencilAttachment depth{
        depthView, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, 1.0f, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, 0};
    const QvGpuRenderPassDescriptor descriptor{"HdrScenePass", 1, &colour, depthView != nullptr ? &depth : nullptr};
    QvGpuRenderPass pass = QvGpuCommandEncoderBeginRenderPass(encoder, &descriptor);
    if (pass == nullptr)
        return;
    // From here on the order of the calls is part of the picture: a later layer can cover or blend
    // with what earlier ones left in the colour and depth targets.
    if (p.sky != nullptr)
        p.sky->draw(pass);
    if (p.scene != nullptr) {
        p.scene->drawMatteDepth(pass);
        p.scene->draw(pass);
    }
    if (p.grid != nullptr)
        p.grid->draw(pass);
    if (p.limits != nullptr)
        p.limits->draw(pass);
    if (p.immediate != nullptr)
        p.immediate->draw(pass, viewport);
    if (p.immediateLines != nullptr)
        p.immediateLines->draw(pass, viewport);
    if (p.wire != nullptr)
        p.wire->draw(pass);
    if (p.outline != nullptr)
        p.outline->draw(pass);
    if (p.ghost != nullptr)
        p.ghost->draw(pass);
    QvGpuRenderPassEnd(pass);
    QvGpuRenderPassRelease(pass);
}

// The scene depth, one float per pixel, into the host's depth image once it asked for one.
void recordDepthResolve(QvGpuCommandEncoder encoder) {
    State& g = state();
    if (g.interopDepth.view == nullptr || g.depthResolvePipeline == nullptr)
        return;
    // Made on first use and kept in the state. It refers to the depth view it was made with, so it
    // has to be dropped whenever that view is replaced.
    if (g.depthResolveBindGroup == nullptr && g.depthSampleView != nullptr && g.depthResolveBgl != nullptr) {
        QvGpuBindGroupEntry entry{};
        entry.binding = 0;
        entry.view = g.depthSampleView;
        const QvGpuBindGroupDescriptor descriptor{"DepthResolveBindGroup", g.depthResolveBgl, 1, &entry};
        g.depthResolveBindGroup = QvGpuDeviceCreateBindGroup(g.device, &descriptor);
    }
    if (g.depthResolveBindGroup == nullptr)
        return;
    // The red channel is cleared to 1, the same value the scene pass clears its depth to.
    const QvGpuColorAttachment colour{
        g.interopDepth.view, nullptr, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, {1.0, 0.0, 0.0, 0.0}};
    const QvGpuRenderPassDescriptor descriptor{"DepthResolvePass", 1, &colour, nullptr};
    QvGpuRenderPass pass = QvGpuCommandEncoderBeginRenderPass(encoder, &descriptor);
    if (pass == nullptr)
        return;
    QvGpuRenderPassSetPipeline(pass, g.depthResolvePipeline);
    QvGpuRenderPassSetBindGroup(pass, 0, g.depthResolveBindGroup, 0, nullptr);
    // One triangle with no vertex buffer bound; the vertex stage has to produce its corners from
    // the vertex index.
    QvGpuRenderPassDraw(pass, 3, 1, 0, 0);
    QvGpuRenderPassEnd(pass);
    QvGpuRenderPassRelease(pass);
}

// The scene image at the size of the targets: without a window the shared colour image whenever it exists (so the
// post pass writes straight into the host's memory), else an image of its own. False when none can be had.
bool ensureSceneImage() {
    State& g = state();
    const std::uint32_t width = g.targetWidth != 0 ? g.targetWidth : g.width;
    const std::uint32_t height = g.targetHeight != 0 ? g.targetHeight : g.height;
    ensureGuestInteropImages(width, height);
    const bool shared = g.interopColour.texture != nullptr && g.interopColour.view != nullptr;
    // Size alone is not enough to keep the image: a shared image may have been recreated at the
    // same size, so its texture handle is compared as well.
    if (g.sceneImage.texture != nullptr && g.sceneImage.width == width && g.sceneImage.height == height &&
        g.sceneImageIsInteropColour == shared && (!shared || g.sceneImage.texture == g.interopColour.texture))
        return true;
    // A borrowed shared image is only forgotten here. An image of its own goes through deferred
    // destruction, since commands recorded earlier may still refer to it.
    if (g.sceneImageIsInteropColour)
        g.sceneImage = {};
    else
        deferDestroyTexture2D(g.sceneImage);
    g.sceneImageIsInteropColour = false;
    // The GUI draws the scene image under a key that stays; its cached binding would keep the old image.
    invalidateGuiBindGroup(keyAddress(g.sceneImageKey));
    // Tested after the old image has been let go, so a zero size leaves no scene image rather than
    // one of the wrong size.
    if (width == 0 || height == 0)
        return false;
    if (shared) {
        // The handles are borrowed; the flag set below is what keeps the next change of size from
        // destroying them.
        g.sceneImage = {g.interopColour.texture, g.interopColour.view, g.interopColour.image.width,
                        g.interopColour.image.height};
        g.sceneImageIsInteropColour = true;
    } else if (!makeImage(g.sceneImage, "SceneTexture", "SceneTextureView", kSceneImageUsage, width, height)) {
        return false;
    }
    // The composite's bind group still names the previous image's view and has to follow the
    // replacement.
    if (passes().swapComposite != nullptr)
        passes().swapComposite->rebuildBindGroup();
    return true;
}

bool recordViewportCopy(QvGpuCommandEncoder encoder) {
    State& g = state();
    const QvEntity viewport = Backend::getViewportData().entity;
    // Without a viewport entity there is nothing to copy for, which counts as success.
    if (viewport == QvNull)
        return true;
    // An entity met for the first time gets an empty entry here, and the size test below then
    // gives it an image.
    State::ViewportSceneCopy& copy = g.sceneCopies[int(viewport)];
    if (copy.texture.texture == nullptr || copy.texture.width != g.sceneImage.width ||
        copy.texture.height != g.sceneImage.height) {
        // Only the texture is replaced; the entry and its key stay, so the GUI's cached binding is
        // dropped to make it pick up the new view under the same handle.
        deferDestroyTexture2D(copy.texture);
        invalidateGuiBindGroup(keyAddress(copy.key));
        if (!makeImage(copy.texture, "ViewportSceneCopy", "ViewportSceneCopyView", kCopyUsage, g.sceneImage.width,
                       g.sceneImage.height))
            return false;
    }
    copyWhole(encoder, g.sceneImage, copy.texture);
    return true;
}

bool recordScene(QvGpuCommandEncoder encoder, QvEntity viewport) {
    recordHdrScene(encoder, viewport);
    recordDepthResolve(encoder);
    // The image has to exist at its final size before the post pass draws, and the viewport copy
    // comes last because it reads the finished result.
    if (!ensureSceneImage()) {
        Logging::get(QvLoggingName::kRenderer)->warn("WebGPU: the scene image could not be created.");
        return false;
    }
    if (passes().post != nullptr)
        passes().post->draw(encoder);
    return recordViewportCopy(encoder);
}

// Headless and as a guest the frame shown is the scene image; in a window it is the surface texture. The record
// names the image without owning it.
std::optional<Texture2D> frameShown() {
    const State& g = state();
    if (g.surface != nullptr) {
        if (g.swapTexture == nullptr)
            return std::nullopt;
        return Texture2D{g.swapTexture, nullptr, QvGpuTextureGetWidth(g.swapTexture),
                         QvGpuTextureGetHeight(g.swapTexture)};
    }
    if (g.sceneImage.texture == nullptr)
        return std::nullopt;
    return g.sceneImage;
}

void fillLastFrameCopy(QvGpuCommandEncoder encoder) {
    State& g = state();
    // Each present uses up one count, even when no frame can be shown: after arming with 3, three
    // presents get here and the fourth returns at once.
    if (g.swapCaptureFrames <= 0)
        return;
    --g.swapCaptureFrames;
    const std::optional<Texture2D> shown = frameShown();
    if (!shown)
        return;
    if (g.captureTexture.texture == nullptr || g.captureTexture.width != shown->width ||
        g.captureTexture.height != shown->height) {
        deferDestroyTexture2D(g.captureTexture);
        // The null view label asks for a texture without a view, which is enough because the
        // mirror is only a copy target and a copy source.
        if (!makeImage(g.captureTexture, "CaptureTexture", nullptr,
                       QvGpuTextureUsage_CopySrc | QvGpuTextureUsage_CopyDst, shown->width, shown->height))
            return;
    }
    copyWhole(encoder, *shown, g.captureTexture);
}

// Without a window: the GUI's commands and the last-frame copy go out with the semaphore signal or a CPU wait, so
// the shared images are complete when the host reads them. A lost device drops the frame unsubmitted.
void presentGuestFrame() {
    State& g = state();
    if (g.deviceLost) {
        if (g.swapPass != nullptr)
            QvGpuRenderPassRelease(g.swapPass);
        if (g.swapEncoder != nullptr)
            QvGpuCommandEncoderRelease(g.swapEncoder);
        g.swapPass = nullptr;
        g.swapEncoder = nullptr;
        g.frameOpen = false;
        return;
    }
    // The encoder is missing when no GUI pass was opened this frame. An armed capture still needs
    // one, so it is made for the copy alone.
    if (g.swapEncoder == nullptr && g.swapCaptureFrames > 0)
        g.swapEncoder = QvGpuDeviceCreateCommandEncoder(g.device, "QuorvelEncoder");
    QvGpuCommandBuffer commands = nullptr;
    if (g.swapEncoder != nullptr) {
        // The pass has to end first, because copies cannot be recorded and the encoder cannot be
        // finished while a render pass is open.
        if (g.swapPass != nullptr)
            closeSwapPass();
        fillLastFrameCopy(g.swapEncoder);
        commands = QvGpuCommandEncoderFinish(g.swapEncoder, "GuestImguiOverlayCmd");
        QvGpuCommandEncoderRelease(g.swapEncoder);
        g.swapEncoder = nullptr;
    }
    // Called even when there are no commands, since the host waits for the frame's completion
    // whether or not a GUI was drawn.
    submitGuestFrame(commands);
    if (commands != nullptr)
        QvGpuCommandBufferRelease(commands);
    rotateDeferredDestruction();
    g.frameOpen = false;
}

} // namespace

bool renderFrame(QvEntity viewport) {
    State& g = state();
    if (g.device == nullptr || g.queue == nullptr || g.deviceLost)
        return false;
    // A viewport that is gone would leave a copy under an entity that may name something else later.
    if (!QvGlobals->valid(viewport)) {
        Logging::get(QvLoggingName::kRenderer)
            ->warn("WebGPU: viewport {} is not a live entity; nothing is rendered.", std::uint32_t(viewport));
        return false;
    }
    ensureViewportTextures();
    QvGpuCommandEncoder encoder = QvGpuDeviceCreateCommandEncoder(g.device, "QuorvelSceneEncoder");
    if (encoder == nullptr)
        return false;
    // A failure does not discard the encoder: what was recorded up to that point is still finished
    // and submitted, and the result is reported at the end.
    const bool drawn = recordScene(encoder, viewport);
    QvGpuCommandBuffer commands = QvGpuCommandEncoderFinish(encoder, "QuorvelSceneCmd");
    QvGpuCommandEncoderRelease(encoder);
    if (commands == nullptr)
        return false;
    QvGpuQueueSubmit(g.queue, 1, &commands);
    QvGpuCommandBufferRelease(commands);
    // In a window the first viewport of a frame goes on without waiting and acquires the frame's surface texture;
    // every later one waits for the GPU, since they all render through the same targets.
    if (g.surface != nullptr) {
        if (g.swapTexture == nullptr && g.frameOpen)
            openHostFrameForSwap();
        else
            waitForDeviceWork();
    }
    // The flag is read again because the device may have been lost during the submit or the wait
    // above.
    return drawn && !g.deviceLost;
}

void presentFrame() {
    State& g = state();
    if (g.device == nullptr || g.queue == nullptr)
        return;
    if (g.surface == nullptr) {
        presentGuestFrame();
        return;
    }
    // Nothing is presented unless a surface texture was acquired and an encoder opened for it in
    // this frame.
    if (g.swapEncoder == nullptr || g.swapView == nullptr || g.swapTexture == nullptr)
        return;
    closeSwapPass();
    // The copy belongs in the same command buffer, before the present, because the surface texture
    // can no longer be read once it has been presented.
    fillLastFrameCopy(g.swapEncoder);
    QvGpuCommandBuffer commands = QvGpuCommandEncoderFinish(g.swapEncoder, "QuorvelCmd");
    QvGpuCommandEncoderRelease(g.swapEncoder);
    g.swapEncoder = nullptr;
    if (commands != nullptr) {
        QvGpuQueueSubmit(g.queue, 1, &commands);
        QvGpuCommandBufferRelease(commands);
    }
    QvGpuTextureViewRelease(g.swapView);
    g.swapView = nullptr;
    QvGpuSurfacePresent(g.surface);
    QvGpuTextureRelease(g.swapTexture);
    g.swapTexture = nullptr;
    g.frameOpen = false;
    // Comes after the submit, so images queued for destruction are moved on only once the commands
    // of this frame have been handed over.
    rotateDeferredDestruction();
}

void armSwapCapture() {
    State& g = state();
    // Taking the maximum means that repeated calls neither add up nor shorten a longer request: 1
    // becomes 3, 3 stays 3 and 5 stays 5.
    g.swapCaptureFrames = std::max(g.swapCaptureFrames, 3);
}

QvSceneSurface getSceneSurface() {
    const State& g = state();
    if (g.sceneImage.view == nullptr || g.sceneImage.width == 0 || g.sceneImage.height == 0)
        return {};
    QvSceneSurface surface;
    // The handle is the key's address, so it stays the same when a resize replaces the image;
    // width and height have to be fetched again.
    surface.handle = keyAddress(g.sceneImageKey);
    surface.width = std::int32_t(g.sceneImage.width);
    surface.height = std::int32_t(g.sceneImage.height);
    surface.viewport = Backend::getViewportData().entity;
    return surface;
}

QvSceneSurface copySceneSurface(const QvSceneSurface& surface) {
    if (!surface.valid())
        return {};
    // No GPU copy happens in this function. A surface that is already a copy is returned
    // unchanged, and for a final image the copy recorded by the last render of its viewport is
    // looked up.
    if (surface.isCopy)
        return surface;
    if (surface.type != QvSceneSurfaceType::kFinalImage)
        return {};
    const State& g = state();
    const auto found = g.sceneCopies.find(int(surface.viewport));
    if (found == g.sceneCopies.end() || found->second.texture.view == nullptr)
        return {};
    QvSceneSurface copy = surface;
    copy.handle = keyAddress(found->second.key);
    copy.width = std::int32_t(found->second.texture.width);
    copy.height = std::int32_t(found->second.texture.height);
    copy.isCopy = true;
    // The handle now names the whole copied image, so any part selected by the argument's texture
    // coordinates is replaced by the full range.
    copy.uv0 = {0.0f, 0.0f};
    copy.uv1 = {1.0f, 1.0f};
    return copy;
}

std::uint32_t maxImageSide() {
    const State& g = state();
    QvGpuLimits limits{};
    // Zero stands for an unknown limit, so a caller has to test for it before using the result as
    // a bound.
    if (g.device == nullptr || QvGpuDeviceGetLimits(g.device, &limits) == 0)
        return 0;
    return limits.maxTextureDimension2D;
}

const Texture2D* textureOfSurface(const QvSceneSurface& surface) {
    const State& g = state();
    if (surface.handle == 0)
        return nullptr;
    if (surface.handle == keyAddress(g.sceneImageKey))
        return g.sceneImage.texture != nullptr ? &g.sceneImage : nullptr;
    // The reverse of the key-to-handle step: each copy's key address is compared in turn. The
    // pointer returned refers to the state's own record, so it follows later changes to that image
    // and gives no ownership.
    for (const auto& [viewport, copy] : g.sceneCopies)
        if (surface.handle == keyAddress(copy.key))
            return copy.texture.texture != nullptr ? &copy.texture : nullptr;
    return nullptr;
}

void openSwapPass(QvGpuLoadOp load) {
    State& g = state();
    QvGpuTextureView target = g.swapView;
    // Without a window the GUI goes to the overlay image when that is taken and has a view,
    // otherwise onto the scene image itself. In the second case a clearing load would wipe the
    // rendered scene.
    if (target == nullptr && g.surface == nullptr)
        target = g.overlayTaken && g.interopOverlay.view != nullptr ? g.interopOverlay.view : g.sceneImage.view;
    if (target == nullptr || g.device == nullptr)
        return;
    // Only the windowless path creates its encoder here; with a window it has to be open already,
    // otherwise no pass is started.
    if (g.swapEncoder == nullptr && g.surface == nullptr)
        g.swapEncoder = QvGpuDeviceCreateCommandEncoder(g.device, "QuorvelEncoder");
    if (g.swapEncoder == nullptr)
        return;
    const QvGpuColorAttachment colour{target, nullptr, load, QvGpuStoreOp_Store, {0.1, 0.1, 0.1, 1.0}};
    const QvGpuRenderPassDescriptor descriptor{"SwapPass", 1, &colour, nullptr};
    g.swapPass = QvGpuCommandEncoderBeginRenderPass(g.swapEncoder, &descriptor);
}

// Ends the pass but leaves the encoder open, so that the present functions can still record the
// capture copy before finishing it.
void closeSwapPass() {
    State& g = state();
    if (g.swapPass == nullptr) {
        _QvWarning() << "WebGPU: No swap-pass to close\n";
        return;
    }
    QvGpuRenderPassEnd(g.swapPass);
    QvGpuRenderPassRelease(g.swapPass);
    g.swapPass = nullptr;
}

// Opening a pass returns no result and can do nothing, so this is how a caller learns whether
// there is one to draw into.
bool isSwapPassOpen() {
    return state().swapPass != nullptr;
}

} // namespace Quorvel::Renderer3D::WebGPU
