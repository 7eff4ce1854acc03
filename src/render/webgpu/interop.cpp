/*
 * Creates exportable Vulkan images, wraps them as textures of the GPU layer, and hands a host
 * duplicates of their file descriptors plus a semaphore that orders the frames. createImage first
 * readies the allocator through ensureInteropAllocator, which also makes the semaphore, so there
 * is none until an image has been asked for. Images, semaphores and hand-shake flags live in the
 * shared State. For a guest frame, guestOverlayOpen picks the GUI's target and submitGuestFrame
 * signals or waits. destroyInterop must run before shutdownInteropAllocator, since images and
 * semaphores are freed through the allocator.
 */
#include "render/webgpu/interop.h"

#include "foundation/logging.h"
#include "render/webgpu/frame.h"
#include "render/webgpu/vk_allocator.h"
#include "render/webgpu/webgpu_state.h"

#include <spdlog/spdlog.h>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

using Interop::allocator;
using Interop::VkInteropImage;

// One set for all three images: they can be rendered to, sampled, and copied from and to.
constexpr std::uint32_t kInteropUsage = QvGpuTextureUsage_RenderAttachment | QvGpuTextureUsage_TextureBinding |
                                        QvGpuTextureUsage_CopySrc | QvGpuTextureUsage_CopyDst;

spdlog::logger& logger() {
    return *Logging::get(QvLoggingName::kRenderer);
}

struct FormatRow {
    QvGpuTextureFormat gpu;
    int code;
    VkFormat vk;
};

// The middle number is the code interopColourFormat reports to the host, so existing codes must
// keep their meaning when a row is added.
constexpr FormatRow kFormats[] = {
    {QvGpuTextureFormat_RGBA8Unorm, 0, VK_FORMAT_R8G8B8A8_UNORM},
    {QvGpuTextureFormat_BGRA8Unorm, 1, VK_FORMAT_B8G8R8A8_UNORM},
    {QvGpuTextureFormat_RGBA8UnormSrgb, 2, VK_FORMAT_R8G8B8A8_SRGB},
    {QvGpuTextureFormat_BGRA8UnormSrgb, 3, VK_FORMAT_B8G8R8A8_SRGB},
};

const FormatRow* formatRow(QvGpuTextureFormat format) {
    for (const FormatRow& row : kFormats)
        if (row.gpu == format)
            return &row;
    return nullptr;
}

// The layer calls this once it no longer uses the image, which may be after the backend let go of its texture: only
// then are the image and its memory freed.
void releaseWrappedImage(void* userdata) {
    auto* image = static_cast<VkInteropImage*>(userdata);
    allocator().destroy(*image);
    delete image;
}

// Runs for each image to be made. A semaphore that cannot be created does not fail the call: the
// images are still shared, and submitGuestFrame falls back to waiting on the CPU.
bool ensureInteropAllocator() {
    State& g = state();
    const VkInstance instance = QvGpuInstanceGetVulkanInstance(g.instance);
    const VkPhysicalDevice physical = QvGpuAdapterGetVulkanPhysicalDevice(g.adapter);
    const VkDevice device = QvGpuDeviceGetVulkanDevice(g.device);
    if (instance == VK_NULL_HANDLE || physical == VK_NULL_HANDLE || device == VK_NULL_HANDLE) {
        logger().warn("Interop: wgpu-native fork accessors returned null (non-Vulkan backend or fork unavailable).");
        return false;
    }
    // The first call finds no device here and skips this. When the device was replaced, the
    // semaphore records are cleared because their handles belong to the old one, and the emptied
    // syncSemaphore makes the code below create another on the new device.
    if (allocator().device() != VK_NULL_HANDLE && allocator().device() != device) {
        logger().warn("Interop: VkDevice changed under the allocator - re-initialising interop state.");
        g.syncSemaphore = {};
        g.timelineSemaphore = {};
        g.syncPending = false;
        g.timelineValue = 0;
    }
    if (!allocator().init(instance, physical, device))
        return false;
    if (!g.syncSemaphore.valid())
        g.syncSemaphore = allocator().createSemaphore();
    return true;
}

void destroyImage(State::InteropImage& shared) {
    if (shared.view == nullptr && shared.texture == nullptr && !shared.image.valid())
        return;
    // Submitted GPU work may still use the image, so it has to finish before anything is freed.
    waitForDeviceWork();
    if (shared.view != nullptr)
        QvGpuTextureViewRelease(shared.view);
    shared.view = nullptr;
    if (shared.texture != nullptr) {
        // Destroying the texture hands the image back through releaseWrappedImage.
        QvGpuTextureDestroy(shared.texture);
        QvGpuTextureRelease(shared.texture);
    } else {
        // Nothing was wrapped, so no callback will come and the image is freed directly.
        allocator().destroy(shared.image);
    }
    shared.texture = nullptr;
    // For a wrapped texture this only drops a copy of the handles. The callback frees them through
    // its own record, and freeing them here too would do it twice.
    shared.image = {};
}

// Makes the image and the layer's texture and view over it; leaves the record empty on any failure.
void createImage(State::InteropImage& shared, std::uint32_t width, std::uint32_t height, VkFormat vkFormat,
                 QvGpuTextureFormat format, const char* label, const char* viewLabel, const char* wrapFailure) {
    State& g = state();
    if (g.adapter == nullptr || g.device == nullptr || !ensureInteropAllocator())
        return;
    VkInteropImage made = allocator().create(width, height, vkFormat);
    if (!made.valid())
        return;
    // This heap copy belongs to releaseWrappedImage once the wrap succeeds, because the callback
    // may run after the shared record was reset. When the wrap fails, it is freed below instead.
    auto* owned = new VkInteropImage(made);
    const QvGpuTextureDescriptor descriptor{label, kInteropUsage, width, height, 1, 1, 1, format};
    shared.texture =
        QvGpuDeviceCreateTextureFromVulkanImage(g.device, made.image, &descriptor, &releaseWrappedImage, owned);
    if (shared.texture == nullptr) {
        logger().warn(wrapFailure);
        allocator().destroy(*owned);
        delete owned;
        return;
    }
    // Filled in before the view is made, so that a failed view can be undone by destroyImage
    // through the texture and its callback.
    shared.image = made;
    const QvGpuTextureViewDescriptor view{viewLabel, format, QvGpuViewDimension_2D, 0, 1, 0, 1, QvGpuAspect_All, 0};
    shared.view = QvGpuTextureCreateView(shared.texture, &view);
    if (shared.view == nullptr)
        destroyImage(shared);
}

// A surface means the backend draws to a window, where no images are shared.
bool guestImagesAllowed() {
    const State& g = state();
    return g.device != nullptr && g.surface == nullptr;
}

bool sizeIs(const State::InteropImage& shared, std::uint32_t width, std::uint32_t height) {
    return shared.texture != nullptr && shared.image.width == width && shared.image.height == height;
}

std::int64_t dupOf(const State::InteropImage& shared) {
    return Interop::dupHandleForExport(shared.image.fd);
}

void writeSize(const State::InteropImage& shared, int* width, int* height) {
    if (width != nullptr)
        *width = int(shared.image.width);
    if (height != nullptr)
        *height = int(shared.image.height);
}

// Shared by the three imports: nothing can be imported here, so the images stay as they are and guest images go on
// being made; the caller learns it from the result.
bool refuseImport(const char* what, int width, int height) {
    const State& g = state();
    // A bad size, a missing device or a window fails without the warning further down.
    if (width < 1 || height < 1 || g.device == nullptr || g.surface != nullptr)
        return false;
    const VkInteropImage imported =
        allocator().importWin32Handle(0, std::uint32_t(width), std::uint32_t(height), VK_FORMAT_UNDEFINED);
    if (imported.valid())
        return false;
    logger().warn("Interop: importing a host {} image is not supported on this platform; nothing was imported and "
                  "the shared images are kept.",
                  what);
    return false;
}

} // namespace

bool interopColourAvailable() {
    return state().interopColour.texture != nullptr;
}
bool interopOverlayAvailable() {
    return state().interopOverlay.texture != nullptr;
}
bool interopDepthAvailable() {
    return state().interopDepth.texture != nullptr;
}

int interopColourDupFd() {
    return int(dupOf(state().interopColour));
}
int interopOverlayDupFd() {
    State& g = state();
    // Set even when there is no overlay yet: guestOverlayOpen tests the image as well, so the GUI
    // stays on the scene until one exists.
    g.overlayTaken = true;
    return int(dupOf(g.interopOverlay));
}
int interopDepthDupFd() {
    return int(dupOf(state().interopDepth));
}

std::uint64_t interopColourAllocationSize() {
    return state().interopColour.image.allocationSize;
}
std::uint64_t interopOverlayAllocationSize() {
    return state().interopOverlay.image.allocationSize;
}
std::uint64_t interopDepthAllocationSize() {
    return state().interopDepth.image.allocationSize;
}

void interopColourSize(int* width, int* height) {
    writeSize(state().interopColour, width, height);
}
void interopOverlaySize(int* width, int* height) {
    writeSize(state().interopOverlay, width, height);
}
void interopDepthSize(int* width, int* height) {
    writeSize(state().interopDepth, width, height);
}

void ensureInteropDepthGuest(int width, int height) {
    State& g = state();
    if (width < 1 || height < 1 || !guestImagesAllowed())
        return;
    const auto w = std::uint32_t(width);
    const auto h = std::uint32_t(height);
    // Keeping a matching image means descriptors the host has already imported still refer to the
    // current memory.
    if (sizeIs(g.interopDepth, w, h))
        return;
    // Tested before destroyImage, so a size beyond the limit leaves the present depth image in
    // place.
    if (const std::uint32_t limit = maxImageSide(); w > limit || h > limit) {
        logger().warn("Interop: a depth image of {}x{} exceeds the device limit {}; nothing was made.", w, h, limit);
        return;
    }
    destroyImage(g.interopDepth);
    createImage(g.interopDepth, w, h, VK_FORMAT_R32_SFLOAT, QvGpuTextureFormat_R32Float, "InteropDepthTexture",
                "InteropDepthView", "Interop: wgpuDeviceCreateTextureFromVulkanImage (depth) returned null.");
}

// Read from the surface format and not from an image, so it can give a code before a colour image
// exists.
int interopColourFormat() {
    const FormatRow* row = formatRow(state().surfaceFormat);
    return row != nullptr ? row->code : -1;
}

bool importInteropColour(std::uint64_t, int width, int height) {
    const State& g = state();
    // Repeats the conditions of refuseImport, so the format warning appears only for a call that
    // would otherwise get that function's warning.
    if (width >= 1 && height >= 1 && g.device != nullptr && g.surface == nullptr &&
        formatRow(g.surfaceFormat) == nullptr) {
        logger().warn("Interop: unsupported surface format {} for import.", int(g.surfaceFormat));
        return false;
    }
    return refuseImport("colour", width, height);
}
bool importInteropDepth(std::uint64_t, int width, int height) {
    return refuseImport("depth", width, height);
}
bool importInteropOverlay(std::uint64_t, int width, int height) {
    return refuseImport("overlay", width, height);
}

bool interopSyncAvailable() {
    return state().syncSemaphore.valid();
}
int interopSyncSemaphoreDupFd() {
    return int(Interop::dupHandleForExport(state().syncSemaphore.fd));
}
bool interopSyncPending() {
    return state().syncPending;
}
// The host's acknowledgement: until it comes, submitGuestFrame does not signal the semaphore
// again.
void interopSyncConsumed() {
    state().syncPending = false;
}

// The fence getters return fixed values and read no state, so a host has to order its frames by
// the semaphore or rely on the CPU wait.
bool interopFenceAvailable() {
    return false;
}
std::int64_t interopFenceDupHandle() {
    return -1;
}
std::uint64_t interopFenceValue() {
    return 0;
}

void ensureGuestInteropImages(std::uint32_t width, std::uint32_t height) {
    State& g = state();
    // A zero side returns before anything is destroyed, so the earlier images survive it.
    if (width == 0 || height == 0 || !guestImagesAllowed())
        return;
    const FormatRow* row = formatRow(g.surfaceFormat);
    // Colour and overlay are tested apart, so one that could not be made is tried again on the
    // next call while the other is kept.
    if (!sizeIs(g.interopColour, width, height)) {
        destroyImage(g.interopColour);
        // The old image is already gone and none replaces it, so the size test fails on the next
        // call too and the warning repeats.
        if (row == nullptr)
            logger().warn("Interop: unsupported surface format {} - opaque-fd path requires BGRA8/RGBA8 (un)Srgb.",
                          int(g.surfaceFormat));
        else
            createImage(g.interopColour, width, height, row->vk, g.surfaceFormat, "InteropColourTexture",
                        "InteropColourView", "Interop: wgpuDeviceCreateTextureFromVulkanImage (colour) returned null.");
    }
    if (!sizeIs(g.interopOverlay, width, height)) {
        destroyImage(g.interopOverlay);
        if (row != nullptr)
            createImage(g.interopOverlay, width, height, row->vk, g.surfaceFormat, "InteropOverlayTexture",
                        "InteropOverlayView",
                        "Interop: wgpuDeviceCreateTextureFromVulkanImage (overlay) returned null.");
    }
}

void guestOverlayOpen() {
    State& g = state();
    if (g.surface != nullptr || g.swapPass != nullptr || g.device == nullptr || g.queue == nullptr)
        return;
    // Both conditions count: the host must have asked for the overlay's descriptor, and the image
    // must exist. Otherwise the GUI goes onto the scene image.
    const bool overlay = g.overlayTaken && g.interopOverlay.texture != nullptr && g.interopOverlay.view != nullptr;
    QvGpuTextureView target = overlay ? g.interopOverlay.view : g.sceneImage.view;
    if (target == nullptr || (!overlay && g.sceneImage.texture == nullptr))
        return;
    // An encoder that is already open is continued, so the GUI pass follows whatever was recorded
    // in it.
    if (g.swapEncoder == nullptr)
        g.swapEncoder =
            QvGpuDeviceCreateCommandEncoder(g.device, overlay ? "GuestImguiOverlayEncoder" : "GuestImguiSceneEncoder");
    if (g.swapEncoder == nullptr)
        return;
    // The overlay holds the GUI alone and must be transparent where nothing is drawn, so it is
    // cleared. The scene is loaded because the GUI goes on top of it.
    const QvGpuColorAttachment colour{
        target, nullptr, overlay ? QvGpuLoadOp_Clear : QvGpuLoadOp_Load, QvGpuStoreOp_Store, {0.0, 0.0, 0.0, 0.0}};
    const QvGpuRenderPassDescriptor descriptor{overlay ? "GuestImguiOverlayPass" : "GuestImguiScenePass", 1, &colour,
                                               nullptr};
    g.swapPass = QvGpuCommandEncoderBeginRenderPass(g.swapEncoder, &descriptor);
}

void submitGuestFrame(QvGpuCommandBuffer commands) {
    State& g = state();
    // For example, frame 1 signals and sets syncPending; frame 2, ended before
    // interopSyncConsumed, submits and waits on the CPU; once the host has consumed the signal,
    // frame 3 signals again.
    if (g.syncSemaphore.valid() && !g.syncPending) {
        QvGpuCommandBuffer carrier = commands;
        // The signal travels with a submission, so a frame without commands submits an empty
        // command buffer to carry it.
        if (carrier == nullptr) {
            QvGpuCommandEncoder encoder = QvGpuDeviceCreateCommandEncoder(g.device, "GuestSyncCarrierEncoder");
            carrier = QvGpuCommandEncoderFinish(encoder, "GuestSyncCarrierCmd");
            QvGpuCommandEncoderRelease(encoder);
        }
        if (carrier != nullptr) {
            // Has to be queued before the submit, which is what takes the signal along.
            QvGpuQueueAddSignalVulkanSemaphore(g.queue, g.syncSemaphore.semaphore);
            g.syncPending = true;
            QvGpuQueueSubmit(g.queue, 1, &carrier);
            // Only a carrier made here is released; a buffer that was passed in stays with the
            // caller.
            if (carrier != commands)
                QvGpuCommandBufferRelease(carrier);
        }
        return;
    }
    if (commands != nullptr)
        QvGpuQueueSubmit(g.queue, 1, &commands);
    // Without a signal the host can only rely on the images being complete once the present returns.
    waitForDeviceWork();
}

void destroyInterop() {
    State& g = state();
    destroyImage(g.interopColour);
    destroyImage(g.interopOverlay);
    destroyImage(g.interopDepth);
    // Either handle alone is reason enough to clean up. The wait comes first because submitted
    // work may still have to signal the semaphore.
    if (g.syncSemaphore.fd >= 0 || g.syncSemaphore.semaphore != VK_NULL_HANDLE) {
        waitForDeviceWork();
        allocator().destroy(g.syncSemaphore);
    }
    if (g.timelineSemaphore.fd >= 0 || g.timelineSemaphore.semaphore != VK_NULL_HANDLE)
        allocator().destroy(g.timelineSemaphore);
    g.syncPending = false;
    g.timelineValue = 0;
    // Sends the GUI back to the scene image until a host asks for the overlay's descriptor again.
    g.overlayTaken = false;
}

void shutdownInteropAllocator() {
    // releaseWrappedImage also frees through the allocator and may be called late, so the wrapped
    // textures must be gone by now.
    allocator().shutdown();
}

} // namespace Quorvel::Renderer3D::WebGPU
