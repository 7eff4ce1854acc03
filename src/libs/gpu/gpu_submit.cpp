// Submission: the recorded lists become one Vulkan command buffer, in queue order, so the layout and the pending
// accesses of every buffer and image subresource are known exactly. Before each copy, pass and dispatch the layer
// moves what it touches into the layout that use needs and puts a barrier between a write and any later access.
// The y axis is flipped here, by a negative viewport height, so that callers work in a y-up clip space.
#include "libs/gpu/gpu_objects.h"

#include <algorithm>

using namespace Quorvel::Gpu;

namespace {

constexpr VkPipelineStageFlags2 kAll = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
constexpr VkAccessFlags2 kAnyAccess = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;

struct BoundGroup {
    QvGpuBindGroupImpl* group = nullptr;
    const std::uint32_t* offsets = nullptr;
    std::uint32_t offsetCount = 0;
    bool dirty = false;
};

class Recorder {
public:
    Recorder(QvGpuDeviceImpl* device, VkCommandBuffer commands)
        : d_(device), cb_(commands), serial_(device->submitted + 1) {}

    void replay(const CommandList& list);
    void finish();

private:
    void useBuffer(QvGpuBufferImpl* b, bool write);
    void useImage(QvGpuTextureImpl* t, std::uint32_t mip, std::uint32_t mips, std::uint32_t layer, std::uint32_t layers,
                  VkImageLayout layout, bool write);
    void useView(QvGpuTextureViewImpl* v, VkImageLayout layout, bool write) {
        useImage(v->texture.get(), v->baseMip, v->mipCount, v->baseLayer, v->layerCount, layout, write);
    }
    void useGroup(QvGpuBindGroupImpl* group);
    void flush();
    void bindGroups(VkPipelineBindPoint point, const QvGpuPipelineLayoutImpl* layout);
    void beginRender(const CommandList& list, std::size_t at);

    QvGpuDeviceImpl* d_;
    VkCommandBuffer cb_;
    std::uint64_t serial_;
    std::vector<VkImageMemoryBarrier2> images_;
    std::vector<VkBufferMemoryBarrier2> buffers_;
    bool hostRead_ = false;
    std::vector<BoundGroup> bound_;
    const QvGpuPipelineLayoutImpl* renderLayout_ = nullptr;
    const QvGpuPipelineLayoutImpl* computeLayout_ = nullptr;
    std::uint32_t height_ = 0;
};

void Recorder::useBuffer(QvGpuBufferImpl* b, bool write) {
    b->lastUse = serial_;
    Hazard& h = b->hazard;
    if (h.written || (write && h.read)) {
        auto barrier = vkStruct<VkBufferMemoryBarrier2>(VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER_2);
        barrier.srcStageMask = kAll;
        barrier.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
        barrier.dstStageMask = kAll;
        barrier.dstAccessMask = kAnyAccess;
        barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.buffer = b->buffer;
        barrier.size = VK_WHOLE_SIZE;
        buffers_.push_back(barrier);
        h = {};
    }
    (write ? h.written : h.read) = true;
    if (write && (b->usage & QvGpuBufferUsage_MapRead))
        hostRead_ = true;
}

void Recorder::useImage(QvGpuTextureImpl* t, std::uint32_t mip, std::uint32_t mips, std::uint32_t layer,
                        std::uint32_t layers, VkImageLayout layout, bool write) {
    t->lastUse = serial_;
    for (std::uint32_t m = mip; m < mip + mips; ++m)
        for (std::uint32_t l = layer; l < layer + layers; ++l) {
            SubresourceState& s = t->state(m, l);
            if (s.layout != layout || s.hazard.written || (write && s.hazard.read)) {
                auto barrier = vkStruct<VkImageMemoryBarrier2>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2);
                barrier.srcStageMask = kAll;
                barrier.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
                barrier.dstStageMask = kAll;
                barrier.dstAccessMask = kAnyAccess;
                barrier.oldLayout = s.layout;
                barrier.newLayout = layout;
                barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
                barrier.image = t->image;
                barrier.subresourceRange = {t->format->aspect, m, 1, l, 1};
                images_.push_back(barrier);
                s.layout = layout;
                s.hazard = {};
            }
            (write ? s.hazard.written : s.hazard.read) = true;
        }
}

void Recorder::useGroup(QvGpuBindGroupImpl* group) {
    for (const auto& use : group->buffers)
        useBuffer(use.buffer.get(), use.write);
    for (const auto& use : group->views)
        useView(use.view.get(), use.storage ? VK_IMAGE_LAYOUT_GENERAL : VK_IMAGE_LAYOUT_READ_ONLY_OPTIMAL, use.storage);
}

void Recorder::flush() {
    if (images_.empty() && buffers_.empty())
        return;
    auto info = vkStruct<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
    info.imageMemoryBarrierCount = static_cast<std::uint32_t>(images_.size());
    info.pImageMemoryBarriers = images_.data();
    info.bufferMemoryBarrierCount = static_cast<std::uint32_t>(buffers_.size());
    info.pBufferMemoryBarriers = buffers_.data();
    vkCmdPipelineBarrier2(cb_, &info);
    images_.clear();
    buffers_.clear();
}

void Recorder::bindGroups(VkPipelineBindPoint point, const QvGpuPipelineLayoutImpl* layout) {
    if (!layout)
        return;
    for (std::size_t i = 0; i < layout->groups.size() && i < bound_.size(); ++i) {
        BoundGroup& g = bound_[i];
        if (!g.dirty || !g.group)
            continue;
        vkCmdBindDescriptorSets(cb_, point, layout->layout, static_cast<std::uint32_t>(i), 1, &g.group->set,
                                g.offsetCount, g.offsets);
        g.dirty = false;
    }
}

void Recorder::beginRender(const CommandList& list, std::size_t at) {
    const RenderPassRecord& r = list.renderPasses[list.cmds[at].a[0]];
    // Everything the pass reads must be in place before it begins: no barrier may fall inside it. A group bound
    // again in the pass needs nothing more.
    const std::uint64_t scan = ++d_->scanIds;
    for (std::size_t i = at + 1; i < list.cmds.size() && list.cmds[i].op != Op::EndRender; ++i) {
        const Cmd& c = list.cmds[i];
        if (c.op == Op::SetBindGroup) {
            auto* group = static_cast<QvGpuBindGroupImpl*>(c.p0);
            if (group->seenBy != scan) {
                group->seenBy = scan;
                useGroup(group);
            }
        } else if (c.op == Op::SetVertexBuffer || c.op == Op::SetIndexBuffer)
            useBuffer(static_cast<QvGpuBufferImpl*>(c.p0), false);
    }
    std::vector<VkRenderingAttachmentInfo> colors;
    for (const ColorAttachmentRecord& c : r.colors) {
        useView(c.view, VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL, true);
        auto a = vkStruct<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
        a.imageView = c.view->view;
        a.imageLayout = VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL;
        a.loadOp = c.load == QvGpuLoadOp_Clear ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
        a.storeOp = c.store == QvGpuStoreOp_Store ? VK_ATTACHMENT_STORE_OP_STORE : VK_ATTACHMENT_STORE_OP_DONT_CARE;
        const FormatInfo& format = *c.view->texture->format;
        if (format.integer) {
            a.clearValue.color.int32[0] = static_cast<std::int32_t>(c.clear.r);
            a.clearValue.color.int32[1] = static_cast<std::int32_t>(c.clear.g);
            a.clearValue.color.int32[2] = static_cast<std::int32_t>(c.clear.b);
            a.clearValue.color.int32[3] = static_cast<std::int32_t>(c.clear.a);
        } else {
            a.clearValue.color.float32[0] = static_cast<float>(c.clear.r);
            a.clearValue.color.float32[1] = static_cast<float>(c.clear.g);
            a.clearValue.color.float32[2] = static_cast<float>(c.clear.b);
            a.clearValue.color.float32[3] = static_cast<float>(c.clear.a);
        }
        if (c.resolve) {
            useView(c.resolve, VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL, true);
            a.resolveMode = format.integer ? VK_RESOLVE_MODE_SAMPLE_ZERO_BIT : VK_RESOLVE_MODE_AVERAGE_BIT;
            a.resolveImageView = c.resolve->view;
            a.resolveImageLayout = VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL;
        }
        colors.push_back(a);
    }
    auto depth = vkStruct<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    auto stencil = vkStruct<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    auto info = vkStruct<VkRenderingInfo>(VK_STRUCTURE_TYPE_RENDERING_INFO);
    if (r.depth) {
        useView(r.depth, VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL, true);
        const QvGpuDepthStencilAttachment& ops = r.depthOps;
        depth.imageView = stencil.imageView = r.depth->view;
        depth.imageLayout = stencil.imageLayout = VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL;
        depth.loadOp = ops.depthLoadOp == QvGpuLoadOp_Clear ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
        depth.storeOp =
            ops.depthStoreOp == QvGpuStoreOp_Store ? VK_ATTACHMENT_STORE_OP_STORE : VK_ATTACHMENT_STORE_OP_DONT_CARE;
        depth.clearValue.depthStencil = {ops.depthClearValue, 0};
        stencil.loadOp =
            ops.stencilLoadOp == QvGpuLoadOp_Clear ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
        stencil.storeOp =
            ops.stencilStoreOp == QvGpuStoreOp_Store ? VK_ATTACHMENT_STORE_OP_STORE : VK_ATTACHMENT_STORE_OP_DONT_CARE;
        stencil.clearValue.depthStencil = {0, ops.stencilClearValue};
        VkImageAspectFlags aspect = r.depth->texture->format->aspect;
        if (aspect & VK_IMAGE_ASPECT_DEPTH_BIT)
            info.pDepthAttachment = &depth;
        if (aspect & VK_IMAGE_ASPECT_STENCIL_BIT)
            info.pStencilAttachment = &stencil;
    }
    flush();
    info.renderArea = {{0, 0}, {r.width, r.height}};
    info.layerCount = 1;
    info.colorAttachmentCount = static_cast<std::uint32_t>(colors.size());
    info.pColorAttachments = colors.data();
    vkCmdBeginRendering(cb_, &info);
    height_ = r.height;
    VkViewport viewport{0, static_cast<float>(r.height), static_cast<float>(r.width), -static_cast<float>(r.height), 0,
                        1};
    vkCmdSetViewport(cb_, 0, 1, &viewport);
    VkRect2D scissor{{0, 0}, {r.width, r.height}};
    vkCmdSetScissor(cb_, 0, 1, &scissor);
    vkCmdSetStencilReference(cb_, VK_STENCIL_FACE_FRONT_AND_BACK, 0);
    float zero[4] = {0, 0, 0, 0};
    vkCmdSetBlendConstants(cb_, zero);
    bound_.clear();
    renderLayout_ = nullptr;
}

void Recorder::replay(const CommandList& list) {
    for (std::size_t i = 0; i < list.cmds.size(); ++i) {
        const Cmd& c = list.cmds[i];
        switch (c.op) {
        case Op::FillBuffer: {
            auto* b = static_cast<QvGpuBufferImpl*>(c.p0);
            if (!b->buffer)
                break;
            useBuffer(b, true);
            flush();
            vkCmdFillBuffer(cb_, b->buffer, 0, VK_WHOLE_SIZE, 0);
            break;
        }
        case Op::ClearTexture: {
            auto* t = static_cast<QvGpuTextureImpl*>(c.p0);
            if (!t->image)
                break;
            useImage(t, 0, t->mips, 0, t->layers, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, true);
            flush();
            VkImageSubresourceRange range{t->format->aspect, 0, t->mips, 0, t->layers};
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
            useBuffer(b, true);
            flush();
            VkBufferCopy region{c.u[0], c.u[1], c.u[2]};
            vkCmdCopyBuffer(cb_, c.staging, b->buffer, 1, &region);
            break;
        }
        case Op::StagedToTexture: {
            auto* t = static_cast<QvGpuTextureImpl*>(c.p0);
            if (!t->image)
                break;
            useImage(t, c.a[0], 1, c.a[3], c.a[4], VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, true);
            flush();
            VkBufferImageCopy region{};
            region.bufferOffset = c.u[0];
            region.imageSubresource = {t->format->aspect, c.a[0], c.a[3], c.a[4]};
            region.imageOffset = {static_cast<std::int32_t>(c.a[1]), static_cast<std::int32_t>(c.a[2]), 0};
            region.imageExtent = {static_cast<std::uint32_t>(c.u[1]), static_cast<std::uint32_t>(c.u[2]), 1};
            vkCmdCopyBufferToImage(cb_, c.staging, t->image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
            break;
        }
        case Op::CopyBufferToBuffer: {
            auto* s = static_cast<QvGpuBufferImpl*>(c.p0);
            auto* t = static_cast<QvGpuBufferImpl*>(c.p1);
            useBuffer(s, false);
            useBuffer(t, true);
            flush();
            VkBufferCopy region{c.u[0], c.u[1], c.u[2]};
            vkCmdCopyBuffer(cb_, s->buffer, t->buffer, 1, &region);
            break;
        }
        case Op::CopyTextureToTexture: {
            const CopyRegion& r = list.copies[c.a[0]];
            QvGpuTextureImpl* s = r.source.texture;
            QvGpuTextureImpl* t = r.destination.texture;
            std::uint32_t layers = r.extent.depthOrLayers ? r.extent.depthOrLayers : 1;
            useImage(s, r.source.mipLevel, 1, r.source.origin.z, layers, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, false);
            useImage(t, r.destination.mipLevel, 1, r.destination.origin.z, layers, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                     true);
            flush();
            VkImageCopy region{};
            region.srcSubresource = {s->format->aspect, r.source.mipLevel, r.source.origin.z, layers};
            region.srcOffset = {static_cast<std::int32_t>(r.source.origin.x),
                                static_cast<std::int32_t>(r.source.origin.y), 0};
            region.dstSubresource = {t->format->aspect, r.destination.mipLevel, r.destination.origin.z, layers};
            region.dstOffset = {static_cast<std::int32_t>(r.destination.origin.x),
                                static_cast<std::int32_t>(r.destination.origin.y), 0};
            region.extent = {r.extent.width, r.extent.height, 1};
            vkCmdCopyImage(cb_, s->image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, t->image,
                           VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
            break;
        }
        case Op::CopyTextureToBuffer: {
            const CopyRegion& r = list.copies[c.a[0]];
            QvGpuTextureImpl* s = r.source.texture;
            QvGpuBufferImpl* b = r.buffer.buffer;
            std::uint32_t layers = r.extent.depthOrLayers ? r.extent.depthOrLayers : 1;
            useImage(s, r.source.mipLevel, 1, r.source.origin.z, layers, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, false);
            useBuffer(b, true);
            flush();
            VkBufferImageCopy region{};
            region.bufferOffset = r.buffer.layout.offset;
            region.bufferRowLength = r.buffer.layout.bytesPerRow / s->format->texelBytes;
            region.bufferImageHeight = r.buffer.layout.rowsPerImage ? r.buffer.layout.rowsPerImage : r.extent.height;
            VkImageAspectFlags aspect =
                isDepthOrStencil(*s->format) ? VkImageAspectFlags(VK_IMAGE_ASPECT_DEPTH_BIT) : s->format->aspect;
            region.imageSubresource = {aspect, r.source.mipLevel, r.source.origin.z, layers};
            region.imageOffset = {static_cast<std::int32_t>(r.source.origin.x),
                                  static_cast<std::int32_t>(r.source.origin.y), 0};
            region.imageExtent = {r.extent.width, r.extent.height, 1};
            vkCmdCopyImageToBuffer(cb_, s->image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, b->buffer, 1, &region);
            break;
        }
        case Op::BeginRender:
            beginRender(list, i);
            break;
        case Op::EndRender:
            vkCmdEndRendering(cb_);
            break;
        case Op::BeginCompute:
            bound_.clear();
            computeLayout_ = nullptr;
            break;
        case Op::EndCompute:
            break;
        case Op::SetRenderPipeline: {
            auto* p = static_cast<QvGpuRenderPipelineImpl*>(c.p0);
            vkCmdBindPipeline(cb_, VK_PIPELINE_BIND_POINT_GRAPHICS, p->pipeline);
            renderLayout_ = p->layout.get();
            for (BoundGroup& g : bound_)
                g.dirty = true;
            break;
        }
        case Op::SetComputePipeline: {
            auto* p = static_cast<QvGpuComputePipelineImpl*>(c.p0);
            vkCmdBindPipeline(cb_, VK_PIPELINE_BIND_POINT_COMPUTE, p->pipeline);
            computeLayout_ = p->layout.get();
            for (BoundGroup& g : bound_)
                g.dirty = true;
            break;
        }
        case Op::SetBindGroup: {
            if (bound_.size() <= c.a[0])
                bound_.resize(c.a[0] + 1);
            bound_[c.a[0]] = {static_cast<QvGpuBindGroupImpl*>(c.p0), list.offsets.data() + c.a[1], c.a[2], true};
            break;
        }
        case Op::SetVertexBuffer: {
            auto* b = static_cast<QvGpuBufferImpl*>(c.p0);
            VkDeviceSize offset = c.u[0];
            vkCmdBindVertexBuffers(cb_, c.a[0], 1, &b->buffer, &offset);
            break;
        }
        case Op::SetIndexBuffer: {
            auto* b = static_cast<QvGpuBufferImpl*>(c.p0);
            vkCmdBindIndexBuffer(cb_, b->buffer, c.u[0],
                                 c.a[0] == QvGpuIndexFormat_Uint16 ? VK_INDEX_TYPE_UINT16 : VK_INDEX_TYPE_UINT32);
            break;
        }
        case Op::SetViewport: {
            VkViewport v{c.f[0], c.f[1] + c.f[3], c.f[2], -c.f[3], c.f[4], c.f[5]};
            vkCmdSetViewport(cb_, 0, 1, &v);
            break;
        }
        case Op::SetScissor: {
            VkRect2D r{{static_cast<std::int32_t>(c.a[0]), static_cast<std::int32_t>(c.a[1])}, {c.a[2], c.a[3]}};
            vkCmdSetScissor(cb_, 0, 1, &r);
            break;
        }
        case Op::SetStencilReference:
            vkCmdSetStencilReference(cb_, VK_STENCIL_FACE_FRONT_AND_BACK, c.a[0]);
            break;
        case Op::SetBlendConstant:
            vkCmdSetBlendConstants(cb_, c.f);
            break;
        case Op::Draw:
            bindGroups(VK_PIPELINE_BIND_POINT_GRAPHICS, renderLayout_);
            vkCmdDraw(cb_, c.a[0], c.a[1], c.a[2], c.a[3]);
            break;
        case Op::DrawIndexed:
            bindGroups(VK_PIPELINE_BIND_POINT_GRAPHICS, renderLayout_);
            vkCmdDrawIndexed(cb_, c.a[0], c.a[1], c.a[2], static_cast<std::int32_t>(c.a[3]), c.a[4]);
            break;
        case Op::Dispatch: {
            // Each dispatch sees the writes of the one before it.
            for (std::size_t g = 0; g < computeLayout_->groups.size() && g < bound_.size(); ++g)
                if (bound_[g].group)
                    useGroup(bound_[g].group);
            flush();
            bindGroups(VK_PIPELINE_BIND_POINT_COMPUTE, computeLayout_);
            vkCmdDispatch(cb_, c.a[0], c.a[1], c.a[2]);
            break;
        }
        }
    }
}

void Recorder::finish() {
    flush();
    if (hostRead_) {
        auto barrier = vkStruct<VkMemoryBarrier2>(VK_STRUCTURE_TYPE_MEMORY_BARRIER_2);
        barrier.srcStageMask = kAll;
        barrier.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
        barrier.dstStageMask = VK_PIPELINE_STAGE_2_HOST_BIT;
        barrier.dstAccessMask = VK_ACCESS_2_HOST_READ_BIT;
        auto info = vkStruct<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
        info.memoryBarrierCount = 1;
        info.pMemoryBarriers = &barrier;
        vkCmdPipelineBarrier2(cb_, &info);
    }
}

bool overlaps(const QvGpuTextureViewImpl* a, const QvGpuTextureViewImpl* b) {
    return a->texture.get() == b->texture.get() && a->baseMip < b->baseMip + b->mipCount &&
           b->baseMip < a->baseMip + a->mipCount && a->baseLayer < b->baseLayer + b->layerCount &&
           b->baseLayer < a->baseLayer + a->layerCount;
}

// The reason a command list cannot be submitted now, or null.
const char* listProblem(QvGpuDeviceImpl* device, const CommandList& list) {
    for (const QvGpuBufferImpl* b : list.buffers) {
        if (b->destroyed)
            return "a destroyed buffer is used";
        if (b->mapState != QvGpuBufferImpl::MapState::Unmapped)
            return "a mapped buffer is used";
    }
    for (const QvGpuTextureImpl* t : list.textures)
        if (t->destroyed)
            return "a destroyed texture is used";
    for (const QvGpuTextureViewImpl* v : list.views)
        if (v->texture->destroyed)
            return "a view of a destroyed texture is used";
    for (const QvGpuBindGroupImpl* g : list.groups) {
        for (const auto& use : g->buffers)
            if (use.buffer->destroyed || use.buffer->mapState != QvGpuBufferImpl::MapState::Unmapped)
                return "a bind group holds a destroyed or mapped buffer";
        for (const auto& use : g->views)
            if (use.view->texture->destroyed)
                return "a bind group holds a view of a destroyed texture";
    }
    // A subresource cannot be an attachment and bound in the same pass: it has one layout at a time.
    for (std::size_t i = 0; i < list.cmds.size(); ++i) {
        if (list.cmds[i].op != Op::BeginRender)
            continue;
        const RenderPassRecord& r = list.renderPasses[list.cmds[i].a[0]];
        std::vector<const QvGpuTextureViewImpl*> attachments;
        for (const ColorAttachmentRecord& c : r.colors) {
            attachments.push_back(c.view);
            if (c.resolve)
                attachments.push_back(c.resolve);
        }
        if (r.depth)
            attachments.push_back(r.depth);
        const std::uint64_t scan = ++device->scanIds;
        for (std::size_t j = i + 1; j < list.cmds.size() && list.cmds[j].op != Op::EndRender; ++j) {
            if (list.cmds[j].op != Op::SetBindGroup)
                continue;
            auto* group = static_cast<QvGpuBindGroupImpl*>(list.cmds[j].p0);
            if (group->seenBy == scan)
                continue;
            group->seenBy = scan;
            for (const auto& use : group->views)
                for (const QvGpuTextureViewImpl* a : attachments)
                    if (overlaps(use.view.get(), a))
                        return "a texture is bound in a render pass that also draws into it";
        }
    }
    return nullptr;
}

} // namespace

namespace Quorvel::Gpu {

bool submitLists(QvGpuDeviceImpl* device, const std::vector<QvGpuCommandBufferImpl*>& buffers) {
    for (QvGpuCommandBufferImpl* b : buffers)
        if (const char* problem = listProblem(device, b->list)) {
            device->error(QvGpuErrorType_Validation, std::string("submit: ") + problem);
            return false;
        }
    VkCommandBuffer commands = beginCommands(device);
    if (!commands) {
        device->error(QvGpuErrorType_OutOfMemory, "submit: no command buffer could be had");
        return false;
    }
    Recorder recorder(device, commands);
    recorder.replay(device->pending);
    for (QvGpuCommandBufferImpl* b : buffers)
        recorder.replay(b->list);
    recorder.finish();
    std::vector<Ref<Object>> keep = std::move(device->pending.keep);
    device->pending.clear();
    for (QvGpuCommandBufferImpl* b : buffers)
        keep.insert(keep.end(), b->list.keep.begin(), b->list.keep.end());
    return finishSubmission(device, commands, std::move(keep));
}

} // namespace Quorvel::Gpu
