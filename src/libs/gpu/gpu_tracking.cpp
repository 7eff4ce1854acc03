// Resource states as a recording leaves them, and the barriers between uses. A recording starts every resource
// clean, in the layout its first use needs; the submission then puts the barrier that the queue's state calls for
// in front of that first use, which gives the same barriers as tracking the whole queue in order: an access needs
// one after a write, or when it writes after a read, and an image subresource whenever its layout changes.
#include "libs/gpu/gpu_objects.h"

using namespace Quorvel::Gpu;

namespace {

constexpr VkPipelineStageFlags2 kAll = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
constexpr VkAccessFlags2 kAnyAccess = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;

} // namespace

namespace Quorvel::Gpu {

// The answer comes from the uses since the last barrier; then this use is recorded. A barrier
// wipes the earlier uses because it already orders them before whatever follows. Read, read,
// write, read returns false, false, true, true and leaves only the read flag set.
bool access(Hazard& hazard, bool write) {
    const bool barrier = hazard.written || (write && hazard.read);
    if (barrier)
        hazard = {};
    (write ? hazard.written : hazard.read) = true;
    return barrier;
}

void Barriers::buffer(VkBuffer buffer) {
    auto barrier = vkStruct<VkBufferMemoryBarrier2>(VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER_2);
    barrier.srcStageMask = kAll;
    // Only writes have to be made available; for a write after reads, the stage masks alone give
    // the needed order.
    barrier.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
    barrier.dstStageMask = kAll;
    barrier.dstAccessMask = kAnyAccess;
    barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.buffer = buffer;
    barrier.size = VK_WHOLE_SIZE;
    buffers_.push_back(barrier);
}

void Barriers::image(VkImage image, VkImageSubresourceRange range, VkImageLayout from, VkImageLayout to) {
    auto barrier = vkStruct<VkImageMemoryBarrier2>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2);
    barrier.srcStageMask = kAll;
    barrier.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
    barrier.dstStageMask = kAll;
    barrier.dstAccessMask = kAnyAccess;
    barrier.oldLayout = from;
    barrier.newLayout = to;
    barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image;
    barrier.subresourceRange = range;
    images_.push_back(barrier);
}

// Sends the barriers collected since the last flush in one call, so the commands that rely on them
// must be recorded after it. Vulkan reads the arrays during the call, which is why they can be
// cleared straight away.
void Barriers::flush(VkCommandBuffer commands) {
    if (images_.empty() && buffers_.empty())
        return;
    auto info = vkStruct<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
    info.imageMemoryBarrierCount = static_cast<std::uint32_t>(images_.size());
    info.pImageMemoryBarriers = images_.data();
    info.bufferMemoryBarrierCount = static_cast<std::uint32_t>(buffers_.size());
    info.pBufferMemoryBarriers = buffers_.data();
    vkCmdPipelineBarrier2(commands, &info);
    images_.clear();
    buffers_.clear();
}

// Makes earlier device writes visible to reads by the host, which waiting for the work to finish
// does not do by itself. It is a global memory barrier, so no buffer has to be named.
void hostReadBarrier(VkCommandBuffer commands) {
    auto barrier = vkStruct<VkMemoryBarrier2>(VK_STRUCTURE_TYPE_MEMORY_BARRIER_2);
    barrier.srcStageMask = kAll;
    barrier.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
    barrier.dstStageMask = VK_PIPELINE_STAGE_2_HOST_BIT;
    barrier.dstAccessMask = VK_ACCESS_2_HOST_READ_BIT;
    auto info = vkStruct<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
    info.memoryBarrierCount = 1;
    info.pMemoryBarriers = &barrier;
    vkCmdPipelineBarrier2(commands, &info);
}

// An object names its entry by the recording that made it last; another recording may have made one since, so a
// miss looks through the entries before it adds one.
void Recording::useBuffer(QvGpuBufferImpl* b, bool write) {
    // The id is checked first because trackIndex may come from another recording and lie outside
    // this list.
    if (b->trackedBy != id || trackedBuffers[b->trackIndex].buffer != b) {
        std::size_t i = 0;
        while (i < trackedBuffers.size() && trackedBuffers[i].buffer != b)
            ++i;
        // A new entry has an empty hazard, so the access below asks for no barrier; the kind of
        // first use is kept for prepare to compare with the queue.
        if (i == trackedBuffers.size())
            trackedBuffers.push_back({b, write, {}});
        b->trackedBy = id;
        b->trackIndex = static_cast<std::uint32_t>(i);
    }
    if (access(trackedBuffers[b->trackIndex].hazard, write))
        barriers.buffer(b->buffer);
    if (write && (b->usage & QvGpuBufferUsage_MapRead))
        hostRead = true;
}

void Recording::useImage(QvGpuTextureImpl* t, std::uint32_t mip, std::uint32_t mips, std::uint32_t layer,
                         std::uint32_t layers, VkImageLayout layout, bool write) {
    if (t->trackedBy != id || trackedTextures[t->trackIndex].texture != t) {
        std::size_t i = 0;
        while (i < trackedTextures.size() && trackedTextures[i].texture != t)
            ++i;
        if (i == trackedTextures.size())
            trackedTextures.push_back({t, std::vector<TrackedSubresource>(t->states.size())});
        t->trackedBy = id;
        t->trackIndex = static_cast<std::uint32_t>(i);
    }
    TrackedTexture& tracked = trackedTextures[t->trackIndex];
    for (std::uint32_t m = mip; m < mip + mips; ++m)
        for (std::uint32_t l = layer; l < layer + layers; ++l) {
            // Entries run mip by mip: with 6 layers, layer 3 of mip 2 is entry 2 * 6 + 3 = 15.
            // prepare relies on the same order.
            TrackedSubresource& s = tracked.subresources[m * t->layers + l];
            // A first use takes the requested layout as its own, so it counts as neither moved nor
            // a hazard and emits nothing here.
            if (!s.used) {
                s.used = true;
                s.firstWrite = write;
                s.firstLayout = layout;
                s.state.layout = layout;
            }
            const bool moved = s.state.layout != layout;
            // access has to stand first: it also records the use, and would be skipped if a
            // changed layout had already settled the condition.
            if (access(s.state.hazard, write) || moved) {
                barriers.image(t->image, {t->format->aspect, m, 1, l, 1}, s.state.layout, layout);
                s.state.layout = layout;
                s.state.hazard = {};
                (write ? s.state.hazard.written : s.state.hazard.read) = true;
            }
        }
}

void Recording::useView(QvGpuTextureViewImpl* v, VkImageLayout layout, bool write) {
    useImage(v->texture.get(), v->baseMip, v->mipCount, v->baseLayer, v->layerCount, layout, write);
}

void Recording::useGroup(QvGpuBindGroupImpl* group) {
    for (const auto& use : group->buffers)
        useBuffer(use.buffer.get(), use.write);
    // A storage view counts as a write even where the shader only reads it, so two such uses in a
    // row get a barrier between them.
    for (const auto& use : group->views)
        useView(use.view.get(), use.storage ? VK_IMAGE_LAYOUT_GENERAL : sampledLayout(*use.view->texture->format),
                use.storage);
}

// Must run in submission order, since each call compares first uses with the state the previous
// one left on the objects and then replaces it. It is const for the recording only; the buffers
// and textures it points to are changed.
void Recording::prepare(Barriers& into, std::uint64_t serial) const {
    for (const TrackedBuffer& tracked : trackedBuffers) {
        QvGpuBufferImpl* b = tracked.buffer;
        b->lastUse = serial;
        if (access(b->hazard, tracked.firstWrite))
            into.buffer(b->buffer);
        // Overwriting loses nothing: without a barrier the queue was clean, or it had only reads
        // and the recording began with a read, which the final flags or a later barrier cover.
        b->hazard = tracked.hazard;
    }
    for (const TrackedTexture& tracked : trackedTextures) {
        QvGpuTextureImpl* t = tracked.texture;
        t->lastUse = serial;
        for (std::uint32_t m = 0; m < t->mips; ++m)
            for (std::uint32_t l = 0; l < t->layers; ++l) {
                const TrackedSubresource& s = tracked.subresources[m * t->layers + l];
                if (!s.used)
                    continue;
                SubresourceState& queue = t->state(m, l);
                const bool moved = queue.layout != s.firstLayout;
                if (access(queue.hazard, s.firstWrite) || moved)
                    into.image(t->image, {t->format->aspect, m, 1, l, 1}, queue.layout, s.firstLayout);
                queue = s.state;
            }
    }
}

} // namespace Quorvel::Gpu
