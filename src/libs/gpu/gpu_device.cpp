// Instance, adapter, device and queue of the GPU layer: requests, limits, errors and scopes, events, polling,
// device loss, and the Vulkan objects underneath for host interop.
#include "libs/gpu/gpu_objects.h"

#include <algorithm>
#include <cstring>

using namespace Quorvel::Gpu;

namespace {

// This comes to 4,194,304 bytes, the smallest staging buffer that stage() makes; a larger request
// gets a chunk of its own size.
constexpr std::uint64_t kStagingChunk = 4u << 20;
const char* kValidationLayer = "VK_LAYER_KHRONOS_validation";

// The messenger registered in QvGpuCreateInstance passes the instance as userdata, so the host's
// callback is read from it at each message. Messages without text arrive as an empty string, which
// spares the host a null check.
VKAPI_ATTR VkBool32 VKAPI_CALL onDebugMessage(VkDebugUtilsMessageSeverityFlagBitsEXT, VkDebugUtilsMessageTypeFlagsEXT,
                                              const VkDebugUtilsMessengerCallbackDataEXT* data, void* userdata) {
    auto* instance = static_cast<QvGpuInstanceImpl*>(userdata);
    if (instance->debugMessage)
        instance->debugMessage(data && data->pMessage ? data->pMessage : "", instance->debugUserdata);
    // VK_FALSE tells the validation layer to let the triggering Vulkan call go on; VK_TRUE would
    // make it fail.
    return VK_FALSE;
}

// Uses the usual two-call enumeration: the first call only gives the count, the second fills the
// array. Layer names are compared in full, not by prefix.
bool hasLayer(const char* name) {
    std::uint32_t count = 0;
    vkEnumerateInstanceLayerProperties(&count, nullptr);
    std::vector<VkLayerProperties> layers(count);
    vkEnumerateInstanceLayerProperties(&count, layers.data());
    return std::any_of(layers.begin(), layers.end(),
                       [&](const VkLayerProperties& layer) { return std::strcmp(layer.layerName, name) == 0; });
}

// The null layer name limits the query to extensions from the loader, the drivers and implicit
// layers, not those that an explicit layer adds.
bool hasInstanceExtension(const char* name) {
    std::uint32_t count = 0;
    vkEnumerateInstanceExtensionProperties(nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    vkEnumerateInstanceExtensionProperties(nullptr, &count, extensions.data());
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const VkExtensionProperties& e) { return std::strcmp(e.extensionName, name) == 0; });
}

// Asked before device creation, because vkCreateDevice fails outright when a listed extension is
// missing.
bool hasDeviceExtension(VkPhysicalDevice physical, const char* name) {
    std::uint32_t count = 0;
    vkEnumerateDeviceExtensionProperties(physical, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    vkEnumerateDeviceExtensionProperties(physical, nullptr, &count, extensions.data());
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const VkExtensionProperties& e) { return std::strcmp(e.extensionName, name) == 0; });
}

// A failed query counts as no support, so an adapter is picked for a surface only on a definite
// yes. The answer holds for one queue family, hence the family argument.
bool presentsTo(VkPhysicalDevice physical, std::uint32_t family, VkSurfaceKHR surface) {
    VkBool32 supported = VK_FALSE;
    return vkGetPhysicalDeviceSurfaceSupportKHR(physical, family, surface, &supported) == VK_SUCCESS && supported;
}

// The first family that does graphics and compute (and so transfers), or -1.
int queueFamilyOf(VkPhysicalDevice physical) {
    // The result is an index into the driver's family list, and the later device, queue and
    // command pool creation must all use the same index.
    std::uint32_t count = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(physical, &count, nullptr);
    std::vector<VkQueueFamilyProperties> families(count);
    vkGetPhysicalDeviceQueueFamilyProperties(physical, &count, families.data());
    // Transfer is not tested because Vulkan guarantees it on a graphics or compute family, even
    // where the driver does not set the transfer bit.
    for (std::uint32_t i = 0; i < count; ++i)
        if ((families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) && (families[i].queueFlags & VK_QUEUE_COMPUTE_BIT))
            return static_cast<int>(i);
    return -1;
}

// The result serves twice: it is what callers are told, and it is what limitBeyondAdapter compares
// a device request against.
QvGpuLimits limitsOf(VkPhysicalDevice physical) {
    // The 1.3 properties hang off the pNext chain of the general ones, so a single query fills
    // both; maxBufferSize exists only in the chained struct.
    auto v13 = vkStruct<VkPhysicalDeviceVulkan13Properties>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_PROPERTIES);
    auto properties = vkStruct<VkPhysicalDeviceProperties2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2, &v13);
    vkGetPhysicalDeviceProperties2(physical, &properties);
    const VkPhysicalDeviceLimits& l = properties.properties.limits;
    QvGpuLimits limits{};
    limits.maxTextureDimension2D = l.maxImageDimension2D;
    limits.maxTextureArrayLayers = l.maxImageArrayLayers;
    // Capped by the layer's own constant as well as the driver: with a driver limit of 32 the
    // result is kMaxBindGroups if that is smaller, and a driver with fewer sets lowers it further.
    limits.maxBindGroups = std::min<std::uint32_t>(l.maxBoundDescriptorSets, kMaxBindGroups);
    limits.maxDynamicUniformBuffersPerPipelineLayout = l.maxDescriptorSetUniformBuffersDynamic;
    // Offsets that are multiples of 256 suit every driver, so callers may rely on 256 everywhere.
    limits.minUniformBufferOffsetAlignment =
        std::max<std::uint32_t>(256, static_cast<std::uint32_t>(l.minUniformBufferOffsetAlignment));
    // A driver that needs 16 reports 256 here, and one that needed 512 would report 512. Both
    // alignments are powers of two in Vulkan, so the larger one satisfies the smaller.
    limits.minStorageBufferOffsetAlignment =
        std::max<std::uint32_t>(256, static_cast<std::uint32_t>(l.minStorageBufferOffsetAlignment));
    limits.maxColorAttachments = l.maxColorAttachments;
    limits.maxComputeWorkgroupsPerDimension = l.maxComputeWorkGroupCount[0];
    limits.maxUniformBufferBindingSize = l.maxUniformBufferRange;
    limits.maxStorageBufferBindingSize = l.maxStorageBufferRange;
    // Should the driver leave the value at zero, 1 << 31 stands in, which is 2,147,483,648 bytes
    // or 2 GiB; a zero limit would otherwise rule out every buffer.
    limits.maxBufferSize = v13.maxBufferSize ? v13.maxBufferSize : (1ull << 31);
    return limits;
}

// The one limit that is not a maximum is an alignment, which may only grow.
const char* limitBeyondAdapter(const QvGpuLimits& want, const QvGpuLimits& have) {
    // Gives the name of the first limit that cannot be met, or null when all can. A field left at
    // zero passes every test, so callers need to fill in only the limits they care about.
    if (want.maxTextureDimension2D > have.maxTextureDimension2D)
        return "maxTextureDimension2D";
    if (want.maxTextureArrayLayers > have.maxTextureArrayLayers)
        return "maxTextureArrayLayers";
    if (want.maxBindGroups > have.maxBindGroups)
        return "maxBindGroups";
    if (want.maxDynamicUniformBuffersPerPipelineLayout > have.maxDynamicUniformBuffersPerPipelineLayout)
        return "maxDynamicUniformBuffersPerPipelineLayout";
    // The comparison runs the other way for alignments: asking for 1024 where the adapter needs
    // 256 is fine, asking for 64 is refused. Zero means no request and has to be let through by
    // hand, since it would count as smaller.
    if (want.minUniformBufferOffsetAlignment &&
        want.minUniformBufferOffsetAlignment < have.minUniformBufferOffsetAlignment)
        return "minUniformBufferOffsetAlignment";
    if (want.minStorageBufferOffsetAlignment &&
        want.minStorageBufferOffsetAlignment < have.minStorageBufferOffsetAlignment)
        return "minStorageBufferOffsetAlignment";
    if (want.maxColorAttachments > have.maxColorAttachments)
        return "maxColorAttachments";
    if (want.maxComputeWorkgroupsPerDimension > have.maxComputeWorkgroupsPerDimension)
        return "maxComputeWorkgroupsPerDimension";
    if (want.maxUniformBufferBindingSize > have.maxUniformBufferBindingSize)
        return "maxUniformBufferBindingSize";
    if (want.maxStorageBufferBindingSize > have.maxStorageBufferBindingSize)
        return "maxStorageBufferBindingSize";
    if (want.maxBufferSize > have.maxBufferSize)
        return "maxBufferSize";
    return nullptr;
}

// Higher wins. Without a low-power wish a discrete GPU scores 4 and an integrated one 3; with it
// the two swap, while virtual and CPU devices stay behind both at 2 and 1.
int rank(VkPhysicalDeviceType type, QvGpuPowerPreference preference) {
    switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
        return preference == QvGpuPowerPreference_LowPower ? 3 : 4;
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU:
        return preference == QvGpuPowerPreference_LowPower ? 4 : 3;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU:
        return 2;
    case VK_PHYSICAL_DEVICE_TYPE_CPU:
        return 1;
    // Zero still beats the starting value of -1 in QvGpuInstanceRequestAdapter, so a device of
    // another type is chosen when nothing better exists.
    default:
        return 0;
    }
}

// Truncates rather than overruns and always terminates: with a capacity of 64, at most 63
// characters are copied. The capacity must be at least 1, because capacity - 1 would wrap around
// at zero.
void copyText(char* out, std::size_t capacity, const char* text) {
    std::size_t n = std::min(capacity - 1, std::strlen(text));
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// Maps the vendor ID that Vulkan reports to a display name. An unknown ID gives an empty string,
// never null, because copyText calls strlen on the result.
const char* vendorName(std::uint32_t id) {
    switch (id) {
    case 0x1002:
        return "AMD";
    case 0x10DE:
        return "NVIDIA";
    case 0x8086:
        return "Intel";
    case 0x13B5:
        return "ARM";
    case 0x5143:
        return "Qualcomm";
    case 0x10005:
        return "Mesa";
    default:
        return "";
    }
}

// Prefers a buffer from the free list, which retire and recycle fill only with buffers they have
// already reset, so the caller can begin recording at once. A new one is allocated from the pool
// only when the list is empty, and null means that the allocation failed.
VkCommandBuffer takeCommandBuffer(QvGpuDeviceImpl* d) {
    if (!d->freeCommands.empty()) {
        VkCommandBuffer commands = d->freeCommands.back();
        d->freeCommands.pop_back();
        return commands;
    }
    auto info = vkStruct<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
    info.commandPool = d->pool;
    info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    info.commandBufferCount = 1;
    VkCommandBuffer commands = VK_NULL_HANDLE;
    if (vkAllocateCommandBuffers(d->device, &info, &commands) != VK_SUCCESS)
        return VK_NULL_HANDLE;
    return commands;
}

} // namespace

// ---- object internals ---------------------------------------------------------------------------------------------

QvGpuInstanceImpl::~QvGpuInstanceImpl() {
    // The messenger belongs to the Vulkan instance and has to go first. Its destroy function comes
    // from an extension, so it is looked up at run time.
    if (messenger) {
        auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(instance, "vkDestroyDebugUtilsMessengerEXT"));
        if (destroy)
            destroy(instance, messenger, nullptr);
    }
    // The handle is null when vkCreateInstance failed, and the half-built object is then released
    // without touching Vulkan.
    if (instance)
        vkDestroyInstance(instance, nullptr);
}

// Children go before the device, as Vulkan demands: kept objects and deferred work first, then
// staging buffers, fences, descriptor pools and the command pool, and vkDestroyDevice last. The
// handle is null if device creation failed, and then only the list entry below matters.
QvGpuDeviceImpl::~QvGpuDeviceImpl() {
    if (device) {
        vkDeviceWaitIdle(device);
        // With every submission retired, deferred work up to the last submitted serial has run.
        // What is left was tagged for a submission that never came, and the loop below runs it
        // too.
        retire(true);
        for (auto& [serial, destroy] : deferred)
            destroy();
        deferred.clear();
        for (StagingChunk& chunk : staging) {
            vkDestroyBuffer(device, chunk.buffer, nullptr);
            vkFreeMemory(device, chunk.memory, nullptr);
        }
        for (VkFence fence : freeFences)
            vkDestroyFence(device, fence, nullptr);
        for (VkDescriptorPool p : descriptorPools)
            vkDestroyDescriptorPool(device, p, nullptr);
        if (pool)
            vkDestroyCommandPool(device, pool, nullptr);
        vkDestroyDevice(device, nullptr);
    }
    // The instance lists its devices as raw pointers, so a dead one must be taken out before
    // QvGpuInstanceProcessEvents walks the list again. The adapter member still holds its
    // reference to the instance at this point, which keeps the pointer valid.
    if (instance)
        std::erase(instance->devices, this);
}

// Routes an error to the innermost scope whose filter fits, else to the uncaptured-error callback
// by way of the event queue. It never calls back directly, so it may be used in the middle of any
// layer call.
void QvGpuDeviceImpl::error(QvGpuErrorType type, std::string message) {
    if (lost)
        return;
    // Scopes that filter for another type are passed over, not ended. With a Validation scope
    // pushed first and an OutOfMemory scope on top, a validation error skips the top one and lands
    // in the lower one.
    for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
        bool takes = (scope->filter == QvGpuErrorFilter_Validation && type == QvGpuErrorType_Validation) ||
                     (scope->filter == QvGpuErrorFilter_OutOfMemory && type == QvGpuErrorType_OutOfMemory) ||
                     (scope->filter == QvGpuErrorFilter_Internal && type == QvGpuErrorType_Internal);
        if (takes) {
            // A scope keeps its first error only. Later ones that match are swallowed here and
            // reach neither an outer scope nor the callback.
            if (scope->type == QvGpuErrorType_NoError) {
                scope->type = type;
                scope->message = std::move(message);
            }
            return;
        }
    }
    if (!errorCallback)
        return;
    // Copied now so that the event uses the callback and userdata in force when the error
    // happened.
    QvGpuErrorCallback callback = errorCallback;
    void* userdata = errorUserdata;
    // Serial 0 is never greater than completed, so the event is ready at the next delivery,
    // whatever the GPU is still doing. The message moves into the closure because the c_str
    // pointer has to last through the call.
    events.push_back({0, [this, callback, userdata, type, message = std::move(message)] {
                          callback(this, type, message.c_str(), userdata);
                      }});
}

// Ends the device's useful life in a fixed order: let the GPU finish, retire its work, mark the
// loss, then turn everything that waits into ready events. The Vulkan device itself stays until
// the destructor, since objects that are still referenced need it for their own cleanup.
void QvGpuDeviceImpl::loseDevice(QvGpuDeviceLostReason reason, const char* message) {
    if (lost)
        return;
    vkDeviceWaitIdle(device);
    retire(true);
    lost = true;
    // Drops queue work that was recorded but never submitted, since no later submission will carry
    // it.
    pending.clear();
    // Whatever waited for the GPU is answered now, maps with a lost status.
    std::vector<PendingEvent> waiting = std::move(events);
    // A moved-from vector has unspecified contents, so it is emptied before events are pushed back
    // into it.
    events.clear();
    for (PendingEvent& event : waiting)
        events.push_back({0, std::move(event.fire)});
    // Pushed after the waiting events, so that their callbacks run before the device-lost
    // callback.
    if (lostCallback) {
        QvGpuDeviceLostCallback callback = lostCallback;
        void* userdata = lostUserdata;
        std::string text = message;
        events.push_back(
            {0, [this, callback, userdata, reason, text] { callback(this, reason, text.c_str(), userdata); }});
    }
}

// Walks the submissions from oldest to newest and recycles those whose fence has signalled. With
// wait set it blocks on each fence in turn; otherwise it only looks. Afterwards it runs the
// deferred destruction that the finished work was holding back.
void QvGpuDeviceImpl::retire(bool wait) {
    while (!inFlight.empty()) {
        Submission& s = inFlight.front();
        VkResult status =
            wait ? vkWaitForFences(device, 1, &s.fence, VK_TRUE, UINT64_MAX) : vkGetFenceStatus(device, s.fence);
        // All work goes through one queue in order, so the first unfinished submission ends the
        // walk. Any other status, a lost device included, lets the entry be retired, or else a
        // dead device would keep its submissions forever.
        if (status == VK_NOT_READY || status == VK_TIMEOUT)
            break;
        if (status == VK_ERROR_DEVICE_LOST && !lost) {
            // Retiring everything below waits on a lost device, which returns at once.
            lost = true;
            if (lostCallback) {
                QvGpuDeviceLostCallback callback = lostCallback;
                void* userdata = lostUserdata;
                events.push_back({0, [this, callback, userdata] {
                                      callback(this, QvGpuDeviceLostReason_Unknown, "the Vulkan device was lost",
                                               userdata);
                                  }});
            }
        }
        // A fence must be unsignalled when it goes into vkQueueSubmit2 again, so it is reset
        // before it joins the free list.
        vkResetFences(device, 1, &s.fence);
        freeFences.push_back(s.fence);
        for (VkCommandBuffer c : s.commands) {
            vkResetCommandBuffer(c, 0);
            freeCommands.push_back(c);
        }
        for (VkCommandBuffer c : s.secondaries) {
            vkResetCommandBuffer(c, 0);
            freeSecondaries.push_back(c);
        }
        // Read before the move below. From here on, deferred work and events tagged with this
        // serial or a lower one count as ready.
        completed = s.serial;
        // The entry moves to a local and leaves the queue before its references are dropped,
        // because destroying an object can run code that looks at this device again.
        Submission done = std::move(s);
        inFlight.pop_front();
        done.keep.clear(); // may destroy objects, which may defer work: done outside the queue
    }
    if (inFlight.empty())
        completed = submitted;
    // Entries that must still wait go to the front, ready ones to the back. With completed at 6,
    // an entry tagged 6 runs now and one tagged 7 stays. std::partition does not keep the relative
    // order, so deferred functions must not depend on running in the order they were added.
    auto ready =
        std::partition(deferred.begin(), deferred.end(), [&](const auto& entry) { return entry.first > completed; });
    // The ready functions move to a list of their own and are erased before any is called, since a
    // destroy function may add to deferred and would invalidate a walk over it.
    std::vector<std::function<void()>> run;
    for (auto it = ready; it != deferred.end(); ++it)
        run.push_back(std::move(it->second));
    deferred.erase(ready, deferred.end());
    for (auto& destroy : run)
        destroy();
}

// Hands the command buffers of a recording back to the free lists. Only for recordings the GPU is
// not executing, as Vulkan forbids resetting a pending command buffer; submitted ones come back
// through retire instead.
void QvGpuDeviceImpl::recycle(Recording& recording) {
    if (recording.commands) {
        vkResetCommandBuffer(recording.commands, 0);
        freeCommands.push_back(recording.commands);
        // Together with clearing the passes below, this makes a second call do nothing, so no
        // handle can enter a free list twice.
        recording.commands = VK_NULL_HANDLE;
    }
    for (VkCommandBuffer c : recording.passes) {
        vkResetCommandBuffer(c, 0);
        freeSecondaries.push_back(c);
    }
    recording.passes.clear();
}

// Fires the events whose submission has completed. The ready ones are taken out of the queue
// first, so a callback may queue new events; those wait for the next delivery.
void QvGpuDeviceImpl::deliverEvents() {
    std::vector<PendingEvent> ready;
    // The stable partition keeps callbacks in the order they were queued. An event waits only
    // while its serial is beyond completed and the device is alive; after a loss everything is
    // delivered, since no fence will come to release it.
    auto keep = std::stable_partition(events.begin(), events.end(),
                                      [&](const PendingEvent& e) { return e.serial > completed && !lost; });
    for (auto it = keep; it != events.end(); ++it)
        ready.push_back(std::move(*it));
    events.erase(keep, events.end());
    Ref<QvGpuDeviceImpl> hold(this); // a callback may release the caller's last reference
    for (PendingEvent& event : ready)
        event.fire();
}

// Sends out queue work and semaphore signals that no submit has picked up. An empty list of
// recordings is enough, because submitting takes the pending work along; with nothing pending the
// call is skipped, which avoids a pointless submission.
void QvGpuDeviceImpl::flushPending() {
    if (lost || (pending.cmds.empty() && signalNext.empty()))
        return;
    submitRecordings(this, {});
}

std::uint32_t QvGpuDeviceImpl::memoryType(std::uint32_t bits, VkMemoryPropertyFlags want,
                                          VkMemoryPropertyFlags fallback) const {
    // Every type is tried against the wanted flags before the fallback gets a turn, so a poorer
    // type is never taken while a better one exists. With bits at 0b101 only types 0 and 2 are
    // candidates, and a type must have all the flags asked for. UINT32_MAX means none fits, and
    // callers must test for it.
    for (VkMemoryPropertyFlags flags : {want, fallback})
        for (std::uint32_t i = 0; i < memory.memoryTypeCount; ++i)
            if ((bits & (1u << i)) && (memory.memoryTypes[i].propertyFlags & flags) == flags)
                return i;
    return UINT32_MAX;
}

// Reserves room in a mapped upload buffer and gives the chunk, with the offset in the out
// parameter. Null means that Vulkan could not supply the buffer or its memory, and offset is then
// left untouched.
StagingChunk* QvGpuDeviceImpl::stage(VkDeviceSize size, VkDeviceSize& offset) {
    // Rounds up to a multiple of 16, which keeps every offset handed out aligned as well: 100
    // becomes 115 & ~15 = 112, and 112 stays 112.
    size = (size + 15) & ~VkDeviceSize(15);
    StagingChunk* found = nullptr;
    for (StagingChunk& chunk : staging) {
        // A chunk starts over only once the GPU has finished the last submission that reads it.
        // With submitted at 7 and completed at 5, a chunk tagged 5 is rewound, one tagged 6 keeps
        // its used bytes and can only be appended to, and one tagged 8 holds data for the pending
        // list.
        if (chunk.serial <= completed && chunk.serial != submitted + 1)
            chunk.used = 0;
        if (chunk.size - chunk.used >= size) {
            found = &chunk;
            break;
        }
    }
    if (!found) {
        StagingChunk chunk;
        // A request above the normal chunk size gets a chunk that just fits it, and that chunk
        // joins the list for later reuse.
        chunk.size = std::max<VkDeviceSize>(kStagingChunk, size);
        auto info = vkStruct<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
        info.size = chunk.size;
        info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
        if (vkCreateBuffer(device, &info, nullptr, &chunk.buffer) != VK_SUCCESS)
            return nullptr;
        VkMemoryRequirements needs;
        vkGetBufferMemoryRequirements(device, chunk.buffer, &needs);
        auto alloc = vkStruct<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
        alloc.allocationSize = needs.size;
        // Coherent memory is required in both arguments, so what the CPU writes needs no explicit
        // flush before the submission.
        alloc.memoryTypeIndex =
            memoryType(needs.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT,
                       VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
        void* mapped = nullptr;
        // The order matters: memory is allocated only with a valid type, bound only once allocated
        // and mapped last. Whichever step fails, the cleanup needs to know only whether the memory
        // handle was set.
        if (alloc.memoryTypeIndex == UINT32_MAX ||
            vkAllocateMemory(device, &alloc, nullptr, &chunk.memory) != VK_SUCCESS ||
            vkBindBufferMemory(device, chunk.buffer, chunk.memory, 0) != VK_SUCCESS ||
            vkMapMemory(device, chunk.memory, 0, VK_WHOLE_SIZE, 0, &mapped) != VK_SUCCESS) {
            vkDestroyBuffer(device, chunk.buffer, nullptr);
            if (chunk.memory)
                vkFreeMemory(device, chunk.memory, nullptr);
            return nullptr;
        }
        // The chunk stays mapped for its whole life, so later uploads only copy bytes.
        chunk.mapped = static_cast<std::uint8_t*>(mapped);
        staging.push_back(chunk);
        found = &staging.back();
    }
    // Space is handed out front to back: after a first request of 100 bytes at offset 0, used is
    // 112 and the next request starts there.
    offset = found->used;
    found->used += size;
    found->serial = submitted + 1; // the pending list goes out with the next submission
    return found;
}

// Drops everything that can hold a reference back to the device: the kept objects of submissions,
// pending work, queued events and scopes. Without it such cycles would keep the device from ever
// being freed. Events still in the queue are discarded, so their callbacks do not run.
void QvGpuDeviceImpl::drain() {
    if (device) {
        vkDeviceWaitIdle(device);
        retire(true);
    }
    pending.clear();
    events.clear();
    scopes.clear();
}

// ---- instance ------------------------------------------------------------------------------------------------------

extern "C" {

// Creates the Vulkan instance, with the validation layer and its messenger only when the host asks
// for them. It gives null when vkCreateInstance fails, for example when no driver is present.
QvGpuInstance QvGpuCreateInstance(const QvGpuInstanceDescriptor* descriptor) {
    auto* instance = new QvGpuInstanceImpl;
    // A missing layer would make vkCreateInstance fail, so validation is quietly left off when the
    // layer is not installed.
    bool validation = descriptor && descriptor->validation && hasLayer(kValidationLayer);
    if (descriptor) {
        instance->debugMessage = descriptor->debugMessage;
        instance->debugUserdata = descriptor->debugUserdata;
    }
    auto app = vkStruct<VkApplicationInfo>(VK_STRUCTURE_TYPE_APPLICATION_INFO);
    app.pApplicationName = "Quorvel";
    app.pEngineName = "Quorvel";
    // Announces use of the 1.3 API, which the layer needs for dynamic rendering and
    // synchronization2 as core features.
    app.apiVersion = VK_API_VERSION_1_3;
    std::vector<const char*> extensions;
    std::vector<const char*> layers;
    // Windows are presented to through X11 (xcb) where the loader offers it; an instance without it stays offscreen.
    instance->xcbSurface =
        hasInstanceExtension(VK_KHR_SURFACE_EXTENSION_NAME) && hasInstanceExtension("VK_KHR_xcb_surface");
    if (instance->xcbSurface) {
        extensions.push_back(VK_KHR_SURFACE_EXTENSION_NAME);
        extensions.push_back("VK_KHR_xcb_surface");
    }
    auto messenger =
        vkStruct<VkDebugUtilsMessengerCreateInfoEXT>(VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT);
    messenger.messageSeverity =
        VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
    messenger.messageType =
        VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT;
    messenger.pfnUserCallback = onDebugMessage;
    // The raw pointer is valid for as long as the messenger exists, because the instance's
    // destructor destroys the messenger first.
    messenger.pUserData = instance;
    VkValidationFeatureEnableEXT enables[] = {VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT};
    auto features = vkStruct<VkValidationFeaturesEXT>(VK_STRUCTURE_TYPE_VALIDATION_FEATURES_EXT);
    features.enabledValidationFeatureCount = 1;
    features.pEnabledValidationFeatures = enables;
    // Chaining the messenger settings into instance creation lets messages from vkCreateInstance
    // and vkDestroyInstance through, when no messenger object exists. The chain must stay alive
    // until vkCreateInstance returns.
    features.pNext = &messenger;
    auto info = vkStruct<VkInstanceCreateInfo>(VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO);
    info.pApplicationInfo = &app;
    if (validation) {
        layers.push_back(kValidationLayer);
        extensions.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
        info.pNext = &features;
    }
    info.enabledLayerCount = static_cast<std::uint32_t>(layers.size());
    info.ppEnabledLayerNames = layers.data();
    info.enabledExtensionCount = static_cast<std::uint32_t>(extensions.size());
    info.ppEnabledExtensionNames = extensions.data();
    if (vkCreateInstance(&info, nullptr, &instance->instance) != VK_SUCCESS) {
        // Vulkan does not define the output handle on failure, and the destructor would try to
        // destroy whatever it held.
        instance->instance = VK_NULL_HANDLE;
        release(instance);
        return nullptr;
    }
    if (validation) {
        // The function belongs to an extension, so the loader need not export it and it has to be
        // looked up on the new instance.
        auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(instance->instance, "vkCreateDebugUtilsMessengerEXT"));
        if (create)
            create(instance->instance, &messenger, nullptr, &instance->messenger);
    }
    return instance;
}

void QvGpuInstanceRelease(QvGpuInstance instance) {
    release(instance);
}

// Picks the best adapter at once but answers through the event queue, so the callback never runs
// inside this call.
void QvGpuInstanceRequestAdapter(QvGpuInstance instance, const QvGpuAdapterOptions* options,
                                 QvGpuRequestAdapterCallback callback, void* userdata) {
    if (!instance || !callback)
        return;
    QvGpuAdapterOptions o = options ? *options : QvGpuAdapterOptions{};
    // The closure owns the text, so the message pointer is good only while the callback runs.
    // Serial 0 plays no part here, because instance events are all fired at the next
    // QvGpuInstanceProcessEvents.
    auto answer = [instance, callback, userdata](QvGpuRequestStatus status, QvGpuAdapter adapter, std::string text) {
        instance->events.push_back({0, [=] { callback(status, adapter, text.c_str(), userdata); }});
    };
    if (o.backendType != 0 && o.backendType != QvGpuBackendType_Vulkan)
        return answer(QvGpuRequestStatus_Unavailable, nullptr, "only the Vulkan backend exists");
    QvGpuSurfaceImpl* surface = o.compatibleSurface;
    // Vulkan surfaces belong to one instance, and asking another instance's devices about them is
    // not allowed.
    if (surface && surface->instance.get() != instance)
        return answer(QvGpuRequestStatus_Error, nullptr, "the compatible surface belongs to another instance");
    std::uint32_t count = 0;
    vkEnumeratePhysicalDevices(instance->instance, &count, nullptr);
    std::vector<VkPhysicalDevice> physicals(count);
    vkEnumeratePhysicalDevices(instance->instance, &count, physicals.data());
    VkPhysicalDevice best = VK_NULL_HANDLE;
    int bestRank = -1;
    for (VkPhysicalDevice physical : physicals) {
        VkPhysicalDeviceProperties properties;
        vkGetPhysicalDeviceProperties(physical, &properties);
        // Packed versions compare as plain numbers, so 1.3 and anything above passes. The family
        // test comes before the surface test, which casts the index to unsigned and would turn -1
        // into a huge one.
        if (properties.apiVersion < VK_API_VERSION_1_3 || queueFamilyOf(physical) < 0)
            continue;
        if (surface && !presentsTo(physical, std::uint32_t(queueFamilyOf(physical)), surface->surface))
            continue;
        if (o.forceFallbackAdapter && properties.deviceType != VK_PHYSICAL_DEVICE_TYPE_CPU)
            continue;
        int r = rank(properties.deviceType, o.powerPreference);
        // A strict comparison, so among equal ranks the device that the driver lists first wins.
        if (r > bestRank) {
            best = physical;
            bestRank = r;
        }
    }
    if (!best)
        return answer(QvGpuRequestStatus_Unavailable, nullptr,
                      surface ? "no Vulkan 1.3 device with graphics and compute presents to the surface"
                              : "no Vulkan 1.3 device with graphics and compute");
    // The new adapter's first reference goes to the callback, which has to release it. The adapter
    // in turn keeps the instance alive.
    auto* adapter = new QvGpuAdapterImpl;
    adapter->instance = Ref<QvGpuInstanceImpl>(instance);
    adapter->physical = best;
    vkGetPhysicalDeviceProperties(best, &adapter->properties);
    adapter->queueFamily = static_cast<std::uint32_t>(queueFamilyOf(best));
    adapter->limits = limitsOf(best);
    answer(QvGpuRequestStatus_Success, adapter, "");
}

// Delivers for every device first and for the instance itself last. Work that is only pending is
// not submitted here, in contrast to QvGpuDevicePoll.
void QvGpuInstanceProcessEvents(QvGpuInstance instance) {
    if (!instance)
        return;
    // Callbacks may release the host's last reference to the instance or to a device. The local
    // references keep all of them alive until the end, and the copied list stays valid when a
    // device removes itself from the instance's own.
    Ref<QvGpuInstanceImpl> hold(instance);
    std::vector<Ref<QvGpuDeviceImpl>> devices;
    for (QvGpuDeviceImpl* device : instance->devices)
        devices.emplace_back(device);
    for (auto& device : devices) {
        if (!device->lost)
            device->retire(false);
        device->deliverEvents();
    }
    // Taken out before firing, so a callback can make a new request, such as a device request from
    // the adapter callback; its answer comes with the next call.
    std::vector<PendingEvent> ready = std::move(instance->events);
    instance->events.clear();
    for (PendingEvent& event : ready)
        event.fire();
}

// ---- adapter --------------------------------------------------------------------------------------------------------

int QvGpuAdapterGetInfo(QvGpuAdapter adapter, QvGpuAdapterInfo* info) {
    if (!adapter || !info)
        return 0;
    *info = {};
    copyText(info->description, sizeof info->description, adapter->properties.deviceName);
    copyText(info->vendor, sizeof info->vendor, vendorName(adapter->properties.vendorID));
    info->backendType = QvGpuBackendType_Vulkan;
    info->vendorID = adapter->properties.vendorID;
    info->deviceID = adapter->properties.deviceID;
    return 1;
}

int QvGpuAdapterGetLimits(QvGpuAdapter adapter, QvGpuLimits* limits) {
    if (!adapter || !limits)
        return 0;
    *limits = adapter->limits;
    return 1;
}

// Checks the request against the adapter, creates the Vulkan device with one queue and a command
// pool, and queues the answer. Each failure goes to the callback with a null device.
void QvGpuAdapterRequestDevice(QvGpuAdapter adapter, const QvGpuDeviceDescriptor* descriptor,
                               QvGpuRequestDeviceCallback callback, void* userdata) {
    if (!adapter || !callback)
        return;
    QvGpuInstanceImpl* instance = adapter->instance.get();
    auto answer = [instance, callback, userdata](QvGpuRequestStatus status, QvGpuDevice device, std::string text) {
        instance->events.push_back({0, [=] { callback(status, device, text.c_str(), userdata); }});
    };
    QvGpuDeviceDescriptor d = descriptor ? *descriptor : QvGpuDeviceDescriptor{};
    if (d.requiredLimits)
        if (const char* name = limitBeyondAdapter(*d.requiredLimits, adapter->limits))
            return answer(QvGpuRequestStatus_Error, nullptr, std::string("required limit beyond the adapter: ") + name);

    VkPhysicalDevice physical = adapter->physical;
    auto have13 = vkStruct<VkPhysicalDeviceVulkan13Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES);
    auto have = vkStruct<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &have13);
    // Reads what the device supports; the second pair of structs below lists what gets enabled.
    // They are kept apart because enabling an unsupported feature makes vkCreateDevice fail.
    vkGetPhysicalDeviceFeatures2(physical, &have);
    if (!have13.dynamicRendering || !have13.synchronization2)
        return answer(QvGpuRequestStatus_Error, nullptr, "the device lacks dynamic rendering or synchronization2");

    auto want13 = vkStruct<VkPhysicalDeviceVulkan13Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES);
    want13.dynamicRendering = VK_TRUE;
    want13.synchronization2 = VK_TRUE;
    // Optional features copy the supported value, so they are on where they exist and cost nothing
    // where they do not. Only dynamic rendering and synchronization2 are hard requirements.
    want13.robustImageAccess = have13.robustImageAccess;
    want13.maintenance4 = have13.maintenance4;
    auto want = vkStruct<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &want13);
    want.features.robustBufferAccess = have.features.robustBufferAccess;
    want.features.independentBlend = have.features.independentBlend;
    want.features.depthBiasClamp = have.features.depthBiasClamp;
    want.features.fragmentStoresAndAtomics = have.features.fragmentStoresAndAtomics;
    want.features.vertexPipelineStoresAndAtomics = have.features.vertexPipelineStoresAndAtomics;
    want.features.imageCubeArray = have.features.imageCubeArray;
    want.features.sampleRateShading = have.features.sampleRateShading;

    std::vector<const char*> extensions;
    bool memoryFd = hasDeviceExtension(physical, VK_KHR_EXTERNAL_MEMORY_FD_EXTENSION_NAME);
    bool semaphoreFd = hasDeviceExtension(physical, VK_KHR_EXTERNAL_SEMAPHORE_FD_EXTENSION_NAME);
    if (memoryFd)
        extensions.push_back(VK_KHR_EXTERNAL_MEMORY_FD_EXTENSION_NAME);
    if (semaphoreFd)
        extensions.push_back(VK_KHR_EXTERNAL_SEMAPHORE_FD_EXTENSION_NAME);
    // The swapchain extension depends on the surface extension of the instance, so both sides have
    // to offer it. Without it the device still works, but offscreen only.
    bool swapchain = adapter->instance->xcbSurface && hasDeviceExtension(physical, VK_KHR_SWAPCHAIN_EXTENSION_NAME);
    if (swapchain)
        extensions.push_back(VK_KHR_SWAPCHAIN_EXTENSION_NAME);

    float priority = 1.0f;
    auto queueInfo = vkStruct<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO);
    queueInfo.queueFamilyIndex = adapter->queueFamily;
    queueInfo.queueCount = 1;
    queueInfo.pQueuePriorities = &priority;
    auto info = vkStruct<VkDeviceCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO, &want);
    info.queueCreateInfoCount = 1;
    info.pQueueCreateInfos = &queueInfo;
    info.enabledExtensionCount = static_cast<std::uint32_t>(extensions.size());
    info.ppEnabledExtensionNames = extensions.data();

    auto* device = new QvGpuDeviceImpl;
    // On failure the handle is set back to null so that the destructor skips all Vulkan calls.
    if (vkCreateDevice(physical, &info, nullptr, &device->device) != VK_SUCCESS) {
        device->device = VK_NULL_HANDLE;
        release(device);
        return answer(QvGpuRequestStatus_Error, nullptr, "vkCreateDevice failed");
    }
    // The device holds the adapter and the adapter holds the instance, which is why a plain
    // pointer to the instance is enough on the next line.
    device->adapter = Ref<QvGpuAdapterImpl>(adapter);
    device->instance = instance;
    device->queueFamily = adapter->queueFamily;
    vkGetDeviceQueue(device->device, device->queueFamily, 0, &device->queue);
    vkGetPhysicalDeviceMemoryProperties(physical, &device->memory);
    device->limits = adapter->limits;
    if (d.requiredLimits) {
        // Alignments may be asked larger than the adapter's; the maxima stay the adapter's.
        device->limits.minUniformBufferOffsetAlignment =
            std::max(device->limits.minUniformBufferOffsetAlignment, d.requiredLimits->minUniformBufferOffsetAlignment);
        device->limits.minStorageBufferOffsetAlignment =
            std::max(device->limits.minStorageBufferOffsetAlignment, d.requiredLimits->minStorageBufferOffsetAlignment);
    }
    // Built from the physical device, before the caller can get hold of the device and create
    // textures.
    device->formats.build(physical);
    device->depthBiasClamp = want.features.depthBiasClamp;
    device->externalMemoryFd = memoryFd;
    device->externalSemaphoreFd = semaphoreFd;
    device->swapchain = swapchain;
    device->lostCallback = d.deviceLost;
    device->lostUserdata = d.deviceLostUserdata;
    device->errorCallback = d.uncapturedError;
    device->errorUserdata = d.uncapturedErrorUserdata;
    auto poolInfo = vkStruct<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    // This flag is what allows retire and recycle to reset single command buffers; without it only
    // the whole pool could be reset.
    poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    poolInfo.queueFamilyIndex = device->queueFamily;
    if (vkCreateCommandPool(device->device, &poolInfo, nullptr, &device->pool) != VK_SUCCESS) {
        release(device);
        return answer(QvGpuRequestStatus_Error, nullptr, "vkCreateCommandPool failed");
    }
    // Listed only after everything has succeeded, so QvGpuInstanceProcessEvents never meets a
    // half-built device.
    instance->devices.push_back(device);
    answer(QvGpuRequestStatus_Success, device, "");
}

void QvGpuAdapterRelease(QvGpuAdapter adapter) {
    release(adapter);
}

// ---- device
// ----------------------------------------------------------------------------------------------------------

int QvGpuDeviceGetLimits(QvGpuDevice device, QvGpuLimits* limits) {
    if (!device || !limits)
        return 0;
    *limits = device->limits;
    return 1;
}

// Each call makes a new handle with its own reference to the device, so two calls give different
// pointers to the same Vulkan queue and each has to be released.
QvGpuQueue QvGpuDeviceGetQueue(QvGpuDevice device) {
    if (!device)
        return nullptr;
    auto* queue = new QvGpuQueueImpl;
    queue->device = Ref<QvGpuDeviceImpl>(device);
    return queue;
}

// A null device counts as idle and gives 1, so a caller that loops until the work is done will
// end.
int QvGpuDevicePoll(QvGpuDevice device, int wait) {
    if (!device)
        return 1;
    Ref<QvGpuDeviceImpl> hold(device);
    if (!device->lost) {
        // Flushing comes first, so queue writes and semaphore signals without a submit of their
        // own go out and are covered by the wait.
        device->flushPending();
        device->retire(wait != 0);
    }
    device->deliverEvents();
    return device->inFlight.empty() ? 1 : 0;
}

void QvGpuDevicePushErrorScope(QvGpuDevice device, QvGpuErrorFilter filter) {
    if (!device)
        return;
    device->scopes.push_back({filter, QvGpuErrorType_NoError, {}});
}

// Reports the innermost scope through the event queue. A scope that caught nothing also answers
// Success, with the type NoError, so callers must look at the type as well as the status.
void QvGpuDevicePopErrorScope(QvGpuDevice device, QvGpuPopErrorScopeCallback callback, void* userdata) {
    if (!device || !callback)
        return;
    if (device->lost) {
        device->events.push_back(
            {0, [=] { callback(QvGpuPopErrorScopeStatus_DeviceLost, QvGpuErrorType_NoError, "", userdata); }});
        return;
    }
    if (device->scopes.empty()) {
        device->events.push_back({0, [=] {
                                      callback(QvGpuPopErrorScopeStatus_EmptyStack, QvGpuErrorType_NoError,
                                               "no error scope to pop", userdata);
                                  }});
        return;
    }
    // Moved out before the pop, and then copied into the event, so the message outlives the scope
    // stack.
    ErrorScope scope = std::move(device->scopes.back());
    device->scopes.pop_back();
    device->events.push_back(
        {0, [=] { callback(QvGpuPopErrorScopeStatus_Success, scope.type, scope.message.c_str(), userdata); }});
}

void QvGpuDeviceDestroy(QvGpuDevice device) {
    if (!device || device->lost)
        return;
    device->loseDevice(QvGpuDeviceLostReason_Destroyed, "the device was destroyed");
}

void QvGpuDeviceRelease(QvGpuDevice device) {
    if (!device)
        return;
    // userRefs is counted apart from the references that release() drops, because kept submissions
    // and events may hold the device too. When it reaches zero, drain breaks those ties so that
    // the final release can free the device.
    if (--device->userRefs == 0)
        device->drain(); // drops what the submissions and events kept, which may refer back to the device
    release(device);
}

int QvGpuDeviceIsLost(QvGpuDevice device) {
    return device && device->lost ? 1 : 0;
}

int QvGpuDeviceHasExternalMemoryFd(QvGpuDevice device) {
    return device && device->externalMemoryFd ? 1 : 0;
}
int QvGpuDeviceHasExternalSemaphoreFd(QvGpuDevice device) {
    return device && device->externalSemaphoreFd ? 1 : 0;
}

// ---- queue
// ------------------------------------------------------------------------------------------------------------

void QvGpuQueueSubmit(QvGpuQueue queue, std::uint32_t count, const QvGpuCommandBuffer* commands) {
    if (!queue)
        return;
    QvGpuDeviceImpl* device = live(queue->device.get());
    if (!device)
        return;
    std::vector<QvGpuCommandBufferImpl*> buffers;
    // Every buffer is checked before anything is sent, so one bad entry rejects the whole call and
    // leaves the good ones unsubmitted. With a count of 0 the call still goes through, which sends
    // pending work.
    for (std::uint32_t i = 0; i < count; ++i) {
        QvGpuCommandBufferImpl* b = commands ? commands[i] : nullptr;
        if (!b || b->device.get() != device) {
            device->error(QvGpuErrorType_Validation, "submit: a command buffer is null or of another device");
            return;
        }
        if (b->submitted) {
            device->error(QvGpuErrorType_Validation, "submit: a command buffer was submitted before");
            return;
        }
        // Its Vulkan command buffer can run once per submission.
        if (std::find(buffers.begin(), buffers.end(), b) != buffers.end()) {
            device->error(QvGpuErrorType_Validation, "submit: a command buffer is given twice");
            return;
        }
        buffers.push_back(b);
    }
    // Buffers are marked as used only when the submission succeeded. Clearing the recording lets
    // go of what it held, and the flag makes a second submit a validation error.
    if (submitRecordings(device, buffers))
        for (QvGpuCommandBufferImpl* b : buffers) {
            b->submitted = true;
            b->recording = {};
        }
}

void QvGpuQueueRelease(QvGpuQueue queue) {
    release(queue);
}

// ---- the Vulkan objects underneath
// ------------------------------------------------------------------------------------

VkInstance QvGpuInstanceGetVulkanInstance(QvGpuInstance instance) {
    return instance ? instance->instance : VK_NULL_HANDLE;
}
VkPhysicalDevice QvGpuAdapterGetVulkanPhysicalDevice(QvGpuAdapter adapter) {
    return adapter ? adapter->physical : VK_NULL_HANDLE;
}
VkDevice QvGpuDeviceGetVulkanDevice(QvGpuDevice device) {
    return device ? device->device : VK_NULL_HANDLE;
}
VkQueue QvGpuQueueGetVulkanQueue(QvGpuQueue queue) {
    return queue ? queue->device->queue : VK_NULL_HANDLE;
}
std::uint32_t QvGpuQueueGetVulkanQueueFamily(QvGpuQueue queue) {
    return queue ? queue->device->queueFamily : 0;
}

void QvGpuQueueAddSignalVulkanSemaphore(QvGpuQueue queue, VkSemaphore semaphore) {
    if (!queue || !semaphore || !live(queue->device.get()))
        return;
    // The semaphore waits in the list until a submission succeeds; a failed one leaves it there
    // for the next.
    queue->device->signalNext.push_back(semaphore);
}

} // extern "C"

namespace Quorvel::Gpu {

// Gives a primary command buffer in the recording state, or null when none could be allocated. The
// one-time flag fits its life: it is submitted once, then reset and reused.
VkCommandBuffer beginCommands(QvGpuDeviceImpl* device) {
    VkCommandBuffer commands = takeCommandBuffer(device);
    if (!commands)
        return VK_NULL_HANDLE;
    auto begin = vkStruct<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(commands, &begin);
    return commands;
}

// Starts a secondary command buffer that holds the contents of one render pass. Dynamic rendering
// has no render pass object to inherit from, so the attachment formats and sample count are
// spelled out here and must match those the primary buffer begins rendering with.
VkCommandBuffer beginPassCommands(QvGpuDeviceImpl* device, const RenderPassRecord& pass) {
    VkCommandBuffer commands = VK_NULL_HANDLE;
    if (!device->freeSecondaries.empty()) {
        commands = device->freeSecondaries.back();
        device->freeSecondaries.pop_back();
    } else {
        auto info = vkStruct<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
        info.commandPool = device->pool;
        info.level = VK_COMMAND_BUFFER_LEVEL_SECONDARY;
        info.commandBufferCount = 1;
        if (vkAllocateCommandBuffers(device->device, &info, &commands) != VK_SUCCESS)
            return VK_NULL_HANDLE;
    }
    VkFormat colors[8] = {};
    std::uint32_t colorCount = 0;
    for (const ColorAttachmentRecord& c : pass.colors)
        colors[colorCount++] = c.view->texture->format->vk;
    auto rendering =
        vkStruct<VkCommandBufferInheritanceRenderingInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_INHERITANCE_RENDERING_INFO);
    rendering.colorAttachmentCount = colorCount;
    rendering.pColorAttachmentFormats = colors;
    if (pass.depth) {
        const FormatInfo& format = *pass.depth->texture->format;
        // A combined format sets both fields, a depth-only format leaves the stencil field
        // undefined, and the other way round.
        if (format.aspect & VK_IMAGE_ASPECT_DEPTH_BIT)
            rendering.depthAttachmentFormat = format.vk;
        if (format.aspect & VK_IMAGE_ASPECT_STENCIL_BIT)
            rendering.stencilAttachmentFormat = format.vk;
    }
    // The plain count works as the Vulkan flag because each flag has the value of its count: 4
    // samples is VK_SAMPLE_COUNT_4_BIT, which is 4.
    rendering.rasterizationSamples = static_cast<VkSampleCountFlagBits>(pass.samples);
    auto inheritance =
        vkStruct<VkCommandBufferInheritanceInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_INHERITANCE_INFO, &rendering);
    auto begin = vkStruct<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    // The continue flag says that the buffer runs entirely inside a render pass, and it is what
    // makes Vulkan read the inheritance info.
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT | VK_COMMAND_BUFFER_USAGE_RENDER_PASS_CONTINUE_BIT;
    begin.pInheritanceInfo = &inheritance;
    vkBeginCommandBuffer(commands, &begin);
    return commands;
}

// Submits the primary buffers under one fence and records everything that must outlive the GPU
// work. The secondaries are not submitted themselves, as the primaries execute them, but they have
// to stay untouched until the same fence signals.
bool finishSubmission(QvGpuDeviceImpl* device, std::vector<VkCommandBuffer> commands,
                      std::vector<VkCommandBuffer> secondaries, std::vector<Ref<Object>> keep) {
    VkFence fence = VK_NULL_HANDLE;
    if (!device->freeFences.empty()) {
        fence = device->freeFences.back();
        device->freeFences.pop_back();
    } else {
        auto info = vkStruct<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
        vkCreateFence(device->device, &info, nullptr, &fence);
    }
    std::vector<VkSemaphoreSubmitInfo> signals;
    for (VkSemaphore semaphore : device->signalNext) {
        auto s = vkStruct<VkSemaphoreSubmitInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO);
        s.semaphore = semaphore;
        // Signals only after all stages of all commands in the batch, so whoever waits on the
        // semaphore sees finished results.
        s.stageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
        signals.push_back(s);
    }
    std::vector<VkCommandBufferSubmitInfo> infos;
    for (VkCommandBuffer c : commands) {
        auto info = vkStruct<VkCommandBufferSubmitInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO);
        info.commandBuffer = c;
        infos.push_back(info);
    }
    auto submit = vkStruct<VkSubmitInfo2>(VK_STRUCTURE_TYPE_SUBMIT_INFO_2);
    submit.commandBufferInfoCount = static_cast<std::uint32_t>(infos.size());
    submit.pCommandBufferInfos = infos.data();
    submit.signalSemaphoreInfoCount = static_cast<std::uint32_t>(signals.size());
    submit.pSignalSemaphoreInfos = signals.data();
    VkResult result = vkQueueSubmit2(device->queue, 1, &submit, fence);
    // On failure the serial does not advance and the semaphore list is kept. The fence was never
    // put to use, so it can go back to the free list without a reset.
    if (result != VK_SUCCESS) {
        device->freeFences.push_back(fence);
        if (result == VK_ERROR_DEVICE_LOST)
            device->loseDevice(QvGpuDeviceLostReason_Unknown, "the Vulkan device was lost at submit");
        else
            device->error(QvGpuErrorType_OutOfMemory, "submit failed: out of memory");
        return false;
    }
    device->signalNext.clear();
    Submission s;
    // This is the submitted + 1 that stage() wrote into its chunks: with submitted at 7, chunks
    // tagged 8 are freed for reuse when this submission retires.
    s.serial = ++device->submitted;
    s.fence = fence;
    s.commands = std::move(commands);
    s.secondaries = std::move(secondaries);
    // These references keep buffers, textures and other objects alive until retire sees the fence,
    // even if the caller released its handles right after the submit.
    s.keep = std::move(keep);
    device->inFlight.push_back(std::move(s));
    return true;
}

// Two layouts match when they are the same object or their entries agree field by field, so
// layouts made separately from equal descriptors are interchangeable. Two nulls match, one null
// does not.
bool sameLayout(const QvGpuBindGroupLayoutImpl* a, const QvGpuBindGroupLayoutImpl* b) {
    if (a == b)
        return true;
    if (!a || !b || a->entries.size() != b->entries.size())
        return false;
    // Entries are compared by position, so the same bindings listed in another order in the two
    // vectors count as different.
    for (std::size_t i = 0; i < a->entries.size(); ++i) {
        const QvGpuBindGroupLayoutEntry& x = a->entries[i];
        const QvGpuBindGroupLayoutEntry& y = b->entries[i];
        if (x.binding != y.binding || x.visibility != y.visibility || x.type != y.type ||
            x.hasDynamicOffset != y.hasDynamicOffset || x.sampleType != y.sampleType ||
            x.viewDimension != y.viewDimension || x.multisampled != y.multisampled ||
            x.storageFormat != y.storageFormat)
            return false;
    }
    return true;
}

} // namespace Quorvel::Gpu
