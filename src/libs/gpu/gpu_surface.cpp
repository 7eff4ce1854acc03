// Presentation: a window's surface (X11 through xcb), its swapchain on a device, acquiring the next image and
// presenting it.
//
// The next image is acquired with a fence the layer waits on at once, so the commands that draw into it need no
// semaphore of their own. Presenting submits one small command buffer after everything submitted before it, which
// moves the image into the present layout and signals the image's own semaphore, and the present waits on that.
#include "libs/gpu/gpu_objects.h"

#define VK_USE_PLATFORM_XCB_KHR
#include <xcb/xcb.h>

#include <vulkan/vulkan_xcb.h>

#include <algorithm>
#include <string>
#include <utility>

using namespace Quorvel::Gpu;

namespace {

constexpr std::uint64_t kAcquireTimeoutNs = 2'000'000'000;

// The formats a window can be drawn in, with the Vulkan formats under them.
constexpr std::pair<QvGpuTextureFormat, VkFormat> kColourFormats[] = {
    {QvGpuTextureFormat_BGRA8Unorm, VK_FORMAT_B8G8R8A8_UNORM},
    {QvGpuTextureFormat_RGBA8Unorm, VK_FORMAT_R8G8B8A8_UNORM},
    {QvGpuTextureFormat_BGRA8UnormSrgb, VK_FORMAT_B8G8R8A8_SRGB},
    {QvGpuTextureFormat_RGBA8UnormSrgb, VK_FORMAT_R8G8B8A8_SRGB},
};

// Modes other than Immediate and Mailbox become FIFO, the one mode Vulkan requires every surface
// to support.
VkPresentModeKHR vulkanMode(QvGpuPresentMode mode) {
    switch (mode) {
    case QvGpuPresentMode_Immediate:
        return VK_PRESENT_MODE_IMMEDIATE_KHR;
    case QvGpuPresentMode_Mailbox:
        return VK_PRESENT_MODE_MAILBOX_KHR;
    default:
        return VK_PRESENT_MODE_FIFO_KHR;
    }
}

// Not a full inverse of vulkanMode: a Vulkan mode the layer has no name for, such as relaxed FIFO,
// gives Undefined, and the capabilities leave it out.
QvGpuPresentMode layerMode(VkPresentModeKHR mode) {
    switch (mode) {
    case VK_PRESENT_MODE_IMMEDIATE_KHR:
        return QvGpuPresentMode_Immediate;
    case VK_PRESENT_MODE_MAILBOX_KHR:
        return QvGpuPresentMode_Mailbox;
    case VK_PRESENT_MODE_FIFO_KHR:
        return QvGpuPresentMode_Fifo;
    default:
        return QvGpuPresentMode_Undefined;
    }
}

// An empty result means either that the surface offers nothing or that the query failed; configure
// refuses the format in both cases.
std::vector<VkSurfaceFormatKHR> surfaceFormats(VkPhysicalDevice physical, VkSurfaceKHR surface) {
    std::uint32_t count = 0;
    if (vkGetPhysicalDeviceSurfaceFormatsKHR(physical, surface, &count, nullptr) != VK_SUCCESS)
        return {};
    std::vector<VkSurfaceFormatKHR> formats(count);
    vkGetPhysicalDeviceSurfaceFormatsKHR(physical, surface, &count, formats.data());
    // The second call writes back how many entries it filled, which can be fewer than the first
    // call announced.
    formats.resize(count);
    return formats;
}

// With an empty result configure falls back to FIFO instead of failing.
std::vector<VkPresentModeKHR> presentModes(VkPhysicalDevice physical, VkSurfaceKHR surface) {
    std::uint32_t count = 0;
    if (vkGetPhysicalDeviceSurfacePresentModesKHR(physical, surface, &count, nullptr) != VK_SUCCESS)
        return {};
    std::vector<VkPresentModeKHR> modes(count);
    vkGetPhysicalDeviceSurfacePresentModesKHR(physical, surface, &count, modes.data());
    modes.resize(count);
    return modes;
}

// Usage bits without a counterpart here are dropped, so configure's check against the surface's
// supported usage never sees them.
VkImageUsageFlags imageUsage(std::uint32_t usage) {
    VkImageUsageFlags flags = 0;
    if (usage & QvGpuTextureUsage_RenderAttachment)
        flags |= VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    if (usage & QvGpuTextureUsage_CopySrc)
        flags |= VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    if (usage & QvGpuTextureUsage_CopyDst)
        flags |= VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    if (usage & QvGpuTextureUsage_TextureBinding)
        flags |= VK_IMAGE_USAGE_SAMPLED_BIT;
    return flags;
}

// The state the surface's current image is in after a failed or lost step.
void forgetCurrent(QvGpuSurfaceImpl* s) {
    // -1 means that no image is held: the next GetCurrentTexture acquires one, and Present does
    // nothing.
    s->current = -1;
}

} // namespace

// Needs the device reference still in place, so callers clear surface->device only afterwards;
// without it nothing is freed. The surface handle and the stored configuration stay, and a second
// call finds nothing left to destroy.
void QvGpuSurfaceImpl::dropSwapchain() {
    QvGpuDeviceImpl* d = device.get();
    if (!d)
        return;
    if (d->device) {
        // Submitted work may still use the images, semaphores or swapchain, and Vulkan forbids
        // destroying them until it has finished.
        vkDeviceWaitIdle(d->device);
        d->retire(true);
    }
    for (Ref<QvGpuTextureImpl>& texture : textures)
        if (texture && !texture->destroyed) {
            // The application can still hold a reference to such a texture. The flag makes a later
            // submit that uses it fail its check instead of reaching an image that went with the
            // swapchain.
            texture->destroyed = true;
            texture->freeVulkan();
        }
    textures.clear();
    if (d->device) {
        for (VkSemaphore semaphore : ready)
            vkDestroySemaphore(d->device, semaphore, nullptr);
        if (acquired)
            vkDestroyFence(d->device, acquired, nullptr);
        if (swapchain)
            vkDestroySwapchainKHR(d->device, swapchain, nullptr);
    }
    // The fields are reset even when the Vulkan device handle is already null and there was
    // nothing to destroy.
    ready.clear();
    acquired = VK_NULL_HANDLE;
    swapchain = VK_NULL_HANDLE;
    current = -1;
}

QvGpuSurfaceImpl::~QvGpuSurfaceImpl() {
    // Vulkan wants the swapchain gone before its surface. The instance reference is still held
    // here, so the instance outlives both.
    dropSwapchain();
    device = {};
    if (surface && instance)
        vkDestroySurfaceKHR(instance->instance, surface, nullptr);
}

extern "C" {

QvGpuSurface QvGpuInstanceCreateXcbSurface(QvGpuInstance instance, void* connection, unsigned int window) {
    if (!instance || !connection || window == 0 || !instance->xcbSurface)
        return nullptr;
    auto info = vkStruct<VkXcbSurfaceCreateInfoKHR>(VK_STRUCTURE_TYPE_XCB_SURFACE_CREATE_INFO_KHR);
    info.connection = static_cast<xcb_connection_t*>(connection);
    info.window = static_cast<xcb_window_t>(window);
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    if (vkCreateXcbSurfaceKHR(instance->instance, &info, nullptr, &surface) != VK_SUCCESS)
        return nullptr;
    // The object is made only once the Vulkan surface exists, so the failure paths above have
    // nothing to free.
    auto* s = new QvGpuSurfaceImpl;
    s->instance = Ref<QvGpuInstanceImpl>(instance);
    s->surface = surface;
    return s;
}

void QvGpuSurfaceRelease(QvGpuSurface surface) {
    release(surface);
}

// Returns 0 only for a null argument; a surface that offers nothing usable still gives 1, with
// counts of 0.
int QvGpuSurfaceGetCapabilities(QvGpuSurface surface, QvGpuAdapter adapter, QvGpuSurfaceCapabilities* capabilities) {
    if (!surface || !adapter || !capabilities)
        return 0;
    *capabilities = {};
    for (const VkSurfaceFormatKHR& f : surfaceFormats(adapter->physical, surface->surface)) {
        // Configure asks for this colour space only, so a format offered solely in another one
        // must not be listed. The table's Vulkan formats are distinct, so an entry adds at most
        // one id and checking the limit of 16 before the inner loop is enough.
        if (f.colorSpace != VK_COLOR_SPACE_SRGB_NONLINEAR_KHR || capabilities->formatCount == 16)
            continue;
        for (const auto& [id, vk] : kColourFormats)
            if (vk == f.format)
                capabilities->formats[capabilities->formatCount++] = id;
    }
    for (VkPresentModeKHR mode : presentModes(adapter->physical, surface->surface)) {
        const QvGpuPresentMode m = layerMode(mode);
        // The surface's own order is kept: FIFO, relaxed FIFO, Mailbox is listed as Fifo, Mailbox.
        if (m != QvGpuPresentMode_Undefined && capabilities->presentModeCount < 4)
            capabilities->presentModes[capabilities->presentModeCount++] = m;
    }
    return 1;
}

// Validates the request, creates the new swapchain from the old one, then drops the old and wraps
// each new image in a texture. A null argument or a device that is not live leaves the surface as
// it was; the failures after that leave it unconfigured.
void QvGpuSurfaceConfigure(QvGpuSurface surface, const QvGpuSurfaceConfiguration* configuration) {
    if (!surface || !configuration || !configuration->device)
        return;
    QvGpuDeviceImpl* d = live(configuration->device);
    if (!d)
        return;
    // The old swapchain goes too, so a refused configuration never leaves the surface presenting
    // with its former settings.
    auto fail = [&](const std::string& message) {
        surface->dropSwapchain();
        surface->device = {};
        d->error(QvGpuErrorType_Validation, "surface configure: " + message);
    };
    if (!d->swapchain)
        return fail("the device was made without swapchain support");
    // A swapchain belongs to the device that made it: it has to be destroyed there, and it cannot
    // be passed as oldSwapchain on another device.
    if (surface->device && surface->device.get() != d) {
        surface->dropSwapchain();
        surface->device = {};
    }
    const FormatInfo* format = d->formats.find(configuration->format);
    if (!format)
        return fail("the format is not supported");
    if (configuration->width == 0 || configuration->height == 0)
        return fail("a side of the size is 0");
    VkPhysicalDevice physical = d->adapter->physical;
    VkSurfaceCapabilitiesKHR caps{};
    if (vkGetPhysicalDeviceSurfaceCapabilitiesKHR(physical, surface->surface, &caps) != VK_SUCCESS)
        return fail("the surface's capabilities cannot be read");
    const std::vector<VkSurfaceFormatKHR> formats = surfaceFormats(physical, surface->surface);
    if (std::none_of(formats.begin(), formats.end(), [&](const VkSurfaceFormatKHR& f) {
            return f.format == format->vk && f.colorSpace == VK_COLOR_SPACE_SRGB_NONLINEAR_KHR;
        }))
        return fail("the surface does not offer the format");
    const VkImageUsageFlags usage = imageUsage(configuration->usage);
    if ((usage & ~caps.supportedUsageFlags) != 0)
        return fail("the surface does not offer the usage");
    const std::vector<VkPresentModeKHR> modes = presentModes(physical, surface->surface);
    VkPresentModeKHR mode = vulkanMode(configuration->presentMode);
    // The fallback is silent, and the stored configuration keeps the mode that was asked for.
    if (std::find(modes.begin(), modes.end(), mode) == modes.end())
        mode = VK_PRESENT_MODE_FIFO_KHR;

    VkExtent2D extent{configuration->width, configuration->height};
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. With limits of 1 and 1920, a width of 5000 becomes 1920.
    extent.width = std::clamp(extent.width, caps.minImageExtent.width,
                              std::max(caps.minImageExtent.width, caps.maxImageExtent.width));
    extent.height = std::clamp(extent.height, caps.minImageExtent.height,
                               std::max(caps.minImageExtent.height, caps.maxImageExtent.height));
    // One more than the minimum and at least three, within the surface's maximum, where 0 means no
    // limit: a minimum of 2 gives 3, a minimum of 3 gives 4, and a minimum and maximum of 2 give
    // 2.
    std::uint32_t images = std::max(caps.minImageCount + 1, 3u);
    if (caps.maxImageCount != 0)
        images = std::min(images, caps.maxImageCount);

    VkSwapchainKHR old = surface->swapchain;
    auto info = vkStruct<VkSwapchainCreateInfoKHR>(VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR);
    info.surface = surface->surface;
    info.minImageCount = images;
    info.imageFormat = format->vk;
    info.imageColorSpace = VK_COLOR_SPACE_SRGB_NONLINEAR_KHR;
    info.imageExtent = extent;
    info.imageArrayLayers = 1;
    info.imageUsage = usage;
    info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.preTransform = caps.currentTransform;
    // Exactly one bit may be set here. Without opaque support, x & (~x + 1) picks the lowest bit
    // offered: 1100 in binary gives 0100.
    info.compositeAlpha = (caps.supportedCompositeAlpha & VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR)
                              ? VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR
                              : static_cast<VkCompositeAlphaFlagBitsKHR>(caps.supportedCompositeAlpha &
                                                                         (~caps.supportedCompositeAlpha + 1));
    info.presentMode = mode;
    info.clipped = VK_TRUE;
    // The old swapchain must still exist during the call, which is why it is dropped only after
    // the create.
    info.oldSwapchain = old;
    VkSwapchainKHR made = VK_NULL_HANDLE;
    const VkResult result = vkCreateSwapchainKHR(d->device, &info, nullptr, &made);
    // The old swapchain is retired by the new one (or by the failure) and goes with what hangs off it.
    surface->dropSwapchain();
    // Checked after the drop, as the old swapchain is of no more use either way.
    if (result != VK_SUCCESS) {
        surface->device = {};
        if (result == VK_ERROR_DEVICE_LOST)
            d->loseDevice(QvGpuDeviceLostReason_Unknown, "the Vulkan device was lost at surface configure");
        else
            d->error(QvGpuErrorType_OutOfMemory, "surface configure: vkCreateSwapchainKHR failed");
        return;
    }
    // Device and swapchain are set together, since dropSwapchain can free the swapchain only
    // through this reference.
    surface->device = Ref<QvGpuDeviceImpl>(d);
    surface->swapchain = made;
    surface->configuration = *configuration;
    // The size kept is the clamped one, which is also the size of the textures below.
    surface->configuration.width = extent.width;
    surface->configuration.height = extent.height;
    std::uint32_t count = 0;
    // Vulkan may make more images than the minimum asked for, so the lists follow this count and
    // not images.
    vkGetSwapchainImagesKHR(d->device, made, &count, nullptr);
    std::vector<VkImage> vkImages(count);
    vkGetSwapchainImagesKHR(d->device, made, &count, vkImages.data());
    const QvGpuTextureDescriptor descriptor{
        "SurfaceTexture", configuration->usage, extent.width, extent.height, 1, 1, 1, configuration->format};
    for (VkImage image : vkImages) {
        QvGpuTexture texture = QvGpuDeviceCreateTextureFromVulkanImage(d, image, &descriptor, nullptr, nullptr);
        surface->textures.emplace_back(texture, true);
        auto semaphoreInfo = vkStruct<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
        VkSemaphore semaphore = VK_NULL_HANDLE;
        vkCreateSemaphore(d->device, &semaphoreInfo, nullptr, &semaphore);
        // ready runs parallel to textures, both indexed by the swapchain's image index. One
        // semaphore per image is needed because a present's wait on it is known to be over only
        // when that same image is acquired again.
        surface->ready.push_back(semaphore);
    }
    // Created unsignalled, as an acquire requires. One fence serves every image because each
    // successful acquire waits on it and resets it before returning.
    auto fenceInfo = vkStruct<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    vkCreateFence(d->device, &fenceInfo, nullptr, &surface->acquired);
}

void QvGpuSurfaceUnconfigure(QvGpuSurface surface) {
    if (!surface)
        return;
    // Has to come before the device reference is cleared. Afterwards GetCurrentTexture reports
    // Error until the next configure.
    surface->dropSwapchain();
    surface->device = {};
}

// Hands out the held image or acquires a new one. The texture stays null unless the status is one
// of the two successes.
void QvGpuSurfaceGetCurrentTexture(QvGpuSurface surface, QvGpuSurfaceTexture* texture) {
    if (!texture)
        return;
    *texture = {nullptr, QvGpuSurfaceTextureStatus_Error};
    if (!surface || !surface->swapchain)
        return;
    QvGpuDeviceImpl* d = live(surface->device.get());
    if (!d) {
        texture->status = QvGpuSurfaceTextureStatus_Lost;
        return;
    }
    // An image acquired and never presented is handed out again.
    if (surface->current < 0) {
        std::uint32_t index = 0;
        const VkResult result = vkAcquireNextImageKHR(d->device, surface->swapchain, kAcquireTimeoutNs, VK_NULL_HANDLE,
                                                      surface->acquired, &index);
        // A suboptimal result still acquires the image and signals the fence, so it has to be
        // handled as a success.
        if (result == VK_SUCCESS || result == VK_SUBOPTIMAL_KHR) {
            // Waiting is right only after a successful acquire: after a timeout nothing would
            // signal the fence, and this wait has no limit.
            vkWaitForFences(d->device, 1, &surface->acquired, VK_TRUE, UINT64_MAX);
            vkResetFences(d->device, 1, &surface->acquired);
            surface->current = index;
            QvGpuTextureImpl* t = surface->textures[index].get();
            // Its contents are undefined once acquired; the first pass clears or loads garbage.
            t->state(0, 0) = {};
            texture->status = result == VK_SUCCESS ? QvGpuSurfaceTextureStatus_SuccessOptimal
                                                   : QvGpuSurfaceTextureStatus_SuccessSuboptimal;
        } else {
            forgetCurrent(surface);
            // Results not named here give Error; a lost device is among them and is also reported
            // to the device below.
            texture->status = result == VK_TIMEOUT || result == VK_NOT_READY ? QvGpuSurfaceTextureStatus_Timeout
                              : result == VK_ERROR_OUT_OF_DATE_KHR           ? QvGpuSurfaceTextureStatus_Outdated
                              : result == VK_ERROR_SURFACE_LOST_KHR          ? QvGpuSurfaceTextureStatus_Lost
                                                                             : QvGpuSurfaceTextureStatus_Error;
            if (result == VK_ERROR_DEVICE_LOST)
                d->loseDevice(QvGpuDeviceLostReason_Unknown, "the Vulkan device was lost at acquire");
            return;
        }
    } else {
        texture->status = QvGpuSurfaceTextureStatus_SuccessOptimal;
    }
    QvGpuTextureImpl* t = surface->textures[std::size_t(surface->current)].get();
    // The caller gets a reference of its own on every successful call, also when the same image is
    // handed out again.
    retain(t);
    texture->texture = t;
}

void QvGpuSurfacePresent(QvGpuSurface surface) {
    if (!surface || !surface->swapchain || surface->current < 0)
        return;
    QvGpuDeviceImpl* d = live(surface->device.get());
    if (!d)
        return;
    const auto index = std::uint32_t(surface->current);
    QvGpuTextureImpl* t = surface->textures[index].get();
    // Given up before the steps that can fail, so the next GetCurrentTexture acquires again
    // however this present ends.
    surface->current = -1;
    // Pending writes may target this image and must run before it moves to the present layout.
    // They also change its tracked state, so the state is read only after this.
    d->flushPending();
    VkCommandBuffer commands = beginCommands(d);
    if (!commands) {
        d->error(QvGpuErrorType_OutOfMemory, "present: no command buffer");
        return;
    }
    SubresourceState& state = t->state(0, 0);
    Barriers barriers;
    barriers.image(t->image, {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1}, state.layout, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
    barriers.flush(commands);
    vkEndCommandBuffer(commands);
    // The next submission signals what is listed here. If it fails, the entry is taken back so
    // that a later, unrelated submission does not signal this image's semaphore.
    d->signalNext.push_back(surface->ready[index]);
    if (!finishSubmission(d, {commands}, {}, {Ref<Object>(t)})) {
        d->signalNext.pop_back();
        return;
    }
    // finishSubmission has advanced the count by now, so this is the present's own serial, where
    // submitRecordings stamps submitted + 1 ahead of time.
    t->lastUse = d->submitted;
    // Updated only once the barrier has really been submitted; a failure above leaves the tracked
    // layout as it was.
    state = {VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, {}};
    auto present = vkStruct<VkPresentInfoKHR>(VK_STRUCTURE_TYPE_PRESENT_INFO_KHR);
    present.waitSemaphoreCount = 1;
    present.pWaitSemaphores = &surface->ready[index];
    present.swapchainCount = 1;
    present.pSwapchains = &surface->swapchain;
    present.pImageIndices = &index;
    const VkResult result = vkQueuePresentKHR(d->queue, &present);
    // Other results are not acted on here; an outdated or suboptimal swapchain shows in the status
    // of a later acquire.
    if (result == VK_ERROR_DEVICE_LOST)
        d->loseDevice(QvGpuDeviceLostReason_Unknown, "the Vulkan device was lost at present");
}

} // extern "C"
