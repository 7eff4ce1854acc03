// Render passes of the GPU layer on the software driver, checked by reading the pixels back: clears at the sizes
// the capture pass reads, a triangle where a y-up clip space puts it, culling by winding, the multisample resolve,
// depth, stencil, the blends the passes use, two targets, dynamic uniform offsets, first-instance indexing, padded
// uploads into array and cube layers, a depth-only view of a depth-stencil texture, and a texture released while a
// frame still samples it.
#include "gpu_fixture.h"

#include <array>
#include <cmath>

namespace {

using GpuTest::GpuFixture;
using GpuTest::Rgba;

constexpr std::uint32_t kTarget = QvGpuTextureUsage_RenderAttachment | QvGpuTextureUsage_CopySrc;

// Helpers that record one pass, build one pipeline or run a whole draw and read-back. Handles that
// go through own are not released by the tests, while the released-texture test keeps its raw ones
// out of it.
class GpuRender : public GpuFixture {
protected:
    // A pass over one colour view that clears to the colour, optionally with a depth-stencil view.
    QvGpuRenderPass begin(QvGpuCommandEncoder e, QvGpuTextureView colour, QvGpuColor clear = {0, 0, 0, 0},
                          QvGpuTextureView depth = nullptr, QvGpuTextureView resolve = nullptr,
                          std::uint32_t stencilClear = 0) {
        QvGpuColorAttachment c{colour, resolve, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, clear};
        // Always filled in but passed on only when a depth view is given. Depth is cleared to 1,
        // the far end, so a first draw with Less passes; the stencil starts at 0 unless the caller
        // says otherwise.
        QvGpuDepthStencilAttachment ds{
            depth, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, 1.0f, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, stencilClear};
        QvGpuRenderPassDescriptor d{"TestPass", 1, &c, depth ? &ds : nullptr};
        return own(QvGpuCommandEncoderBeginRenderPass(e, &d));
    }

    QvGpuBuffer positions(const std::vector<float>& xyz) {
        // Three floats of 4 bytes make the 12-byte stride that PipelineOptions has by default, so
        // the count of floats times 4 is the buffer's size.
        return buffer(xyz.size() * 4, QvGpuBufferUsage_Vertex, xyz.data());
    }

    // The defaults draw position-only triangles with fs_constant into an RGBA8 target, with no
    // blend, culling or depth. The pointers are borrowed and read while pipeline runs, so the
    // states they point at must live until then.
    struct PipelineOptions {
        std::string vertex = "vs_position";
        std::string fragment = "fs_constant";
        QvGpuTextureFormat format = QvGpuTextureFormat_RGBA8Unorm;
        const QvGpuBlendState* blend = nullptr;
        std::uint32_t writeMask = QvGpuColorWrite_All;
        QvGpuCullMode cull = QvGpuCullMode_None;
        const QvGpuDepthStencilState* depth = nullptr;
        std::uint32_t samples = 1;
        QvGpuPipelineLayout layout = nullptr;
        // Bytes per vertex, and also the switch for the vertex input: 0 means no vertex buffer, 12
        // position alone, 48 three attributes.
        std::uint32_t stride = 12;
        QvGpuTopology topology = QvGpuTopology_TriangleList;
    };

    QvGpuRenderPipeline pipeline(const PipelineOptions& o) {
        // Locations 0 to 2 at bytes 0, 12 and 24. The first entry suffices for a 12-byte vertex;
        // all three are used at stride 48, where the last 12 bytes go unread.
        QvGpuVertexAttribute attributes[3] = {{QvGpuVertexFormat_Float32x3, 0, 0},
                                              {QvGpuVertexFormat_Float32x3, 12, 1},
                                              {QvGpuVertexFormat_Float32x3, 24, 2}};
        QvGpuVertexBufferLayout layout{o.stride, QvGpuStepMode_Vertex, o.stride == 48 ? 3u : 1u, attributes};
        QvGpuColorTarget target{o.format, o.blend, o.writeMask};
        QvGpuRenderPipelineDescriptor d{};
        d.layout = o.layout;
        // The shader's name serves both as the module to load and as the entry point. The c_str
        // pointers stay good because o outlives the call.
        d.vertexModule = shader(o.vertex);
        d.vertexEntry = o.vertex.c_str();
        d.vertexBufferCount = o.stride ? 1 : 0;
        d.vertexBuffers = &layout;
        d.topology = o.topology;
        // Fixed for all pipelines made here, so with a cull mode of Back it is clockwise triangles
        // that vanish.
        d.frontFace = QvGpuFrontFace_CCW;
        d.cullMode = o.cull;
        d.depthStencil = o.depth;
        d.sampleCount = o.samples;
        d.fragmentModule = shader(o.fragment);
        d.fragmentEntry = o.fragment.c_str();
        d.targetCount = 1;
        d.targets = &target;
        return own(QvGpuDeviceCreateRenderPipeline(device, &d));
    }

    // Draws the vertices into a fresh 8x8 RGBA8 target cleared to clear, and reads it back.
    std::vector<std::uint8_t> drawOnce(const PipelineOptions& o, const std::vector<float>& xyz, QvGpuColor clear,
                                       QvGpuColor blendConstant = {0, 0, 0, 0}) {
        // The target's format, single sample and lack of depth are fixed here, so o must keep
        // RGBA8, one sample and no depth state to match the pass. Blend, mask, cull mode and
        // topology may vary.
        QvGpuTexture target = texture(8, 8, QvGpuTextureFormat_RGBA8Unorm, kTarget);
        QvGpuRenderPipeline p = pipeline(o);
        QvGpuBuffer vertices = positions(xyz);
        QvGpuCommandEncoder e = encoder();
        QvGpuRenderPass pass = begin(e, view(target), clear);
        QvGpuRenderPassSetPipeline(pass, p);
        QvGpuRenderPassSetVertexBuffer(pass, 0, vertices, 0, 0);
        QvGpuRenderPassSetBlendConstant(pass, &blendConstant);
        QvGpuRenderPassDraw(pass, static_cast<std::uint32_t>(xyz.size() / 3), 1, 0, 0);
        QvGpuRenderPassEnd(pass);
        submit(e);
        return readTexture(target);
    }

    // One group with a dynamic uniform over red at offset 0 and green at offset 256, and the options of a
    // full-screen pipeline that paints the colour its group holds.
    struct ColourGroup {
        QvGpuBindGroup group = nullptr;
        PipelineOptions options;
    };
    ColourGroup redAndGreenGroup() {
        QvGpuBindGroupLayoutEntry entry{};
        entry.binding = 0;
        entry.visibility = QvGpuShaderStage_Fragment;
        entry.type = QvGpuBindingType_UniformBuffer;
        // With this flag set, each setting of the group has to bring one offset, which is added to
        // the entry's own offset of 0.
        entry.hasDynamicOffset = 1;
        QvGpuBindGroupLayoutDescriptor bgl{nullptr, 1, &entry};
        QvGpuBindGroupLayout groupLayout = own(QvGpuDeviceCreateBindGroupLayout(device, &bgl));
        QvGpuPipelineLayoutDescriptor pl{nullptr, 1, &groupLayout};
        // 128 floats are 512 bytes, two slots of 256. The second slot starts at float 256 / 4 =
        // 64, so its green is element 65 and its alpha 67.
        std::vector<float> uniforms(128, 0.0f);
        uniforms[0] = 1, uniforms[3] = 1;   // red
        uniforms[65] = 1, uniforms[67] = 1; // green
        QvGpuBuffer colours = buffer(512, QvGpuBufferUsage_Uniform, uniforms.data());
        // The bound range is 16 bytes, one four-float colour, and the dynamic offset moves it: at
        // 256 it covers bytes 256 to 271.
        QvGpuBindGroupEntry be{0, colours, 0, 16, nullptr, nullptr};
        QvGpuBindGroupDescriptor bg{nullptr, groupLayout, 1, &be};
        ColourGroup made;
        made.group = own(QvGpuDeviceCreateBindGroup(device, &bg));
        made.options.vertex = "vs_fullscreen";
        made.options.fragment = "fs_uniform";
        made.options.stride = 0;
        // Built from the same group layout as the group itself, so a pipeline made from these
        // options accepts it.
        made.options.layout = own(QvGpuDeviceCreatePipelineLayout(device, &pl));
        return made;
    }
};

// A triangle covering the top-left quarter of clip space (x < 0, y > 0), counter-clockwise seen with y up.
const std::vector<float> kTopLeft = {-1,     1, 0, -1, -0.02f, 0, -0.02f, 1,      0,
                                     -0.02f, 1, 0, -1, -0.02f, 0, -0.02f, -0.02f, 0};
// The bottom-left half of the target. kCw below has the same three corners with the last two
// swapped, so nothing but the winding differs.
const std::vector<float> kCcw = {-1, -1, 0, 1, -1, 0, -1, 1, 0};
const std::vector<float> kCw = {-1, -1, 0, -1, 1, 0, 1, -1, 0};
// One triangle larger than the target: its long edge x + y = 2 runs through the corner (1, 1), so
// the whole clip square is covered with no inner seam. Its z of 0.5 is what the depth tests count
// on.
const std::vector<float> kFull = {-1, -1, 0.5f, 3, -1, 0.5f, -1, 3, 0.5f};

TEST_F(GpuRender, ClearsReadBackAtEverySizeTheCapturePassUses) {
    struct Case {
        std::uint32_t w, h;
    };
    // 1 texel makes 4 bytes a row, 100 make 400, and 256 make 1024. Just the last is a multiple of
    // the 256 bytes that a copy to a buffer asks for, so the first two need padded rows that the
    // read-back has to strip.
    for (Case c : {Case{1, 1}, Case{100, 3}, Case{256, 256}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        QvGpuTexture t = texture(c.w, c.h, QvGpuTextureFormat_RGBA8Unorm, kTarget);
        QvGpuCommandEncoder e = encoder();
        QvGpuRenderPass pass = begin(e, view(t), {1.0, 0.5, 0.0, 1.0});
        QvGpuRenderPassEnd(pass);
        submit(e);
        std::vector<std::uint8_t> texels = readTexture(t);
        ASSERT_EQ(texels.size(), std::size_t(c.w) * c.h * 4);
        // 0.5 * 255 = 127.5 is stored as 128. Besides the first texel the last is checked, where a
        // mistake in the row pitch would show.
        EXPECT_EQ(at(texels, c.w, 0, 0), (Rgba{255, 128, 0, 255}));
        EXPECT_EQ(at(texels, c.w, c.w - 1, c.h - 1), (Rgba{255, 128, 0, 255}));
    }
}

// Nothing is written or cleared here, so the zeros must come from the layer itself; a driver
// promises nothing about the contents of a new image.
TEST_F(GpuRender, AFreshTextureReadsAsZero) {
    QvGpuTexture t = texture(4, 4, QvGpuTextureFormat_RGBA8Unorm, kTarget | QvGpuTextureUsage_CopyDst);
    std::vector<std::uint8_t> texels = readTexture(t);
    EXPECT_EQ(texels, std::vector<std::uint8_t>(64, 0));
}

TEST_F(GpuRender, ATriangleLandsWhereYUpPutsIt) {
    // The default options: fs_constant gives (0.8, 0.4, 0.2, 0.5), which is stored as (204, 102,
    // 51, 128). Without a blend the alpha replaces the cleared 255 as well.
    std::vector<std::uint8_t> texels = drawOnce({}, kTopLeft, {0, 0, 0, 1});
    // Row 0 is the top of the image: the top-left quadrant is coloured, the bottom-right is not.
    EXPECT_EQ(at(texels, 8, 1, 1), (Rgba{204, 102, 51, 128}));
    EXPECT_EQ(at(texels, 8, 6, 6), (Rgba{0, 0, 0, 255}));
    // With y flipped the colour would land on this texel, and with x flipped on the next one.
    EXPECT_EQ(at(texels, 8, 1, 6), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(at(texels, 8, 6, 1), (Rgba{0, 0, 0, 255}));
}

TEST_F(GpuRender, BackFaceCullingKeepsCounterClockwiseTriangles) {
    PipelineOptions o;
    o.cull = QvGpuCullMode_Back;
    // Texel (1, 6) has its centre at clip (-0.625, -0.625), inside both triangles, so a difference
    // between these two lines is the culling.
    EXPECT_EQ(at(drawOnce(o, kCcw, {0, 0, 0, 1}), 8, 1, 6), (Rgba{204, 102, 51, 128}));
    EXPECT_EQ(at(drawOnce(o, kCw, {0, 0, 0, 1}), 8, 1, 6), (Rgba{0, 0, 0, 255}));
}

TEST_F(GpuRender, BlendsComputeWhatThePassesExpect) {
    // Source (0.8, 0.4, 0.2, 0.5) over a destination cleared to (0.2, 0.4, 0.6, 1.0).
    QvGpuBlendState premultiplied{{QvGpuBlendOp_Add, QvGpuBlendFactor_One, QvGpuBlendFactor_OneMinusSrcAlpha},
                                  {QvGpuBlendOp_Add, QvGpuBlendFactor_One, QvGpuBlendFactor_OneMinusSrcAlpha}};
    // Red by hand: 0.8 * 0.5 + 0.2 * 0.5 = 0.5. The premultiplied form above leaves the source
    // unscaled and gets 0.8 + 0.2 * 0.5 = 0.9.
    QvGpuBlendState over{{QvGpuBlendOp_Add, QvGpuBlendFactor_SrcAlpha, QvGpuBlendFactor_OneMinusSrcAlpha},
                         {QvGpuBlendOp_Add, QvGpuBlendFactor_One, QvGpuBlendFactor_OneMinusSrcAlpha}};
    // With the constant at 0.25: red 0.8 * 0.25 + 0.2 * 0.75 = 0.35 and alpha 0.5 * 0.25 + 1 *
    // 0.75 = 0.875.
    QvGpuBlendState constant{{QvGpuBlendOp_Add, QvGpuBlendFactor_Constant, QvGpuBlendFactor_OneMinusConstant},
                             {QvGpuBlendOp_Add, QvGpuBlendFactor_Constant, QvGpuBlendFactor_OneMinusConstant}};
    // Sums beyond 1 are clamped by the RGBA8 target: alpha 0.5 + 1.0 is stored as 1, and red
    // reaches 1.0 exactly.
    QvGpuBlendState additive{{QvGpuBlendOp_Add, QvGpuBlendFactor_One, QvGpuBlendFactor_One},
                             {QvGpuBlendOp_Add, QvGpuBlendFactor_One, QvGpuBlendFactor_One}};
    QvGpuBlendState keepAlpha{{QvGpuBlendOp_Add, QvGpuBlendFactor_One, QvGpuBlendFactor_Zero},
                              {QvGpuBlendOp_Add, QvGpuBlendFactor_Zero, QvGpuBlendFactor_One}};
    // A null blend turns blending off, so the last two cases show the write mask alone. In the
    // red-only case blue tells the channels apart, 0.6 kept against 0.2 drawn; green is 0.4 in
    // both.
    struct Case {
        const char* name;
        const QvGpuBlendState* blend;
        std::uint32_t mask;
        std::array<float, 4> expected;
    };
    const Case cases[] = {
        {"premultiplied over", &premultiplied, QvGpuColorWrite_All, {0.9f, 0.6f, 0.5f, 1.0f}},
        {"source over", &over, QvGpuColorWrite_All, {0.5f, 0.4f, 0.4f, 1.0f}},
        {"constant 0.25", &constant, QvGpuColorWrite_All, {0.35f, 0.4f, 0.5f, 0.875f}},
        {"additive", &additive, QvGpuColorWrite_All, {1.0f, 0.8f, 0.8f, 1.0f}},
        {"alpha kept from the destination", &keepAlpha, QvGpuColorWrite_All, {0.8f, 0.4f, 0.2f, 1.0f}},
        {"red only", nullptr, QvGpuColorWrite_Red, {0.8f, 0.4f, 0.6f, 1.0f}},
        {"nothing written", nullptr, QvGpuColorWrite_None, {0.2f, 0.4f, 0.6f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PipelineOptions o;
        o.blend = c.blend;
        o.writeMask = c.mask;
        Rgba got = at(drawOnce(o, kFull, {0.2, 0.4, 0.6, 1.0}, {0.25, 0.25, 0.25, 0.25}), 8, 4, 4);
        const std::uint8_t values[4] = {got.r, got.g, got.b, got.a};
        // The clear colour is rounded to 8 bits before the blend and the result again after it, so
        // up to 1.5 steps of 255 are allowed.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(values[i], c.expected[i] * 255.0f, 1.5f) << "channel " << i;
    }
}

TEST_F(GpuRender, FourSamplesResolveToTheAverageAlongAnEdge) {
    QvGpuTexture msaa = texture(8, 8, QvGpuTextureFormat_RGBA8Unorm, QvGpuTextureUsage_RenderAttachment, 1, 1, 4);
    QvGpuTexture resolved = texture(8, 8, QvGpuTextureFormat_RGBA8Unorm, kTarget);
    PipelineOptions o;
    o.samples = 4;
    QvGpuRenderPipeline p = pipeline(o);
    // The diagonal from the bottom-left to the top-right corner: texels on it are half covered.
    QvGpuBuffer vertices = positions({-1, -1, 0, 1, -1, 0, 1, 1, 0});
    QvGpuCommandEncoder e = encoder();
    // Drawing goes to the multisampled view, and the average is written to the resolved one when
    // the pass ends.
    QvGpuRenderPass pass = begin(e, view(msaa), {0, 0, 0, 1}, nullptr, view(resolved));
    QvGpuRenderPassSetPipeline(pass, p);
    QvGpuRenderPassSetVertexBuffer(pass, 0, vertices, 0, 0);
    QvGpuRenderPassDraw(pass, 3, 1, 0, 0);
    QvGpuRenderPassEnd(pass);
    submit(e);
    std::vector<std::uint8_t> texels = readTexture(resolved);
    EXPECT_EQ(at(texels, 8, 7, 7), (Rgba{204, 102, 51, 128})); // bottom right: inside
    EXPECT_EQ(at(texels, 8, 0, 0), (Rgba{0, 0, 0, 255}));      // top left: outside
    int partial = 0;
    // Walks the diagonal from bottom-left to top-right: texel (i, 7 - i) has its centre exactly on
    // the edge.
    for (std::uint32_t i = 0; i < 8; ++i) {
        Rgba d = at(texels, 8, i, 7 - i);
        // Red is 0 outside and 204 inside; one, two or three covered samples give 51, 102 or 153.
        // The bounds keep 20 away from both ends, so an edge texel that is wholly in or wholly out
        // does not count.
        partial += d.r > 20 && d.r < 184 ? 1 : 0;
    }
    EXPECT_GT(partial, 0) << "no texel on the edge was resolved from mixed samples";
}

TEST_F(GpuRender, DepthTestKeepsTheNearerOfTwoTriangles) {
    QvGpuTexture target = texture(8, 8, QvGpuTextureFormat_RGBA8Unorm, kTarget);
    QvGpuTexture depth = texture(8, 8, QvGpuTextureFormat_Depth24PlusStencil8, QvGpuTextureUsage_RenderAttachment);
    QvGpuDepthStencilState ds{};
    ds.format = QvGpuTextureFormat_Depth24PlusStencil8;
    ds.depthWrite = 1;
    // Traced from the clear at 1.0: green at 0.8 passes, red at 0.2 passes, and blue fails because
    // 0.5 < 0.2 is false. Without the depth write the last triangle, blue, would win.
    ds.depthCompare = QvGpuCompare_Less;
    ds.stencilReadMask = ds.stencilWriteMask = 0xFF;
    PipelineOptions o;
    o.vertex = "vs_coloured";
    o.fragment = "fs_coloured";
    // 48 switches pipeline to three attributes. Of the 12 floats tri writes per vertex, the
    // seventh to ninth are the colour, at location 2.
    o.stride = 48;
    o.depth = &ds;
    QvGpuRenderPipeline p = pipeline(o);
    // A near red triangle drawn after a far green one, and a far blue one drawn last: red must remain.
    auto tri = [](float z, float r, float g, float b) {
        std::vector<float> v;
        for (auto [x, y] : {std::pair{-1.0f, -1.0f}, {3.0f, -1.0f}, {-1.0f, 3.0f}})
            v.insert(v.end(), {x, y, z, 0, 0, 1, r, g, b, 0, 0, 0});
        return v;
    };
    std::vector<float> all = tri(0.8f, 0, 1, 0);
    for (float f : tri(0.2f, 1, 0, 0))
        all.push_back(f);
    for (float f : tri(0.5f, 0, 0, 1))
        all.push_back(f);
    QvGpuBuffer vertices = buffer(all.size() * 4, QvGpuBufferUsage_Vertex, all.data());
    QvGpuCommandEncoder e = encoder();
    QvGpuRenderPass pass = begin(e, view(target), {0, 0, 0, 1}, view(depth));
    QvGpuRenderPassSetPipeline(pass, p);
    QvGpuRenderPassSetVertexBuffer(pass, 0, vertices, 0, 0);
    QvGpuRenderPassDraw(pass, 9, 1, 0, 0);
    QvGpuRenderPassEnd(pass);
    submit(e);
    EXPECT_EQ(at(readTexture(target), 8, 3, 3), (Rgba{255, 0, 0, 255}));
}

TEST_F(GpuRender, StencilReplaceThenEqualMasksTheSecondDraw) {
    QvGpuTexture target = texture(8, 8, QvGpuTextureFormat_RGBA8Unorm, kTarget);
    QvGpuTexture depth = texture(8, 8, QvGpuTextureFormat_Depth24PlusStencil8, QvGpuTextureUsage_RenderAttachment);
    QvGpuDepthStencilState mark{};
    mark.format = QvGpuTextureFormat_Depth24PlusStencil8;
    mark.depthCompare = QvGpuCompare_Always;
    // The last operation applies when both tests pass, so each covered texel gets the reference
    // value. Both faces are set alike, which makes the winding irrelevant.
    mark.stencilFront =
        mark.stencilBack = {QvGpuCompare_Always, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep, QvGpuStencilOp_Replace};
    mark.stencilReadMask = mark.stencilWriteMask = 0xFF;
    // A copy keeps the format, masks and Always depth compare, so the two pipelines differ in the
    // stencil part and, through o, in the colour mask.
    QvGpuDepthStencilState test = mark;
    test.stencilFront =
        test.stencilBack = {QvGpuCompare_Equal, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep};
    PipelineOptions o;
    o.depth = &mark;
    o.writeMask = QvGpuColorWrite_None;
    QvGpuRenderPipeline marker = pipeline(o);
    o.depth = &test;
    o.writeMask = QvGpuColorWrite_All;
    QvGpuRenderPipeline tester = pipeline(o);
    QvGpuBuffer left = positions(kTopLeft);
    QvGpuBuffer full = positions(kFull);
    QvGpuCommandEncoder e = encoder();
    QvGpuRenderPass pass = begin(e, view(target), {0, 0, 0, 1}, view(depth));
    // 7 is stored by the marker and compared by the tester, so it stays set across both. It has to
    // differ from the cleared 0; with 0 the whole target would pass the Equal test.
    QvGpuRenderPassSetStencilReference(pass, 7);
    QvGpuRenderPassSetPipeline(pass, marker);
    QvGpuRenderPassSetVertexBuffer(pass, 0, left, 0, 0);
    QvGpuRenderPassDraw(pass, 6, 1, 0, 0);
    QvGpuRenderPassSetPipeline(pass, tester);
    QvGpuRenderPassSetVertexBuffer(pass, 0, full, 0, 0);
    QvGpuRenderPassDraw(pass, 3, 1, 0, 0);
    QvGpuRenderPassEnd(pass);
    submit(e);
    std::vector<std::uint8_t> texels = readTexture(target);
    EXPECT_EQ(at(texels, 8, 1, 1), (Rgba{204, 102, 51, 128}));
    EXPECT_EQ(at(texels, 8, 6, 6), (Rgba{0, 0, 0, 255}));
}

TEST_F(GpuRender, TwoTargetsReceiveTheirOwnOutputs) {
    QvGpuTexture first = texture(4, 4, QvGpuTextureFormat_RGBA8Unorm, kTarget);
    QvGpuTexture second = texture(4, 4, QvGpuTextureFormat_RGBA16Float, kTarget);
    QvGpuColorTarget targets[2] = {{QvGpuTextureFormat_RGBA8Unorm, nullptr, QvGpuColorWrite_All},
                                   {QvGpuTextureFormat_RGBA16Float, nullptr, QvGpuColorWrite_All}};
    QvGpuRenderPipelineDescriptor d{};
    d.vertexModule = shader("vs_fullscreen");
    d.vertexEntry = "vs_fullscreen";
    d.fragmentModule = shader("fs_two_targets");
    d.fragmentEntry = "fs_two_targets";
    d.targetCount = 2;
    d.targets = targets;
    QvGpuRenderPipeline p = own(QvGpuDeviceCreateRenderPipeline(device, &d));
    // The order must follow targets: attachment 0 is the RGBA8 one and attachment 1 the half-float
    // one, with formats equal on both sides.
    QvGpuColorAttachment colours[2] = {{view(first), nullptr, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, {0, 0, 0, 0}},
                                       {view(second), nullptr, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, {0, 0, 0, 0}}};
    QvGpuRenderPassDescriptor rp{nullptr, 2, colours, nullptr};
    QvGpuCommandEncoder e = encoder();
    QvGpuRenderPass pass = own(QvGpuCommandEncoderBeginRenderPass(e, &rp));
    QvGpuRenderPassSetPipeline(pass, p);
    QvGpuRenderPassDraw(pass, 3, 1, 0, 0);
    QvGpuRenderPassEnd(pass);
    submit(e);
    EXPECT_EQ(at(readTexture(first), 4, 2, 2), (Rgba{255, 0, 0, 255}));
    // 8 bytes per texel, as RGBA16Float has four 2-byte channels. A row is 4 * 8 = 32 bytes, so
    // index 4 * 8 below is the first texel of row 1.
    std::vector<std::uint8_t> half = readTexture(second, 8);
    // Half floats: 1.0 is 0x3C00, 0.0 is 0; blue is the third channel.
    std::uint16_t b = static_cast<std::uint16_t>(half[4 * 8 + 4] | (half[4 * 8 + 5] << 8));
    std::uint16_t r = static_cast<std::uint16_t>(half[4 * 8 + 0] | (half[4 * 8 + 1] << 8));
    EXPECT_EQ(b, 0x3C00);
    EXPECT_EQ(r, 0);
}

TEST_F(GpuRender, DynamicOffsetsPickTheUniformOfEachDraw) {
    const ColourGroup colours = redAndGreenGroup();
    const QvGpuBindGroup group = colours.group;
    QvGpuRenderPipeline p = pipeline(colours.options);
    QvGpuTexture target = texture(8, 8, QvGpuTextureFormat_RGBA8Unorm, kTarget);
    QvGpuCommandEncoder e = encoder();
    QvGpuRenderPass pass = begin(e, view(target));
    QvGpuRenderPassSetPipeline(pass, p);
    // Two draws with the same group: offset 0 for columns 0 to 3 and offset 256 for columns 4 to
    // 7. The scissor keeps the second full-screen triangle from painting over the first.
    for (std::uint32_t half = 0; half < 2; ++half) {
        std::uint32_t offset = half * 256;
        QvGpuRenderPassSetBindGroup(pass, 0, group, 1, &offset);
        QvGpuRenderPassSetScissorRect(pass, half * 4, 0, 4, 8);
        QvGpuRenderPassDraw(pass, 3, 1, 0, 0);
    }
    QvGpuRenderPassEnd(pass);
    submit(e);
    std::vector<std::uint8_t> texels = readTexture(target);
    EXPECT_EQ(at(texels, 8, 1, 4), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(texels, 8, 6, 4), (Rgba{0, 255, 0, 255}));
}

// A group set before the pipeline, a pipeline changed under a bound group, and a group set twice before a draw: each
// draw of the four strips sees the group and offset that were last set, whatever came between.
TEST_F(GpuRender, EachDrawSeesTheGroupLastSetAcrossPipelineChanges) {
    const ColourGroup colours = redAndGreenGroup();
    const QvGpuBindGroup group = colours.group;
    // Same options, hence the same pipeline layout object. Sharing it is what lets a bound group
    // stay in force when the pipeline changes.
    QvGpuRenderPipeline first = pipeline(colours.options);
    QvGpuRenderPipeline second = pipeline(colours.options);
    const std::uint32_t red = 0, green = 256;
    struct Strip {
        QvGpuRenderPipeline pipelineBefore, pipelineAfter; // set before and after the groups, when not null
        std::vector<std::uint32_t> offsets;                // the group set with each, in turn
        Rgba expected;
    };
    // In turn: a group set before its pipeline; a new pipeline with no group set, which must keep
    // red; a new offset with no pipeline set; and two offsets in a row, where green, the last,
    // counts.
    const Strip strips[] = {
        {nullptr, first, {red}, {255, 0, 0, 255}},
        {second, nullptr, {}, {255, 0, 0, 255}},
        {nullptr, nullptr, {green}, {0, 255, 0, 255}},
        {first, nullptr, {red, green}, {0, 255, 0, 255}},
    };
    QvGpuTexture target = texture(8, 8, QvGpuTextureFormat_RGBA8Unorm, kTarget);
    QvGpuCommandEncoder e = encoder();
    QvGpuRenderPass pass = begin(e, view(target));
    // State carries over from strip to strip, since all four are drawn in one pass. Moving or
    // reordering a strip changes what the others inherit.
    for (std::uint32_t i = 0; i < 4; ++i) {
        if (strips[i].pipelineBefore)
            QvGpuRenderPassSetPipeline(pass, strips[i].pipelineBefore);
        for (std::uint32_t offset : strips[i].offsets)
            QvGpuRenderPassSetBindGroup(pass, 0, group, 1, &offset);
        if (strips[i].pipelineAfter)
            QvGpuRenderPassSetPipeline(pass, strips[i].pipelineAfter);
        QvGpuRenderPassSetScissorRect(pass, i * 2, 0, 2, 8);
        QvGpuRenderPassDraw(pass, 3, 1, 0, 0);
    }
    QvGpuRenderPassEnd(pass);
    submit(e);
    std::vector<std::uint8_t> texels = readTexture(target);
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(at(texels, 8, i * 2 + 1, 4), strips[i].expected) << "strip " << i;
}

TEST_F(GpuRender, IndexedDrawsHonourBaseVertexAndFirstInstance) {
    QvGpuBindGroupLayoutEntry entry{};
    entry.binding = 0;
    entry.visibility = QvGpuShaderStage_Vertex;
    entry.type = QvGpuBindingType_ReadOnlyStorageBuffer;
    QvGpuBindGroupLayoutDescriptor bgl{nullptr, 1, &entry};
    QvGpuBindGroupLayout groupLayout = own(QvGpuDeviceCreateBindGroupLayout(device, &bgl));
    QvGpuPipelineLayoutDescriptor pl{nullptr, 1, &groupLayout};
    QvGpuPipelineLayout layout = own(QvGpuDeviceCreatePipelineLayout(device, &pl));
    // Rectangle 0 is off screen; rectangle 1 covers the bottom-right quadrant (x 0..1, y -1..0).
    const float rects[8] = {5, 5, 0, 0, 0, -1, 1, 1};
    QvGpuBuffer rectBuffer = buffer(sizeof rects, QvGpuBufferUsage_Storage, rects);
    // A size of 0 takes in the rest of the buffer: rectangle 1 lies at bytes 16 to 31 and has to
    // be reachable.
    QvGpuBindGroupEntry be{0, rectBuffer, 0, 0, nullptr, nullptr};
    QvGpuBindGroupDescriptor bg{nullptr, groupLayout, 1, &be};
    QvGpuBindGroup group = own(QvGpuDeviceCreateBindGroup(device, &bg));
    // A unit quad (0..1) after two junk vertices, so that base vertex 2 is needed to find it.
    QvGpuBuffer quad = positions({9, 9, 9, 9, 9, 9, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    // Two triangles over corners 0 to 3. Base vertex 2 is added to each index, so vertices 2 to 5
    // are fetched.
    const std::uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    QvGpuBuffer indexBuffer = buffer(sizeof indices, QvGpuBufferUsage_Index, indices);
    PipelineOptions o;
    o.vertex = "vs_instanced";
    o.layout = layout;
    QvGpuRenderPipeline p = pipeline(o);
    QvGpuTexture target = texture(8, 8, QvGpuTextureFormat_RGBA8Unorm, kTarget);
    QvGpuCommandEncoder e = encoder();
    QvGpuRenderPass pass = begin(e, view(target), {0, 0, 0, 1});
    QvGpuRenderPassSetPipeline(pass, p);
    QvGpuRenderPassSetBindGroup(pass, 0, group, 0, nullptr);
    QvGpuRenderPassSetVertexBuffer(pass, 0, quad, 0, 0);
    QvGpuRenderPassSetIndexBuffer(pass, indexBuffer, QvGpuIndexFormat_Uint32, 0, 0);
    // In order: 6 indices, 1 instance, first index 0, base vertex 2, first instance 1. If the
    // first instance were lost, rectangle 0 would be drawn off screen and the target would stay
    // black.
    QvGpuRenderPassDrawIndexed(pass, 6, 1, 0, 2, 1);
    QvGpuRenderPassEnd(pass);
    submit(e);
    std::vector<std::uint8_t> texels = readTexture(target);
    EXPECT_EQ(at(texels, 8, 6, 6), (Rgba{204, 102, 51, 128}));
    EXPECT_EQ(at(texels, 8, 1, 1), (Rgba{0, 0, 0, 255}));
}

TEST_F(GpuRender, PaddedUploadsFillArrayAndCubeLayers) {
    // Six layers of 4x4 RGBA8 written in one call with 256-byte rows; layer k holds (10 k, 255 - 10 k, k, 255).
    constexpr std::uint32_t kPitch = 256, kSize = 4, kLayers = 6;
    // 6144 bytes. The 0xEE filler stands in the 240 padding bytes of each row, so an upload that
    // took padding for texels would show it.
    std::vector<std::uint8_t> data(kPitch * kSize * kLayers, 0xEE);
    for (std::uint32_t layer = 0; layer < kLayers; ++layer)
        for (std::uint32_t y = 0; y < kSize; ++y)
            for (std::uint32_t x = 0; x < kSize; ++x) {
                // Layer, then row, then texel: for layer 3, y 2, x 1 that is (3 * 4 + 2) * 256 + 4
                // = 3588.
                std::uint8_t* p = &data[(layer * kSize + y) * kPitch + x * 4];
                p[0] = static_cast<std::uint8_t>(10 * layer);
                p[1] = static_cast<std::uint8_t>(255 - 10 * layer);
                p[2] = static_cast<std::uint8_t>(layer);
                p[3] = 255;
            }
    std::uint32_t usage = QvGpuTextureUsage_TextureBinding | QvGpuTextureUsage_CopyDst | QvGpuTextureUsage_CopySrc;
    QvGpuTexture layers = texture(kSize, kSize, QvGpuTextureFormat_RGBA8Unorm, usage, kLayers);
    QvGpuTexelCopyTexture destination{layers, 0, {0, 0, 0}, QvGpuAspect_All};
    // 4 rows per image put the layers 4 * 256 = 1024 bytes apart, with no gap between them.
    QvGpuTexelCopyLayout layout{0, kPitch, kSize};
    QvGpuExtent3D extent{kSize, kSize, kLayers};
    QvGpuQueueWriteTexture(queue, &destination, data.data(), data.size(), &layout, &extent);
    for (std::uint32_t layer : {0u, 3u, 5u}) {
        SCOPED_TRACE("layer " + std::to_string(layer));
        EXPECT_EQ(at(readTexture(layers, 4, layer), kSize, 3, 3),
                  (Rgba{std::uint8_t(10 * layer), std::uint8_t(255 - 10 * layer), std::uint8_t(layer), 255}));
    }
    // One layer written alone, at origin z = 4, with a smaller region.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    QvGpuTexelCopyTexture one{layers, 0, {1, 2, 4}, QvGpuAspect_All};
    // A queue write may use a 4-byte row, while a copy between buffer and texture in an encoder
    // needs multiples of 256.
    QvGpuTexelCopyLayout tight{0, 4, 1};
    QvGpuExtent3D single{1, 1, 1};
    QvGpuQueueWriteTexture(queue, &one, white, 4, &tight, &single);
    std::vector<std::uint8_t> four = readTexture(layers, 4, 4);
    EXPECT_EQ(at(four, kSize, 1, 2), (Rgba{255, 255, 255, 255}));
    // A neighbour in the same layer keeps 10 * 4, 255 - 40 and 4, so the small write did not
    // spill.
    EXPECT_EQ(at(four, kSize, 0, 0), (Rgba{40, 215, 4, 255}));

    // The same texture sampled as a 2D array and as a cube: layer 3 and cube face 3 (-y).
    QvGpuBindGroupLayoutEntry entries[4] = {};
    entries[0] = {0, QvGpuShaderStage_Fragment,   QvGpuBindingType_Texture,
                  0, QvGpuSampleType_Float,       QvGpuViewDimension_2DArray,
                  0, QvGpuTextureFormat_Undefined};
    entries[1] = {1, QvGpuShaderStage_Fragment,   QvGpuBindingType_Texture,
                  0, QvGpuSampleType_Float,       QvGpuViewDimension_Cube,
                  0, QvGpuTextureFormat_Undefined};
    entries[2] = {2, QvGpuShaderStage_Fragment,   QvGpuBindingType_FilteringSampler,
                  0, QvGpuSampleType{},           QvGpuViewDimension_Undefined,
                  0, QvGpuTextureFormat_Undefined};
    entries[3] = {3, QvGpuShaderStage_Fragment,   QvGpuBindingType_UniformBuffer,
                  0, QvGpuSampleType{},           QvGpuViewDimension_Undefined,
                  0, QvGpuTextureFormat_Undefined};
    QvGpuBindGroupLayoutDescriptor bgl{nullptr, 4, entries};
    QvGpuBindGroupLayout groupLayout = own(QvGpuDeviceCreateBindGroupLayout(device, &bgl));
    QvGpuPipelineLayoutDescriptor pl{nullptr, 1, &groupLayout};
    QvGpuPipelineLayout pipelineLayout = own(QvGpuDeviceCreatePipelineLayout(device, &pl));
    QvGpuSamplerDescriptor sd{};
    QvGpuSampler nearest = own(QvGpuDeviceCreateSampler(device, &sd));
    const std::uint32_t pick[4] = {3, 0, 0, 0};
    QvGpuBuffer pickBuffer = buffer(16, QvGpuBufferUsage_Uniform, pick);
    // Two views of one texture, so the array and the cube binding read the same bytes. Six layers
    // are exactly one cube.
    QvGpuBindGroupEntry be[4] = {{0, nullptr, 0, 0, nullptr, view(layers, QvGpuViewDimension_2DArray)},
                                 {1, nullptr, 0, 0, nullptr, view(layers, QvGpuViewDimension_Cube)},
                                 {2, nullptr, 0, 0, nearest, nullptr},
                                 {3, pickBuffer, 0, 0, nullptr, nullptr}};
    QvGpuBindGroupDescriptor bg{nullptr, groupLayout, 4, be};
    QvGpuBindGroup group = own(QvGpuDeviceCreateBindGroup(device, &bg));
    ASSERT_NE(group, nullptr);
    PipelineOptions o;
    o.vertex = "vs_fullscreen";
    o.fragment = "fs_layers";
    o.stride = 0;
    o.layout = pipelineLayout;
    QvGpuRenderPipeline p = pipeline(o);
    QvGpuTexture target = texture(8, 8, QvGpuTextureFormat_RGBA8Unorm, kTarget);
    QvGpuCommandEncoder e = encoder();
    QvGpuRenderPass pass = begin(e, view(target));
    QvGpuRenderPassSetPipeline(pass, p);
    QvGpuRenderPassSetBindGroup(pass, 0, group, 0, nullptr);
    QvGpuRenderPassDraw(pass, 3, 1, 0, 0);
    QvGpuRenderPassEnd(pass);
    submit(e);
    std::vector<std::uint8_t> texels = readTexture(target);
    // One texel from each half of the target; both must be layer 3's colour: 10 * 3, 255 - 30 and
    // 3.
    EXPECT_EQ(at(texels, 8, 1, 4), (Rgba{30, 225, 3, 255}));
    EXPECT_EQ(at(texels, 8, 6, 4), (Rgba{30, 225, 3, 255}));
}

TEST_F(GpuRender, ADepthOnlyViewOfDepthStencilIsSampledAsDepth) {
    QvGpuTexture depth = texture(8, 8, QvGpuTextureFormat_Depth24PlusStencil8,
                                 QvGpuTextureUsage_RenderAttachment | QvGpuTextureUsage_TextureBinding);
    QvGpuTexture colour = texture(8, 8, QvGpuTextureFormat_RGBA8Unorm, kTarget);
    QvGpuDepthStencilState ds{};
    ds.format = QvGpuTextureFormat_Depth24PlusStencil8;
    ds.depthWrite = 1;
    ds.depthCompare = QvGpuCompare_Always;
    PipelineOptions o;
    o.depth = &ds;
    QvGpuRenderPipeline writer = pipeline(o);
    QvGpuBuffer full = positions(kFull); // z = 0.5
    QvGpuCommandEncoder e = encoder();
    QvGpuRenderPass pass = begin(e, view(colour), {0, 0, 0, 1}, view(depth));
    QvGpuRenderPassSetPipeline(pass, writer);
    QvGpuRenderPassSetVertexBuffer(pass, 0, full, 0, 0);
    QvGpuRenderPassDraw(pass, 3, 1, 0, 0);
    QvGpuRenderPassEnd(pass);

    QvGpuBindGroupLayoutEntry entry{0, QvGpuShaderStage_Fragment,   QvGpuBindingType_Texture,
                                    0, QvGpuSampleType_Depth,       QvGpuViewDimension_2D,
                                    0, QvGpuTextureFormat_Undefined};
    QvGpuBindGroupLayoutDescriptor bgl{nullptr, 1, &entry};
    QvGpuBindGroupLayout groupLayout = own(QvGpuDeviceCreateBindGroupLayout(device, &bgl));
    QvGpuPipelineLayoutDescriptor pl{nullptr, 1, &groupLayout};
    QvGpuPipelineLayout layout = own(QvGpuDeviceCreatePipelineLayout(device, &pl));
    // A texture binding takes one aspect of a depth-stencil texture, so the view names the depth
    // aspect and the depth-only format that goes with it. A view of both would be refused, as the
    // misuse tests check.
    QvGpuTextureView depthOnly =
        view(depth, QvGpuViewDimension_2D, 0, 1, 0, 1, QvGpuAspect_DepthOnly, QvGpuTextureFormat_Depth24Plus);
    QvGpuBindGroupEntry be{0, nullptr, 0, 0, nullptr, depthOnly};
    QvGpuBindGroupDescriptor bg{nullptr, groupLayout, 1, &be};
    QvGpuBindGroup group = own(QvGpuDeviceCreateBindGroup(device, &bg));
    ASSERT_NE(group, nullptr);
    PipelineOptions r;
    r.vertex = "vs_fullscreen";
    r.fragment = "fs_depth_fetch";
    r.stride = 0;
    r.layout = layout;
    QvGpuRenderPipeline reader = pipeline(r);
    QvGpuTexture out = texture(8, 8, QvGpuTextureFormat_RGBA8Unorm, kTarget);
    // Recorded into the same encoder, so the depth texture goes from attachment to sampled texture
    // inside one command buffer, and the layer has to order the two passes.
    QvGpuRenderPass second = begin(e, view(out));
    QvGpuRenderPassSetPipeline(second, reader);
    QvGpuRenderPassSetBindGroup(second, 0, group, 0, nullptr);
    QvGpuRenderPassDraw(second, 3, 1, 0, 0);
    QvGpuRenderPassEnd(second);
    submit(e);
    // 0.5 * 255 = 127.5, so 127 to 129 is accepted. fs_depth_fetch is expected to put the depth in
    // red.
    EXPECT_NEAR(at(readTexture(out), 8, 5, 5).r, 128, 1);
}

TEST_F(GpuRender, ATextureReleasedMidFrameIsStillSampledRight) {
    QvGpuBindGroupLayoutEntry entries[2] = {
        {0, QvGpuShaderStage_Fragment, QvGpuBindingType_Texture, 0, QvGpuSampleType_Float, QvGpuViewDimension_2D, 0,
         QvGpuTextureFormat_Undefined},
        {1, QvGpuShaderStage_Fragment, QvGpuBindingType_FilteringSampler, 0, QvGpuSampleType{},
         QvGpuViewDimension_Undefined, 0, QvGpuTextureFormat_Undefined}};
    QvGpuBindGroupLayoutDescriptor bgl{nullptr, 2, entries};
    QvGpuBindGroupLayout groupLayout = own(QvGpuDeviceCreateBindGroupLayout(device, &bgl));
    QvGpuPipelineLayoutDescriptor pl{nullptr, 1, &groupLayout};
    QvGpuPipelineLayout layout = own(QvGpuDeviceCreatePipelineLayout(device, &pl));
    QvGpuSamplerDescriptor sd{};
    QvGpuSampler nearest = own(QvGpuDeviceCreateSampler(device, &sd));
    PipelineOptions o;
    o.vertex = "vs_fullscreen";
    o.fragment = "fs_sample";
    o.stride = 0;
    o.layout = layout;
    QvGpuRenderPipeline p = pipeline(o);

    // The sampled texture, its view and its bind group are released after recording and before the submit.
    QvGpuTextureDescriptor td{nullptr, QvGpuTextureUsage_TextureBinding | QvGpuTextureUsage_CopyDst,
                              2,       2,
                              1,       1,
                              1,       QvGpuTextureFormat_RGBA8Unorm};
    // Not given to own, nor are the view and the group: the test gives up its references itself
    // further down.
    QvGpuTexture source = QvGpuDeviceCreateTexture(device, &td);
    const std::uint8_t blue[16] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    QvGpuTexelCopyTexture destination{source, 0, {0, 0, 0}, QvGpuAspect_All};
    QvGpuTexelCopyLayout tight{0, 8, 2};
    QvGpuExtent3D extent{2, 2, 1};
    QvGpuQueueWriteTexture(queue, &destination, blue, sizeof blue, &tight, &extent);
    QvGpuTextureView sourceView = QvGpuTextureCreateView(source, nullptr);
    QvGpuBindGroupEntry be[2] = {{0, nullptr, 0, 0, nullptr, sourceView}, {1, nullptr, 0, 0, nearest, nullptr}};
    QvGpuBindGroupDescriptor bg{nullptr, groupLayout, 2, be};
    QvGpuBindGroup group = QvGpuDeviceCreateBindGroup(device, &bg);
    QvGpuTexture target = texture(8, 8, QvGpuTextureFormat_RGBA8Unorm, kTarget);
    QvGpuCommandEncoder e = encoder();
    QvGpuRenderPass pass = begin(e, view(target));
    QvGpuRenderPassSetPipeline(pass, p);
    QvGpuRenderPassSetBindGroup(pass, 0, group, 0, nullptr);
    // The group is already set but the draw is not yet recorded. From here the test holds nothing
    // of the texture, so the pass or the group must keep it alive until the submitted work has
    // sampled it.
    QvGpuBindGroupRelease(group);
    QvGpuTextureViewRelease(sourceView);
    QvGpuTextureRelease(source);
    QvGpuRenderPassDraw(pass, 3, 1, 0, 0);
    QvGpuRenderPassEnd(pass);
    submit(e);
    EXPECT_EQ(at(readTexture(target), 8, 4, 4), (Rgba{0, 0, 255, 255}));
}

TEST_F(GpuRender, OneMipAndLayerIsRenderedAndCopiedAlone) {
    std::uint32_t usage = kTarget | QvGpuTextureUsage_CopyDst;
    QvGpuTexture layered = texture(8, 8, QvGpuTextureFormat_RGBA8Unorm, usage, 2, 2);
    QvGpuCommandEncoder e = encoder();
    // Mip 1, layer 1, one of each. The mip is 4x4, half of the 8x8 base.
    QvGpuRenderPass pass = begin(e, view(layered, QvGpuViewDimension_2D, 1, 1, 1, 1), {0, 0, 1, 1});
    QvGpuRenderPassEnd(pass);
    // Then the 2x2 corner of that mip goes to the top-left of mip 0, layer 0.
    QvGpuTexelCopyTexture source{layered, 1, {2, 2, 1}, QvGpuAspect_All};
    QvGpuTexelCopyTexture destination{layered, 0, {0, 0, 0}, QvGpuAspect_All};
    QvGpuExtent3D extent{2, 2, 1};
    QvGpuCommandEncoderCopyTextureToTexture(e, &source, &destination, &extent);
    submit(e);
    std::vector<std::uint8_t> small = readTexture(layered, 4, 1, 1);
    ASSERT_EQ(small.size(), 4u * 4 * 4);
    EXPECT_EQ(at(small, 4, 3, 3), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(at(readTexture(layered, 4, 1, 0), 8, 4, 4), (Rgba{0, 0, 0, 0})) << "mip 0 of layer 1 was touched";
    std::vector<std::uint8_t> base = readTexture(layered, 4, 0, 0);
    // (1, 1) is the last texel of the 2x2 copy and (2, 2) the first beyond it.
    EXPECT_EQ(at(base, 8, 1, 1), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(at(base, 8, 2, 2), (Rgba{0, 0, 0, 0}));
}

TEST_F(GpuRender, ALineListDrawsItsSegment) {
    PipelineOptions o;
    o.topology = QvGpuTopology_LineList;
    // A horizontal line through the middle of row 2 (y = 0.375 in clip space, row centres at 1 - (r + 0.5) / 4).
    std::vector<std::uint8_t> texels = drawOnce(o, {-1, 0.375f, 0, 1, 0.375f, 0}, {0, 0, 0, 1});
    int lit = 0;
    for (std::uint32_t x = 0; x < 8; ++x)
        lit += at(texels, 8, x, 2) == Rgba{204, 102, 51, 128} ? 1 : 0;
    // One texel may be missing, because the rasterisation rules for lines can leave out the texel
    // at an end.
    EXPECT_GE(lit, 7);
    EXPECT_EQ(at(texels, 8, 3, 5), (Rgba{0, 0, 0, 255}));
}

TEST_F(GpuRender, ANegativeDepthBiasWinsATieThatLessLoses) {
    struct Case {
        std::int32_t bias;
        bool drawn;
    };
    // Both draws lie at z = 0.5. Less refuses an equal depth, so with bias 0 the second is not
    // seen; -1000 smallest depth steps bring it a little nearer and it passes.
    for (Case c : {Case{0, false}, Case{-1000, true}}) {
        SCOPED_TRACE("bias " + std::to_string(c.bias));
        QvGpuTexture target = texture(8, 8, QvGpuTextureFormat_RGBA8Unorm, kTarget);
        QvGpuTexture depth = texture(8, 8, QvGpuTextureFormat_Depth24PlusStencil8, QvGpuTextureUsage_RenderAttachment);
        QvGpuDepthStencilState first{};
        first.format = QvGpuTextureFormat_Depth24PlusStencil8;
        first.depthWrite = 1;
        first.depthCompare = QvGpuCompare_Always;
        QvGpuDepthStencilState second = first;
        second.depthWrite = 0;
        second.depthCompare = QvGpuCompare_Less;
        second.depthBias = c.bias;
        PipelineOptions o;
        o.depth = &first;
        // No colour from the writer, so the colour read back tells whether the tester passed.
        o.writeMask = QvGpuColorWrite_None;
        QvGpuRenderPipeline writer = pipeline(o);
        o.depth = &second;
        o.writeMask = QvGpuColorWrite_All;
        QvGpuRenderPipeline tester = pipeline(o);
        QvGpuBuffer full = positions(kFull); // z = 0.5 everywhere
        QvGpuCommandEncoder e = encoder();
        QvGpuRenderPass pass = begin(e, view(target), {0, 0, 0, 1}, view(depth));
        // Set once, before either pipeline; a vertex buffer stays bound through pipeline changes.
        QvGpuRenderPassSetVertexBuffer(pass, 0, full, 0, 0);
        QvGpuRenderPassSetPipeline(pass, writer);
        QvGpuRenderPassDraw(pass, 3, 1, 0, 0);
        QvGpuRenderPassSetPipeline(pass, tester);
        QvGpuRenderPassDraw(pass, 3, 1, 0, 0);
        QvGpuRenderPassEnd(pass);
        submit(e);
        Rgba got = at(readTexture(target), 8, 4, 4);
        EXPECT_EQ(got, c.drawn ? (Rgba{204, 102, 51, 128}) : (Rgba{0, 0, 0, 255}));
    }
}

} // namespace

// A command buffer's layouts and barriers are worked out from where the queue leaves each resource when it is
// submitted, not when it was recorded: encoders recorded in one order and submitted in another, and two encoders
// recording alternately over the same texture, read what the queue order says (and the validation layer sees every
// layout and barrier on the way).
TEST_F(GpuRender, CommandBuffersFollowTheQueueOrderNotTheRecordingOrder) {
    constexpr std::uint32_t kPitch = 256;
    QvGpuTexture t = texture(4, 4, QvGpuTextureFormat_RGBA8Unorm, kTarget);
    // 256 is the smallest row a copy to a buffer allows, though 4 texels need just 16 bytes. Four
    // rows take 1024.
    auto readBack = [&] { return buffer(kPitch * 4, QvGpuBufferUsage_MapRead | QvGpuBufferUsage_CopyDst); };
    auto copyOut = [&](QvGpuCommandEncoder e, QvGpuBuffer into) {
        QvGpuTexelCopyTexture source{t, 0, {0, 0, 0}, QvGpuAspect_All};
        QvGpuTexelCopyBuffer destination{into, {0, kPitch, 4}};
        QvGpuExtent3D extent{4, 4, 1};
        QvGpuCommandEncoderCopyTextureToBuffer(e, &source, &destination, &extent);
    };
    auto clear = [&](QvGpuCommandEncoder e, QvGpuColor colour) { QvGpuRenderPassEnd(begin(e, view(t), colour)); };
    // A failed or short map gives an empty Rgba, which matches none of the expectations below,
    // instead of a read past the end.
    auto first = [&](QvGpuBuffer b) {
        std::vector<std::uint8_t> bytes = mapRead(b, 0, kPitch * 4);
        return bytes.size() < 4 ? Rgba{} : Rgba{bytes[0], bytes[1], bytes[2], bytes[3]};
    };
    auto finish = [&](QvGpuCommandEncoder e) { return own(QvGpuCommandEncoderFinish(e, nullptr)); };

    // The copy is recorded before the clear but submitted after it, in one submission and then in two.
    for (bool oneSubmit : {true, false}) {
        SCOPED_TRACE(oneSubmit ? "one submission" : "two submissions");
        QvGpuBuffer out = readBack();
        QvGpuCommandEncoder copying = encoder();
        copyOut(copying, out);
        QvGpuCommandBuffer copy = finish(copying);
        QvGpuCommandEncoder clearing = encoder();
        // The two rounds use different colours, so what the first left in the texture cannot pass
        // for the result of the second.
        clear(clearing, oneSubmit ? QvGpuColor{1, 0, 0, 1} : QvGpuColor{0, 0, 1, 1});
        QvGpuCommandBuffer clears = finish(clearing);
        if (oneSubmit) {
            // The array order is the execution order: the clear runs first although the copy was
            // recorded first.
            QvGpuCommandBuffer both[2] = {clears, copy};
            QvGpuQueueSubmit(queue, 2, both);
        } else {
            QvGpuQueueSubmit(queue, 1, &clears);
            QvGpuQueueSubmit(queue, 1, &copy);
        }
        EXPECT_EQ(first(out), oneSubmit ? (Rgba{255, 0, 0, 255}) : (Rgba{0, 0, 255, 255}));
    }

    // A clears to green and copies out, B copies out in between while recording, then A clears to white and copies
    // out again; submitted A then B, B's copy comes after all of A.
    QvGpuBuffer a1 = readBack(), a2 = readBack(), b1 = readBack();
    QvGpuCommandEncoder a = encoder();
    QvGpuCommandEncoder b = encoder();
    clear(a, {0, 1, 0, 1});
    copyOut(a, a1);
    // By recording order the texture is green at this point. On the queue it is white by the time
    // B runs, so B cannot rely on anything noted now about the texture's state.
    copyOut(b, b1);
    clear(a, {1, 1, 1, 1});
    copyOut(a, a2);
    QvGpuCommandBuffer both[2] = {finish(a), finish(b)};
    QvGpuQueueSubmit(queue, 2, both);
    EXPECT_EQ(first(a1), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(first(a2), (Rgba{255, 255, 255, 255}));
    // Green here would mean that B's copy ran at its place in the recording, before A's second
    // clear.
    EXPECT_EQ(first(b1), (Rgba{255, 255, 255, 255}));
}
