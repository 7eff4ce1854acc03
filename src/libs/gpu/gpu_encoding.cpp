// Command encoders and their render and compute passes: every call is checked as it is recorded, so that a fault
// fails the encoder with a validation error instead of reaching the driver, and then recorded into the encoder's
// Vulkan command buffer, a render pass's into a secondary one that runs when the pass ends. The y axis is flipped
// here, by a negative viewport height, so that callers work in a y-up clip space.
#include "libs/gpu/gpu_objects.h"

#include <algorithm>
#include <cstring>

using namespace Quorvel::Gpu;

namespace {

// Slots are turned into bits with 1u << slot, so this bound also keeps that shift well inside 32
// bits.
constexpr std::uint32_t kMaxVertexBuffers = 8;

// Halves the size once per mip level and never goes below one texel: 300 at mip 2 gives 75, and 5
// at mip 3 gives 1, not 0. The mip must be below 32 for the shift to be defined, so regionProblem
// checks the level against the texture before it calls this.
std::uint32_t mipSize(std::uint32_t size, std::uint32_t mip) {
    return std::max(1u, size >> mip);
}

// An encoder that may record; null (with the failure reported) otherwise.
QvGpuCommandEncoderImpl* recording(QvGpuCommandEncoderImpl* encoder, bool passAllowed = false) {
    if (!encoder || !live(encoder->device.get()))
        return nullptr;
    // A finished encoder has handed its recording away, so the misuse is reported on the device
    // and the encoder's own state is left alone.
    if (encoder->finished) {
        encoder->device->error(QvGpuErrorType_Validation, "the command encoder was finished already");
        return nullptr;
    }
    // Between the begin and the end of a pass only the pass's own calls may record. They come
    // through passEncoder, which sets passAllowed; an encoder-level copy made meanwhile
    // invalidates the whole encoder.
    if (encoder->open && !passAllowed) {
        encoder->fail("the command encoder is recording a pass");
        return nullptr;
    }
    // An invalid encoder is turned away without another report, since the fault that made it
    // invalid was reported when it happened.
    return encoder->invalid ? nullptr : encoder;
}

// Each keeps the object with the encoder's recording; a resource destroyed already stops the recording's Vulkan
// commands, since the submission will refuse it.
void keep(QvGpuCommandEncoderImpl* encoder, Object* object) {
    encoder->recording.hold(object);
}
void keep(QvGpuCommandEncoderImpl* encoder, QvGpuBufferImpl* buffer) {
    Recording& r = encoder->recording;
    // The list gains an entry only when hold() answers true, which keeps repeated uses of one
    // buffer from growing it.
    if (r.hold(buffer))
        r.buffers.push_back(buffer);
    // Tested on every call and not only when the list grows, so a buffer destroyed between two
    // uses still stops the recording at the second one.
    if (buffer->destroyed)
        r.stopped = true;
}
void keep(QvGpuCommandEncoderImpl* encoder, QvGpuTextureImpl* texture) {
    Recording& r = encoder->recording;
    if (r.hold(texture))
        r.textures.push_back(texture);
    if (texture->destroyed)
        r.stopped = true;
}
void keep(QvGpuCommandEncoderImpl* encoder, QvGpuTextureViewImpl* view) {
    Recording& r = encoder->recording;
    if (r.hold(view))
        r.views.push_back(view);
    // A view has no destroyed state of its own here; what counts is the texture behind it.
    if (view->texture->destroyed)
        r.stopped = true;
}
void keep(QvGpuCommandEncoderImpl* encoder, QvGpuBindGroupImpl* group) {
    Recording& r = encoder->recording;
    // A group can name many resources, so the walk over them below is skipped when hold() does not
    // take the group in anew.
    if (!r.hold(group))
        return;
    r.groups.push_back(group);
    for (const auto& use : group->buffers)
        if (use.buffer->destroyed)
            r.stopped = true;
    for (const auto& use : group->views)
        if (use.view->texture->destroyed)
            r.stopped = true;
}

// The recording's command buffer when commands may reach Vulkan, else null.
VkCommandBuffer vulkan(QvGpuCommandEncoderImpl* encoder) {
    // Stopping is not a validation failure. Callers run their checks and keep their objects first
    // and ask for the command buffer last, so a stopped recording goes on being validated while
    // nothing more is sent to Vulkan.
    return encoder->recording.stopped ? VK_NULL_HANDLE : encoder->recording.commands;
}

// The reason a texture copy region is invalid, or null.
const char* regionProblem(const QvGpuTexelCopyTexture& at, const QvGpuExtent3D& extent, std::uint32_t usage) {
    // The tests run in a fixed order: the texture must be there before its fields are read, and
    // the mip level must be in range before mipSize shifts by it. The texture's device is not
    // compared here, so the callers do that themselves.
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
    // A depthOrLayers of zero counts as one layer. The copy functions repeat this rule, and the
    // two must agree, or a region other than the checked one would be copied.
    std::uint32_t layers = extent.depthOrLayers ? extent.depthOrLayers : 1;
    // The origin is compared first, so that the subtraction cannot wrap, and the extent is then
    // held against what is left. With a mip 64 texels wide and an origin of 16, a width of 48 fits
    // and 49 does not; origin + width could overflow for huge values and pass. An empty extent is
    // valid here, and callers deal with it later.
    if (at.origin.x > w || extent.width > w - at.origin.x || at.origin.y > h || extent.height > h - at.origin.y ||
        at.origin.z > t->layers || layers > t->layers - at.origin.z)
        return "the region runs outside the texture";
    return nullptr;
}

} // namespace

void QvGpuCommandEncoderImpl::fail(const std::string& message) {
    // Only the first fault of an encoder is reported. Later ones usually follow from it, and the
    // encoder can no longer produce a command buffer anyway.
    if (!invalid)
        device->error(QvGpuErrorType_Validation, message);
    invalid = true;
}

void QvGpuCommandEncoderImpl::fail(const char* message) {
    fail(std::string(message));
}

// An encoder dropped without a finish still owns its command buffers and gives them back here.
// After a finish its recording has been reset to an empty one, so nothing is given back twice.
QvGpuCommandEncoderImpl::~QvGpuCommandEncoderImpl() {
    if (device)
        device->recycle(recording);
}

// The command buffer took over the recording at finish, so from then on it is the one that returns
// the Vulkan command buffers and the held objects to the device.
QvGpuCommandBufferImpl::~QvGpuCommandBufferImpl() {
    if (device)
        device->recycle(recording);
}

extern "C" {

QvGpuCommandEncoder QvGpuDeviceCreateCommandEncoder(QvGpuDevice device, const char*) {
    QvGpuDeviceImpl* d = live(device);
    if (!d)
        return nullptr;
    // The Vulkan command buffer is had before the encoder is allocated, so a failure leaves
    // nothing to undo.
    VkCommandBuffer commands = beginCommands(d);
    if (!commands) {
        d->error(QvGpuErrorType_OutOfMemory, "createCommandEncoder: no command buffer could be had");
        return nullptr;
    }
    auto* encoder = new QvGpuCommandEncoderImpl;
    encoder->device = Ref<QvGpuDeviceImpl>(d);
    // Each recording of the device gets a new number. setBindGroup compares it with the group's
    // keptBy mark to tell whether the group was kept in this recording already.
    encoder->recording.id = ++d->recordingIds;
    encoder->recording.commands = commands;
    return encoder;
}

QvGpuCommandBuffer QvGpuCommandEncoderFinish(QvGpuCommandEncoder encoder, const char*) {
    if (!encoder || !live(encoder->device.get()))
        return nullptr;
    if (encoder->finished) {
        encoder->device->error(QvGpuErrorType_Validation, "finish: the command encoder was finished already");
        return nullptr;
    }
    // Calling fail() here sets invalid, so a forgotten pass end takes the failure path below and
    // yields no command buffer.
    if (encoder->open)
        encoder->fail("finish: a pass was not ended");
    // Set before the outcome is known: a failed finish uses the encoder up just as a successful
    // one does, and it cannot be tried again.
    encoder->finished = true;
    Recording& r = encoder->recording;
    if (encoder->invalid) {
        // The recording goes back at once instead of waiting for the encoder's release. It is then
        // emptied, because the destructor recycles whatever it finds there.
        encoder->device->recycle(r);
        r = {};
        return nullptr;
    }
    // The barrier is itself a command, so it has to be recorded before vkEndCommandBuffer closes
    // the buffer. It comes last so that it covers the writes recorded before it.
    if (r.hostRead)
        hostReadBarrier(r.commands);
    vkEndCommandBuffer(r.commands);
    auto* commands = new QvGpuCommandBufferImpl;
    commands->device = encoder->device;
    // Ownership of the command buffers and held objects moves to the new object. The encoder's
    // recording is then reset, since a moved-from struct may still carry plain values such as the
    // command buffer handle.
    commands->recording = std::move(r);
    r = {};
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
    // Each offset is checked before it is subtracted, so the 64-bit arithmetic cannot wrap. For a
    // buffer of 256 bytes and an offset of 240, a size of 16 passes and 20 fails, because only 16
    // bytes remain.
    if (sourceOffset % 4 || destinationOffset % 4 || size % 4 || sourceOffset > source->size ||
        size > source->size - sourceOffset || destinationOffset > destination->size ||
        size > destination->size - destinationOffset)
        return e->fail("copyBufferToBuffer: a range is unaligned or outside its buffer");
    // An empty copy is valid once its arguments have passed the checks, but Vulkan does not accept
    // a region of size zero, so nothing is recorded and neither buffer is kept.
    if (size == 0)
        return;
    keep(e, source);
    keep(e, destination);
    VkCommandBuffer cb = vulkan(e);
    if (!cb)
        return;
    Recording& r = e->recording;
    // The second argument tells a write from a read. Both uses are noted first and then flushed
    // together, so that the barriers they call for stand in the command buffer ahead of the copy.
    r.useBuffer(source, false);
    r.useBuffer(destination, true);
    r.barriers.flush(cb);
    VkBufferCopy region{sourceOffset, destinationOffset, size};
    vkCmdCopyBuffer(cb, source->buffer, destination->buffer, 1, &region);
}

void QvGpuCommandEncoderCopyTextureToTexture(QvGpuCommandEncoder encoder, const QvGpuTexelCopyTexture* source,
                                             const QvGpuTexelCopyTexture* destination, const QvGpuExtent3D* extent) {
    QvGpuCommandEncoderImpl* e = recording(encoder);
    if (!e)
        return;
    if (!source || !destination || !extent)
        return e->fail("copyTextureToTexture: no source, destination or extent");
    // The region checks also reject a missing texture, so the lines after them may follow both
    // texture pointers.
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
    // A subresource has one layout at a time and cannot be transfer source and destination at
    // once, so within one mip level the layer ranges must be disjoint, even if the x and y
    // rectangles do not touch. Two layers from 0 to 2 are fine (0 + 2 <= 2); from 0 to 1 they
    // share layer 1 and fail. Different mip levels are different subresources and need no such
    // test.
    if (s == d && source->mipLevel == destination->mipLevel) {
        std::uint32_t layers = extent->depthOrLayers ? extent->depthOrLayers : 1;
        bool apart =
            source->origin.z + layers <= destination->origin.z || destination->origin.z + layers <= source->origin.z;
        if (!apart)
            return e->fail("copyTextureToTexture: source and destination overlap");
    }
    // Only width and height can make the region empty, since zero layers were read as one. The
    // return comes after validation, so a wrong call is reported even when it would copy nothing.
    if (extent->width == 0 || extent->height == 0)
        return;
    keep(e, s);
    keep(e, d);
    VkCommandBuffer cb = vulkan(e);
    if (!cb)
        return;
    Recording& r = e->recording;
    std::uint32_t layers = extent->depthOrLayers ? extent->depthOrLayers : 1;
    // The range passed is one mip level and the layers being copied, so other parts of the texture
    // keep their layouts. The layout named here must be the one given to vkCmdCopyImage below.
    r.useImage(s, source->mipLevel, 1, source->origin.z, layers, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, false);
    r.useImage(d, destination->mipLevel, 1, destination->origin.z, layers, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, true);
    r.barriers.flush(cb);
    VkImageCopy region{};
    region.srcSubresource = {s->format->aspect, source->mipLevel, source->origin.z, layers};
    // The z origin selects array layers and therefore goes into the subresource as its base layer,
    // while the offset's z stays 0 and the extent's depth 1.
    region.srcOffset = {static_cast<std::int32_t>(source->origin.x), static_cast<std::int32_t>(source->origin.y), 0};
    region.dstSubresource = {d->format->aspect, destination->mipLevel, destination->origin.z, layers};
    region.dstOffset = {static_cast<std::int32_t>(destination->origin.x),
                        static_cast<std::int32_t>(destination->origin.y), 0};
    region.extent = {extent->width, extent->height, 1};
    vkCmdCopyImage(cb, s->image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, d->image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                   1, &region);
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
    // Among depth and stencil formats only Depth32Float can be copied out, and asking for all
    // aspects means the same as asking for depth, as it has no stencil.
    bool depthCopy = t->format->id == QvGpuTextureFormat_Depth32Float &&
                     (source->aspect == QvGpuAspect_DepthOnly || source->aspect == QvGpuAspect_All);
    // The test for a texel size of zero has to come before the offset check and the row length
    // below, which both divide by it.
    if (t->samples != 1 || texel == 0 || (isDepthOrStencil(*t->format) && !depthCopy) ||
        (!isDepthOrStencil(*t->format) && source->aspect != QvGpuAspect_All))
        return e->fail("copyTextureToBuffer: this texture's format, aspect or sample count cannot be copied");
    const QvGpuTexelCopyLayout& l = destination->layout;
    std::uint32_t layers = extent->depthOrLayers ? extent->depthOrLayers : 1;
    std::uint32_t rowsPerImage = l.rowsPerImage ? l.rowsPerImage : extent->height;
    // Widened before the multiplication, so that a large width times the texel size does not wrap
    // in 32 bits and slip past the check of bytesPerRow.
    std::uint64_t rowBytes = std::uint64_t(extent->width) * texel;
    // A row 100 texels wide at 4 bytes each holds 400 bytes, so the smallest stride accepted is
    // 512.
    if (l.bytesPerRow % 256 || l.bytesPerRow < rowBytes)
        return e->fail("copyTextureToBuffer: bytesPerRow must be a multiple of 256 and hold a row");
    if (l.offset % texel || l.offset % 4 || rowsPerImage < extent->height)
        return e->fail("copyTextureToBuffer: the offset is unaligned or rowsPerImage is below the height");
    // This must come before the size computation: with a height of 0 and one layer, the "height -
    // 1" there would wrap to a huge unsigned number and the empty copy would be refused as too
    // large.
    if (extent->width == 0 || extent->height == 0)
        return;
    // The last row needs only its own bytes, not a full stride, so a tightly sized buffer is
    // accepted. For 100 by 50 texels of 4 bytes, 2 layers, a stride of 512 and 50 rows per image,
    // that is 512 * (50 * 1 + 49) + 400 = 51088 bytes.
    std::uint64_t needed =
        std::uint64_t(l.bytesPerRow) * (std::uint64_t(rowsPerImage) * (layers - 1) + extent->height - 1) + rowBytes;
    if (l.offset > b->size || needed > b->size - l.offset)
        return e->fail("copyTextureToBuffer: the buffer is too small for the region");
    keep(e, t);
    keep(e, b);
    VkCommandBuffer cb = vulkan(e);
    if (!cb)
        return;
    Recording& r = e->recording;
    r.useImage(t, source->mipLevel, 1, source->origin.z, layers, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, false);
    r.useBuffer(b, true);
    r.barriers.flush(cb);
    VkBufferImageCopy region{};
    region.bufferOffset = l.offset;
    // Vulkan counts the row length in texels, not bytes: a stride of 512 with 4-byte texels
    // becomes 128.
    region.bufferRowLength = l.bytesPerRow / texel;
    region.bufferImageHeight = rowsPerImage;
    VkImageAspectFlags aspect =
        isDepthOrStencil(*t->format) ? VkImageAspectFlags(VK_IMAGE_ASPECT_DEPTH_BIT) : t->format->aspect;
    region.imageSubresource = {aspect, source->mipLevel, source->origin.z, layers};
    region.imageOffset = {static_cast<std::int32_t>(source->origin.x), static_cast<std::int32_t>(source->origin.y), 0};
    region.imageExtent = {extent->width, extent->height, 1};
    vkCmdCopyImageToBuffer(cb, t->image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, b->buffer, 1, &region);
}

// ---- render passes
// ---------------------------------------------------------------------------------------------------

QvGpuRenderPass QvGpuCommandEncoderBeginRenderPass(QvGpuCommandEncoder encoder,
                                                   const QvGpuRenderPassDescriptor* descriptor) {
    // The whole descriptor is validated before any Vulkan command buffer is asked for. Attachments
    // are kept as they are accepted; if a later one fails, the encoder is invalid and its
    // recording is recycled whole, so they need no undoing.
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
    // The pass takes its size and sample count from its attachments, so at least one must be
    // there.
    if (descriptor->colorCount == 0 && !descriptor->depthStencil)
        return fail("no attachment");
    RenderPassRecord record;
    auto pass = Ref<QvGpuRenderPassImpl>(new QvGpuRenderPassImpl, true);
    std::uint32_t samples = 0;
    // Checks one view and folds its size into the record. The failing returns use the comma
    // operator: they set the message and yield false. The first view accepted sets the pass's
    // size, and the others must match it.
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
        // The size is that of the viewed mip, not of the whole texture: mip 1 of a 512-texel
        // texture fits with mip 0 of a 256-texel one.
        std::uint32_t w = mipSize(t->width, v->baseMip), h = mipSize(t->height, v->baseMip);
        // Zero stands for "no attachment yet". It cannot be a real size, because mipSize returns
        // at least 1.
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
        // A count of zero means that no attachment has set it yet. Resolve targets are left out of
        // this comparison, as they are single-sampled by rule.
        if (samples && samples != t->samples)
            return fail("the attachments differ in sample count");
        samples = t->samples;
        if (c.resolveTarget) {
            QvGpuTextureViewImpl* r = c.resolveTarget;
            std::uint32_t w = record.width, h = record.height;
            // Clearing the width makes attachable take the target's size as if it were the first
            // view, so that a mismatch gets its own message below. Once that comparison passes,
            // the record holds the same size as before.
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
        // The formats are listed in attachment order, because setPipeline compares this list with
        // the pipeline's element by element.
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
    // The record must be complete by now: size, formats and sample count are handed to
    // beginPassCommands, and a secondary command buffer has to be begun with attachment formats
    // and a sample count that fit the rendering it will run in.
    record.samples = samples;
    pass->encoder = Ref<QvGpuCommandEncoderImpl>(e);
    pass->id = ++device->passIds;
    VkCommandBuffer cb = beginPassCommands(device, record);
    if (!cb) {
        device->error(QvGpuErrorType_OutOfMemory, "beginRenderPass: no command buffer could be had");
        // Set directly and not through fail(), which would report a second, validation error for
        // what is a lack of memory.
        e->invalid = true;
        return nullptr;
    }
    // Listed with the recording, so that the secondary buffer travels with it through finish and
    // recycle. The pass holds only the handle.
    e->recording.passes.push_back(cb);
    pass->commands = cb;
    // A secondary command buffer inherits no dynamic state.
    VkViewport viewport{
        0, static_cast<float>(record.height), static_cast<float>(record.width), -static_cast<float>(record.height), 0,
        1};
    // The viewport starts at the bottom edge and has a negative height. For a target 720 high, y
    // is 720 and the height -720, so clip y = +1 lands on row 0, the top, and -1 on row 720.
    vkCmdSetViewport(cb, 0, 1, &viewport);
    VkRect2D scissor{{0, 0}, {record.width, record.height}};
    vkCmdSetScissor(cb, 0, 1, &scissor);
    vkCmdSetStencilReference(cb, VK_STENCIL_FACE_FRONT_AND_BACK, 0);
    float zero[4] = {0, 0, 0, 0};
    vkCmdSetBlendConstants(cb, zero);
    pass->record = std::move(record);
    // From here the encoder's own calls fail until QvGpuRenderPassEnd clears the flag.
    e->open = true;
    // The local reference is dropped on return, so the caller's own reference has to be taken
    // first.
    retain(pass.get());
    return pass.get();
}

} // extern "C"

namespace {

// The encoder of a pass that may record; null otherwise. Every call of a pass asks, so the common answer comes first.
template <class Pass> [[gnu::always_inline]] inline QvGpuCommandEncoderImpl* passEncoder(Pass* pass) {
    // Calls on a pass that has ended are ignored without a report and leave the encoder valid.
    if (!pass || pass->ended)
        return nullptr;
    QvGpuCommandEncoderImpl* e = pass->encoder.get();
    if (!e->finished && !e->invalid && !e->device->lost)
        return e;
    // Reached only when something is wrong; recording() then sorts out the cases and makes the
    // report that is due. A pass is open at this point, hence the true.
    return recording(e, true);
}

// The render pass's command buffer when commands may reach Vulkan, else null.
VkCommandBuffer vulkan(QvGpuRenderPassImpl* pass, QvGpuCommandEncoderImpl* e) {
    return e->recording.stopped ? VK_NULL_HANDLE : pass->commands;
}

// A render pass lists its groups for the barriers before it, and checks at its next draw whether a group of another
// layout still fits its pipeline.
void noteGroup(QvGpuRenderPassImpl* pass, const Quorvel::Gpu::BoundGroup& old, QvGpuBindGroupImpl* group) {
    // This compares with the group being replaced, so it must run before the slot is overwritten.
    // Swapping a group for one of the very same layout object keeps the earlier draw check valid,
    // which spares the common per-object rebind a new check.
    if (!old.group || old.group->layout.get() != group->layout.get())
        pass->drawable = false;
    // The mark holds only the last pass that saw the group. If a pass of another encoder takes it
    // over in between, the group is merely listed a second time.
    if (group->seenBy == pass->id)
        return;
    group->seenBy = pass->id;
    pass->groups.push_back(group);
}
// A compute pass needs neither the list nor the flag: every dispatch checks its groups and notes
// their uses itself.
void noteGroup(QvGpuComputePassImpl*, const Quorvel::Gpu::BoundGroup&, QvGpuBindGroupImpl*) {}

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
    // The exact match matters for the loops below, which read one offset and one limit for each
    // dynamic binding.
    if (offsetCount != group->layout->dynamicCount || (offsetCount && !offsets))
        return e->fail("setBindGroup: the dynamic offsets do not match the layout's dynamic bindings");
    const QvGpuBindGroupImpl::DynamicLimit* limits = group->dynamics.data();
    for (std::uint32_t k = 0; k < offsetCount; ++k) {
        // Alignments are powers of two unless a caller asked for another: spare the division in the common case.
        const std::uint32_t a = limits[k].alignment;
        // For an alignment of 256 the mask is 255: offset 768 leaves 0 and is fine, 300 leaves 44
        // and is refused. An alignment of 12 is no power of two (12 & 11 is 8), so it takes the
        // remainder instead.
        const std::uint32_t misaligned = (a & (a - 1)) == 0 ? offsets[k] & (a - 1) : offsets[k] % a;
        if (misaligned || offsets[k] > limits[k].most)
            return e->fail("setBindGroup: a dynamic offset is unaligned or runs past its buffer");
    }
    // A group is kept once per recording, however often it is set.
    if (group->keptBy != e->recording.id)
        keep(e, group);
    BoundGroup& bound = pass->bound.slots[index];
    noteGroup(pass, bound, group);
    bound.group = group;
    // The vector is resized only when the count changes, so setting groups of one layout again and
    // again writes in place.
    if (bound.offsets.size() != offsetCount)
        bound.offsets.resize(offsetCount);
    std::uint32_t* to = bound.offsets.data();
    for (std::uint32_t k = 0; k < offsetCount; ++k)
        to[k] = offsets[k];
    // The set is only marked here. Vulkan needs a pipeline layout to bind it, and the pipeline may
    // not be set yet or may still change, so the binding waits for the next draw or dispatch.
    pass->bound.dirty |= 1u << index;
}

// A bit for each group of the layout.
std::uint32_t groupBits(const QvGpuPipelineLayoutImpl* layout) {
    // Three groups give 0b111 and no groups give 0.
    return (1u << layout->groups.size()) - 1;
}

// Binds the groups set since the pipeline's layout (its handle, its groups' bits) last saw them.
[[gnu::always_inline]] inline void bindGroups(VkCommandBuffer cb, VkPipelineBindPoint point, VkPipelineLayout layout,
                                              std::uint32_t inLayout, BoundGroups& bound) {
    // Only slots the layout has can be bound with it; the others stay dirty for a later layout.
    // With dirty 0b1101 and a layout of three groups (0b0111), slots 0 and 2 are bound and 0b1000
    // remains.
    std::uint32_t todo = bound.dirty & inLayout;
    bound.dirty &= ~inLayout;
    for (; todo; todo &= todo - 1) {
        const std::uint32_t i = static_cast<std::uint32_t>(__builtin_ctz(todo));
        const BoundGroup& g = bound.slots[i];
        if (g.group)
            vkCmdBindDescriptorSets(cb, point, layout, i, 1, &g.group->set,
                                    static_cast<std::uint32_t>(g.offsets.size()), g.offsets.data());
    }
}

// Whether every group of the pipeline's layout is bound with a matching layout.
bool groupsMatch(const BoundGroups& bound, const QvGpuPipelineLayoutImpl* layout) {
    // Slots beyond the layout are not looked at, so groups left over from another pipeline do no
    // harm. A layout without groups matches at once.
    for (std::size_t i = 0; i < layout->groups.size(); ++i) {
        if (!bound.slots[i].group)
            return false;
        const QvGpuBindGroupLayoutImpl* have = bound.slots[i].group->layout.get();
        const QvGpuBindGroupLayoutImpl* want = layout->groups[i].get();
        // Comparing the pointers first settles the usual case; the contents are compared only when
        // two layout objects were created separately.
        if (have != want && !sameLayout(have, want))
            return false;
    }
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
    // Colour formats in order, depth format and sample count must all be equal, because a pipeline
    // built for other targets may not be used inside this rendering.
    if (pipeline->colors != pass->colors || pipeline->depth != pass->depth || pipeline->samples != pass->samples)
        return e->fail("setPipeline: the pipeline's targets differ from the pass's attachments");
    keep(e, pipeline);
    pass->pipeline = pipeline;
    // The layout handle and its group bits are copied into the pass, so that a draw reads them
    // directly instead of going through pipeline and layout each time.
    pass->pipelineLayout = pipeline->layout->layout;
    pass->layoutGroups = groupBits(pipeline->layout.get());
    pass->drawable = false;
    // Sets bound under the previous pipeline's layout may not stay valid under the new one, so
    // every slot is marked and those of the new layout are bound again at the next draw.
    pass->bound.dirty = ~0u;
    if (VkCommandBuffer cb = vulkan(pass, e))
        vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline->pipeline);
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
    keep(e, buffer);
    // The pass's buffer list feeds the barriers that runPass places ahead of the pass, and the
    // mark keeps a buffer set many times from being listed each time. Index buffers share the mark
    // and the list.
    if (buffer->seenBy != pass->id) {
        buffer->seenBy = pass->id;
        pass->buffers.push_back(buffer);
    }
    pass->vertexSet |= 1u << slot;
    pass->drawable = false;
    if (VkCommandBuffer cb = vulkan(pass, e)) {
        VkDeviceSize start = offset;
        vkCmdBindVertexBuffers(cb, slot, 1, &buffer->buffer, &start);
    }
}

void QvGpuRenderPassSetIndexBuffer(QvGpuRenderPass pass, QvGpuBuffer buffer, QvGpuIndexFormat format,
                                   std::uint64_t offset, std::uint64_t size) {
    QvGpuCommandEncoderImpl* e = passEncoder(pass);
    if (!e)
        return;
    if (!buffer || buffer->device.get() != e->device.get() || !(buffer->usage & QvGpuBufferUsage_Index))
        return e->fail("setIndexBuffer: the buffer is null, of another device or not an index buffer");
    // The offset must be a multiple of the index size: 4 bytes for Uint32, 2 for Uint16. An offset
    // of 6 is therefore valid for Uint16 only.
    if ((format != QvGpuIndexFormat_Uint32 && format != QvGpuIndexFormat_Uint16) ||
        offset % (format == QvGpuIndexFormat_Uint32 ? 4 : 2) || offset > buffer->size || size > buffer->size - offset)
        return e->fail("setIndexBuffer: unknown format, or the range is unaligned or outside the buffer");
    keep(e, buffer);
    if (buffer->seenBy != pass->id) {
        buffer->seenBy = pass->id;
        pass->buffers.push_back(buffer);
    }
    // Kept apart from the drawable flag, since plain draws need no index buffer; only drawIndexed
    // asks for it.
    pass->indexSet = true;
    if (VkCommandBuffer cb = vulkan(pass, e))
        vkCmdBindIndexBuffer(cb, buffer->buffer, offset,
                             format == QvGpuIndexFormat_Uint16 ? VK_INDEX_TYPE_UINT16 : VK_INDEX_TYPE_UINT32);
}

void QvGpuRenderPassSetViewport(QvGpuRenderPass pass, float x, float y, float width, float height, float minDepth,
                                float maxDepth) {
    QvGpuCommandEncoderImpl* e = passEncoder(pass);
    if (!e)
        return;
    const RenderPassRecord& r = pass->record;
    // Most comparisons are written negated on purpose: a NaN makes every comparison false, so
    // !(width > 0) refuses it where width <= 0 would let it through.
    if (!(width > 0) || !(height > 0) || !(x >= 0) || !(y >= 0) || x + width > r.width || y + height > r.height ||
        !(minDepth >= 0) || !(maxDepth <= 1) || minDepth > maxDepth)
        return e->fail("setViewport: the viewport is empty, outside the attachments or its depth range is invalid");
    if (VkCommandBuffer cb = vulkan(pass, e)) {
        // The same flip as the pass's default viewport, within the given rectangle: y 100 and
        // height 360 become a start of 460 and a height of -360, which still covers rows 100 to
        // 460.
        VkViewport v{x, y + height, width, -height, minDepth, maxDepth};
        vkCmdSetViewport(cb, 0, 1, &v);
    }
}

void QvGpuRenderPassSetScissorRect(QvGpuRenderPass pass, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                   std::uint32_t height) {
    QvGpuCommandEncoderImpl* e = passEncoder(pass);
    if (!e)
        return;
    const RenderPassRecord& r = pass->record;
    // Written as a subtraction after the origin check, so that x + width cannot wrap. On a target
    // 800 wide, x = 700 allows a width of at most 100, and an empty rectangle is accepted. Passing
    // also means that x and y lie within the target's size when they are cast to signed below.
    if (x > r.width || width > r.width - x || y > r.height || height > r.height - y)
        return e->fail("setScissorRect: the rectangle runs outside the attachments");
    if (VkCommandBuffer cb = vulkan(pass, e)) {
        // Unlike the viewport this is not flipped: a scissor is given in framebuffer pixels, with
        // y counted from the top.
        VkRect2D rect{{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)}, {width, height}};
        vkCmdSetScissor(cb, 0, 1, &rect);
    }
}

void QvGpuRenderPassSetStencilReference(QvGpuRenderPass pass, std::uint32_t reference) {
    QvGpuCommandEncoderImpl* e = passEncoder(pass);
    if (!e)
        return;
    if (VkCommandBuffer cb = vulkan(pass, e))
        vkCmdSetStencilReference(cb, VK_STENCIL_FACE_FRONT_AND_BACK, reference);
}

void QvGpuRenderPassSetBlendConstant(QvGpuRenderPass pass, const QvGpuColor* color) {
    QvGpuCommandEncoderImpl* e = passEncoder(pass);
    if (!e)
        return;
    if (!color)
        return e->fail("setBlendConstant: no colour");
    if (VkCommandBuffer cb = vulkan(pass, e)) {
        float constants[4] = {static_cast<float>(color->r), static_cast<float>(color->g), static_cast<float>(color->b),
                              static_cast<float>(color->a)};
        vkCmdSetBlendConstants(cb, constants);
    }
}

} // extern "C"

namespace {

// The full check behind drawable(), kept out of line so that the draw calls stay small. Success is
// remembered in pass->drawable until a new pipeline, a vertex buffer or a group of another layout
// clears it; a failure invalidates the encoder.
[[gnu::noinline]] bool checkDrawable(QvGpuRenderPassImpl* pass, QvGpuCommandEncoderImpl* e, const char* name) {
    if (!pass->pipeline) {
        e->fail(std::string(name) + ": no pipeline is set");
        return false;
    }
    if (!groupsMatch(pass->bound, pass->pipeline->layout.get())) {
        e->fail(std::string(name) + ": a bind group of the pipeline's layout is missing or does not match");
        return false;
    }
    // A pipeline with 2 vertex buffers needs bits 0b11. If slots 0 and 2 are set (0b101), slot 1
    // is missing and the draw fails; slots above the needed ones are ignored.
    std::uint32_t needed = (1u << pass->pipeline->vertexBuffers) - 1;
    if ((pass->vertexSet & needed) != needed) {
        e->fail(std::string(name) + ": a vertex buffer of the pipeline is not set");
        return false;
    }
    pass->drawable = true;
    return true;
}

[[gnu::always_inline]] inline bool drawable(QvGpuRenderPassImpl* pass, QvGpuCommandEncoderImpl* e, const char* name) {
    return pass->drawable || checkDrawable(pass, e, name);
}

// Two half-open ranges meet when each starts before the other ends, tested for mips and for
// layers. Mips 0 and 1 against mip 2 alone do not overlap, since 2 < 0 + 2 is false. Views that
// share mips but no layer are apart as well.
bool overlaps(const QvGpuTextureViewImpl* a, const QvGpuTextureViewImpl* b) {
    return a->texture.get() == b->texture.get() && a->baseMip < b->baseMip + b->mipCount &&
           b->baseMip < a->baseMip + a->mipCount && a->baseLayer < b->baseLayer + b->layerCount &&
           b->baseLayer < a->baseLayer + a->layerCount;
}

// Whether a group bound in the pass holds a view of one of its attachments: a subresource has one layout at a time.
bool bindsAnAttachment(const QvGpuRenderPassImpl* pass) {
    const RenderPassRecord& r = pass->record;
    std::vector<const QvGpuTextureViewImpl*> attachments;
    for (const ColorAttachmentRecord& c : r.colors) {
        attachments.push_back(c.view);
        if (c.resolve)
            attachments.push_back(c.resolve);
    }
    if (r.depth)
        attachments.push_back(r.depth);
    // The list holds every group set during the pass, also those replaced before a draw, so merely
    // setting a conflicting group is enough. That fits runPass, which asks barriers for the same
    // list.
    for (const QvGpuBindGroupImpl* group : pass->groups)
        for (const auto& use : group->views)
            for (const QvGpuTextureViewImpl* a : attachments)
                if (overlaps(use.view.get(), a))
                    return true;
    return false;
}

VkAttachmentLoadOp loadOp(QvGpuLoadOp op) {
    return op == QvGpuLoadOp_Clear ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
}
VkAttachmentStoreOp storeOp(QvGpuStoreOp op) {
    // Any value other than Store lets the driver drop the contents after the pass.
    return op == QvGpuStoreOp_Store ? VK_ATTACHMENT_STORE_OP_STORE : VK_ATTACHMENT_STORE_OP_DONT_CARE;
}

// Everything the pass reads must be in place before it begins, since no barrier may fall inside it: the barriers
// for its groups, vertex and index buffers and attachments go first, then the pass runs its secondary commands.
void runPass(QvGpuRenderPassImpl* pass, Recording& rec) {
    const RenderPassRecord& r = pass->record;
    // Uses are gathered for the whole pass up front, though its draws are recorded already. This
    // works because the draws sit in the secondary buffer and run only at vkCmdExecuteCommands
    // below.
    for (QvGpuBindGroupImpl* group : pass->groups)
        rec.useGroup(group);
    for (QvGpuBufferImpl* buffer : pass->buffers)
        rec.useBuffer(buffer, false);
    std::vector<VkRenderingAttachmentInfo> colors;
    for (const ColorAttachmentRecord& c : r.colors) {
        rec.useView(c.view, VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL, true);
        auto a = vkStruct<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
        a.imageView = c.view->view;
        a.imageLayout = VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL;
        a.loadOp = loadOp(c.load);
        a.storeOp = storeOp(c.store);
        const FormatInfo& format = *c.view->texture->format;
        // The clear value is a union that Vulkan reads according to the format. An integer format
        // given 3.0 as float bits would be cleared to 1077936128, so the value is converted to the
        // integer 3 first.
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
            rec.useView(c.resolve, VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL, true);
            // Integer samples cannot be averaged, so such a format takes the value of sample 0.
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
        rec.useView(r.depth, VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL, true);
        const QvGpuDepthStencilAttachment& ops = r.depthOps;
        // Depth and stencil are two attachment structs over one view, each with its own load,
        // store and clear settings.
        depth.imageView = stencil.imageView = r.depth->view;
        depth.imageLayout = stencil.imageLayout = VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL;
        depth.loadOp = loadOp(ops.depthLoadOp);
        depth.storeOp = storeOp(ops.depthStoreOp);
        depth.clearValue.depthStencil = {ops.depthClearValue, 0};
        stencil.loadOp = loadOp(ops.stencilLoadOp);
        stencil.storeOp = storeOp(ops.stencilStoreOp);
        stencil.clearValue.depthStencil = {0, ops.stencilClearValue};
        VkImageAspectFlags aspect = r.depth->texture->format->aspect;
        // Only the aspects the format has are linked in. Both structs are locals of this function,
        // outside the branch, so the pointers are still good when vkCmdBeginRendering reads them.
        if (aspect & VK_IMAGE_ASPECT_DEPTH_BIT)
            info.pDepthAttachment = &depth;
        if (aspect & VK_IMAGE_ASPECT_STENCIL_BIT)
            info.pStencilAttachment = &stencil;
    }
    // The barriers go into the primary command buffer, after the last use is noted and before the
    // rendering begins.
    rec.barriers.flush(rec.commands);
    // Without this flag Vulkan expects the draws inline and does not allow vkCmdExecuteCommands
    // inside the rendering.
    info.flags = VK_RENDERING_CONTENTS_SECONDARY_COMMAND_BUFFERS_BIT;
    info.renderArea = {{0, 0}, {r.width, r.height}};
    info.layerCount = 1;
    info.colorAttachmentCount = static_cast<std::uint32_t>(colors.size());
    // Taken after the last push_back, because a growing vector would move its elements and leave
    // the pointer dangling.
    info.pColorAttachments = colors.data();
    vkCmdBeginRendering(rec.commands, &info);
    vkCmdExecuteCommands(rec.commands, 1, &pass->commands);
    vkCmdEndRendering(rec.commands);
}

} // namespace

extern "C" {

void QvGpuRenderPassDraw(QvGpuRenderPass pass, std::uint32_t vertexCount, std::uint32_t instanceCount,
                         std::uint32_t firstVertex, std::uint32_t firstInstance) {
    QvGpuCommandEncoderImpl* e = passEncoder(pass);
    if (!e || !drawable(pass, e, "draw"))
        return;
    if (VkCommandBuffer cb = vulkan(pass, e)) {
        // The sets marked since the last draw are bound here, just ahead of the draw that needs
        // them; when nothing changed this costs a single test. A stopped recording skips both
        // calls, yet the checks above have run.
        bindGroups(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, pass->pipelineLayout, pass->layoutGroups, pass->bound);
        vkCmdDraw(cb, vertexCount, instanceCount, firstVertex, firstInstance);
    }
}

void QvGpuRenderPassDrawIndexed(QvGpuRenderPass pass, std::uint32_t indexCount, std::uint32_t instanceCount,
                                std::uint32_t firstIndex, std::int32_t baseVertex, std::uint32_t firstInstance) {
    QvGpuCommandEncoderImpl* e = passEncoder(pass);
    if (!e || !drawable(pass, e, "drawIndexed"))
        return;
    if (!pass->indexSet)
        return e->fail("drawIndexed: no index buffer is set");
    if (VkCommandBuffer cb = vulkan(pass, e)) {
        bindGroups(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, pass->pipelineLayout, pass->layoutGroups, pass->bound);
        vkCmdDrawIndexed(cb, indexCount, instanceCount, firstIndex, baseVertex, firstInstance);
    }
}

void QvGpuRenderPassEnd(QvGpuRenderPass pass) {
    if (!pass || pass->ended)
        return;
    pass->ended = true;
    QvGpuCommandEncoderImpl* e = pass->encoder.get();
    // Cleared before the validity check, so that an invalid encoder does not also appear to have
    // an open pass when it is finished.
    e->open = false;
    // If the encoder was finished while the pass was open, its recording, with this pass's command
    // buffer, has been recycled already. The handle must not be touched then, so this test has to
    // stay ahead of vkEndCommandBuffer.
    if (e->invalid || e->finished)
        return;
    // A secondary buffer must be ended before a primary one may execute it, so this precedes
    // runPass.
    vkEndCommandBuffer(pass->commands);
    Recording& rec = e->recording;
    if (bindsAnAttachment(pass)) {
        // Noted in the recording and not raised through fail(): the encoder stays valid, and
        // finish passes the message on inside the command buffer. The pass itself is left out.
        rec.problem = "a texture is bound in a render pass that also draws into it";
        return;
    }
    if (!rec.stopped)
        runPass(pass, rec);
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
    // Unlike a render pass, this takes no command buffer of its own. Its commands go straight into
    // the encoder's primary one, because barriers may be placed between dispatches as they are
    // recorded.
    auto* pass = new QvGpuComputePassImpl;
    pass->encoder = Ref<QvGpuCommandEncoderImpl>(e);
    e->open = true;
    return pass;
}

void QvGpuComputePassSetPipeline(QvGpuComputePass pass, QvGpuComputePipeline pipeline) {
    QvGpuCommandEncoderImpl* e = passEncoder(pass);
    if (!e)
        return;
    if (!pipeline || pipeline->device.get() != e->device.get())
        return e->fail("setPipeline: the compute pipeline is null or of another device");
    keep(e, pipeline);
    pass->pipeline = pipeline;
    // As in a render pass, a new pipeline may have another layout, so the groups already set are
    // bound again at the next dispatch.
    pass->bound.dirty = ~0u;
    if (VkCommandBuffer cb = vulkan(e))
        vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline->pipeline);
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
    const QvGpuPipelineLayoutImpl* layout = pass->pipeline->layout.get();
    // Checked anew at every dispatch, since a compute pass keeps no remembered result. Once it
    // passes, every slot read below is known to hold a group.
    if (!groupsMatch(pass->bound, layout))
        return e->fail("dispatchWorkgroups: a bind group of the pipeline's layout is missing or does not match");
    std::uint32_t most = e->device->limits.maxComputeWorkgroupsPerDimension;
    // The limit applies to each count on its own, not to their product. A count of zero is
    // accepted and recorded, and runs no work.
    if (x > most || y > most || z > most)
        return e->fail("dispatchWorkgroups: a count is beyond maxComputeWorkgroupsPerDimension");
    VkCommandBuffer cb = vulkan(e);
    if (!cb)
        return;
    // Each dispatch sees the writes of the one before it.
    Recording& rec = e->recording;
    // Uses are noted for the groups the layout names, whether or not they changed since the last
    // dispatch; groups left in other slots are not touched by this one. The barriers must be
    // flushed before vkCmdDispatch to take effect for it.
    for (std::size_t g = 0; g < layout->groups.size(); ++g)
        if (QvGpuBindGroupImpl* group = pass->bound.slots[g].group)
            rec.useGroup(group);
    rec.barriers.flush(cb);
    bindGroups(cb, VK_PIPELINE_BIND_POINT_COMPUTE, layout->layout, groupBits(layout), pass->bound);
    vkCmdDispatch(cb, x, y, z);
}

void QvGpuComputePassEnd(QvGpuComputePass pass) {
    if (!pass || pass->ended)
        return;
    // There is nothing to run here, as the dispatches are in the primary buffer already. Ending
    // only makes later calls on the pass do nothing and lets the encoder record again.
    pass->ended = true;
    pass->encoder->open = false;
}

void QvGpuComputePassRelease(QvGpuComputePass pass) {
    release(pass);
}

} // extern "C"
