// Command encoders and their render and compute passes: every call is checked as it is recorded, so that a fault
// fails the encoder with a validation error instead of reaching the driver. The recorded list is replayed into
// Vulkan at submit (gpu_submit.cpp).
#include "libs/gpu/gpu_objects.h"

#include <algorithm>
#include <cstring>

using namespace Quorvel::Gpu;

namespace {

constexpr std::uint32_t kMaxVertexBuffers = 8;

std::uint32_t mipSize(std::uint32_t size, std::uint32_t mip) {
    return std::max(1u, size >> mip);
}

// An encoder that may record; null (with the failure reported) otherwise.
QvGpuCommandEncoderImpl* recording(QvGpuCommandEncoderImpl* encoder, bool passAllowed = false) {
    if (!encoder || !live(encoder->device.get()))
        return nullptr;
    if (encoder->finished) {
        encoder->device->error(QvGpuErrorType_Validation, "the command encoder was finished already");
        return nullptr;
    }
    if (encoder->open && !passAllowed) {
        encoder->fail("the command encoder is recording a pass");
        return nullptr;
    }
    return encoder->invalid ? nullptr : encoder;
}

// Whether the encoder's list did not hold the object yet; it holds it now.
bool firstKeep(QvGpuCommandEncoderImpl* encoder, Object* object) {
    CommandList& list = encoder->list;
    if (list.id == 0)
        list.id = ++encoder->device->listIds;
    if (object->keptBy == list.id)
        return false;
    object->keptBy = list.id;
    list.keep.emplace_back(object);
    return true;
}

void keep(QvGpuCommandEncoderImpl* encoder, Object* object) {
    firstKeep(encoder, object);
}
void keep(QvGpuCommandEncoderImpl* encoder, QvGpuBufferImpl* buffer) {
    if (firstKeep(encoder, buffer))
        encoder->list.buffers.push_back(buffer);
}
void keep(QvGpuCommandEncoderImpl* encoder, QvGpuTextureImpl* texture) {
    if (firstKeep(encoder, texture))
        encoder->list.textures.push_back(texture);
}
void keep(QvGpuCommandEncoderImpl* encoder, QvGpuTextureViewImpl* view) {
    if (firstKeep(encoder, view))
        encoder->list.views.push_back(view);
}
void keep(QvGpuCommandEncoderImpl* encoder, QvGpuBindGroupImpl* group) {
    if (firstKeep(encoder, group))
        encoder->list.groups.push_back(group);
}

// The reason a texture copy region is invalid, or null.
const char* regionProblem(const QvGpuTexelCopyTexture& at, const QvGpuExtent3D& extent, std::uint32_t usage) {
    QvGpuTextureImpl* t = at.texture;
    if (!t)
        return "no texture";
    if (t->destroyed)
        return "the texture was destroyed";
    if (!(t->usage & usage))
        return "the texture lacks the copy usage";
    if (at.mipLevel >= t->mips)
        return "the mip level is outside the texture";
    std::uint32_t w = mipSize(t->width, at.mipLevel), h = mipSize(t->height, at.mipLevel);
    std::uint32_t layers = extent.depthOrLayers ? extent.depthOrLayers : 1;
    if (at.origin.x > w || extent.width > w - at.origin.x || at.origin.y > h || extent.height > h - at.origin.y ||
        at.origin.z > t->layers || layers > t->layers - at.origin.z)
        return "the region runs outside the texture";
    return nullptr;
}

} // namespace

void QvGpuCommandEncoderImpl::fail(const std::string& message) {
    if (!invalid)
        device->error(QvGpuErrorType_Validation, message);
    invalid = true;
}

extern "C" {

QvGpuCommandEncoder QvGpuDeviceCreateCommandEncoder(QvGpuDevice device, const char*) {
    QvGpuDeviceImpl* d = live(device);
    if (!d)
        return nullptr;
    auto* encoder = new QvGpuCommandEncoderImpl;
    encoder->device = Ref<QvGpuDeviceImpl>(d);
    if (!d->spareLists.empty()) {
        encoder->list = std::move(d->spareLists.back());
        d->spareLists.pop_back();
    }
    return encoder;
}

QvGpuCommandBuffer QvGpuCommandEncoderFinish(QvGpuCommandEncoder encoder, const char*) {
    if (!encoder || !live(encoder->device.get()))
        return nullptr;
    if (encoder->finished) {
        encoder->device->error(QvGpuErrorType_Validation, "finish: the command encoder was finished already");
        return nullptr;
    }
    if (encoder->open)
        encoder->fail("finish: a pass was not ended");
    encoder->finished = true;
    if (encoder->invalid) {
        encoder->list.clear();
        return nullptr;
    }
    auto* commands = new QvGpuCommandBufferImpl;
    commands->device = encoder->device;
    commands->list = std::move(encoder->list);
    encoder->list.clear();
    return commands;
}

void QvGpuCommandEncoderRelease(QvGpuCommandEncoder encoder) {
    release(encoder);
}
void QvGpuCommandBufferRelease(QvGpuCommandBuffer commands) {
    release(commands);
}

void QvGpuCommandEncoderCopyBufferToBuffer(QvGpuCommandEncoder encoder, QvGpuBuffer source, std::uint64_t sourceOffset,
                                           QvGpuBuffer destination, std::uint64_t destinationOffset,
                                           std::uint64_t size) {
    QvGpuCommandEncoderImpl* e = recording(encoder);
    if (!e)
        return;
    if (!source || !destination || source->device.get() != e->device.get() ||
        destination->device.get() != e->device.get())
        return e->fail("copyBufferToBuffer: a buffer is null or of another device");
    if (!(source->usage & QvGpuBufferUsage_CopySrc) || !(destination->usage & QvGpuBufferUsage_CopyDst))
        return e->fail("copyBufferToBuffer: the buffers lack the copy usages");
    if (source == destination)
        return e->fail("copyBufferToBuffer: source and destination are the same buffer");
    if (sourceOffset % 4 || destinationOffset % 4 || size % 4 || sourceOffset > source->size ||
        size > source->size - sourceOffset || destinationOffset > destination->size ||
        size > destination->size - destinationOffset)
        return e->fail("copyBufferToBuffer: a range is unaligned or outside its buffer");
    if (size == 0)
        return;
    Cmd cmd{Op::CopyBufferToBuffer};
    cmd.p0 = source;
    cmd.p1 = destination;
    cmd.u[0] = sourceOffset;
    cmd.u[1] = destinationOffset;
    cmd.u[2] = size;
    e->list.cmds.push_back(cmd);
    keep(e, source);
    keep(e, destination);
}

void QvGpuCommandEncoderCopyTextureToTexture(QvGpuCommandEncoder encoder, const QvGpuTexelCopyTexture* source,
                                             const QvGpuTexelCopyTexture* destination, const QvGpuExtent3D* extent) {
    QvGpuCommandEncoderImpl* e = recording(encoder);
    if (!e)
        return;
    if (!source || !destination || !extent)
        return e->fail("copyTextureToTexture: no source, destination or extent");
    if (const char* problem = regionProblem(*source, *extent, QvGpuTextureUsage_CopySrc))
        return e->fail(std::string("copyTextureToTexture: source: ") + problem);
    if (const char* problem = regionProblem(*destination, *extent, QvGpuTextureUsage_CopyDst))
        return e->fail(std::string("copyTextureToTexture: destination: ") + problem);
    QvGpuTextureImpl* s = source->texture;
    QvGpuTextureImpl* d = destination->texture;
    if (s->device.get() != e->device.get() || d->device.get() != e->device.get())
        return e->fail("copyTextureToTexture: a texture of another device");
    if (s->format != d->format || s->samples != d->samples)
        return e->fail("copyTextureToTexture: the formats or sample counts differ");
    if (source->aspect != QvGpuAspect_All || destination->aspect != QvGpuAspect_All)
        return e->fail("copyTextureToTexture: copies take all aspects");
    if (s == d && source->mipLevel == destination->mipLevel) {
        std::uint32_t layers = extent->depthOrLayers ? extent->depthOrLayers : 1;
        bool apart =
            source->origin.z + layers <= destination->origin.z || destination->origin.z + layers <= source->origin.z;
        if (!apart)
            return e->fail("copyTextureToTexture: source and destination overlap");
    }
    if (extent->width == 0 || extent->height == 0)
        return;
    CopyRegion region;
    region.source = *source;
    region.destination = *destination;
    region.extent = *extent;
    Cmd cmd{Op::CopyTextureToTexture};
    cmd.a[0] = static_cast<std::uint32_t>(e->list.copies.size());
    e->list.copies.push_back(region);
    e->list.cmds.push_back(cmd);
    keep(e, s);
    keep(e, d);
}

void QvGpuCommandEncoderCopyTextureToBuffer(QvGpuCommandEncoder encoder, const QvGpuTexelCopyTexture* source,
                                            const QvGpuTexelCopyBuffer* destination, const QvGpuExtent3D* extent) {
    QvGpuCommandEncoderImpl* e = recording(encoder);
    if (!e)
        return;
    if (!source || !destination || !extent || !destination->buffer)
        return e->fail("copyTextureToBuffer: no source, destination or extent");
    if (const char* problem = regionProblem(*source, *extent, QvGpuTextureUsage_CopySrc))
        return e->fail(std::string("copyTextureToBuffer: ") + problem);
    QvGpuTextureImpl* t = source->texture;
    QvGpuBufferImpl* b = destination->buffer;
    if (t->device.get() != e->device.get() || b->device.get() != e->device.get())
        return e->fail("copyTextureToBuffer: a texture or buffer of another device");
    if (!(b->usage & QvGpuBufferUsage_CopyDst))
        return e->fail("copyTextureToBuffer: the buffer lacks the copy-destination usage");
    std::uint32_t texel = t->format->texelBytes;
    bool depthCopy = t->format->id == QvGpuTextureFormat_Depth32Float &&
                     (source->aspect == QvGpuAspect_DepthOnly || source->aspect == QvGpuAspect_All);
    if (t->samples != 1 || texel == 0 || (isDepthOrStencil(*t->format) && !depthCopy) ||
        (!isDepthOrStencil(*t->format) && source->aspect != QvGpuAspect_All))
        return e->fail("copyTextureToBuffer: this texture's format, aspect or sample count cannot be copied");
    const QvGpuTexelCopyLayout& l = destination->layout;
    std::uint32_t layers = extent->depthOrLayers ? extent->depthOrLayers : 1;
    std::uint32_t rowsPerImage = l.rowsPerImage ? l.rowsPerImage : extent->height;
    std::uint64_t rowBytes = std::uint64_t(extent->width) * texel;
    if (l.bytesPerRow % 256 || l.bytesPerRow < rowBytes)
        return e->fail("copyTextureToBuffer: bytesPerRow must be a multiple of 256 and hold a row");
    if (l.offset % texel || l.offset % 4 || rowsPerImage < extent->height)
        return e->fail("copyTextureToBuffer: the offset is unaligned or rowsPerImage is below the height");
    if (extent->width == 0 || extent->height == 0)
        return;
    std::uint64_t needed =
        std::uint64_t(l.bytesPerRow) * (std::uint64_t(rowsPerImage) * (layers - 1) + extent->height - 1) + rowBytes;
    if (l.offset > b->size || needed > b->size - l.offset)
        return e->fail("copyTextureToBuffer: the buffer is too small for the region");
    CopyRegion region;
    region.source = *source;
    region.buffer = *destination;
    region.extent = *extent;
    Cmd cmd{Op::CopyTextureToBuffer};
    cmd.a[0] = static_cast<std::uint32_t>(e->list.copies.size());
    e->list.copies.push_back(region);
    e->list.cmds.push_back(cmd);
    keep(e, t);
    keep(e, b);
}

// ---- render passes
// ---------------------------------------------------------------------------------------------------

QvGpuRenderPass QvGpuCommandEncoderBeginRenderPass(QvGpuCommandEncoder encoder,
                                                   const QvGpuRenderPassDescriptor* descriptor) {
    QvGpuCommandEncoderImpl* e = recording(encoder);
    if (!e)
        return nullptr;
    QvGpuDeviceImpl* device = e->device.get();
    auto fail = [&](const char* message) -> QvGpuRenderPass {
        e->fail(std::string("beginRenderPass: ") + message);
        return nullptr;
    };
    if (!descriptor || (descriptor->colorCount && !descriptor->colors))
        return fail("no descriptor");
    if (descriptor->colorCount > device->limits.maxColorAttachments)
        return fail("more colour attachments than maxColorAttachments");
    if (descriptor->colorCount == 0 && !descriptor->depthStencil)
        return fail("no attachment");
    RenderPassRecord record;
    auto pass = Ref<QvGpuRenderPassImpl>(new QvGpuRenderPassImpl, true);
    std::uint32_t samples = 0;
    auto attachable = [&](QvGpuTextureViewImpl* v, const char*& problem) {
        if (!v || v->texture->device.get() != device)
            return problem = "an attachment view is null or of another device", false;
        QvGpuTextureImpl* t = v->texture.get();
        if (t->destroyed)
            return problem = "an attachment's texture was destroyed", false;
        if (!(v->usage & QvGpuTextureUsage_RenderAttachment))
            return problem = "an attachment view lacks the render-attachment usage", false;
        if (v->mipCount != 1 || v->layerCount != 1)
            return problem = "an attachment view must cover one mip and one layer", false;
        std::uint32_t w = mipSize(t->width, v->baseMip), h = mipSize(t->height, v->baseMip);
        if (record.width == 0) {
            record.width = w;
            record.height = h;
        } else if (record.width != w || record.height != h) {
            return problem = "the attachments differ in size", false;
        }
        return true;
    };
    const char* problem = nullptr;
    for (std::uint32_t i = 0; i < descriptor->colorCount; ++i) {
        const QvGpuColorAttachment& c = descriptor->colors[i];
        if (!attachable(c.view, problem))
            return fail(problem);
        QvGpuTextureImpl* t = c.view->texture.get();
        if (isDepthOrStencil(*t->format))
            return fail("a colour attachment with a depth format");
        if (samples && samples != t->samples)
            return fail("the attachments differ in sample count");
        samples = t->samples;
        if (c.resolveTarget) {
            QvGpuTextureViewImpl* r = c.resolveTarget;
            std::uint32_t w = record.width, h = record.height;
            record.width = 0;
            if (!attachable(r, problem))
                return fail(problem);
            if (record.width != w || record.height != h)
                return fail("the resolve target differs in size");
            if (t->samples != 4 || r->texture->samples != 1 || r->texture->format != t->format)
                return fail("a resolve goes from a 4-sample attachment to a single-sample one of its format");
            keep(e, r);
        }
        if (c.loadOp != QvGpuLoadOp_Clear && c.loadOp != QvGpuLoadOp_Load)
            return fail("unknown load operation");
        record.colors.push_back({c.view, c.resolveTarget, c.loadOp, c.storeOp, c.clearValue});
        pass->colors.push_back(t->format->id);
        keep(e, c.view);
    }
    if (const QvGpuDepthStencilAttachment* ds = descriptor->depthStencil) {
        if (!attachable(ds->view, problem))
            return fail(problem);
        QvGpuTextureImpl* t = ds->view->texture.get();
        if (!isDepthOrStencil(*t->format) || ds->view->aspect != t->format->aspect)
            return fail("the depth attachment needs a depth format and all of its aspects");
        if (samples && samples != t->samples)
            return fail("the attachments differ in sample count");
        samples = t->samples;
        if (ds->depthClearValue < 0 || ds->depthClearValue > 1)
            return fail("the depth clear value is outside 0..1");
        record.depth = ds->view;
        record.depthOps = *ds;
        pass->depth = t->format->id;
        keep(e, ds->view);
    }
    pass->samples = samples;
    pass->encoder = Ref<QvGpuCommandEncoderImpl>(e);
    pass->record = static_cast<std::uint32_t>(e->list.renderPasses.size());
    Cmd begin{Op::BeginRender};
    begin.a[0] = pass->record;
    e->list.renderPasses.push_back(std::move(record));
    e->list.cmds.push_back(begin);
    e->open = true;
    retain(pass.get());
    return pass.get();
}

} // extern "C"

namespace {

// The encoder of a pass that may record; null otherwise.
template <class Pass> QvGpuCommandEncoderImpl* passEncoder(Pass* pass) {
    if (!pass || pass->ended)
        return nullptr;
    return recording(pass->encoder.get(), true);
}

template <class Pass>
void setBindGroup(Pass* pass, std::uint32_t index, QvGpuBindGroupImpl* group, std::uint32_t offsetCount,
                  const std::uint32_t* offsets) {
    QvGpuCommandEncoderImpl* e = passEncoder(pass);
    if (!e)
        return;
    QvGpuDeviceImpl* d = e->device.get();
    if (index >= d->limits.maxBindGroups)
        return e->fail("setBindGroup: the index is beyond maxBindGroups");
    if (!group || group->device.get() != d)
        return e->fail("setBindGroup: the bind group is null or of another device");
    if (offsetCount != group->layout->dynamicCount || (offsetCount && !offsets))
        return e->fail("setBindGroup: the dynamic offsets do not match the layout's dynamic bindings");
    std::uint32_t k = 0;
    for (const auto& use : group->buffers) {
        if (!use.dynamic)
            continue;
        std::uint32_t offset = offsets[k++];
        std::uint32_t alignment = use.write || !(use.buffer->usage & QvGpuBufferUsage_Uniform)
                                      ? d->limits.minStorageBufferOffsetAlignment
                                      : d->limits.minUniformBufferOffsetAlignment;
        if (offset % alignment || use.offset + offset + use.size > use.buffer->size)
            return e->fail("setBindGroup: a dynamic offset is unaligned or runs past its buffer");
    }
    Cmd cmd{Op::SetBindGroup};
    cmd.a[0] = index;
    cmd.a[1] = static_cast<std::uint32_t>(e->list.offsets.size());
    cmd.a[2] = offsetCount;
    cmd.p0 = group;
    e->list.offsets.insert(e->list.offsets.end(), offsets, offsets + offsetCount);
    e->list.cmds.push_back(cmd);
    keep(e, group);
    if (pass->bound.size() <= index)
        pass->bound.resize(index + 1, nullptr);
    pass->bound[index] = group->layout.get();
}

// Whether every group of the pipeline's layout is bound with a matching layout.
bool groupsMatch(const std::vector<QvGpuBindGroupLayoutImpl*>& bound, const QvGpuPipelineLayoutImpl* layout) {
    for (std::size_t i = 0; i < layout->groups.size(); ++i)
        if (i >= bound.size() || !bound[i] || !sameLayout(bound[i], layout->groups[i].get()))
            return false;
    return true;
}

} // namespace

extern "C" {

void QvGpuRenderPassSetPipeline(QvGpuRenderPass pass, QvGpuRenderPipeline pipeline) {
    QvGpuCommandEncoderImpl* e = passEncoder(pass);
    if (!e)
        return;
    if (!pipeline || pipeline->device.get() != e->device.get())
        return e->fail("setPipeline: the pipeline is null or of another device");
    if (pipeline->colors != pass->colors || pipeline->depth != pass->depth || pipeline->samples != pass->samples)
        return e->fail("setPipeline: the pipeline's targets differ from the pass's attachments");
    Cmd cmd{Op::SetRenderPipeline};
    cmd.p0 = pipeline;
    e->list.cmds.push_back(cmd);
    keep(e, pipeline);
    pass->pipeline = pipeline;
}

void QvGpuRenderPassSetBindGroup(QvGpuRenderPass pass, std::uint32_t index, QvGpuBindGroup group,
                                 std::uint32_t offsetCount, const std::uint32_t* dynamicOffsets) {
    setBindGroup(pass, index, group, offsetCount, dynamicOffsets);
}

void QvGpuRenderPassSetVertexBuffer(QvGpuRenderPass pass, std::uint32_t slot, QvGpuBuffer buffer, std::uint64_t offset,
                                    std::uint64_t size) {
    QvGpuCommandEncoderImpl* e = passEncoder(pass);
    if (!e)
        return;
    if (slot >= kMaxVertexBuffers)
        return e->fail("setVertexBuffer: the slot is beyond the vertex buffer limit");
    if (!buffer || buffer->device.get() != e->device.get() || !(buffer->usage & QvGpuBufferUsage_Vertex))
        return e->fail("setVertexBuffer: the buffer is null, of another device or not a vertex buffer");
    if (offset % 4 || offset > buffer->size || size > buffer->size - offset)
        return e->fail("setVertexBuffer: the range is unaligned or outside the buffer");
    Cmd cmd{Op::SetVertexBuffer};
    cmd.a[0] = slot;
    cmd.u[0] = offset;
    cmd.p0 = buffer;
    e->list.cmds.push_back(cmd);
    keep(e, buffer);
    pass->vertexSet |= 1u << slot;
}

void QvGpuRenderPassSetIndexBuffer(QvGpuRenderPass pass, QvGpuBuffer buffer, QvGpuIndexFormat format,
                                   std::uint64_t offset, std::uint64_t size) {
    QvGpuCommandEncoderImpl* e = passEncoder(pass);
    if (!e)
        return;
    if (!buffer || buffer->device.get() != e->device.get() || !(buffer->usage & QvGpuBufferUsage_Index))
        return e->fail("setIndexBuffer: the buffer is null, of another device or not an index buffer");
    if ((format != QvGpuIndexFormat_Uint32 && format != QvGpuIndexFormat_Uint16) ||
        offset % (format == QvGpuIndexFormat_Uint32 ? 4 : 2) || offset > buffer->size || size > buffer->size - offset)
        return e->fail("setIndexBuffer: unknown format, or the range is unaligned or outside the buffer");
    Cmd cmd{Op::SetIndexBuffer};
    cmd.a[0] = format;
    cmd.u[0] = offset;
    cmd.p0 = buffer;
    e->list.cmds.push_back(cmd);
    keep(e, buffer);
    pass->indexSet = true;
}

void QvGpuRenderPassSetViewport(QvGpuRenderPass pass, float x, float y, float width, float height, float minDepth,
                                float maxDepth) {
    QvGpuCommandEncoderImpl* e = passEncoder(pass);
    if (!e)
        return;
    const RenderPassRecord& r = e->list.renderPasses[pass->record];
    if (!(width > 0) || !(height > 0) || !(x >= 0) || !(y >= 0) || x + width > r.width || y + height > r.height ||
        !(minDepth >= 0) || !(maxDepth <= 1) || minDepth > maxDepth)
        return e->fail("setViewport: the viewport is empty, outside the attachments or its depth range is invalid");
    Cmd cmd{Op::SetViewport};
    float values[6] = {x, y, width, height, minDepth, maxDepth};
    std::memcpy(cmd.f, values, sizeof values);
    e->list.cmds.push_back(cmd);
}

void QvGpuRenderPassSetScissorRect(QvGpuRenderPass pass, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                   std::uint32_t height) {
    QvGpuCommandEncoderImpl* e = passEncoder(pass);
    if (!e)
        return;
    const RenderPassRecord& r = e->list.renderPasses[pass->record];
    if (x > r.width || width > r.width - x || y > r.height || height > r.height - y)
        return e->fail("setScissorRect: the rectangle runs outside the attachments");
    Cmd cmd{Op::SetScissor};
    cmd.a[0] = x;
    cmd.a[1] = y;
    cmd.a[2] = width;
    cmd.a[3] = height;
    e->list.cmds.push_back(cmd);
}

void QvGpuRenderPassSetStencilReference(QvGpuRenderPass pass, std::uint32_t reference) {
    QvGpuCommandEncoderImpl* e = passEncoder(pass);
    if (!e)
        return;
    Cmd cmd{Op::SetStencilReference};
    cmd.a[0] = reference;
    e->list.cmds.push_back(cmd);
}

void QvGpuRenderPassSetBlendConstant(QvGpuRenderPass pass, const QvGpuColor* color) {
    QvGpuCommandEncoderImpl* e = passEncoder(pass);
    if (!e)
        return;
    if (!color)
        return e->fail("setBlendConstant: no colour");
    Cmd cmd{Op::SetBlendConstant};
    cmd.f[0] = static_cast<float>(color->r);
    cmd.f[1] = static_cast<float>(color->g);
    cmd.f[2] = static_cast<float>(color->b);
    cmd.f[3] = static_cast<float>(color->a);
    e->list.cmds.push_back(cmd);
}

} // extern "C"

namespace {

bool drawable(QvGpuRenderPassImpl* pass, QvGpuCommandEncoderImpl* e, const char* name) {
    if (!pass->pipeline) {
        e->fail(std::string(name) + ": no pipeline is set");
        return false;
    }
    if (!groupsMatch(pass->bound, pass->pipeline->layout.get())) {
        e->fail(std::string(name) + ": a bind group of the pipeline's layout is missing or does not match");
        return false;
    }
    std::uint32_t needed = (1u << pass->pipeline->vertexBuffers) - 1;
    if ((pass->vertexSet & needed) != needed) {
        e->fail(std::string(name) + ": a vertex buffer of the pipeline is not set");
        return false;
    }
    return true;
}

} // namespace

extern "C" {

void QvGpuRenderPassDraw(QvGpuRenderPass pass, std::uint32_t vertexCount, std::uint32_t instanceCount,
                         std::uint32_t firstVertex, std::uint32_t firstInstance) {
    QvGpuCommandEncoderImpl* e = passEncoder(pass);
    if (!e || !drawable(pass, e, "draw"))
        return;
    Cmd cmd{Op::Draw};
    cmd.a[0] = vertexCount;
    cmd.a[1] = instanceCount;
    cmd.a[2] = firstVertex;
    cmd.a[3] = firstInstance;
    e->list.cmds.push_back(cmd);
}

void QvGpuRenderPassDrawIndexed(QvGpuRenderPass pass, std::uint32_t indexCount, std::uint32_t instanceCount,
                                std::uint32_t firstIndex, std::int32_t baseVertex, std::uint32_t firstInstance) {
    QvGpuCommandEncoderImpl* e = passEncoder(pass);
    if (!e || !drawable(pass, e, "drawIndexed"))
        return;
    if (!pass->indexSet)
        return e->fail("drawIndexed: no index buffer is set");
    Cmd cmd{Op::DrawIndexed};
    cmd.a[0] = indexCount;
    cmd.a[1] = instanceCount;
    cmd.a[2] = firstIndex;
    cmd.a[3] = static_cast<std::uint32_t>(baseVertex);
    cmd.a[4] = firstInstance;
    e->list.cmds.push_back(cmd);
}

void QvGpuRenderPassEnd(QvGpuRenderPass pass) {
    if (!pass || pass->ended)
        return;
    pass->ended = true;
    QvGpuCommandEncoderImpl* e = pass->encoder.get();
    e->open = false;
    if (!e->invalid && !e->finished)
        e->list.cmds.push_back(Cmd{Op::EndRender});
}

void QvGpuRenderPassRelease(QvGpuRenderPass pass) {
    release(pass);
}

// ---- compute passes
// ---------------------------------------------------------------------------------------------------

QvGpuComputePass QvGpuCommandEncoderBeginComputePass(QvGpuCommandEncoder encoder, const char*) {
    QvGpuCommandEncoderImpl* e = recording(encoder);
    if (!e)
        return nullptr;
    auto* pass = new QvGpuComputePassImpl;
    pass->encoder = Ref<QvGpuCommandEncoderImpl>(e);
    e->list.cmds.push_back(Cmd{Op::BeginCompute});
    e->open = true;
    return pass;
}

void QvGpuComputePassSetPipeline(QvGpuComputePass pass, QvGpuComputePipeline pipeline) {
    QvGpuCommandEncoderImpl* e = passEncoder(pass);
    if (!e)
        return;
    if (!pipeline || pipeline->device.get() != e->device.get())
        return e->fail("setPipeline: the compute pipeline is null or of another device");
    Cmd cmd{Op::SetComputePipeline};
    cmd.p0 = pipeline;
    e->list.cmds.push_back(cmd);
    keep(e, pipeline);
    pass->pipeline = pipeline;
}

void QvGpuComputePassSetBindGroup(QvGpuComputePass pass, std::uint32_t index, QvGpuBindGroup group,
                                  std::uint32_t offsetCount, const std::uint32_t* dynamicOffsets) {
    setBindGroup(pass, index, group, offsetCount, dynamicOffsets);
}

void QvGpuComputePassDispatchWorkgroups(QvGpuComputePass pass, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    QvGpuCommandEncoderImpl* e = passEncoder(pass);
    if (!e)
        return;
    if (!pass->pipeline)
        return e->fail("dispatchWorkgroups: no pipeline is set");
    if (!groupsMatch(pass->bound, pass->pipeline->layout.get()))
        return e->fail("dispatchWorkgroups: a bind group of the pipeline's layout is missing or does not match");
    std::uint32_t most = e->device->limits.maxComputeWorkgroupsPerDimension;
    if (x > most || y > most || z > most)
        return e->fail("dispatchWorkgroups: a count is beyond maxComputeWorkgroupsPerDimension");
    Cmd cmd{Op::Dispatch};
    cmd.a[0] = x;
    cmd.a[1] = y;
    cmd.a[2] = z;
    e->list.cmds.push_back(cmd);
}

void QvGpuComputePassEnd(QvGpuComputePass pass) {
    if (!pass || pass->ended)
        return;
    pass->ended = true;
    QvGpuCommandEncoderImpl* e = pass->encoder.get();
    e->open = false;
    if (!e->invalid && !e->finished)
        e->list.cmds.push_back(Cmd{Op::EndCompute});
}

void QvGpuComputePassRelease(QvGpuComputePass pass) {
    release(pass);
}

} // extern "C"
