/*
 * Creates Vulkan images and semaphores that another API or process can open through a file
 * descriptor, and undoes them again. init() must succeed first: it stores the three handles and
 * fills the function pointers that the other methods call. create() and createSemaphore() then
 * build an object step by step, export it last, and unwind what they made when a step fails. The
 * results are plain values without destructors, so their holder passes them to destroy() while the
 * allocator still has its device, that is, before shutdown() or an init() with other handles.
 */
#include "render/webgpu/vk_allocator.h"

#include "foundation/logging.h"

#include <dlfcn.h>
#include <unistd.h>

namespace Quorvel::Renderer3D::WebGPU::Interop {

namespace {

// Value-initialisation zeroes the members a caller does not set, which Vulkan reads as null
// pointers, zero counts and no flags. The next pointer is only stored, so the chained struct must
// live until the Vulkan call that reads the chain has returned.
template <class T> T vkStruct(VkStructureType type, const void* next = nullptr) {
    T value{};
    value.sType = type;
    value.pNext = next;
    return value;
}

// Stores null when the device does not offer the entry point, for instance because its extension
// was not enabled. Nothing is reported here; init() tests the pointers it insists on afterwards.
template <class F> void resolve(F& into, PFN_vkGetDeviceProcAddr get, VkDevice device, const char* name) {
    into = reinterpret_cast<F>(get(device, name));
}

} // namespace

std::int64_t dupHandleForExport(int fd) {
    if (fd < 0)
        return -1;
    // The copy refers to the same open file but has its own lifetime, so closing one of the two
    // leaves the other usable.
    const int copy = ::dup(fd);
    return copy < 0 ? -1 : copy;
}

VkAllocator& allocator() {
    static VkAllocator value;
    return value;
}

// Assigning a fresh value resets the handles, the memory properties and the function pointers
// together, so a member added later is covered too. The library pointer is carried across, so the
// next init() does not open the loader again.
void VkAllocator::forget() {
    void* library = library_;
    *this = VkAllocator{};
    library_ = library;
}

bool VkAllocator::init(VkInstance instance, VkPhysicalDevice physicalDevice, VkDevice device) {
    if (instance == VK_NULL_HANDLE || physicalDevice == VK_NULL_HANDLE || device == VK_NULL_HANDLE) {
        _QvWarning() << "VkAlloc: init called with NULL handle(s) - wgpu-native accessors returned null (backend is "
                        "not Vulkan, or fork lacks the accessors).\n";
        return false;
    }
    // This can only match after an earlier success, since the failing paths below either come
    // before the handles are stored or call forget().
    if (instance == instance_ && physicalDevice == physicalDevice_ && device == device_)
        return true;
    // Pointers from vkGetDeviceProcAddr belong to the device they were asked for, so none may
    // survive into work on another one.
    if (device_ != VK_NULL_HANDLE)
        forget();
    if (library_ == nullptr) {
        // RTLD_NODELETE keeps the library mapped even if its handle were closed, so the function
        // pointers taken from it stay callable.
        library_ = ::dlopen("libvulkan.so.1", RTLD_LAZY | RTLD_NODELETE);
        if (library_ == nullptr) {
            const char* reason = ::dlerror();
            _QvWarning() << "VkAlloc: dlopen(libvulkan.so.1) failed: " << (reason != nullptr ? reason : "") << "\n";
            return false;
        }
    }
    getInstanceProcAddr_ = reinterpret_cast<PFN_vkGetInstanceProcAddr>(::dlsym(library_, "vkGetInstanceProcAddr"));
    if (getInstanceProcAddr_ == nullptr) {
        _QvWarning() << "VkAlloc: vkGetInstanceProcAddr unresolved.\n";
        return false;
    }
    instance_ = instance;
    physicalDevice_ = physicalDevice;
    device_ = device;
    // These two are instance-level functions and so come through the instance. vkGetDeviceProcAddr
    // is then used to fetch the device-level ones below.
    getPhysicalDeviceMemoryProperties_ = reinterpret_cast<PFN_vkGetPhysicalDeviceMemoryProperties>(
        getInstanceProcAddr_(instance, "vkGetPhysicalDeviceMemoryProperties"));
    getDeviceProcAddr_ =
        reinterpret_cast<PFN_vkGetDeviceProcAddr>(getInstanceProcAddr_(instance, "vkGetDeviceProcAddr"));
    if (getPhysicalDeviceMemoryProperties_ == nullptr || getDeviceProcAddr_ == nullptr) {
        _QvWarning() << "VkAlloc: instance proc resolution failed (loader instance mismatch?).\n";
        // The handles are already stored by now. Left in place, they would make a second call with
        // the same arguments return true at the early test without usable entry points.
        forget();
        return false;
    }
    // The table is read once and kept, as the memory types of a physical device do not change;
    // create() searches it for each image.
    getPhysicalDeviceMemoryProperties_(physicalDevice, &memoryProperties_);
    resolve(createImage_, getDeviceProcAddr_, device, "vkCreateImage");
    resolve(destroyImage_, getDeviceProcAddr_, device, "vkDestroyImage");
    resolve(getImageMemoryRequirements_, getDeviceProcAddr_, device, "vkGetImageMemoryRequirements");
    resolve(allocateMemory_, getDeviceProcAddr_, device, "vkAllocateMemory");
    resolve(freeMemory_, getDeviceProcAddr_, device, "vkFreeMemory");
    resolve(bindImageMemory_, getDeviceProcAddr_, device, "vkBindImageMemory");
    resolve(createSemaphore_, getDeviceProcAddr_, device, "vkCreateSemaphore");
    resolve(destroySemaphore_, getDeviceProcAddr_, device, "vkDestroySemaphore");
    resolve(queueSubmit_, getDeviceProcAddr_, device, "vkQueueSubmit");
    resolve(getMemoryFd_, getDeviceProcAddr_, device, "vkGetMemoryFdKHR");
    if (createImage_ == nullptr || allocateMemory_ == nullptr || bindImageMemory_ == nullptr ||
        getMemoryFd_ == nullptr) {
        _QvWarning() << "VkAlloc: device proc resolution failed (VK_KHR_external_memory not enabled by wgpu-native on "
                        "this device?).\n";
        forget();
        return false;
    }
    // Resolved after the required set because its absence is tolerated: canExportSemaphores() then
    // gives false and createSemaphore() returns the empty value, while images work as before.
    resolve(getSemaphoreFd_, getDeviceProcAddr_, device, "vkGetSemaphoreFdKHR");
    if (getSemaphoreFd_ == nullptr)
        _QvWarning() << "VkAlloc: semaphore export entry unresolved -- VK_KHR_external_semaphore not enabled. B.1 "
                        "GPU-sync path will be unavailable; bridge stays on CPU waitForDeviceWork.\n";
    return true;
}

VkInteropImage VkAllocator::create(std::uint32_t width, std::uint32_t height, VkFormat format) {
    if (device_ == VK_NULL_HANDLE || width == 0 || height == 0)
        return {};
    // The image must be declared with the handle type its memory will later be exported as, so the
    // same opaque descriptor bit appears here, in the allocation and in the export request.
    auto external = vkStruct<VkExternalMemoryImageCreateInfo>(VK_STRUCTURE_TYPE_EXTERNAL_MEMORY_IMAGE_CREATE_INFO);
    external.handleTypes = VK_EXTERNAL_MEMORY_HANDLE_TYPE_OPAQUE_FD_BIT;
    auto info = vkStruct<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO, &external);
    // Allows views in another compatible format, such as an sRGB view of a UNORM image.
    info.flags = VK_IMAGE_CREATE_MUTABLE_FORMAT_BIT;
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = format;
    info.extent = {width, height, 1};
    info.mipLevels = 1;
    info.arrayLayers = 1;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT |
                 VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    // The image starts without defined contents, so it has to be transitioned and written before
    // its pixels mean anything.
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    VkInteropImage result;
    if (createImage_(device_, &info, nullptr, &result.image) != VK_SUCCESS) {
        _QvWarning() << "VkAlloc: vkCreateImage(" << width << "x" << height << " fmt=" << int(format) << ") failed.\n";
        return {};
    }
    VkMemoryRequirements requirements{};
    getImageMemoryRequirements_(device_, result.image, &requirements);
    std::uint32_t type = 0;
    bool found = false;
    // Prefers the first device-local type that the image accepts. With memoryTypeBits 0b0110 and
    // types 0 and 2 device-local, type 0 fails the bit test, type 1 fails the property test, and
    // type 2 is taken. Vulkan has at most 32 memory types, so the shift stays in range.
    for (std::uint32_t i = 0; i < memoryProperties_.memoryTypeCount && !found; ++i)
        if ((requirements.memoryTypeBits & (1u << i)) != 0 &&
            (memoryProperties_.memoryTypes[i].propertyFlags & VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT) != 0) {
            type = i;
            found = true;
        }
    // Runs only if no accepted type was device-local, and takes the first accepted one. In the
    // example above, with type 2 not device-local either, that is type 1.
    for (std::uint32_t i = 0; i < memoryProperties_.memoryTypeCount && !found; ++i)
        if ((requirements.memoryTypeBits & (1u << i)) != 0) {
            type = i;
            found = true;
        }
    // Ties the allocation to this one image. The chain runs from the allocation info through the
    // export info to this struct.
    auto dedicated = vkStruct<VkMemoryDedicatedAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_DEDICATED_ALLOCATE_INFO);
    dedicated.image = result.image;
    auto exportInfo = vkStruct<VkExportMemoryAllocateInfo>(VK_STRUCTURE_TYPE_EXPORT_MEMORY_ALLOCATE_INFO, &dedicated);
    exportInfo.handleTypes = VK_EXTERNAL_MEMORY_HANDLE_TYPE_OPAQUE_FD_BIT;
    auto allocation = vkStruct<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO, &exportInfo);
    // The driver's size is used, not width times height times texel size, because optimal tiling
    // may need padding and a dedicated allocation must match the required size exactly.
    allocation.allocationSize = requirements.size;
    allocation.memoryTypeIndex = type;
    if (allocateMemory_(device_, &allocation, nullptr, &result.memory) != VK_SUCCESS) {
        _QvWarning() << "VkAlloc: vkAllocateMemory(" << requirements.size << " B type=" << type << ") failed.\n";
        destroyImage_(device_, result.image, nullptr);
        return {};
    }
    if (bindImageMemory_(device_, result.image, result.memory, 0) != VK_SUCCESS) {
        _QvWarning() << "VkAlloc: vkBindImageMemory failed.\n";
        freeMemory_(device_, result.memory, nullptr);
        destroyImage_(device_, result.image, nullptr);
        return {};
    }
    auto fdInfo = vkStruct<VkMemoryGetFdInfoKHR>(VK_STRUCTURE_TYPE_MEMORY_GET_FD_INFO_KHR);
    fdInfo.memory = result.memory;
    fdInfo.handleType = VK_EXTERNAL_MEMORY_HANDLE_TYPE_OPAQUE_FD_BIT;
    // A successful export hands over a new descriptor that has to be closed by its holder;
    // destroy() does so. On failure there is none to close, and only the memory and the image are
    // undone.
    if (getMemoryFd_(device_, &fdInfo, &result.fd) != VK_SUCCESS || result.fd < 0) {
        _QvWarning() << "VkAlloc: external-memory handle export failed.\n";
        freeMemory_(device_, result.memory, nullptr);
        destroyImage_(device_, result.image, nullptr);
        return {};
    }
    // Whoever imports an opaque descriptor must give the same allocation size and memory type, so
    // both travel with the result.
    result.allocationSize = requirements.size;
    result.memoryTypeIndex = type;
    result.width = width;
    result.height = height;
    return result;
}

// The GPU must have finished with the image before this call. Closing the descriptor does not
// affect duplicates from dupHandleForExport(). Without a device only the descriptor is closed.
void VkAllocator::destroy(VkInteropImage& image) {
    if (image.fd >= 0)
        ::close(image.fd);
    if (device_ != VK_NULL_HANDLE) {
        if (image.memory != VK_NULL_HANDLE && freeMemory_ != nullptr)
            freeMemory_(device_, image.memory, nullptr);
        if (image.image != VK_NULL_HANDLE && destroyImage_ != nullptr)
            destroyImage_(device_, image.image, nullptr);
    }
    // Resetting makes a second call on the same value harmless: the descriptor is -1 and both
    // handles are null.
    image = {};
}

VkInteropSemaphore VkAllocator::createSemaphore() {
    if (device_ == VK_NULL_HANDLE || !canExportSemaphores())
        return {};
    // The export type has to be declared at creation; a semaphore made without it cannot be
    // exported below.
    auto exportInfo = vkStruct<VkExportSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_EXPORT_SEMAPHORE_CREATE_INFO);
    exportInfo.handleTypes = VK_EXTERNAL_SEMAPHORE_HANDLE_TYPE_OPAQUE_FD_BIT;
    auto info = vkStruct<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO, &exportInfo);
    VkInteropSemaphore result;
    if (createSemaphore_(device_, &info, nullptr, &result.semaphore) != VK_SUCCESS) {
        _QvWarning() << "VkAlloc: vkCreateSemaphore (exportable) failed.\n";
        return {};
    }
    auto fdInfo = vkStruct<VkSemaphoreGetFdInfoKHR>(VK_STRUCTURE_TYPE_SEMAPHORE_GET_FD_INFO_KHR);
    fdInfo.semaphore = result.semaphore;
    fdInfo.handleType = VK_EXTERNAL_SEMAPHORE_HANDLE_TYPE_OPAQUE_FD_BIT;
    if (getSemaphoreFd_(device_, &fdInfo, &result.fd) != VK_SUCCESS || result.fd < 0) {
        _QvWarning() << "VkAlloc: external-semaphore handle export failed.\n";
        if (destroySemaphore_ != nullptr)
            destroySemaphore_(device_, result.semaphore, nullptr);
        return {};
    }
    return result;
}

void VkAllocator::destroy(VkInteropSemaphore& semaphore) {
    if (semaphore.fd >= 0)
        ::close(semaphore.fd);
    if (semaphore.semaphore != VK_NULL_HANDLE && device_ != VK_NULL_HANDLE && destroySemaphore_ != nullptr)
        destroySemaphore_(device_, semaphore.semaphore, nullptr);
    semaphore = {};
}

// Submits a batch without command buffers that signals the semaphore once the work submitted
// earlier to this queue has completed. True means the submission was accepted, not that the signal
// has happened. Vulkan requires that no other thread uses the queue during the call.
bool VkAllocator::signalTimeline(VkQueue queue, VkSemaphore semaphore, std::uint64_t value) {
    if (queue == VK_NULL_HANDLE || semaphore == VK_NULL_HANDLE || queueSubmit_ == nullptr)
        return false;
    auto timeline = vkStruct<VkTimelineSemaphoreSubmitInfo>(VK_STRUCTURE_TYPE_TIMELINE_SEMAPHORE_SUBMIT_INFO);
    timeline.signalSemaphoreValueCount = 1;
    // The address of a parameter is enough, since vkQueueSubmit reads the struct chain before it
    // returns.
    timeline.pSignalSemaphoreValues = &value;
    auto submit = vkStruct<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO, &timeline);
    submit.signalSemaphoreCount = 1;
    submit.pSignalSemaphores = &semaphore;
    return queueSubmit_(queue, 1, &submit, VK_NULL_HANDLE) == VK_SUCCESS;
}

// The device is borrowed, so it is not destroyed here.
void VkAllocator::shutdown() {
    forget();
}

VkInteropImage VkAllocator::importWin32Handle(std::uint64_t, std::uint32_t, std::uint32_t, VkFormat) {
    return {};
}

VkInteropSemaphore VkAllocator::createD3DFenceSemaphore() {
    return {};
}

} // namespace Quorvel::Renderer3D::WebGPU::Interop
