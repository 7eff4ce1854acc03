// The objects behind the GPU layer's handles, shared by its files and by nothing else.
//
// Every object is reference counted. A command buffer holds a reference to everything it uses and a submission holds
// its command buffers' references until its fence signals, so a Vulkan object is destroyed only once the GPU is done
// with it.
//
// An encoder records straight into a Vulkan command buffer of its own, each render pass into a secondary one that
// the primary runs once the pass has ended, so that the barriers everything in the pass needs can still go before
// it. Layouts and pending accesses are tracked per command buffer from a clean start; what each resource must be in
// at a command buffer's first use is kept, and at submit, when the true order of the queue is known, a few barriers
// move every resource from where the queue left it to there, and the command buffer's final states become the
// queue's. Zero fills, clears and queue writes wait in a small list of the device's and go out at the next submit.
#pragma once

#include "libs/gpu/gpu.h"
#include "libs/gpu/gpu_formats.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Quorvel::Gpu {

struct Object {
    int refs = 1;
    // The recording that last kept it (Recording::id) and the pass that last looked at it, so that one of them deals
    // with an object once however many commands name it; a stale mark only costs a second look.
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

// The device's own commands, recorded by queue writes and resource creation and run at the start of the next
// submission.
enum class Op : std::uint8_t {
    FillBuffer,      // buffer
    ClearTexture,    // texture
    StagedToBuffer,  // staging -> buffer
    StagedToTexture, // staging -> texture region
};

struct Cmd {
    Op op;
    std::uint32_t a[5] = {};
    std::uint64_t u[3] = {};
    void* p0 = nullptr;
    VkBuffer staging = VK_NULL_HANDLE;
};

struct CommandList {
    std::vector<Cmd> cmds;
    std::vector<Ref<Object>> keep;
    void clear() {
        cmds.clear();
        keep.clear();
    }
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
    std::uint32_t width = 0, height = 0, samples = 1;
};

// A buffer or image subresource as one recording uses it: the access and layout of its first use, which the
// submission prepares, and the state the recording's commands leave it in.
struct TrackedBuffer {
    QvGpuBufferImpl* buffer = nullptr;
    bool firstWrite = false;
    Hazard hazard;
};

struct TrackedSubresource {
    bool used = false;
    bool firstWrite = false;
    VkImageLayout firstLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    SubresourceState state;
};

struct TrackedTexture {
    QvGpuTextureImpl* texture = nullptr;
    std::vector<TrackedSubresource> subresources; // as QvGpuTextureImpl::states
};

// Barriers gathered for one point of a command buffer, recorded together.
class Barriers {
public:
    void buffer(VkBuffer buffer);
    void image(VkImage image, VkImageSubresourceRange range, VkImageLayout from, VkImageLayout to);
    // Records what was gathered, if anything, and starts again.
    void flush(VkCommandBuffer commands);

private:
    std::vector<VkImageMemoryBarrier2> images_;
    std::vector<VkBufferMemoryBarrier2> buffers_;
};

// Makes what the GPU wrote visible to the host once the command buffer has run.
void hostReadBarrier(VkCommandBuffer commands);

// An access after the accesses `hazard` records needs a barrier when anything was written, or when this writes and
// something read. Records the access; true when a barrier is needed (the hazard then starts again from it).
bool access(Hazard& hazard, bool write);

// What an encoder has recorded, and then its command buffer: the Vulkan command buffers, the references that keep
// everything used alive, what a submission must check and prepare.
struct Recording {
    std::uint64_t id = 0; // names it in Object::keptBy, unique on its device
    VkCommandBuffer commands = VK_NULL_HANDLE;
    std::vector<VkCommandBuffer> passes; // secondary command buffers, one per render pass
    std::vector<Ref<Object>> keep;
    // What `keep` holds that a submission checks, by kind.
    std::vector<QvGpuBufferImpl*> buffers;
    std::vector<QvGpuTextureImpl*> textures;
    std::vector<QvGpuTextureViewImpl*> views;
    std::vector<QvGpuBindGroupImpl*> groups;
    std::vector<TrackedBuffer> trackedBuffers;
    std::vector<TrackedTexture> trackedTextures;
    Barriers barriers;
    bool hostRead = false;         // a map-read buffer is written: the host must see it after the fence
    const char* problem = nullptr; // found while recording, refuses the submission
    // A resource was destroyed before a command that uses it was recorded: nothing more reaches Vulkan, and the
    // submission refuses the recording for that resource.
    bool stopped = false;

    // Keeps the object alive with the recording; true the first time.
    bool hold(Object* object) {
        if (object->keptBy == id)
            return false;
        object->keptBy = id;
        keep.emplace_back(object);
        return true;
    }
    // The state of a resource as this recording leaves it so far, with a barrier gathered when the use needs one.
    void useBuffer(QvGpuBufferImpl* buffer, bool write);
    void useImage(QvGpuTextureImpl* texture, std::uint32_t mip, std::uint32_t mips, std::uint32_t layer,
                  std::uint32_t layers, VkImageLayout layout, bool write);
    void useView(QvGpuTextureViewImpl* view, VkImageLayout layout, bool write);
    void useGroup(QvGpuBindGroupImpl* group);
    // The barriers that take every resource from the queue's state to this recording's first uses, gathered; then
    // the queue's state becomes what the recording leaves, stamped with the submission's serial.
    void prepare(Barriers& into, std::uint64_t serial) const;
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
    std::vector<VkCommandBuffer> commands;    // primary
    std::vector<VkCommandBuffer> secondaries; // the render passes they run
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
    bool xcbSurface = false; // VK_KHR_surface and VK_KHR_xcb_surface are enabled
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
    bool swapchain = false; // VK_KHR_swapchain is enabled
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
    std::vector<VkCommandBuffer> freeSecondaries;
    std::uint64_t recordingIds = 0, passIds = 0;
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
    // Resets the command buffers of a recording that will not be submitted and takes them back.
    void recycle(Quorvel::Gpu::Recording& recording);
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
    Quorvel::Gpu::Hazard hazard; // as the queue leaves it
    // The recording that last tracked it and the index of its entry there.
    std::uint64_t trackedBy = 0;
    std::uint32_t trackIndex = 0;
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
    std::vector<Quorvel::Gpu::SubresourceState> states; // mip-major: mip * layers + layer, as the queue leaves them
    std::uint64_t trackedBy = 0;
    std::uint32_t trackIndex = 0;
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
    // Each dynamic binding's offset alignment and largest offset, in the order the offsets come.
    struct DynamicLimit {
        std::uint32_t alignment;
        std::uint64_t most;
    };
    std::vector<DynamicLimit> dynamics;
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
    Quorvel::Gpu::Recording recording;
    bool submitted = false;
    ~QvGpuCommandBufferImpl() override;
};

struct QvGpuCommandEncoderImpl : Quorvel::Gpu::Object {
    Quorvel::Gpu::Ref<QvGpuDeviceImpl> device;
    Quorvel::Gpu::Recording recording;
    bool open = false;    // a pass is being recorded
    bool invalid = false; // an error was reported: finish gives null
    bool finished = false;
    // Fails the encoder with a validation error.
    void fail(const std::string& message);
    // The same, kept out of the way of the calls that record: every check of a recording call ends here on failure.
    [[gnu::cold, gnu::noinline]] void fail(const char* message);
    ~QvGpuCommandEncoderImpl() override;
};

// A window's surface and, once configured, its swapchain on one device, each image wrapped as a texture.
struct QvGpuSurfaceImpl : Quorvel::Gpu::Object {
    Quorvel::Gpu::Ref<QvGpuInstanceImpl> instance;
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    Quorvel::Gpu::Ref<QvGpuDeviceImpl> device; // set while configured
    VkSwapchainKHR swapchain = VK_NULL_HANDLE;
    QvGpuSurfaceConfiguration configuration{};
    std::vector<Quorvel::Gpu::Ref<QvGpuTextureImpl>> textures;
    // One per image: signalled by the submission that readies the image for presenting, waited on by the present.
    std::vector<VkSemaphore> ready;
    VkFence acquired = VK_NULL_HANDLE;
    std::int64_t current = -1; // the image acquired and not yet presented
    // Drops the swapchain and what hangs off it, once the GPU is done with them.
    void dropSwapchain();
    ~QvGpuSurfaceImpl() override;
};

namespace Quorvel::Gpu {

// The most bind groups a pipeline layout takes on any device (QvGpuLimits::maxBindGroups is at most this).
constexpr std::uint32_t kMaxBindGroups = 8;

// A bind group set in a pass, bound to Vulkan at the next draw or dispatch, when the pipeline's layout is known.
struct BoundGroup {
    QvGpuBindGroupImpl* group = nullptr;
    std::vector<std::uint32_t> offsets;
};

// The groups set in a pass by index, and which of them Vulkan has not seen since they were set or the pipeline
// changed: a draw binds only those, in one look at the mask.
struct BoundGroups {
    std::array<BoundGroup, kMaxBindGroups> slots;
    std::uint32_t dirty = 0; // bit per index
};

} // namespace Quorvel::Gpu

struct QvGpuRenderPassImpl : Quorvel::Gpu::Object {
    Quorvel::Gpu::Ref<QvGpuCommandEncoderImpl> encoder;
    Quorvel::Gpu::RenderPassRecord record;
    VkCommandBuffer commands = VK_NULL_HANDLE; // secondary
    std::uint64_t id = 0;                      // names it in Object::seenBy
    bool ended = false;
    QvGpuRenderPipelineImpl* pipeline = nullptr;
    // The pipeline's layout as every draw binds with it: its Vulkan handle and a bit per group it has.
    VkPipelineLayout pipelineLayout = VK_NULL_HANDLE;
    std::uint32_t layoutGroups = 0;
    Quorvel::Gpu::BoundGroups bound;
    // The pipeline, its groups and vertex buffers were found to fit at the last draw and nothing has changed since.
    bool drawable = false;
    // Everything bound in the pass, once each, for the barriers before it.
    std::vector<QvGpuBindGroupImpl*> groups;
    std::vector<QvGpuBufferImpl*> buffers;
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
    Quorvel::Gpu::BoundGroups bound;
};

namespace Quorvel::Gpu {

// The device an object belongs to when it may be used: null (and silent) for a null or lost device.
inline QvGpuDeviceImpl* live(QvGpuDeviceImpl* device) {
    return device && !device->lost ? device : nullptr;
}

// Whether two bind group layouts describe the same bindings.
bool sameLayout(const QvGpuBindGroupLayoutImpl* a, const QvGpuBindGroupLayoutImpl* b);

// Submits the device's pending list and the command buffers, in order, as one Vulkan submission. Returns false, with
// a validation error reported, when one of the command buffers uses a destroyed or mapped resource or cannot be
// submitted for what it recorded; then nothing is submitted.
bool submitRecordings(QvGpuDeviceImpl* device, const std::vector<QvGpuCommandBufferImpl*>& buffers);

// A recycled primary command buffer, begun; null when none could be had.
VkCommandBuffer beginCommands(QvGpuDeviceImpl* device);
// A recycled secondary command buffer begun to continue a render pass with these attachments; null when none could
// be had.
VkCommandBuffer beginPassCommands(QvGpuDeviceImpl* device, const RenderPassRecord& pass);
// Submits the primaries, all ended, in order with a fence of their own; the submission keeps them, the secondaries
// they run and the references until the fence signals. False on failure, when the caller keeps the command buffers.
bool finishSubmission(QvGpuDeviceImpl* device, std::vector<VkCommandBuffer> commands,
                      std::vector<VkCommandBuffer> secondaries, std::vector<Ref<Object>> keep);

} // namespace Quorvel::Gpu
