// Buffers, textures, views and samplers of the GPU layer: creation with their checks, zero initialisation, queue
// writes staged through host memory, mapping for read, destruction deferred until the GPU is done.
#include "libs/gpu/gpu_objects.h"

#include <algorithm>
#include <bit>
#include <cstring>

using namespace Quorvel::Gpu;

namespace {

// Length of a full mip chain, counted by halving the longer side until it reaches 1. For 256x64,
// bit_width(256) gives 9 levels: 256, 128 and so on down to 1. For 5x3 it gives 3: 5, 2, 1. The
// shorter side plays no part, since it stays at 1 once it gets there.
std::uint32_t mipCountFor(std::uint32_t width, std::uint32_t height) {
    return static_cast<std::uint32_t>(std::bit_width(std::max(width, height)));
}

// Records work without submitting it: the command joins the pending batch, and the object it
// touches goes into the batch's keep list beside it. Commands are appended in call order, so the
// zero fill queued at creation comes before any later write to the same object.
void pushCmd(QvGpuDeviceImpl* device, Cmd cmd, Object* keep) {
    device->pending.cmds.push_back(cmd);
    device->pending.keep.emplace_back(keep);
}

// Picks a memory type that the resource accepts, preferring the want flags over the fallback
// flags, and allocates exactly the size Vulkan asked for. It returns false both when no type fits
// and when the allocation fails, so callers treat the two alike as out of memory. Binding is left
// to the caller.
bool allocate(QvGpuDeviceImpl* device, const VkMemoryRequirements& needs, VkMemoryPropertyFlags want,
              VkMemoryPropertyFlags fallback, const void* next, VkDeviceMemory& memory, VkMemoryPropertyFlags* got) {
    std::uint32_t type = device->memoryType(needs.memoryTypeBits, want, fallback);
    if (type == UINT32_MAX)
        return false;
    auto info = vkStruct<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO, next);
    info.allocationSize = needs.size;
    info.memoryTypeIndex = type;
    // The chosen type may come from the fallback or carry more flags than were asked for, so the
    // real flags are handed back. Buffer creation needs them to learn whether its host memory is
    // coherent.
    if (got)
        *got = device->memory.memoryTypes[type].propertyFlags;
    return vkAllocateMemory(device->device, &info, nullptr, &memory) == VK_SUCCESS;
}

// Translates the layer's usage bits to Vulkan's. CopyDst has no branch of its own because the
// transfer destination bit is always set; whether a caller may write is checked against the
// layer's own usage bits instead. View creation also calls this and strips that bit again.
VkImageUsageFlags imageUsage(std::uint32_t usage, const FormatInfo& format) {
    VkImageUsageFlags flags = VK_IMAGE_USAGE_TRANSFER_DST_BIT; // the zero fill at creation
    if (usage & QvGpuTextureUsage_CopySrc)
        flags |= VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    if (usage & QvGpuTextureUsage_TextureBinding)
        flags |= VK_IMAGE_USAGE_SAMPLED_BIT;
    if (usage & QvGpuTextureUsage_StorageBinding)
        flags |= VK_IMAGE_USAGE_STORAGE_BIT;
    // One layer usage maps to two different Vulkan bits here, and the format decides which: Vulkan
    // allows the depth-stencil attachment bit only for depth or stencil formats, and the colour
    // bit only for colour formats.
    if (usage & QvGpuTextureUsage_RenderAttachment)
        flags |= isDepthOrStencil(format) ? VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT
                                          : VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    return flags;
}

// The reason a texture descriptor cannot be made, or null.
const char* textureProblem(QvGpuDeviceImpl* device, const QvGpuTextureDescriptor& d, const FormatInfo* format) {
    constexpr std::uint32_t kAllUsages = QvGpuTextureUsage_CopySrc | QvGpuTextureUsage_CopyDst |
                                         QvGpuTextureUsage_TextureBinding | QvGpuTextureUsage_StorageBinding |
                                         QvGpuTextureUsage_RenderAttachment;
    // This test has to stay first, because the storage check at the end reads the format through
    // the pointer.
    if (!format)
        return "unknown texture format";
    if (d.usage == 0 || (d.usage & ~kAllUsages))
        return "texture usage is empty or unknown";
    // Zero in any of these fields means one. Both texture creation functions repeat the same
    // defaults when they fill the object, so a change here has to be made there as well.
    std::uint32_t layers = d.layers ? d.layers : 1, mips = d.mipLevels ? d.mipLevels : 1,
                  samples = d.sampleCount ? d.sampleCount : 1;
    if (d.width == 0 || d.height == 0 || d.width > device->limits.maxTextureDimension2D ||
        d.height > device->limits.maxTextureDimension2D)
        return "texture size is zero or beyond maxTextureDimension2D";
    if (layers > device->limits.maxTextureArrayLayers)
        return "texture layer count beyond maxTextureArrayLayers";
    // A 256x64 texture may have up to 9 levels; asking for 10 is refused. This bound also keeps
    // every valid mip level below 32, which the shifts by mip level in writeTexture depend on.
    if (mips > mipCountFor(d.width, d.height))
        return "more mip levels than the size allows";
    if (samples != 1 && samples != 4)
        return "sample count must be 1 or 4";
    // Vulkan itself requires a single mip level for multisampled images; the single layer, the ban
    // on storage and the mandatory attachment use are this layer's narrower rules.
    if (samples == 4 && (mips != 1 || layers != 1 || (d.usage & QvGpuTextureUsage_StorageBinding) ||
                         !(d.usage & QvGpuTextureUsage_RenderAttachment)))
        return "a multisampled texture must be a single-mip, single-layer render attachment without storage use";
    if ((d.usage & QvGpuTextureUsage_StorageBinding) && format->id != QvGpuTextureFormat_R32Float &&
        format->id != QvGpuTextureFormat_RGBA8Unorm && format->id != QvGpuTextureFormat_RGBA16Float &&
        format->id != QvGpuTextureFormat_RGBA32Float)
        return "the format cannot be bound as a storage texture";
    return nullptr;
}

// Works on bare handles, so it can run after the buffer object is gone. Either handle may be null,
// which happens when the object was already emptied by an explicit destroy. The buffer goes before
// the memory it is bound to.
void destroyBufferNow(VkDevice device, VkBuffer buffer, VkDeviceMemory memory) {
    if (buffer)
        vkDestroyBuffer(device, buffer, nullptr);
    if (memory)
        vkFreeMemory(device, memory, nullptr);
}

// Answers a pending map through the device's event list rather than by calling back on the spot,
// so user code never runs inside unmap or destroy. The callback is cleared first, which leaves
// nothing for a second answer to call. State and ticket are left to the caller to update.
void answerMap(QvGpuBufferImpl* buffer, QvGpuMapStatus status, const char* message) {
    QvGpuMapCallback callback = buffer->mapCallback;
    void* userdata = buffer->mapUserdata;
    buffer->mapCallback = nullptr;
    if (callback) {
        std::string text = message;
        // The event captures copies only and holds no reference to the buffer, so it stays valid
        // if the buffer is deleted before it runs. The text is copied to a string for the same
        // reason. Its mark is 0, meaning that it waits for no GPU work.
        buffer->device->events.push_back(
            {0, [callback, userdata, status, text] { callback(status, text.c_str(), userdata); }});
    }
}

} // namespace

// Empties the buffer and hands its Vulkan handles to a destroy step, now or later. It can run
// twice, once from an explicit destroy and once from the destructor: the exchanges leave null
// handles behind, so the second run has nothing to free.
void QvGpuBufferImpl::freeVulkan() {
    if (mapState == MapState::Pending)
        answerMap(this, QvGpuMapStatus_Aborted, "the buffer was destroyed before the map completed");
    mapState = MapState::Unmapped;
    // A map event may still be queued for this buffer. Raising the ticket makes that event see a
    // mismatch and return without touching the memory being freed here.
    ++mapTicket;
    VkDevice vk = device->device;
    VkBuffer b = std::exchange(buffer, VK_NULL_HANDLE);
    VkDeviceMemory m = std::exchange(memory, VK_NULL_HANDLE);
    hostPointer = nullptr;
    // The GPU may still be using the handles if the last use is newer than the completed mark.
    // With lastUse 7 and completed 5 the destruction is queued under 7; with completed at 7 or
    // more it happens at once. The lambda captures the handles, not the object, which may be
    // deleted before then.
    if (lastUse > device->completed)
        device->deferred.emplace_back(lastUse, [vk, b, m] { destroyBufferNow(vk, b, m); });
    else
        destroyBufferNow(vk, b, m);
}

QvGpuBufferImpl::~QvGpuBufferImpl() {
    freeVulkan();
}

// Same scheme as for buffers, with one more case: an image that came from outside is not destroyed
// here. Its release callback runs in place of that, at the moment when destruction would have been
// allowed.
void QvGpuTextureImpl::freeVulkan() {
    VkDevice vk = device->device;
    VkImage i = std::exchange(image, VK_NULL_HANDLE);
    VkDeviceMemory m = std::exchange(memory, VK_NULL_HANDLE);
    bool owned = !foreign;
    // Taking the callback out of the object guarantees that it runs at most once, even though an
    // explicit destroy is followed by the destructor calling this method again.
    QvGpuImageReleaseCallback callback = std::exchange(foreignRelease, nullptr);
    void* userdata = foreignUserdata;
    // Everything is captured by value, because the deferred copy can outlive the texture object.
    // For a foreign image the memory handle is null, as that creation path never sets it, so only
    // the callback has work to do.
    auto destroy = [vk, i, m, owned, callback, userdata] {
        if (owned && i)
            vkDestroyImage(vk, i, nullptr);
        if (m)
            vkFreeMemory(vk, m, nullptr);
        if (callback)
            callback(userdata);
    };
    if (lastUse > device->completed)
        device->deferred.emplace_back(lastUse, destroy);
    else
        destroy();
}

QvGpuTextureImpl::~QvGpuTextureImpl() {
    freeVulkan();
}

QvGpuTextureViewImpl::~QvGpuTextureViewImpl() {
    // The device is reached through the view's reference to its texture, which is still held while
    // this body runs. The handle is null when creation of the view failed.
    if (view)
        vkDestroyImageView(texture->device->device, view, nullptr);
}

QvGpuSamplerImpl::~QvGpuSamplerImpl() {
    if (sampler)
        vkDestroySampler(device->device, sampler, nullptr);
}

extern "C" {

// ---- buffers
// ----------------------------------------------------------------------------------------------------------

QvGpuBuffer QvGpuDeviceCreateBuffer(QvGpuDevice device, const QvGpuBufferDescriptor* descriptor) {
    // A null from live() ends the call quietly, with no error reported; the other creation calls
    // and the queue writes follow the same pattern.
    QvGpuDeviceImpl* d = live(device);
    if (!d)
        return nullptr;
    constexpr std::uint32_t kAllUsages = QvGpuBufferUsage_MapRead | QvGpuBufferUsage_CopySrc |
                                         QvGpuBufferUsage_CopyDst | QvGpuBufferUsage_Index | QvGpuBufferUsage_Vertex |
                                         QvGpuBufferUsage_Uniform | QvGpuBufferUsage_Storage;
    if (!descriptor || descriptor->usage == 0 || (descriptor->usage & ~kAllUsages)) {
        d->error(QvGpuErrorType_Validation, "createBuffer: usage is empty or unknown");
        return nullptr;
    }
    std::uint32_t usage = descriptor->usage;
    // Map-read buffers live in host memory and can be combined with CopyDst alone, so MapRead with
    // Storage is refused. That leaves GPU copies as the one way for data to get into them.
    if ((usage & QvGpuBufferUsage_MapRead) && (usage & ~(QvGpuBufferUsage_MapRead | QvGpuBufferUsage_CopyDst))) {
        d->error(QvGpuErrorType_Validation, "createBuffer: a map-read buffer may only be a copy destination too");
        return nullptr;
    }
    if (descriptor->size > d->limits.maxBufferSize) {
        d->error(QvGpuErrorType_Validation, "createBuffer: size beyond maxBufferSize");
        return nullptr;
    }
    auto* b = new QvGpuBufferImpl;
    b->device = Ref<QvGpuDeviceImpl>(d);
    b->size = descriptor->size;
    b->usage = usage;
    auto info = vkStruct<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    // The Vulkan size is rounded up to a multiple of 4 and is at least 4, because Vulkan rejects
    // empty buffers and fills work in units of 4 bytes. A request for 10 bytes makes 12, and a
    // request for 0 makes 4. The object keeps the requested size, and range checks use that one.
    info.size = std::max<std::uint64_t>(4, (descriptor->size + 3) & ~std::uint64_t(3));
    // Set even when the caller did not ask for CopyDst, since the zero fill below is itself a
    // transfer into the buffer.
    info.usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    if (usage & QvGpuBufferUsage_CopySrc)
        info.usage |= VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
    if (usage & QvGpuBufferUsage_Index)
        info.usage |= VK_BUFFER_USAGE_INDEX_BUFFER_BIT;
    if (usage & QvGpuBufferUsage_Vertex)
        info.usage |= VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
    if (usage & QvGpuBufferUsage_Uniform)
        info.usage |= VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
    if (usage & QvGpuBufferUsage_Storage)
        info.usage |= VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
    bool host = usage & QvGpuBufferUsage_MapRead;
    VkMemoryPropertyFlags got = 0;
    VkMemoryRequirements needs{};
    bool ok = vkCreateBuffer(d->device, &info, nullptr, &b->buffer) == VK_SUCCESS;
    if (ok) {
        vkGetBufferMemoryRequirements(d->device, b->buffer, &needs);
        // Cached host memory comes first because the CPU reads from it, and uncached reads are
        // slow. Such memory may not be coherent, which is why the granted flags are fetched. The
        // fallback is coherent memory. Other buffers prefer device-local memory but accept any
        // type that fits.
        ok = host ? allocate(d, needs, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_CACHED_BIT,
                             VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, nullptr,
                             b->memory, &got)
                  : allocate(d, needs, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0, nullptr, b->memory, &got);
    }
    if (ok)
        ok = vkBindBufferMemory(d->device, b->buffer, b->memory, 0) == VK_SUCCESS;
    // Host memory is mapped once, here, and stays mapped for as long as the buffer owns it. The
    // map and unmap calls of the public interface only change state, so they never call
    // vkMapMemory or vkUnmapMemory.
    if (ok && host) {
        void* mapped = nullptr;
        ok = vkMapMemory(d->device, b->memory, 0, VK_WHOLE_SIZE, 0, &mapped) == VK_SUCCESS;
        b->hostPointer = static_cast<std::uint8_t*>(mapped);
        b->hostCoherent = got & VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    }
    if (!ok) {
        release(b);
        d->error(QvGpuErrorType_OutOfMemory, "createBuffer: out of memory");
        return nullptr;
    }
    // New buffers read as zero by one of two routes. Host memory is cleared directly by the CPU,
    // with a flush so that the GPU sees the zeros if the memory is not coherent. Device memory may
    // be out of the CPU's reach, so a fill command is queued ahead of any later use.
    if (host) {
        std::memset(b->hostPointer, 0, info.size);
        if (!b->hostCoherent) {
            auto range = vkStruct<VkMappedMemoryRange>(VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE);
            range.memory = b->memory;
            range.size = VK_WHOLE_SIZE;
            vkFlushMappedMemoryRanges(d->device, 1, &range);
        }
    } else {
        Cmd fill{Op::FillBuffer};
        fill.p0 = b;
        pushCmd(d, fill, b);
    }
    return b;
}

std::uint64_t QvGpuBufferGetSize(QvGpuBuffer buffer) {
    // Gives the size the caller asked for, not the rounded Vulkan size, and 0 for a null buffer.
    return buffer ? buffer->size : 0;
}

// Starts a map for reading. The outcome, good or bad, reaches the callback through the device's
// event list and never from inside this call. A success is queued behind the buffer's last GPU
// use, so the caller sees finished data.
void QvGpuBufferMapAsync(QvGpuBuffer buffer, std::uint64_t offset, std::uint64_t size, QvGpuMapCallback callback,
                         void* userdata) {
    if (!buffer)
        return;
    QvGpuDeviceImpl* d = buffer->device.get();
    // Every refusal answers the callback, but only those with status Error are also reported as
    // validation errors; a lost device is not the caller's mistake. A null callback is allowed and
    // just drops the answer.
    auto fail = [&](QvGpuMapStatus status, const char* message) {
        if (status == QvGpuMapStatus_Error)
            d->error(QvGpuErrorType_Validation, std::string("mapAsync: ") + message);
        if (callback) {
            std::string text = message;
            d->events.push_back({0, [callback, userdata, status, text] { callback(status, text.c_str(), userdata); }});
        }
    };
    if (d->lost)
        return fail(QvGpuMapStatus_DeviceLost, "the device is lost");
    // Size 0 means everything from the offset to the end: offset 16 in a 64-byte buffer becomes 48
    // bytes. The condition keeps the subtraction from wrapping, and an offset past the end is
    // refused further down.
    if (size == 0 && offset <= buffer->size)
        size = buffer->size - offset;
    if (!(buffer->usage & QvGpuBufferUsage_MapRead))
        return fail(QvGpuMapStatus_Error, "the buffer was not made for map-read");
    if (buffer->destroyed)
        return fail(QvGpuMapStatus_Error, "the buffer was destroyed");
    if (buffer->mapState != QvGpuBufferImpl::MapState::Unmapped)
        return fail(QvGpuMapStatus_Error, "the buffer is already mapped or being mapped");
    // The offset is compared first, so the subtraction in the last test cannot wrap. Writing it as
    // offset + size could overflow for huge values and let a bad range through.
    if (offset % 8 || size % 4 || offset > buffer->size || size > buffer->size - offset)
        return fail(QvGpuMapStatus_Error, "the range is unaligned or outside the buffer");
    // Must come before lastUse is read below. Copies into this buffer may still sit in the pending
    // batch, and the event has to wait for them too.
    d->flushPending();
    buffer->mapState = QvGpuBufferImpl::MapState::Pending;
    buffer->mapOffset = offset;
    buffer->mapSize = size;
    buffer->mapCallback = callback;
    buffer->mapUserdata = userdata;
    // Each map request gets its own ticket, and unmap and destroy raise the counter too. Map takes
    // ticket 1, unmap moves to 2, a second map takes 3: the first event still holds 1, finds 3 and
    // returns, so it cannot complete the second request early.
    std::uint64_t ticket = ++buffer->mapTicket;
    // The event keeps the buffer alive, so a caller may release its own handle while the map is
    // still pending.
    Ref<QvGpuBufferImpl> hold(buffer);
    d->events.push_back({buffer->lastUse, [hold, ticket] {
                             QvGpuBufferImpl* b = hold.get();
                             if (b->mapTicket != ticket || b->mapState != QvGpuBufferImpl::MapState::Pending)
                                 return; // unmapped or destroyed meanwhile: answered there
                             // The device can be lost between the request and this event. The
                             // buffer then goes back to unmapped, and the callback still gets its
                             // one answer.
                             if (b->device->lost) {
                                 b->mapState = QvGpuBufferImpl::MapState::Unmapped;
                                 QvGpuMapCallback cb = std::exchange(b->mapCallback, nullptr);
                                 if (cb)
                                     cb(QvGpuMapStatus_DeviceLost, "the device is lost", b->mapUserdata);
                                 return;
                             }
                             // Without coherent memory the CPU cache may hold old bytes, so the
                             // range is invalidated before the caller reads it. It must happen
                             // after the GPU has finished writing, hence here and not at the time
                             // of the request.
                             if (!b->hostCoherent) {
                                 auto range = vkStruct<VkMappedMemoryRange>(VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE);
                                 range.memory = b->memory;
                                 range.size = VK_WHOLE_SIZE;
                                 vkInvalidateMappedMemoryRanges(b->device->device, 1, &range);
                             }
                             // The state changes and the callback is taken out before the call, so
                             // the callback may itself fetch the mapped range, or unmap the buffer
                             // and request another map.
                             b->mapState = QvGpuBufferImpl::MapState::Mapped;
                             QvGpuMapCallback cb = std::exchange(b->mapCallback, nullptr);
                             if (cb)
                                 cb(QvGpuMapStatus_Success, "", b->mapUserdata);
                         }});
}

// Offsets count from the start of the buffer, not from the start of the mapped range. With a map
// at offset 16 of 32 bytes, offset 24 and size 0 gives the remaining 24 bytes. Null comes back for
// anything outside the range or while the map is not complete.
const void* QvGpuBufferGetConstMappedRange(QvGpuBuffer buffer, std::uint64_t offset, std::uint64_t size) {
    if (!buffer || buffer->mapState != QvGpuBufferImpl::MapState::Mapped || !buffer->hostPointer)
        return nullptr;
    if (size == 0 && offset <= buffer->mapOffset + buffer->mapSize)
        size = buffer->mapOffset + buffer->mapSize - offset;
    if (offset < buffer->mapOffset || offset > buffer->mapOffset + buffer->mapSize ||
        size > buffer->mapOffset + buffer->mapSize - offset)
        return nullptr;
    // Host memory was mapped from its first byte, so the buffer offset can be added directly,
    // without subtracting mapOffset.
    return buffer->hostPointer + offset;
}

// Ends a map or cancels one still under way, in which case the callback is told Aborted. On a
// buffer that is not mapped it only raises the ticket. Pointers from the mapped range call should
// be dropped here, as later GPU copies may change the bytes.
void QvGpuBufferUnmap(QvGpuBuffer buffer) {
    if (!buffer)
        return;
    if (buffer->mapState == QvGpuBufferImpl::MapState::Pending)
        answerMap(buffer, QvGpuMapStatus_Aborted, "unmapped before the map completed");
    buffer->mapState = QvGpuBufferImpl::MapState::Unmapped;
    ++buffer->mapTicket;
}

// Frees the GPU side early while the object itself stays until its last reference goes. The
// destroyed flag makes later maps and writes fail with an error, and makes a second destroy do
// nothing.
void QvGpuBufferDestroy(QvGpuBuffer buffer) {
    if (!buffer || buffer->destroyed)
        return;
    buffer->destroyed = true;
    buffer->freeVulkan();
}

void QvGpuBufferRelease(QvGpuBuffer buffer) {
    release(buffer);
}

// ---- textures
// -----------------------------------------------------------------------------------------------------------

QvGpuTexture QvGpuDeviceCreateTexture(QvGpuDevice device, const QvGpuTextureDescriptor* descriptor) {
    QvGpuDeviceImpl* d = live(device);
    if (!d)
        return nullptr;
    if (!descriptor) {
        d->error(QvGpuErrorType_Validation, "createTexture: no descriptor");
        return nullptr;
    }
    const FormatInfo* format = d->formats.find(descriptor->format);
    if (const char* problem = textureProblem(d, *descriptor, format)) {
        d->error(QvGpuErrorType_Validation, std::string("createTexture: ") + problem);
        return nullptr;
    }
    auto* t = new QvGpuTextureImpl;
    t->device = Ref<QvGpuDeviceImpl>(d);
    t->format = format;
    t->usage = descriptor->usage;
    t->width = descriptor->width;
    t->height = descriptor->height;
    t->layers = descriptor->layers ? descriptor->layers : 1;
    t->mips = descriptor->mipLevels ? descriptor->mipLevels : 1;
    t->samples = descriptor->sampleCount ? descriptor->sampleCount : 1;
    // One entry for each mip of each layer, so 6 layers with 3 mips make 18. The product is
    // computed in size_t.
    t->states.resize(std::size_t(t->layers) * t->mips);
    auto info = vkStruct<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
    // Vulkan demands this flag at image creation for any cube view made later, so it is set
    // whenever the shape allows one: square, single-sampled, with 6, 12 or another multiple of 6
    // layers.
    if (t->layers % 6 == 0 && t->width == t->height && t->samples == 1)
        info.flags = VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT;
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = format->vk;
    info.extent = {t->width, t->height, 1};
    info.mipLevels = t->mips;
    info.arrayLayers = t->layers;
    info.samples = t->samples == 4 ? VK_SAMPLE_COUNT_4_BIT : VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = imageUsage(t->usage, *format);
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    VkImageFormatProperties limits{};
    // Asks the driver about this exact mix of format, usage and flags before anything is created.
    // An unsupported mix is thereby reported as a validation error, rather than surfacing later as
    // a failed image creation, which counts as out of memory.
    if (vkGetPhysicalDeviceImageFormatProperties(d->adapter->physical, info.format, info.imageType, info.tiling,
                                                 info.usage, info.flags, &limits) != VK_SUCCESS ||
        !(limits.sampleCounts & info.samples)) {
        release(t);
        d->error(QvGpuErrorType_Validation, "createTexture: the driver cannot make this format with this usage");
        return nullptr;
    }
    bool ok = vkCreateImage(d->device, &info, nullptr, &t->image) == VK_SUCCESS;
    if (ok) {
        VkMemoryRequirements needs;
        vkGetImageMemoryRequirements(d->device, t->image, &needs);
        // Tells the driver that the allocation serves this image alone. It is chained into the
        // allocate info, so it has to stay alive until that call returns; the memory is bound at
        // offset 0 accordingly.
        auto dedicated = vkStruct<VkMemoryDedicatedAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_DEDICATED_ALLOCATE_INFO);
        dedicated.image = t->image;
        ok = allocate(d, needs, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0, &dedicated, t->memory, nullptr) &&
             vkBindImageMemory(d->device, t->image, t->memory, 0) == VK_SUCCESS;
    }
    if (!ok) {
        release(t);
        d->error(QvGpuErrorType_OutOfMemory, "createTexture: out of memory");
        return nullptr;
    }
    // Fresh image memory has undefined contents. The clear is queued before the caller receives
    // the handle, so it precedes every command the caller can record for this texture.
    Cmd clear{Op::ClearTexture};
    clear.p0 = t;
    pushCmd(d, clear, t);
    return t;
}

// Wraps an image made elsewhere. The descriptor is taken at its word beyond the usual checks, as
// the driver is not asked about it. No memory is allocated and no clear is queued, so the existing
// contents are left alone.
QvGpuTexture QvGpuDeviceCreateTextureFromVulkanImage(QvGpuDevice device, VkImage image,
                                                     const QvGpuTextureDescriptor* descriptor,
                                                     QvGpuImageReleaseCallback releaseCallback, void* userdata) {
    QvGpuDeviceImpl* d = live(device);
    if (!d)
        return nullptr;
    if (!image || !descriptor) {
        d->error(QvGpuErrorType_Validation, "createTextureFromVulkanImage: no image or no descriptor");
        return nullptr;
    }
    const FormatInfo* format = d->formats.find(descriptor->format);
    // On this and the earlier refusals the release callback is neither stored nor called, so the
    // image remains the caller's to dispose of.
    if (const char* problem = textureProblem(d, *descriptor, format)) {
        d->error(QvGpuErrorType_Validation, std::string("createTextureFromVulkanImage: ") + problem);
        return nullptr;
    }
    auto* t = new QvGpuTextureImpl;
    t->device = Ref<QvGpuDeviceImpl>(d);
    t->image = image;
    t->foreign = true;
    t->foreignRelease = releaseCallback;
    t->foreignUserdata = userdata;
    t->format = format;
    t->usage = descriptor->usage;
    t->width = descriptor->width;
    t->height = descriptor->height;
    t->layers = descriptor->layers ? descriptor->layers : 1;
    t->mips = descriptor->mipLevels ? descriptor->mipLevels : 1;
    t->samples = descriptor->sampleCount ? descriptor->sampleCount : 1;
    t->states.resize(std::size_t(t->layers) * t->mips);
    return t;
}

std::uint32_t QvGpuTextureGetWidth(QvGpuTexture texture) {
    return texture ? texture->width : 0;
}
std::uint32_t QvGpuTextureGetHeight(QvGpuTexture texture) {
    return texture ? texture->height : 0;
}
QvGpuTextureFormat QvGpuTextureGetFormat(QvGpuTexture texture) {
    return texture ? texture->format->id : QvGpuTextureFormat_Undefined;
}

// Resolves the defaults in the descriptor, checks it against the texture and creates the Vulkan
// view. A null descriptor acts like an empty one. The view holds a reference to its texture, so
// the texture object outlives it.
QvGpuTextureView QvGpuTextureCreateView(QvGpuTexture texture, const QvGpuTextureViewDescriptor* descriptor) {
    if (!texture)
        return nullptr;
    QvGpuDeviceImpl* d = live(texture->device.get());
    if (!d)
        return nullptr;
    QvGpuTextureViewDescriptor v = descriptor ? *descriptor : QvGpuTextureViewDescriptor{};
    auto fail = [&](const char* message) -> QvGpuTextureView {
        d->error(QvGpuErrorType_Validation, std::string("createView: ") + message);
        return nullptr;
    };
    if (texture->destroyed)
        return fail("the texture was destroyed");
    const FormatInfo& format = *texture->format;
    VkImageAspectFlags aspect = format.aspect;
    // The one format mismatch that is accepted: a depth-stencil texture viewed as plain depth.
    // Only the aspect narrows; the Vulkan view keeps the texture's own format, since Vulkan does
    // not let depth formats be reinterpreted.
    if (v.format == QvGpuTextureFormat_Depth24Plus && format.id == QvGpuTextureFormat_Depth24PlusStencil8) {
        aspect = VK_IMAGE_ASPECT_DEPTH_BIT;
    } else if (v.format != QvGpuTextureFormat_Undefined && v.format != format.id) {
        return fail("the view format differs from the texture's");
    }
    if (v.aspect == QvGpuAspect_DepthOnly) {
        if (!(format.aspect & VK_IMAGE_ASPECT_DEPTH_BIT))
            return fail("a depth-only view of a texture without depth");
        aspect = VK_IMAGE_ASPECT_DEPTH_BIT;
    } else if (v.aspect == QvGpuAspect_StencilOnly) {
        if (!(format.aspect & VK_IMAGE_ASPECT_STENCIL_BIT))
            return fail("a stencil-only view of a texture without stencil");
        aspect = VK_IMAGE_ASPECT_STENCIL_BIT;
    }
    // Checked before the counts are worked out, so that the subtractions below give at least 1 and
    // cannot wrap.
    if (v.baseMip >= texture->mips || v.baseLayer >= texture->layers)
        return fail("the first mip or layer is outside the texture");
    // A count of 0 means all that remain: with 5 mips and a base of 2 the view covers 3. An
    // explicit count is then held to the same remainder.
    std::uint32_t mips = v.mipCount ? v.mipCount : texture->mips - v.baseMip;
    std::uint32_t layers = v.layerCount ? v.layerCount : texture->layers - v.baseLayer;
    if (mips > texture->mips - v.baseMip || layers > texture->layers - v.baseLayer)
        return fail("the mip or layer range runs past the texture");
    // An unset dimension follows the layer count, 2D for one layer and 2DArray for more. Cube is
    // never inferred, so six layers without an explicit dimension become an array view.
    QvGpuViewDimension dimension = v.dimension;
    if (dimension == QvGpuViewDimension_Undefined)
        dimension = layers == 1 ? QvGpuViewDimension_2D : QvGpuViewDimension_2DArray;
    if (dimension == QvGpuViewDimension_2D && layers != 1)
        return fail("a 2D view covers one layer");
    if (dimension == QvGpuViewDimension_Cube &&
        (layers != 6 || texture->width != texture->height || texture->samples != 1))
        return fail("a cube view covers six square layers");
    std::uint32_t usage = v.usage ? v.usage : texture->usage;
    if (usage & ~texture->usage)
        return fail("the view usage is not within the texture's");
    // Without this chained struct a Vulkan view inherits every usage of its image. Narrowing it
    // limits the view to what was asked for. Transfer usage is not something a view needs, so that
    // bit is dropped, and put back only when nothing else is left, because Vulkan forbids an empty
    // mask.
    auto usageInfo = vkStruct<VkImageViewUsageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_USAGE_CREATE_INFO);
    usageInfo.usage = imageUsage(usage, format) & ~VkImageUsageFlags(VK_IMAGE_USAGE_TRANSFER_DST_BIT);
    if (!usageInfo.usage)
        usageInfo.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    auto info = vkStruct<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO, &usageInfo);
    info.image = texture->image;
    info.viewType = dimension == QvGpuViewDimension_Cube      ? VK_IMAGE_VIEW_TYPE_CUBE
                    : dimension == QvGpuViewDimension_2DArray ? VK_IMAGE_VIEW_TYPE_2D_ARRAY
                                                              : VK_IMAGE_VIEW_TYPE_2D;
    info.format = format.vk;
    info.subresourceRange = {aspect, v.baseMip, mips, v.baseLayer, layers};
    auto* view = new QvGpuTextureViewImpl;
    view->texture = Ref<QvGpuTextureImpl>(texture);
    view->dimension = dimension;
    view->baseMip = v.baseMip;
    view->mipCount = mips;
    view->baseLayer = v.baseLayer;
    view->layerCount = layers;
    view->aspect = aspect;
    view->usage = usage;
    if (vkCreateImageView(d->device, &info, nullptr, &view->view) != VK_SUCCESS) {
        // A failed call need not leave a usable handle, so it is cleared before the release; the
        // destructor would otherwise try to destroy it.
        view->view = VK_NULL_HANDLE;
        release(view);
        d->error(QvGpuErrorType_OutOfMemory, "createView: out of memory");
        return nullptr;
    }
    return view;
}

// Frees the image early, or gives a foreign one back through its callback, once the GPU is done
// with it. Handles stay valid to pass around, but new views and writes are refused from here on.
void QvGpuTextureDestroy(QvGpuTexture texture) {
    if (!texture || texture->destroyed)
        return;
    texture->destroyed = true;
    texture->freeVulkan();
}

void QvGpuTextureRelease(QvGpuTexture texture) {
    release(texture);
}
void QvGpuTextureViewRelease(QvGpuTextureView view) {
    release(view);
}

// ---- samplers
// -------------------------------------------------------------------------------------------------------------

QvGpuSampler QvGpuDeviceCreateSampler(QvGpuDevice device, const QvGpuSamplerDescriptor* descriptor) {
    QvGpuDeviceImpl* d = live(device);
    if (!d)
        return nullptr;
    QvGpuSamplerDescriptor s = descriptor ? *descriptor : QvGpuSamplerDescriptor{};
    // Equal bounds are allowed and pin sampling to one level, for example 2 and 2.
    if (s.lodMinClamp < 0 || s.lodMaxClamp < s.lodMinClamp) {
        d->error(QvGpuErrorType_Validation, "createSampler: the LOD clamp is negative or reversed");
        return nullptr;
    }
    // Both clamps at zero, as in a zeroed descriptor, are read as no limit. The value 32 is enough
    // for any texture here, as the longest possible mip chain has 32 levels.
    if (s.lodMinClamp == 0 && s.lodMaxClamp == 0)
        s.lodMaxClamp = 32;
    auto address = [](QvGpuAddressMode mode) {
        return mode == QvGpuAddressMode_Repeat         ? VK_SAMPLER_ADDRESS_MODE_REPEAT
               : mode == QvGpuAddressMode_MirrorRepeat ? VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT
                                                       : VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    };
    auto info = vkStruct<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
    info.magFilter = s.magFilter == QvGpuFilter_Linear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    info.minFilter = s.minFilter == QvGpuFilter_Linear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    info.mipmapMode =
        s.mipmapFilter == QvGpuFilter_Linear ? VK_SAMPLER_MIPMAP_MODE_LINEAR : VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = address(s.addressU);
    info.addressModeV = address(s.addressV);
    info.addressModeW = address(s.addressW);
    info.minLod = s.lodMinClamp;
    info.maxLod = s.lodMaxClamp;
    // Always doubles as the setting for no comparison, since a comparison that always passes would
    // tell the shader nothing.
    info.compareEnable = s.compare != QvGpuCompare_Always;
    info.compareOp = compareOp(s.compare);
    auto* sampler = new QvGpuSamplerImpl;
    sampler->device = Ref<QvGpuDeviceImpl>(d);
    if (vkCreateSampler(d->device, &info, nullptr, &sampler->sampler) != VK_SUCCESS) {
        sampler->sampler = VK_NULL_HANDLE;
        release(sampler);
        d->error(QvGpuErrorType_OutOfMemory, "createSampler: out of memory");
        return nullptr;
    }
    return sampler;
}

void QvGpuSamplerRelease(QvGpuSampler sampler) {
    release(sampler);
}

// ---- queue writes
// -----------------------------------------------------------------------------------------------------------

void QvGpuQueueWriteBuffer(QvGpuQueue queue, QvGpuBuffer buffer, std::uint64_t offset, const void* data,
                           std::size_t size) {
    if (!queue)
        return;
    QvGpuDeviceImpl* d = live(queue->device.get());
    if (!d)
        return;
    auto fail = [&](const char* message) {
        d->error(QvGpuErrorType_Validation, std::string("writeBuffer: ") + message);
    };
    if (!buffer || buffer->device.get() != d)
        return fail("no buffer, or one of another device");
    if (!(buffer->usage & QvGpuBufferUsage_CopyDst))
        return fail("the buffer was not made as a copy destination");
    if (buffer->destroyed)
        return fail("the buffer was destroyed");
    if (buffer->mapState != QvGpuBufferImpl::MapState::Unmapped)
        return fail("the buffer is mapped");
    // Vulkan buffer fills and this layer's copies work in whole 4-byte units. In a 64-byte buffer,
    // offset 60 with size 8 is refused because only 4 bytes remain; subtracting, rather than
    // adding, keeps huge sizes from wrapping.
    if (offset % 4 || size % 4 || offset > buffer->size || size > buffer->size - offset)
        return fail("the range is unaligned or outside the buffer");
    if (size && !data)
        return fail("no data");
    // An empty write is still validated in full, then ends here without using staging memory. A
    // null data pointer is accepted in this case.
    if (size == 0)
        return;
    VkDeviceSize at = 0;
    StagingChunk* chunk = d->stage(size, at);
    if (!chunk) {
        d->error(QvGpuErrorType_OutOfMemory, "writeBuffer: out of staging memory");
        return;
    }
    std::memcpy(chunk->mapped + at, data, size);
    Cmd copy{Op::StagedToBuffer};
    copy.staging = chunk->buffer;
    // The meaning of the u slots depends on the op: here they are the staging offset, the buffer
    // offset and the size. The code that runs StagedToBuffer has to read them in the same order.
    copy.u[0] = at;
    copy.u[1] = offset;
    copy.u[2] = size;
    copy.p0 = buffer;
    pushCmd(d, copy, buffer);
}

// Writes a block of texels to one mip level, across one or more layers. The caller's rows may be
// padded; they are repacked without gaps into staging memory, and a copy command is queued for the
// rest.
void QvGpuQueueWriteTexture(QvGpuQueue queue, const QvGpuTexelCopyTexture* destination, const void* data,
                            std::size_t dataSize, const QvGpuTexelCopyLayout* layout, const QvGpuExtent3D* extent) {
    if (!queue)
        return;
    QvGpuDeviceImpl* d = live(queue->device.get());
    if (!d)
        return;
    auto fail = [&](const char* message) {
        d->error(QvGpuErrorType_Validation, std::string("writeTexture: ") + message);
    };
    if (!destination || !layout || !extent || !destination->texture)
        return fail("no destination, layout or extent");
    QvGpuTextureImpl* t = destination->texture;
    if (t->device.get() != d)
        return fail("a texture of another device");
    if (!(t->usage & QvGpuTextureUsage_CopyDst))
        return fail("the texture was not made as a copy destination");
    if (t->destroyed)
        return fail("the texture was destroyed");
    if (t->samples != 1 || t->format->texelBytes == 0 || destination->aspect != QvGpuAspect_All)
        return fail("the texture's format or sample count cannot be written");
    if (destination->mipLevel >= t->mips)
        return fail("the mip level is outside the texture");
    // Each level halves the size, rounding down but never below 1. A 100x4 texture at level 3 is
    // 12x1. The level was checked against the mip count just above, which keeps the shift in
    // range.
    std::uint32_t mipWidth = std::max(1u, t->width >> destination->mipLevel);
    std::uint32_t mipHeight = std::max(1u, t->height >> destination->mipLevel);
    const QvGpuOrigin3D& o = destination->origin;
    std::uint32_t layers = extent->depthOrLayers ? extent->depthOrLayers : 1;
    // An origin right on the edge passes, but only with a zero extent. Testing the origin first
    // keeps the subtractions from wrapping. For layers, origin.z is the first layer and the count
    // was defaulted to 1.
    if (o.x > mipWidth || extent->width > mipWidth - o.x || o.y > mipHeight || extent->height > mipHeight - o.y ||
        o.z > t->layers || layers > t->layers - o.z)
        return fail("the region runs outside the texture");
    std::uint64_t rowBytes = std::uint64_t(extent->width) * t->format->texelBytes;
    std::uint32_t rowsPerImage = layout->rowsPerImage ? layout->rowsPerImage : extent->height;
    // The pitch matters only when there is a second row to reach. A single row in a single layer
    // may leave bytesPerRow at 0, and the packed row size is used instead.
    if ((extent->height > 1 || layers > 1) && layout->bytesPerRow < rowBytes)
        return fail("bytesPerRow is smaller than a row");
    if (rowsPerImage < extent->height)
        return fail("rowsPerImage is smaller than the height");
    if (extent->width == 0 || extent->height == 0)
        return;
    std::uint64_t bytesPerRow = layout->bytesPerRow ? layout->bytesPerRow : rowBytes;
    // The last row needs only its own bytes, not the full pitch. With 40-byte rows, a pitch of
    // 256, height 3, 4 rows per image and 2 layers: 256 * (4 * 1 + 3 - 1) + 40 = 1576 bytes after
    // the offset. A caller's buffer that stops right after the last texel is therefore accepted.
    std::uint64_t needed =
        layout->offset + bytesPerRow * (std::uint64_t(rowsPerImage) * (layers - 1) + extent->height - 1) + rowBytes;
    if (!data || needed > dataSize)
        return fail("the data is shorter than the region needs");
    VkDeviceSize at = 0;
    // Only the packed size is reserved, 40 * 3 * 2 = 240 bytes in the same example, so padding
    // costs no staging memory.
    StagingChunk* chunk = d->stage(rowBytes * extent->height * layers, at);
    if (!chunk) {
        d->error(QvGpuErrorType_OutOfMemory, "writeTexture: out of staging memory");
        return;
    }
    // Rows are packed tightly in the staging memory, whatever the caller's pitch.
    const auto* source = static_cast<const std::uint8_t*>(data) + layout->offset;
    std::uint8_t* out = chunk->mapped + at;
    // Source and target advance at different rates. In that example layer 1, row 0 is read at 4 *
    // 256 = 1024 and written at 3 * 40 = 120, because unused rows between layers are skipped as
    // well.
    for (std::uint32_t layer = 0; layer < layers; ++layer)
        for (std::uint32_t row = 0; row < extent->height; ++row)
            std::memcpy(out + (std::uint64_t(layer) * extent->height + row) * rowBytes,
                        source + (std::uint64_t(layer) * rowsPerImage + row) * bytesPerRow, rowBytes);
    // No pitch is recorded, so the code that runs this op has to treat the staged rows as tightly
    // packed. Here u[1] and u[2] hold the extent, unlike in StagedToBuffer, and the a slots hold
    // mip, origin and layer count.
    Cmd copy{Op::StagedToTexture};
    copy.staging = chunk->buffer;
    copy.u[0] = at;
    copy.p0 = t;
    copy.a[0] = destination->mipLevel;
    copy.a[1] = o.x;
    copy.a[2] = o.y;
    copy.a[3] = o.z;
    copy.a[4] = layers;
    copy.u[1] = extent->width;
    copy.u[2] = extent->height;
    pushCmd(d, copy, t);
}

} // extern "C"
