// Misuse of the GPU layer: every case must report a validation error (caught here by an error scope), give null
// where it makes something, and never reach the driver, which the validation layer would notice.
#include "gpu_fixture.h"

#include <functional>

namespace {

using GpuTest::GpuFixture;

constexpr std::uint32_t kTarget = QvGpuTextureUsage_RenderAttachment | QvGpuTextureUsage_CopySrc;

class GpuMisuse : public GpuFixture {
protected:
    // The defaults look like a successful pop that caught nothing, so called is the one field that
    // tells a callback that never ran from a scope without errors.
    struct Popped {
        bool called = false;
        QvGpuPopErrorScopeStatus status = QvGpuPopErrorScopeStatus_Success;
        QvGpuErrorType type = QvGpuErrorType_NoError;
        std::string message;
    };

    // Runs the action inside a validation scope and returns what the scope caught.
    Popped scoped(const std::function<void()>& action) {
        // Each push is matched by the one pop below; a scope left on the stack would catch the
        // errors of later calls.
        QvGpuDevicePushErrorScope(device, QvGpuErrorFilter_Validation);
        action();
        Popped popped;
        // The callback is a plain function and cannot capture, so the address of popped travels as
        // the user pointer and brings the result back.
        QvGpuDevicePopErrorScope(
            device,
            [](QvGpuPopErrorScopeStatus status, QvGpuErrorType type, const char* message, void* user) {
                auto* p = static_cast<Popped*>(user);
                p->called = true;
                p->status = status;
                p->type = type;
                p->message = message;
            },
            &popped);
        // Gives the callback its chance to run. That has to happen before the return, since popped
        // is a local and a later call would write through a dangling pointer.
        QvGpuDevicePoll(device, 1);
        return popped;
    }

    QvGpuCommandBuffer finish(QvGpuCommandEncoder e) { return own(QvGpuCommandEncoderFinish(e, nullptr)); }

    // Begins a pass with one cleared colour attachment and no depth. The descriptor and attachment
    // are locals, good only for the length of the begin call. Ending the pass is left to the case,
    // which the open-pass case relies on.
    QvGpuRenderPass pass(QvGpuCommandEncoder e, QvGpuTextureView colour) {
        QvGpuColorAttachment c{colour, nullptr, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, {0, 0, 0, 0}};
        QvGpuRenderPassDescriptor d{nullptr, 1, &c, nullptr};
        return own(QvGpuCommandEncoderBeginRenderPass(e, &d));
    }

    // Zeroing the entry leaves its binding number at 0, the number uniformGroup fills. With
    // dynamic set, each use of the group in a pass has to bring one offset.
    QvGpuBindGroupLayout uniformLayout(bool dynamic) {
        QvGpuBindGroupLayoutEntry entry{};
        entry.visibility = QvGpuShaderStage_Fragment;
        entry.type = QvGpuBindingType_UniformBuffer;
        entry.hasDynamicOffset = dynamic;
        QvGpuBindGroupLayoutDescriptor d{nullptr, 1, &entry};
        return own(QvGpuDeviceCreateBindGroupLayout(device, &d));
    }

    // Binds the first size bytes of the buffer. The size is passed on unchecked, so a case can ask
    // for more than the buffer holds.
    QvGpuBindGroup uniformGroup(QvGpuBindGroupLayout layout, QvGpuBuffer b, std::uint64_t size) {
        QvGpuBindGroupEntry entry{0, b, 0, size, nullptr, nullptr};
        QvGpuBindGroupDescriptor d{nullptr, layout, 1, &entry};
        return own(QvGpuDeviceCreateBindGroup(device, &d));
    }
};

// Each action prepares valid objects and then makes one mistake. The loop at the end sees that a
// validation error came, not which call raised it, so an invalid preparation step would let a case
// pass for the wrong reason. A new case should keep its sizes, usages and alignments right except
// for the one under test.
TEST_F(GpuMisuse, EveryCaseReportsAValidationErrorAndMakesNothing) {
    // Read before the table, because one case asks for maxBufferSize + 1. With the limits left at
    // zero that would be an ordinary 1-byte buffer, so the test stops if they cannot be read.
    QvGpuLimits limits{};
    ASSERT_TRUE(QvGpuDeviceGetLimits(device, &limits));
    struct Case {
        const char* name;
        std::function<void()> action;
    };
    // The lambdas capture word and limits by reference, so both have to outlive the loop that runs
    // them.
    const std::uint32_t word = 0;
    const Case cases[] = {
        {"a map-read buffer that is also a vertex buffer",
         [&] {
             // A map-read buffer may have copy-destination as its one other use, the pair the copy
             // cases below take; vertex use breaks that.
             QvGpuBufferDescriptor d{nullptr, QvGpuBufferUsage_MapRead | QvGpuBufferUsage_Vertex, 64};
             EXPECT_EQ(QvGpuDeviceCreateBuffer(device, &d), nullptr);
         }},
        {"a buffer beyond maxBufferSize",
         [&] {
             QvGpuBufferDescriptor d{nullptr, QvGpuBufferUsage_Storage, limits.maxBufferSize + 1};
             EXPECT_EQ(QvGpuDeviceCreateBuffer(device, &d), nullptr);
         }},
        {"a buffer without usage",
         [&] {
             QvGpuBufferDescriptor d{nullptr, 0, 64};
             EXPECT_EQ(QvGpuDeviceCreateBuffer(device, &d), nullptr);
         }},
        {"a texture of zero size",
         [&] {
             // After the usage come width, height, layers, mips, samples and format. Only the
             // width is 0, so one empty side must be enough.
             QvGpuTextureDescriptor d{nullptr, kTarget, 0, 4, 1, 1, 1, QvGpuTextureFormat_RGBA8Unorm};
             EXPECT_EQ(QvGpuDeviceCreateTexture(device, &d), nullptr);
         }},
        {"a multisampled texture with mips",
         [&] {
             // Two mips suit an 8x8 texture and four samples are a normal count; the two together
             // are what is refused.
             QvGpuTextureDescriptor d{nullptr, kTarget, 8, 8, 1, 2, 4, QvGpuTextureFormat_RGBA8Unorm};
             EXPECT_EQ(QvGpuDeviceCreateTexture(device, &d), nullptr);
         }},
        {"more mips than the size allows",
         [&] {
             // 8x8 halves through 8, 4, 2 and 1, which makes four mips; five is one too many.
             QvGpuTextureDescriptor d{nullptr, kTarget, 8, 8, 1, 5, 1, QvGpuTextureFormat_RGBA8Unorm};
             EXPECT_EQ(QvGpuDeviceCreateTexture(device, &d), nullptr);
         }},
        {"an unknown texture format",
         [&] {
             QvGpuTextureDescriptor d{nullptr, kTarget, 8, 8, 1, 1, 1, static_cast<QvGpuTextureFormat>(999)};
             EXPECT_EQ(QvGpuDeviceCreateTexture(device, &d), nullptr);
         }},
        {"a storage texture of a format without storage",
         [&] {
             QvGpuTextureDescriptor d{nullptr, QvGpuTextureUsage_StorageBinding, 8, 8, 1, 1,
                                      1,       QvGpuTextureFormat_Depth32Float};
             EXPECT_EQ(QvGpuDeviceCreateTexture(device, &d), nullptr);
         }},
        {"a view past the last mip",
         [&] {
             QvGpuTexture t = texture(8, 8, QvGpuTextureFormat_RGBA8Unorm, kTarget, 1, 2);
             // Base mip 1 with a count of 2 asks for mips 1 and 2, while the texture has 0 and 1.
             // Both numbers are in range alone, so the check must look at the sum: 1 + 2 > 2.
             QvGpuTextureViewDescriptor d{
                 nullptr, QvGpuTextureFormat_Undefined, QvGpuViewDimension_2D, 1, 2, 0, 1, QvGpuAspect_All, 0};
             EXPECT_EQ(QvGpuTextureCreateView(t, &d), nullptr);
         }},
        {"a cube view of one layer",
         [&] {
             QvGpuTexture t = texture(8, 8, QvGpuTextureFormat_RGBA8Unorm, kTarget);
             QvGpuTextureViewDescriptor d{
                 nullptr, QvGpuTextureFormat_Undefined, QvGpuViewDimension_Cube, 0, 0, 0, 0, QvGpuAspect_All, 0};
             EXPECT_EQ(QvGpuTextureCreateView(t, &d), nullptr);
         }},
        {"a depth-only view of a colour texture",
         [&] {
             QvGpuTexture t = texture(8, 8, QvGpuTextureFormat_RGBA8Unorm, kTarget);
             QvGpuTextureViewDescriptor d{
                 nullptr, QvGpuTextureFormat_Undefined, QvGpuViewDimension_2D, 0, 0, 0, 0, QvGpuAspect_DepthOnly, 0};
             EXPECT_EQ(QvGpuTextureCreateView(t, &d), nullptr);
         }},
        {"a write at an unaligned offset",
         [&] {
             QvGpuBuffer b = buffer(64, QvGpuBufferUsage_CopyDst | QvGpuBufferUsage_Uniform);
             // 2 + 4 stays well inside the 64 bytes and the length is a multiple of 4, so the
             // offset's 4-byte alignment is the only rule broken.
             QvGpuQueueWriteBuffer(queue, b, 2, &word, 4);
         }},
        {"a write past the end of the buffer",
         [&] {
             QvGpuBuffer b = buffer(64, QvGpuBufferUsage_CopyDst | QvGpuBufferUsage_Uniform);
             // The offset is aligned but equals the size, so the write would end at 68 in a buffer
             // of 64.
             QvGpuQueueWriteBuffer(queue, b, 64, &word, 4);
         }},
        {"a write to a buffer without copy-destination use",
         [&] {
             QvGpuBufferDescriptor d{nullptr, QvGpuBufferUsage_Uniform, 64};
             QvGpuBuffer b = own(QvGpuDeviceCreateBuffer(device, &d));
             QvGpuQueueWriteBuffer(queue, b, 0, &word, 4);
         }},
        {"a texture write with less data than the region",
         [&] {
             QvGpuTexture t = texture(4, 4, QvGpuTextureFormat_RGBA8Unorm, QvGpuTextureUsage_CopyDst);
             QvGpuTexelCopyTexture at{t, 0, {0, 0, 0}, QvGpuAspect_All};
             // The last row needs its 16 bytes of texels but no padding, so the region takes 3 *
             // 256 + 16 = 784 bytes. The data has 768, one row of texels short.
             QvGpuTexelCopyLayout layout{0, 256, 4};
             QvGpuExtent3D extent{4, 4, 1};
             std::vector<std::uint8_t> data(256 * 3);
             QvGpuQueueWriteTexture(queue, &at, data.data(), data.size(), &layout, &extent);
         }},
        {"a texture write outside the layers",
         [&] {
             QvGpuTexture t = texture(4, 4, QvGpuTextureFormat_RGBA8Unorm, QvGpuTextureUsage_CopyDst, 2);
             // Layers 0 and 1 exist, so z = 2 is the first outside. The 64 bytes are exactly four
             // rows of 16, which leaves the layer as the fault.
             QvGpuTexelCopyTexture at{t, 0, {0, 0, 2}, QvGpuAspect_All};
             QvGpuTexelCopyLayout layout{0, 16, 4};
             QvGpuExtent3D extent{4, 4, 1};
             std::vector<std::uint8_t> data(64);
             QvGpuQueueWriteTexture(queue, &at, data.data(), data.size(), &layout, &extent);
         }},
        {"a shader module that is not SPIR-V",
         [&] {
             // SPIR-V starts with a fixed magic word, which 1 is not. The size is a whole number
             // of words and longer than the five-word header, so a check of the size alone would
             // let it through.
             const std::uint32_t junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
             QvGpuShaderModuleDescriptor d{nullptr, junk, sizeof junk};
             EXPECT_EQ(QvGpuDeviceCreateShaderModule(device, &d), nullptr);
         }},
        {"a pipeline naming an entry point the module lacks",
         [&] {
             QvGpuRenderPipelineDescriptor d{};
             d.vertexModule = shader("vs_fullscreen");
             d.vertexEntry = "main";
             EXPECT_EQ(QvGpuDeviceCreateRenderPipeline(device, &d), nullptr);
         }},
        {"a blend with an unknown factor",
         [&] {
             // One factor of four is unknown. The same shaders and entry points build a pipeline
             // without a blend in the target-format case below, so nothing else here is refused.
             QvGpuBlendState blend{{QvGpuBlendOp_Add, static_cast<QvGpuBlendFactor>(77), QvGpuBlendFactor_One},
                                   {QvGpuBlendOp_Add, QvGpuBlendFactor_One, QvGpuBlendFactor_One}};
             QvGpuColorTarget target{QvGpuTextureFormat_RGBA8Unorm, &blend, QvGpuColorWrite_All};
             QvGpuRenderPipelineDescriptor d{};
             d.vertexModule = shader("vs_fullscreen");
             d.vertexEntry = "vs_fullscreen";
             d.fragmentModule = shader("fs_constant");
             d.fragmentEntry = "fs_constant";
             d.targetCount = 1;
             d.targets = &target;
             EXPECT_EQ(QvGpuDeviceCreateRenderPipeline(device, &d), nullptr);
         }},
        {"a compute pipeline over a vertex entry",
         [&] {
             // The entry point exists in the module, so looking up the name is not enough; its
             // stage has to be checked too.
             QvGpuComputePipelineDescriptor d{nullptr, nullptr, shader("vs_fullscreen"), "vs_fullscreen"};
             EXPECT_EQ(QvGpuDeviceCreateComputePipeline(device, &d), nullptr);
         }},
        {"a bind group layout with a binding twice",
         [&] {
             QvGpuBindGroupLayoutEntry e[2] = {};
             e[0].visibility = e[1].visibility = QvGpuShaderStage_Fragment;
             e[0].type = e[1].type = QvGpuBindingType_UniformBuffer;
             QvGpuBindGroupLayoutDescriptor d{nullptr, 2, e};
             EXPECT_EQ(QvGpuDeviceCreateBindGroupLayout(device, &d), nullptr);
         }},
        {"a bind group missing its entry",
         [&] {
             QvGpuBindGroupDescriptor d{nullptr, uniformLayout(false), 0, nullptr};
             EXPECT_EQ(QvGpuDeviceCreateBindGroup(device, &d), nullptr);
         }},
        {"a bind group with a buffer of the wrong usage",
         [&] {
             QvGpuBuffer b = buffer(256, QvGpuBufferUsage_Vertex);
             EXPECT_EQ(uniformGroup(uniformLayout(false), b, 16), nullptr);
         }},
        {"a bind group with a range past the buffer",
         [&] {
             QvGpuBuffer b = buffer(256, QvGpuBufferUsage_Uniform);
             EXPECT_EQ(uniformGroup(uniformLayout(false), b, 512), nullptr);
         }},
        {"a depth-stencil view with both aspects bound as a texture",
         [&] {
             QvGpuTexture t = texture(8, 8, QvGpuTextureFormat_Depth24PlusStencil8,
                                      QvGpuTextureUsage_RenderAttachment | QvGpuTextureUsage_TextureBinding);
             QvGpuBindGroupLayoutEntry entry{0, QvGpuShaderStage_Fragment,   QvGpuBindingType_Texture,
                                             0, QvGpuSampleType_Depth,       QvGpuViewDimension_2D,
                                             0, QvGpuTextureFormat_Undefined};
             QvGpuBindGroupLayoutDescriptor ld{nullptr, 1, &entry};
             // view(t) with no further arguments takes in depth and stencil, while a texture
             // binding reads one aspect. The layout asks for depth, so a depth-only view would be
             // the fitting one.
             QvGpuBindGroupEntry be{0, nullptr, 0, 0, nullptr, view(t)};
             QvGpuBindGroupDescriptor d{nullptr, own(QvGpuDeviceCreateBindGroupLayout(device, &ld)), 1, &be};
             EXPECT_EQ(QvGpuDeviceCreateBindGroup(device, &d), nullptr);
         }},
        {"a copy to a buffer with rows not a multiple of 256",
         [&] {
             QvGpuTexture t = texture(4, 4, QvGpuTextureFormat_RGBA8Unorm, kTarget);
             QvGpuBuffer b = buffer(1024, QvGpuBufferUsage_MapRead | QvGpuBufferUsage_CopyDst);
             QvGpuCommandEncoder e = encoder();
             QvGpuTexelCopyTexture source{t, 0, {0, 0, 0}, QvGpuAspect_All};
             // 100 bytes are enough for a row of 16, and 3 * 100 + 16 = 316 fits in the buffer, so
             // only the 256-byte row alignment is broken.
             QvGpuTexelCopyBuffer destination{b, {0, 100, 4}};
             QvGpuExtent3D extent{4, 4, 1};
             QvGpuCommandEncoderCopyTextureToBuffer(e, &source, &destination, &extent);
             // The copy returns nothing this case could test. Its fault stays with the encoder and
             // shows when finish gives null.
             EXPECT_EQ(finish(e), nullptr);
         }},
        {"a copy into a buffer too small",
         [&] {
             QvGpuTexture t = texture(4, 4, QvGpuTextureFormat_RGBA8Unorm, kTarget);
             QvGpuBuffer b = buffer(512, QvGpuBufferUsage_MapRead | QvGpuBufferUsage_CopyDst);
             QvGpuCommandEncoder e = encoder();
             QvGpuTexelCopyTexture source{t, 0, {0, 0, 0}, QvGpuAspect_All};
             // The row pitch is valid this time, but the copy would end at 784, past the 512
             // bytes.
             QvGpuTexelCopyBuffer destination{b, {0, 256, 4}};
             QvGpuExtent3D extent{4, 4, 1};
             QvGpuCommandEncoderCopyTextureToBuffer(e, &source, &destination, &extent);
             EXPECT_EQ(finish(e), nullptr);
         }},
        {"a draw without a pipeline",
         [&] {
             QvGpuCommandEncoder e = encoder();
             QvGpuRenderPass p = pass(e, view(texture(4, 4, QvGpuTextureFormat_RGBA8Unorm, kTarget)));
             QvGpuRenderPassDraw(p, 3, 1, 0, 0);
             QvGpuRenderPassEnd(p);
             EXPECT_EQ(finish(e), nullptr);
         }},
        {"a pipeline whose target format differs from the pass's",
         [&] {
             QvGpuColorTarget target{QvGpuTextureFormat_BGRA8Unorm, nullptr, QvGpuColorWrite_All};
             QvGpuRenderPipelineDescriptor d{};
             d.vertexModule = shader("vs_fullscreen");
             d.vertexEntry = "vs_fullscreen";
             d.fragmentModule = shader("fs_constant");
             d.fragmentEntry = "fs_constant";
             d.targetCount = 1;
             d.targets = &target;
             QvGpuRenderPipeline pipeline = own(QvGpuDeviceCreateRenderPipeline(device, &d));
             // A failed build here would raise its own validation error and hide that the format
             // check was never reached. The assertion leaves just the lambda; the checks in the
             // loop still run.
             ASSERT_NE(pipeline, nullptr);
             QvGpuCommandEncoder e = encoder();
             QvGpuRenderPass p = pass(e, view(texture(4, 4, QvGpuTextureFormat_RGBA8Unorm, kTarget)));
             QvGpuRenderPassSetPipeline(p, pipeline);
             QvGpuRenderPassEnd(p);
             EXPECT_EQ(finish(e), nullptr);
         }},
        {"an unaligned dynamic offset",
         [&] {
             QvGpuBindGroupLayout layout = uniformLayout(true);
             QvGpuBindGroup group = uniformGroup(layout, buffer(1024, QvGpuBufferUsage_Uniform), 16);
             QvGpuCommandEncoder e = encoder();
             QvGpuRenderPass p = pass(e, view(texture(4, 4, QvGpuTextureFormat_RGBA8Unorm, kTarget)));
             // 100 + 16 lies inside the 1024 bytes, but 100 is divisible by no power of two above
             // 4, too little for a uniform offset.
             std::uint32_t offset = 100;
             QvGpuRenderPassSetBindGroup(p, 0, group, 1, &offset);
             QvGpuRenderPassEnd(p);
             EXPECT_EQ(finish(e), nullptr);
         }},
        {"a dynamic offset missing",
         [&] {
             QvGpuBindGroupLayout layout = uniformLayout(true);
             QvGpuBindGroup group = uniformGroup(layout, buffer(1024, QvGpuBufferUsage_Uniform), 16);
             QvGpuCommandEncoder e = encoder();
             QvGpuRenderPass p = pass(e, view(texture(4, 4, QvGpuTextureFormat_RGBA8Unorm, kTarget)));
             QvGpuRenderPassSetBindGroup(p, 0, group, 0, nullptr);
             QvGpuRenderPassEnd(p);
             EXPECT_EQ(finish(e), nullptr);
         }},
        {"a dynamic offset running past the buffer",
         [&] {
             QvGpuBindGroupLayout layout = uniformLayout(true);
             QvGpuBindGroup group = uniformGroup(layout, buffer(512, QvGpuBufferUsage_Uniform), 16);
             QvGpuCommandEncoder e = encoder();
             QvGpuRenderPass p = pass(e, view(texture(4, 4, QvGpuTextureFormat_RGBA8Unorm, kTarget)));
             // 512 is aligned, but the 16 bytes it points at begin where the buffer ends.
             std::uint32_t offset = 512;
             QvGpuRenderPassSetBindGroup(p, 0, group, 1, &offset);
             QvGpuRenderPassEnd(p);
             EXPECT_EQ(finish(e), nullptr);
         }},
        {"attachments of different sizes",
         [&] {
             QvGpuColorAttachment c[2] = {{view(texture(4, 4, QvGpuTextureFormat_RGBA8Unorm, kTarget)),
                                           nullptr,
                                           QvGpuLoadOp_Clear,
                                           QvGpuStoreOp_Store,
                                           {}},
                                          {view(texture(8, 8, QvGpuTextureFormat_RGBA8Unorm, kTarget)),
                                           nullptr,
                                           QvGpuLoadOp_Clear,
                                           QvGpuStoreOp_Store,
                                           {}}};
             QvGpuRenderPassDescriptor d{nullptr, 2, c, nullptr};
             QvGpuCommandEncoder e = encoder();
             // The refused pass also spoils its encoder, so finish gives null although nothing
             // else was recorded.
             EXPECT_EQ(QvGpuCommandEncoderBeginRenderPass(e, &d), nullptr);
             EXPECT_EQ(finish(e), nullptr);
         }},
        {"a copy while a pass is open",
         [&] {
             QvGpuBuffer a = buffer(64, QvGpuBufferUsage_CopySrc | QvGpuBufferUsage_Vertex);
             QvGpuBuffer b = buffer(64, QvGpuBufferUsage_CopyDst | QvGpuBufferUsage_Vertex);
             QvGpuCommandEncoder e = encoder();
             QvGpuRenderPass p = pass(e, view(texture(4, 4, QvGpuTextureFormat_RGBA8Unorm, kTarget)));
             // Usages, offsets and size are all valid and the pass is ended afterwards, so what is
             // left is the copy's place between begin and end.
             QvGpuCommandEncoderCopyBufferToBuffer(e, a, 0, b, 0, 64);
             QvGpuRenderPassEnd(p);
             EXPECT_EQ(finish(e), nullptr);
         }},
        {"a pass left open at finish",
         [&] {
             QvGpuCommandEncoder e = encoder();
             pass(e, view(texture(4, 4, QvGpuTextureFormat_RGBA8Unorm, kTarget)));
             EXPECT_EQ(finish(e), nullptr);
         }},
        {"a command buffer submitted twice",
         [&] {
             QvGpuCommandEncoder e = encoder();
             // An encoder with nothing recorded gives a valid command buffer. The first submit
             // uses it up and the second raises the error.
             QvGpuCommandBuffer commands = finish(e);
             ASSERT_NE(commands, nullptr);
             QvGpuQueueSubmit(queue, 1, &commands);
             QvGpuQueueSubmit(queue, 1, &commands);
         }},
        {"one command buffer twice in one submit",
         [&] {
             QvGpuCommandBuffer commands = finish(encoder());
             ASSERT_NE(commands, nullptr);
             // Neither entry was submitted before, so the duplicate has to be found within the
             // list itself.
             QvGpuCommandBuffer twice[2] = {commands, commands};
             QvGpuQueueSubmit(queue, 2, twice);
         }},
        {"a null command buffer submitted",
         [&] {
             QvGpuCommandBuffer none = nullptr;
             QvGpuQueueSubmit(queue, 1, &none);
         }},
        {"a submit that uses a destroyed buffer",
         [&] {
             QvGpuBuffer a = buffer(64, QvGpuBufferUsage_CopySrc | QvGpuBufferUsage_Vertex);
             QvGpuBuffer b = buffer(64, QvGpuBufferUsage_CopyDst | QvGpuBufferUsage_Vertex);
             QvGpuCommandEncoder e = encoder();
             QvGpuCommandEncoderCopyBufferToBuffer(e, a, 0, b, 0, 64);
             QvGpuCommandBuffer commands = finish(e);
             // Destroyed after finish, so recording cannot notice it; the buffer's state has to be
             // checked again at the submit.
             QvGpuBufferDestroy(b);
             QvGpuQueueSubmit(queue, 1, &commands);
         }},
        {"a copy recorded after its buffer was destroyed",
         [&] {
             QvGpuBuffer a = buffer(64, QvGpuBufferUsage_CopySrc | QvGpuBufferUsage_Vertex);
             QvGpuBuffer b = buffer(64, QvGpuBufferUsage_CopyDst | QvGpuBufferUsage_Vertex);
             // Destroyed before recording, and finish is still expected to succeed: the handle
             // stays usable for recording, and the submit is where the buffer is refused.
             QvGpuBufferDestroy(b);
             QvGpuCommandEncoder e = encoder();
             QvGpuCommandEncoderCopyBufferToBuffer(e, a, 0, b, 0, 64);
             QvGpuCommandBuffer commands = finish(e);
             ASSERT_NE(commands, nullptr);
             QvGpuQueueSubmit(queue, 1, &commands);
         }},
        {"a texture bound in the pass that draws into it",
         [&] {
             QvGpuTexture t = texture(4, 4, QvGpuTextureFormat_RGBA8Unorm, kTarget | QvGpuTextureUsage_TextureBinding);
             QvGpuBindGroupLayoutEntry entry{0, QvGpuShaderStage_Fragment,   QvGpuBindingType_Texture,
                                             0, QvGpuSampleType_Float,       QvGpuViewDimension_2D,
                                             0, QvGpuTextureFormat_Undefined};
             QvGpuBindGroupLayoutDescriptor ld{nullptr, 1, &entry};
             QvGpuBindGroupEntry be{0, nullptr, 0, 0, nullptr, view(t)};
             QvGpuBindGroupDescriptor d{nullptr, own(QvGpuDeviceCreateBindGroupLayout(device, &ld)), 1, &be};
             QvGpuBindGroup group = own(QvGpuDeviceCreateBindGroup(device, &d));
             QvGpuCommandEncoder e = encoder();
             QvGpuRenderPass p = pass(e, view(t));
             // With the group set the texture is both read and drawn into within one pass, even
             // without a pipeline or a draw. The command buffer is still made, and the submit
             // reports the conflict.
             QvGpuRenderPassSetBindGroup(p, 0, group, 0, nullptr);
             QvGpuRenderPassEnd(p);
             QvGpuCommandBuffer commands = finish(e);
             ASSERT_NE(commands, nullptr);
             QvGpuQueueSubmit(queue, 1, &commands);
         }},
        {"a map of a buffer made without map-read",
         [&] {
             QvGpuBuffer b = buffer(64, QvGpuBufferUsage_CopyDst | QvGpuBufferUsage_Vertex);
             // Starts as Success so that the Error expected below has to come from the callback;
             // one that never ran would fail the check.
             QvGpuMapStatus status = QvGpuMapStatus_Success;
             QvGpuBufferMapAsync(
                 b, 0, 64, [](QvGpuMapStatus s, const char*, void* u) { *static_cast<QvGpuMapStatus*>(u) = s; },
                 &status);
             // Needed inside the action, because the map callback writes to the local status.
             QvGpuDevicePoll(device, 1);
             EXPECT_EQ(status, QvGpuMapStatus_Error);
             EXPECT_EQ(QvGpuBufferGetConstMappedRange(b, 0, 64), nullptr);
         }},
        {"a view of a null texture through a null-holding queue write",
         [&] {
             QvGpuTexelCopyTexture at{nullptr, 0, {0, 0, 0}, QvGpuAspect_All};
             QvGpuTexelCopyLayout layout{0, 16, 1};
             QvGpuExtent3D extent{1, 1, 1};
             QvGpuQueueWriteTexture(queue, &at, &word, 4, &layout, &extent);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Popped popped = scoped(c.action);
        EXPECT_TRUE(popped.called);
        // The status says whether the pop itself worked, the type what the scope caught. A scope
        // without errors also pops with Success, so both are checked.
        EXPECT_EQ(popped.status, QvGpuPopErrorScopeStatus_Success);
        EXPECT_EQ(popped.type, QvGpuErrorType_Validation) << "no validation error";
        EXPECT_FALSE(popped.message.empty());
    }
}

// Null handles leave no device to report to, so the makers give null and the other calls do
// nothing. Where there is no expectation, reaching the next line is the check.
TEST_F(GpuMisuse, NullHandlesAreIgnoredWithoutCrashing) {
    QvGpuInstanceProcessEvents(nullptr);
    EXPECT_EQ(QvGpuDeviceCreateBuffer(nullptr, nullptr), nullptr);
    EXPECT_EQ(QvGpuTextureCreateView(nullptr, nullptr), nullptr);
    EXPECT_EQ(QvGpuCommandEncoderFinish(nullptr, nullptr), nullptr);
    EXPECT_EQ(QvGpuCommandEncoderBeginRenderPass(nullptr, nullptr), nullptr);
    EXPECT_EQ(QvGpuBufferGetConstMappedRange(nullptr, 0, 0), nullptr);
    QvGpuRenderPassDraw(nullptr, 3, 1, 0, 0);
    QvGpuRenderPassEnd(nullptr);
    QvGpuComputePassDispatchWorkgroups(nullptr, 1, 1, 1);
    QvGpuQueueSubmit(nullptr, 0, nullptr);
    QvGpuQueueWriteBuffer(nullptr, nullptr, 0, nullptr, 0);
    QvGpuBufferUnmap(nullptr);
    QvGpuBufferDestroy(nullptr);
    QvGpuTextureDestroy(nullptr);
    QvGpuBufferRelease(nullptr);
    // Poll answers 1 for a null device, so a caller that repeats it until the result is not zero
    // still stops.
    EXPECT_EQ(QvGpuDevicePoll(nullptr, 1), 1);
    // With a live device, descriptors that are missing altogether are errors, not crashes.
    Popped popped = scoped([&] {
        // A scope hands back a single error, so the type check below proves that at least one of
        // the three was reported; the null results check each call.
        EXPECT_EQ(QvGpuDeviceCreateBuffer(device, nullptr), nullptr);
        EXPECT_EQ(QvGpuDeviceCreateRenderPipeline(device, nullptr), nullptr);
        EXPECT_EQ(QvGpuDeviceCreateBindGroup(device, nullptr), nullptr);
    });
    EXPECT_EQ(popped.type, QvGpuErrorType_Validation);
}

TEST_F(GpuMisuse, AnErrorOutsideAnyScopeGoesToTheUncapturedCallback) {
    QvGpuBufferDescriptor d{nullptr, 0, 64};
    EXPECT_EQ(QvGpuDeviceCreateBuffer(device, &d), nullptr);
    std::vector<std::string> errors = takeErrors();
    // More than one entry would mean the error was reported twice. The assertion also guards the
    // index below.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("createBuffer"), std::string::npos) << errors[0];
}

TEST_F(GpuMisuse, ScopesNestAndFilter) {
    // Pushed by hand, since scoped makes validation scopes only. It lies beneath the scope that
    // scoped adds, so it is popped second.
    QvGpuDevicePushErrorScope(device, QvGpuErrorFilter_OutOfMemory);
    Popped inner = scoped([&] {
        QvGpuBufferDescriptor d{nullptr, 0, 64};
        QvGpuDeviceCreateBuffer(device, &d);
        QvGpuDeviceCreateBuffer(device, &d); // only the first error is kept
    });
    EXPECT_EQ(inner.type, QvGpuErrorType_Validation);
    Popped outer;
    QvGpuDevicePopErrorScope(
        device,
        [](QvGpuPopErrorScopeStatus status, QvGpuErrorType type, const char*, void* user) {
            static_cast<Popped*>(user)->status = status;
            static_cast<Popped*>(user)->type = type;
            static_cast<Popped*>(user)->called = true;
        },
        &outer);
    QvGpuDevicePoll(device, 1);
    EXPECT_TRUE(outer.called);
    // NoError shows that neither error of the inner scope passed outwards, the first being caught
    // and the second dropped.
    EXPECT_EQ(outer.type, QvGpuErrorType_NoError) << "the out-of-memory scope took a validation error";
    Popped empty;
    // The stack is empty by now. The pop still calls back, and as empty starts with Success,
    // EmptyStack must come from that callback.
    QvGpuDevicePopErrorScope(
        device,
        [](QvGpuPopErrorScopeStatus status, QvGpuErrorType, const char*, void* user) {
            static_cast<Popped*>(user)->status = status;
            static_cast<Popped*>(user)->called = true;
        },
        &empty);
    QvGpuDevicePoll(device, 1);
    EXPECT_EQ(empty.status, QvGpuPopErrorScopeStatus_EmptyStack);
}

} // namespace
