// The images and the semaphore shared with a host, made on the GPU layer's own Vulkan device with memory exported
// as opaque POSIX file descriptors. The allocator reaches Vulkan through the loader "libvulkan.so.1", opened at its
// first use and never unloaded, and its entry points resolved through the instance and the device it is given, so
// that it depends on no more of the layer than the three handles. Its failures go to the warning stream as
// "VkAlloc: " lines and give the empty value. Rendering thread only.
#pragma once

#include <vulkan/vulkan.h>

#include <cstdint>

namespace Quorvel::Renderer3D::WebGPU::Interop {

// An image with its own memory, and the allocator's own descriptor of that memory.
struct VkInteropImage {
    int fd = -1;
    std::uint64_t allocationSize = 0;
    std::uint32_t memoryTypeIndex = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;

    bool valid() const { return fd >= 0 && image != VK_NULL_HANDLE && memory != VK_NULL_HANDLE && allocationSize != 0; }
};

struct VkInteropSemaphore {
    int fd = -1;
    VkSemaphore semaphore = VK_NULL_HANDLE;

    bool valid() const { return fd >= 0 && semaphore != VK_NULL_HANDLE; }
};

// A new descriptor of the same file, which the caller owns; -1 for a negative descriptor or when dup fails.
std::int64_t dupHandleForExport(int fd);

class VkAllocator {
public:
    // False (with its reason written) for a null handle, a loader that cannot be opened or an entry point for images
    // or memory export that cannot be resolved. A missing semaphore export is written but still succeeds: images can
    // be shared, the semaphore cannot. The same handles again succeed at once; others start afresh.
    bool init(VkInstance instance, VkPhysicalDevice physicalDevice, VkDevice device);
    // A 2D image of one mip, layer and sample, usable as a copy source and target, sampled and as a colour target,
    // with a dedicated exportable allocation; the empty image without a device, for a zero side, or on failure.
    VkInteropImage create(std::uint32_t width, std::uint32_t height, VkFormat format);
    // Closes the descriptor, frees the memory and the image; the value becomes empty.
    void destroy(VkInteropImage& image);
    // A binary semaphore exported as a descriptor; the empty value without a device or the two entry points.
    VkInteropSemaphore createSemaphore();
    void destroy(VkInteropSemaphore& semaphore);
    bool signalTimeline(VkQueue queue, VkSemaphore semaphore, std::uint64_t value);
    // Forgets the handles and entry points; the loader stays open.
    void shutdown();
    // Windows handles do not exist here: always the empty value.
    VkInteropImage importWin32Handle(std::uint64_t handle, std::uint32_t width, std::uint32_t height, VkFormat format);
    VkInteropSemaphore createD3DFenceSemaphore();

    VkDevice device() const { return device_; }
    bool canExportSemaphores() const { return createSemaphore_ != nullptr && getSemaphoreFd_ != nullptr; }

private:
    void forget();

    void* library_ = nullptr;
    VkInstance instance_ = VK_NULL_HANDLE;
    VkPhysicalDevice physicalDevice_ = VK_NULL_HANDLE;
    VkDevice device_ = VK_NULL_HANDLE;
    VkPhysicalDeviceMemoryProperties memoryProperties_{};
    PFN_vkGetInstanceProcAddr getInstanceProcAddr_ = nullptr;
    PFN_vkGetPhysicalDeviceMemoryProperties getPhysicalDeviceMemoryProperties_ = nullptr;
    PFN_vkGetDeviceProcAddr getDeviceProcAddr_ = nullptr;
    PFN_vkCreateImage createImage_ = nullptr;
    PFN_vkDestroyImage destroyImage_ = nullptr;
    PFN_vkGetImageMemoryRequirements getImageMemoryRequirements_ = nullptr;
    PFN_vkAllocateMemory allocateMemory_ = nullptr;
    PFN_vkFreeMemory freeMemory_ = nullptr;
    PFN_vkBindImageMemory bindImageMemory_ = nullptr;
    PFN_vkCreateSemaphore createSemaphore_ = nullptr;
    PFN_vkDestroySemaphore destroySemaphore_ = nullptr;
    PFN_vkQueueSubmit queueSubmit_ = nullptr;
    PFN_vkGetMemoryFdKHR getMemoryFd_ = nullptr;
    PFN_vkGetSemaphoreFdKHR getSemaphoreFd_ = nullptr;
};

// The one allocator of the process, made at its first use; it outlives every device it serves.
VkAllocator& allocator();

} // namespace Quorvel::Renderer3D::WebGPU::Interop
