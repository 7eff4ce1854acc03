// Submission: the device's pending list (zero fills, clears, queue writes) is recorded against the queue's own
// states, then each command buffer in order gets the barriers that take what it uses from the queue's states to
// its first uses, and its final states become the queue's. What a command buffer uses is checked first: nothing is
// submitted when any of it was destroyed or is mapped.
#include "libs/gpu/gpu_objects.h"

#include <algorithm>

using namespace Quorvel::Gpu;

namespace {

constexpr VkPipelineStageFlags2 kAll = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
constexpr VkAccessFlags2 kAnyAccess = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;

// The pending list's commands, against the queue's states.
class PendingReplay {
public:
    PendingReplay(VkCommandBuffer commands, std::uint64_t serial) : cb_(commands), serial_(serial) {}

    void replay(const CommandList& list);
    // True once the list has written a buffer with MapRead usage; submitRecordings then adds the
    // host read barrier after the replay.
    bool hostRead() const { return hostRead_; }

private:
    // Both use functions only queue barriers in barriers_; replay must flush them before it
    // records the command that writes.
    void useBuffer(QvGpuBufferImpl* b);
    void useImage(QvGpuTextureImpl* t, std::uint32_t mip, std::uint32_t mips, std::uint32_t layer,
                  std::uint32_t layers);

    VkCommandBuffer cb_;
    std::uint64_t serial_;
    Barriers barriers_;
    bool hostRead_ = false;
};

// Every pending command writes.
void PendingReplay::useBuffer(QvGpuBufferImpl* b) {
    b->lastUse = serial_;
    // A barrier is queued only when access finds that this write has to wait for the buffer's
    // earlier use.
    if (access(b->hazard, true))
        barriers_.buffer(b->buffer);
    if (b->usage & QvGpuBufferUsage_MapRead)
        hostRead_ = true;
}

void PendingReplay::useImage(QvGpuTextureImpl* t, std::uint32_t mip, std::uint32_t mips, std::uint32_t layer,
                             std::uint32_t layers) {
    t->lastUse = serial_;
    const VkImageLayout layout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
    // State is kept for each mip and layer, so each gets its own barrier from its own old layout:
    // 3 mips of 2 layers can queue up to 6.
    for (std::uint32_t m = mip; m < mip + mips; ++m)
        for (std::uint32_t l = layer; l < layer + layers; ++l) {
            SubresourceState& s = t->state(m, l);
            const bool moved = s.layout != layout;
            // access stands first so that it runs even when the layout alone would call for the
            // barrier.
            if (access(s.hazard, true) || moved) {
                // The barrier takes the old layout from s, so it has to be queued before s.layout
                // is overwritten.
                barriers_.image(t->image, {t->format->aspect, m, 1, l, 1}, s.layout, layout);
                s.layout = layout;
                s.hazard = {true, false};
            }
        }
}

// Each command goes through the same steps: skip it if its Vulkan handle is null, note the use,
// flush the barriers, record the write. Flushing one command at a time is what orders two writes
// to the same resource within the list.
void PendingReplay::replay(const CommandList& list) {
    for (const Cmd& c : list.cmds) {
        switch (c.op) {
        case Op::FillBuffer: {
            auto* b = static_cast<QvGpuBufferImpl*>(c.p0);
            if (!b->buffer)
                break;
            useBuffer(b);
            barriers_.flush(cb_);
            vkCmdFillBuffer(cb_, b->buffer, 0, VK_WHOLE_SIZE, 0);
            break;
        }
        case Op::ClearTexture: {
            auto* t = static_cast<QvGpuTextureImpl*>(c.p0);
            if (!t->image)
                break;
            useImage(t, 0, t->mips, 0, t->layers);
            barriers_.flush(cb_);
            VkImageSubresourceRange range{t->format->aspect, 0, t->mips, 0, t->layers};
            // Vulkan clears depth and stencil formats with a command of their own;
            // vkCmdClearColorImage does not accept them.
            if (isDepthOrStencil(*t->format)) {
                VkClearDepthStencilValue zero{0, 0};
                vkCmdClearDepthStencilImage(cb_, t->image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &zero, 1, &range);
            } else {
                VkClearColorValue zero{};
                vkCmdClearColorImage(cb_, t->image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &zero, 1, &range);
            }
            break;
        }
        case Op::StagedToBuffer: {
            auto* b = static_cast<QvGpuBufferImpl*>(c.p0);
            if (!b->buffer)
                break;
            useBuffer(b);
            barriers_.flush(cb_);
            // u holds the offset in the staging buffer, the offset in the destination and the
            // size, in that order.
            VkBufferCopy region{c.u[0], c.u[1], c.u[2]};
            vkCmdCopyBuffer(cb_, c.staging, b->buffer, 1, &region);
            break;
        }
        case Op::StagedToTexture: {
            auto* t = static_cast<QvGpuTextureImpl*>(c.p0);
            if (!t->image)
                break;
            // a[0] is the one mip written, a[3] the first layer and a[4] the number of layers: mip
            // 2 with a[3] = 1 and a[4] = 3 touches layers 1 to 3 of mip 2.
            useImage(t, c.a[0], 1, c.a[3], c.a[4]);
            barriers_.flush(cb_);
            // The row length and image height stay 0, which tells Vulkan that the staged texels
            // are tightly packed to the extent given below.
            VkBufferImageCopy region{};
            region.bufferOffset = c.u[0];
            region.imageSubresource = {t->format->aspect, c.a[0], c.a[3], c.a[4]};
            region.imageOffset = {static_cast<std::int32_t>(c.a[1]), static_cast<std::int32_t>(c.a[2]), 0};
            region.imageExtent = {static_cast<std::uint32_t>(c.u[1]), static_cast<std::uint32_t>(c.u[2]), 1};
            vkCmdCopyBufferToImage(cb_, c.staging, t->image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
            break;
        }
        }
    }
}

// The reason a recording cannot be submitted now, or null.
const char* recordingProblem(const Recording& r) {
    // A problem noted in the recording itself wins over the checks on its resources.
    if (r.problem)
        return r.problem;
    for (const QvGpuBufferImpl* b : r.buffers) {
        if (b->destroyed)
            return "a destroyed buffer is used";
        // Any map state but Unmapped refuses the submission, not just a finished mapping.
        if (b->mapState != QvGpuBufferImpl::MapState::Unmapped)
            return "a mapped buffer is used";
    }
    for (const QvGpuTextureImpl* t : r.textures)
        if (t->destroyed)
            return "a destroyed texture is used";
    for (const QvGpuTextureViewImpl* v : r.views)
        if (v->texture->destroyed)
            return "a view of a destroyed texture is used";
    // Bind groups are looked into at submit because a buffer or texture they hold can be destroyed
    // or mapped after the group was recorded.
    for (const QvGpuBindGroupImpl* g : r.groups) {
        for (const auto& use : g->buffers)
            if (use.buffer->destroyed || use.buffer->mapState != QvGpuBufferImpl::MapState::Unmapped)
                return "a bind group holds a destroyed or mapped buffer";
        for (const auto& use : g->views)
            if (use.view->texture->destroyed)
                return "a bind group holds a view of a destroyed texture";
    }
    return nullptr;
}

} // namespace

namespace Quorvel::Gpu {

// Returns false after a failure, and the recordings then keep their command buffers. An empty list
// of buffers is valid and submits just the device's pending work.
bool submitRecordings(QvGpuDeviceImpl* device, const std::vector<QvGpuCommandBufferImpl*>& buffers) {
    // The whole batch is checked before anything is recorded, so one bad command buffer refuses
    // the others with it.
    for (QvGpuCommandBufferImpl* b : buffers)
        if (const char* problem = recordingProblem(b->recording)) {
            device->error(QvGpuErrorType_Validation, std::string("submit: ") + problem);
            return false;
        }
    // One command buffer of the layer's own before each recording: the first also runs the pending list. All are
    // had before any state changes, so that a failure leaves the queue's states as they were.
    std::vector<VkCommandBuffer> preparations;
    // Three command buffers take three preparations; none still takes one, so that the pending
    // list has somewhere to go.
    for (std::size_t i = 0; i < std::max<std::size_t>(buffers.size(), 1); ++i) {
        VkCommandBuffer commands = beginCommands(device);
        if (!commands) {
            for (VkCommandBuffer taken : preparations) {
                vkResetCommandBuffer(taken, 0);
                device->freeCommands.push_back(taken);
            }
            device->error(QvGpuErrorType_OutOfMemory, "submit: no command buffer could be had");
            return false;
        }
        preparations.push_back(commands);
    }
    // The number this submission will have once it goes through: with 41 submitted, its resources
    // are stamped 42.
    const std::uint64_t serial = device->submitted + 1;
    // preparations[0] is left open after the replay, since the loop below adds the first
    // recording's barriers to it.
    PendingReplay pending(preparations[0], serial);
    pending.replay(device->pending);
    if (pending.hostRead())
        hostReadBarrier(preparations[0]);
    // The references are moved out before the list is cleared, because the commands just recorded
    // still use those objects; they travel on with the submission.
    std::vector<Ref<Object>> keep = std::move(device->pending.keep);
    device->pending.clear();

    std::vector<VkCommandBuffer> order;
    std::vector<VkCommandBuffer> secondaries;
    for (std::size_t i = 0; i < preparations.size(); ++i) {
        // Two command buffers give the order p0, r0, p1, r1, where p0 holds the pending list and
        // then the barriers for r0.
        order.push_back(preparations[i]);
        // Reached only when there are no command buffers and the single preparation carries the
        // pending list alone.
        if (i >= buffers.size()) {
            vkEndCommandBuffer(preparations[i]);
            continue;
        }
        const Recording& r = buffers[i]->recording;
        Barriers barriers;
        // Recordings must be prepared in submission order, as each one's barriers start from the
        // states the one before it left.
        r.prepare(barriers, serial);
        barriers.flush(preparations[i]);
        vkEndCommandBuffer(preparations[i]);
        order.push_back(r.commands);
        secondaries.insert(secondaries.end(), r.passes.begin(), r.passes.end());
        keep.insert(keep.end(), r.keep.begin(), r.keep.end());
    }
    if (!finishSubmission(device, order, std::move(secondaries), std::move(keep))) {
        for (VkCommandBuffer taken : preparations) {
            vkResetCommandBuffer(taken, 0);
            device->freeCommands.push_back(taken);
        }
        return false;
    }
    // The submission owns the recordings' command buffers now.
    for (QvGpuCommandBufferImpl* b : buffers) {
        b->recording.commands = VK_NULL_HANDLE;
        b->recording.passes.clear();
    }
    return true;
}

} // namespace Quorvel::Gpu
