// The objects behind the GPU layer's handles, shared by its files and by nothing else.
//
// Every object is reference counted. A command buffer holds a reference to everything it uses and a submission holds
// its command buffers' references until its fence signals, so a Vulkan object is destroyed only once the GPU is done
// with it. Commands are recorded into a small list of our own and turned into Vulkan commands at submit, when the
// true order of the queue is known: that is where image layouts are tracked and barriers inserted. A list keeps each
// object once however often it is used, and a submitted list goes back to its device with its storage, so that a
// frame that records as many commands as the last one allocates nothing per command.
#pragma once

#include "libs/gpu/gpu.h"
#include "libs/gpu/gpu_formats.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Quorvel::Gpu {

struct Object {
    int refs = 1;
    // The command list that last kept it (CommandList::id), and the submission scan that last saw it: a list or a
    // scan looks at an object once, however many commands name it.
    std::uint64_t keptBy = 0;
    std::uint64_t seenBy = 0;
    virtual ~Object() = default;
};

inline void retain(Object* object) {
    if (object)
        ++object->refs;
}
inline void release(Object* object) {
    if (object && --object->refs == 0)
        delete object;
}

// An owning reference; copying retains, destruction releases.
template <class T> class Ref {
public:
    Ref() = default;
    explicit Ref(T* object, bool adopt = false) : p_(object) {
        if (!adopt)
            retain(p_);
    }
    Ref(const Ref& other) : p_(other.p_) { retain(p_); }
    Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~Ref() { release(p_); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// A Vulkan structure with its type set and every other member zero.
template <class T> T vkStruct(VkStructureType type, const void* next = nullptr) {
    T value{};
    value.sType = type;
    value.pNext = const_cast<void*>(next); // some structures take a mutable chain
    return value;
}

// Whether a resource (or one image subresource) was written or read since the last barrier that covered it.
struct Hazard {
    bool written = false;
    bool read = false;
};

struct SubresourceState {
    VkImageLayout layout = VK_IMAGE_LAYOUT_UNDEFINED;
    Hazard hazard;
};

enum class Op : std::uint8_t {
    FillBuffer,         // buffer
    ClearTexture,       // texture
    StagedToBuffer,     // staging -> buffer
    StagedToTexture,    // staging -> texture region
    CopyBufferToBuffer, // buffer -> buffer2
    CopyTextureToTexture,
    CopyTextureToBuffer,
    BeginRender, // index into renderPasses
    EndRender,
    BeginCompute,
    EndCompute,
    SetRenderPipeline,
    SetComputePipeline,
    SetBindGroup, // a[0] index, a[1] first offset, a[2] offset count
    SetVertexBuffer,
    SetIndexBuffer,
    SetViewport,
    SetScissor,
    SetStencilReference,
    SetBlendConstant,
    Draw,
    DrawIndexed,
    Dispatch,
};

struct Cmd {
    Op op;
    std::uint32_t a[5] = {};
    std::uint64_t u[3] = {};
    float f[6] = {};
    void* p0 = nullptr;
    void* p1 = nullptr;
    VkBuffer staging = VK_NULL_HANDLE;
};

struct CopyRegion {
    QvGpuTexelCopyTexture source{};
    QvGpuTexelCopyTexture destination{};
    QvGpuTexelCopyBuffer buffer{};
    QvGpuExtent3D extent{};
};

struct ColorAttachmentRecord {
    QvGpuTextureViewImpl* view = nullptr;
    QvGpuTextureViewImpl* resolve = nullptr;
    QvGpuLoadOp load = QvGpuLoadOp_Clear;
    QvGpuStoreOp store = QvGpuStoreOp_Store;
    QvGpuColor clear{};
};

struct RenderPassRecord {
    std::vector<ColorAttachmentRecord> colors;
    QvGpuTextureViewImpl* depth = nullptr;
    QvGpuDepthStencilAttachment depthOps{};
    std::uint32_t width = 0, height = 0;
};

// A list of commands with the references that keep what they use alive. Clearing keeps the storage.
struct CommandList {
    // Names the list in Object::keptBy: taken from the device's count when the list first keeps something, and
    // given up when it is cleared, so that a name is never reused for another list's contents.
    std::uint64_t id = 0;
    std::vector<Cmd> cmds;
    std::vector<CopyRegion> copies;
    std::vector<RenderPassRecord> renderPasses;
    std::vector<std::uint32_t> offsets;
    std::vector<Ref<Object>> keep;
    // What `keep` holds that a submission checks, by kind.
    std::vector<QvGpuBufferImpl*> buffers;
    std::vector<QvGpuTextureImpl*> textures;
    std::vector<QvGpuTextureViewImpl*> views;
    std::vector<QvGpuBindGroupImpl*> groups;
    void clear() {
        id = 0;
        cmds.clear();
        copies.clear();
        renderPasses.clear();
        offsets.clear();
        keep.clear();
        buffers.clear();
        textures.clear();
        views.clear();
        groups.clear();
    }
};

struct StagingChunk {
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    std::uint8_t* mapped = nullptr;
    VkDeviceSize size = 0, used = 0;
    std::uint64_t serial = 0; // the submission that reads it last
};

struct Submission {
    std::uint64_t serial = 0;
    VkFence fence = VK_NULL_HANDLE;
    VkCommandBuffer commands = VK_NULL_HANDLE;
    std::vector<Ref<Object>> keep;
};

struct PendingEvent {
    std::uint64_t serial = 0; // ready once this submission has completed
    std::function<void()> fire;
};

struct ErrorScope {
    QvGpuErrorFilter filter;
    QvGpuErrorType type = QvGpuErrorType_NoError;
    std::string message;
};

} // namespace Quorvel::Gpu

struct QvGpuInstanceImpl : Quorvel::Gpu::Object {
    VkInstance instance = VK_NULL_HANDLE;
    VkDebugUtilsMessengerEXT messenger = VK_NULL_HANDLE;
    QvGpuDebugMessageCallback debugMessage = nullptr;
    void* debugUserdata = nullptr;
    std::vector<Quorvel::Gpu::PendingEvent> events;
    std::vector<QvGpuDeviceImpl*> devices;
    ~QvGpuInstanceImpl() override;
};

struct QvGpuAdapterImpl : Quorvel::Gpu::Object {
    Quorvel::Gpu::Ref<QvGpuInstanceImpl> instance;
    VkPhysicalDevice physical = VK_NULL_HANDLE;
    VkPhysicalDeviceProperties properties{};
    std::uint32_t queueFamily = 0;
    QvGpuLimits limits{};
};

struct QvGpuDeviceImpl : Quorvel::Gpu::Object {
    Quorvel::Gpu::Ref<QvGpuAdapterImpl> adapter;
    QvGpuInstanceImpl* instance = nullptr;
    VkDevice device = VK_NULL_HANDLE;
    VkQueue queue = VK_NULL_HANDLE;
    std::uint32_t queueFamily = 0;
    VkPhysicalDeviceMemoryProperties memory{};
    QvGpuLimits limits{};
    Quorvel::Gpu::FormatTable formats;
    bool externalMemoryFd = false, externalSemaphoreFd = false;
    bool depthBiasClamp = false;

    int userRefs = 1;
    bool lost = false;
    QvGpuDeviceLostCallback lostCallback = nullptr;
    void* lostUserdata = nullptr;
    QvGpuErrorCallback errorCallback = nullptr;
    void* errorUserdata = nullptr;
    std::vector<Quorvel::Gpu::ErrorScope> scopes;
    std::vector<Quorvel::Gpu::PendingEvent> events;

    VkCommandPool pool = VK_NULL_HANDLE;
    std::vector<VkCommandBuffer> freeCommands;
    std::vector<VkFence> freeFences;
    std::deque<Quorvel::Gpu::Submission> inFlight;
    std::uint64_t submitted = 0, completed = 0;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> deferred;
    std::vector<Quorvel::Gpu::StagingChunk> staging;
    Quorvel::Gpu::CommandList pending; // zero fills, clears and queue writes not yet submitted
    // Submitted lists, cleared, for the next encoders to record into.
    std::vector<Quorvel::Gpu::CommandList> spareLists;
    std::uint64_t listIds = 0, scanIds = 0;
    std::vector<VkSemaphore> signalNext;
    std::vector<VkDescriptorPool> descriptorPools;

    ~QvGpuDeviceImpl() override;

    // Reports to the innermost scope that takes the type, else queues the uncaptured-error callback.
    void error(QvGpuErrorType type, std::string message);
    void loseDevice(QvGpuDeviceLostReason reason, const char* message);
    // Retires the submissions whose fences signalled (all of them, waiting, with wait) and runs what waited on them.
    void retire(bool wait);
    void deliverEvents();
    // Submits the pending list (and pending semaphore signals) on its own when anything is in it.
    void flushPending();
    std::uint32_t memoryType(std::uint32_t bits, VkMemoryPropertyFlags want, VkMemoryPropertyFlags fallback) const;
    // Space for an upload; null when no host memory could be had.
    Quorvel::Gpu::StagingChunk* stage(VkDeviceSize size, VkDeviceSize& offset);
    void drain();
};

struct QvGpuQueueImpl : Quorvel::Gpu::Object {
    Quorvel::Gpu::Ref<QvGpuDeviceImpl> device;
};

struct QvGpuBufferImpl : Quorvel::Gpu::Object {
    Quorvel::Gpu::Ref<QvGpuDeviceImpl> device;
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    std::uint8_t* hostPointer = nullptr; // map-read buffers stay mapped by Vulkan
    bool hostCoherent = true;
    std::uint64_t size = 0;
    std::uint32_t usage = 0;
    enum class MapState { Unmapped, Pending, Mapped } mapState = MapState::Unmapped;
    std::uint64_t mapOffset = 0, mapSize = 0;
    std::uint64_t mapTicket = 0; // tells a stale map callback from the live one
    QvGpuMapCallback mapCallback = nullptr;
    void* mapUserdata = nullptr;
    bool destroyed = false;
    std::uint64_t lastUse = 0;
    Quorvel::Gpu::Hazard hazard;
    void freeVulkan();
    ~QvGpuBufferImpl() override;
};

struct QvGpuTextureImpl : Quorvel::Gpu::Object {
    Quorvel::Gpu::Ref<QvGpuDeviceImpl> device;
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    const Quorvel::Gpu::FormatInfo* format = nullptr;
    std::uint32_t usage = 0;
    std::uint32_t width = 0, height = 0, layers = 1, mips = 1, samples = 1;
    std::vector<Quorvel::Gpu::SubresourceState> states; // mip-major: mip * layers + layer
    bool destroyed = false;
    std::uint64_t lastUse = 0;
    QvGpuImageReleaseCallback foreignRelease = nullptr; // set for a wrapped foreign image
    void* foreignUserdata = nullptr;
    bool foreign = false;
    Quorvel::Gpu::SubresourceState& state(std::uint32_t mip, std::uint32_t layer) {
        return states[mip * layers + layer];
    }
    void freeVulkan();
    ~QvGpuTextureImpl() override;
};

struct QvGpuTextureViewImpl : Quorvel::Gpu::Object {
    Quorvel::Gpu::Ref<QvGpuTextureImpl> texture;
    VkImageView view = VK_NULL_HANDLE;
    QvGpuViewDimension dimension = QvGpuViewDimension_2D;
    std::uint32_t baseMip = 0, mipCount = 1, baseLayer = 0, layerCount = 1;
    VkImageAspectFlags aspect = 0;
    std::uint32_t usage = 0;
    ~QvGpuTextureViewImpl() override;
};

struct QvGpuSamplerImpl : Quorvel::Gpu::Object {
    Quorvel::Gpu::Ref<QvGpuDeviceImpl> device;
    VkSampler sampler = VK_NULL_HANDLE;
    ~QvGpuSamplerImpl() override;
};

struct QvGpuShaderModuleImpl : Quorvel::Gpu::Object {
    Quorvel::Gpu::Ref<QvGpuDeviceImpl> device;
    VkShaderModule module = VK_NULL_HANDLE;
    std::vector<std::pair<std::string, std::uint32_t>> entries; // name, SPIR-V execution model
    ~QvGpuShaderModuleImpl() override;
};

struct QvGpuBindGroupLayoutImpl : Quorvel::Gpu::Object {
    Quorvel::Gpu::Ref<QvGpuDeviceImpl> device;
    VkDescriptorSetLayout layout = VK_NULL_HANDLE;
    std::vector<QvGpuBindGroupLayoutEntry> entries; // sorted by binding
    std::uint32_t dynamicCount = 0;
    ~QvGpuBindGroupLayoutImpl() override;
};

struct QvGpuPipelineLayoutImpl : Quorvel::Gpu::Object {
    Quorvel::Gpu::Ref<QvGpuDeviceImpl> device;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    std::vector<Quorvel::Gpu::Ref<QvGpuBindGroupLayoutImpl>> groups;
    ~QvGpuPipelineLayoutImpl() override;
};

struct QvGpuBindGroupImpl : Quorvel::Gpu::Object {
    struct BufferUse {
        Quorvel::Gpu::Ref<QvGpuBufferImpl> buffer;
        std::uint64_t offset, size;
        bool write, dynamic;
    };
    struct ViewUse {
        Quorvel::Gpu::Ref<QvGpuTextureViewImpl> view;
        bool storage;
    };
    Quorvel::Gpu::Ref<QvGpuDeviceImpl> device;
    Quorvel::Gpu::Ref<QvGpuBindGroupLayoutImpl> layout;
    VkDescriptorSet set = VK_NULL_HANDLE;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    std::vector<BufferUse> buffers; // dynamic ones in binding order, as the offsets come
    std::vector<ViewUse> views;
    std::vector<Quorvel::Gpu::Ref<QvGpuSamplerImpl>> samplers;
    ~QvGpuBindGroupImpl() override;
};

struct QvGpuRenderPipelineImpl : Quorvel::Gpu::Object {
    Quorvel::Gpu::Ref<QvGpuDeviceImpl> device;
    Quorvel::Gpu::Ref<QvGpuPipelineLayoutImpl> layout;
    VkPipeline pipeline = VK_NULL_HANDLE;
    std::vector<QvGpuTextureFormat> colors;
    QvGpuTextureFormat depth = QvGpuTextureFormat_Undefined;
    std::uint32_t samples = 1;
    std::uint32_t vertexBuffers = 0;
    ~QvGpuRenderPipelineImpl() override;
};

struct QvGpuComputePipelineImpl : Quorvel::Gpu::Object {
    Quorvel::Gpu::Ref<QvGpuDeviceImpl> device;
    Quorvel::Gpu::Ref<QvGpuPipelineLayoutImpl> layout;
    VkPipeline pipeline = VK_NULL_HANDLE;
    ~QvGpuComputePipelineImpl() override;
};

struct QvGpuCommandBufferImpl : Quorvel::Gpu::Object {
    Quorvel::Gpu::Ref<QvGpuDeviceImpl> device;
    Quorvel::Gpu::CommandList list;
    bool submitted = false;
};

struct QvGpuCommandEncoderImpl : Quorvel::Gpu::Object {
    Quorvel::Gpu::Ref<QvGpuDeviceImpl> device;
    Quorvel::Gpu::CommandList list;
    bool open = false;    // a pass is being recorded
    bool invalid = false; // an error was reported: finish gives null
    bool finished = false;
    // Fails the encoder with a validation error.
    void fail(const std::string& message);
};

struct QvGpuRenderPassImpl : Quorvel::Gpu::Object {
    Quorvel::Gpu::Ref<QvGpuCommandEncoderImpl> encoder;
    std::uint32_t record = 0;
    bool ended = false;
    QvGpuRenderPipelineImpl* pipeline = nullptr;
    std::vector<QvGpuBindGroupLayoutImpl*> bound;
    std::uint32_t vertexSet = 0; // bit per slot
    bool indexSet = false;
    std::vector<QvGpuTextureFormat> colors;
    QvGpuTextureFormat depth = QvGpuTextureFormat_Undefined;
    std::uint32_t samples = 1;
};

struct QvGpuComputePassImpl : Quorvel::Gpu::Object {
    Quorvel::Gpu::Ref<QvGpuCommandEncoderImpl> encoder;
    bool ended = false;
    QvGpuComputePipelineImpl* pipeline = nullptr;
    std::vector<QvGpuBindGroupLayoutImpl*> bound;
};

namespace Quorvel::Gpu {

// The device an object belongs to when it may be used: null (and silent) for a null or lost device.
inline QvGpuDeviceImpl* live(QvGpuDeviceImpl* device) {
    return device && !device->lost ? device : nullptr;
}

// Whether two bind group layouts describe the same bindings.
bool sameLayout(const QvGpuBindGroupLayoutImpl* a, const QvGpuBindGroupLayoutImpl* b);

// Turns the lists into one Vulkan submission. Returns false, with a validation error reported, when one of the
// command buffers uses a destroyed or mapped resource; then nothing is submitted.
bool submitLists(QvGpuDeviceImpl* device, const std::vector<QvGpuCommandBufferImpl*>& buffers);

// A recycled primary command buffer, begun; null when none could be had.
VkCommandBuffer beginCommands(QvGpuDeviceImpl* device);
// Ends and submits it with a fence of its own, the references kept until the fence signals; false on failure.
bool finishSubmission(QvGpuDeviceImpl* device, VkCommandBuffer commands, std::vector<Ref<Object>> keep);

} // namespace Quorvel::Gpu
