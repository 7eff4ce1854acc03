/*
 * Draws the background as one full-screen draw inside a render pass that the caller has begun. The
 * constructor builds the pipeline and binds the environment cube once, so the environment and its
 * sampler have to be in the state before a SkyPass is made. Each draw refreshes the uniform block
 * from the viewport, frame and options, then draws if the background option is on.
 */
#include "render/webgpu/sky_pass.h"

#include "foundation/registry/globals.h"
#include "render/render_backend.h"
#include "render/webgpu/fullscreen_pipeline.h"
#include "render/webgpu/webgpu_state.h"
#include "scene/host/option_cache.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

constexpr std::uint64_t kUniformBytes = 224;

// Two matrices of 64 bytes and six four-component fields of 16 make 224 bytes. Keep the fields in
// the shader's order and at multiples of 16.
struct SkyUniforms {
    float invProj[16];
    float invView[16];
    float camForward[4];
    std::uint32_t modePad[4];
    float bgSky[4];
    float bgHorizon[4];
    float bgGround[4];
    float blurLod[4];
};
static_assert(sizeof(SkyUniforms) == kUniformBytes);

// Drops the colour's alpha and writes zero in its place; `out` needs room for four floats.
void rgbInto(float* out, const QvColor& colour) {
    out[0] = colour.r;
    out[1] = colour.g;
    out[2] = colour.b;
    out[3] = 0.0f;
}

} // namespace

SkyPass::SkyPass() {
    State& g = state();
    vertexModule = loadShader("wgpu_sky", "vs_main", "SkyWGSL");
    pass.shaderModule = loadShader("wgpu_sky", "fs_main", "SkyWGSL");
    if (vertexModule == nullptr || pass.shaderModule == nullptr)
        return;
    QvGpuBindGroupLayoutEntry uniforms = uniformEntry(0, QvGpuShaderStage_Vertex | QvGpuShaderStage_Fragment);
    const std::array<QvGpuBindGroupLayoutEntry, 3> entries{
        uniforms, textureEntry(1, QvGpuSampleType_Float, QvGpuViewDimension_Cube),
        samplerEntry(2, QvGpuBindingType_FilteringSampler)};
    pass.bindGroupLayout = createBindGroupLayout("SkyBGL", 3, entries.data());
    pass.pipelineLayout = createPipelineLayout("SkyPipelineLayout", pass.bindGroupLayout);
    pass.uniformBuffer = createBufferWithData(QvGpuBufferUsage_Uniform, nullptr, kUniformBytes, "SkyUbo");
    // Without an environment the group stays null, while the pipeline is still built.
    if (pass.bindGroupLayout != nullptr && pass.uniformBuffer != nullptr && g.environment.view != nullptr &&
        g.environmentSampler != nullptr) {
        const std::array<QvGpuBindGroupEntry, 3> bound{
            QvGpuBindGroupEntry{0, pass.uniformBuffer, 0, kUniformBytes, nullptr, nullptr},
            QvGpuBindGroupEntry{1, nullptr, 0, 0, nullptr, g.environment.view},
            QvGpuBindGroupEntry{2, nullptr, 0, 0, g.environmentSampler, nullptr}};
        const QvGpuBindGroupDescriptor descriptor{"SkyBindGroup", pass.bindGroupLayout, 3, bound.data()};
        pass.bindGroup = QvGpuDeviceCreateBindGroup(g.device, &descriptor);
    }
    QvGpuDepthStencilState depth{};
    depth.format = g.depthFormat;
    // The sky passes the depth test everywhere, so it belongs before the geometry, and by writing
    // no depth it cannot hide what is drawn later.
    depth.depthWrite = 0;
    depth.depthCompare = QvGpuCompare_Always;
    depth.stencilFront =
        depth.stencilBack = {QvGpuCompare_Always, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep};
    depth.stencilReadMask = depth.stencilWriteMask = 0xFFFFFFFF;
    // Target format, depth format and sample count have to equal those of the render pass given to
    // draw.
    pass.pipeline = createFullscreenPipeline({"SkyPipeline", pass.pipelineLayout, vertexModule, pass.shaderModule,
                                              g.hdrFormat, QvGpuColorWrite_All, &depth, g.sampleCount});
}

SkyPass::~SkyPass() {
    pass.destroy();
    releaseHandle(vertexModule);
}

void SkyPass::draw(QvGpuRenderPass renderPass) {
    const State& g = state();
    if (pass.uniformBuffer != nullptr && g.queue != nullptr) {
        const Backend::ViewportData& viewport = Backend::getViewportData();
        const Backend::FrameContext& frame = Backend::getFrameContext();
        SkyUniforms block{};
        std::memcpy(block.invProj, viewport.inverseProjection.data(), 64);
        std::memcpy(block.invView, viewport.inverseView.data(), 64);
        // Takes the negated third row of the view rotation, the world direction the camera looks
        // along; an identity view gives (0, 0, -1).
        for (int i = 0; i < 3; ++i)
            block.camForward[i] = -viewport.view[std::size_t(i)][2];
        block.modePad[0] = static_cast<std::uint32_t>(frame.environment);
        rgbInto(block.bgSky, frame.backgroundSky);
        rgbInto(block.bgHorizon, frame.backgroundHorizon);
        rgbInto(block.bgGround, frame.backgroundGround);
        const auto* options = QvGlobals->ctx().find<QvOptionCache>();
        const double blur = options != nullptr ? options->backgroundBlurFactor : 0.0;
        const std::uint32_t mips = g.environment.view != nullptr ? g.environment.mipLevels : 0;
        // Scales blur to the last mip level: 9 levels at 0.5 give 8 * 0.5 = 4. The test for zero
        // levels keeps the unsigned subtraction from wrapping.
        block.blurLod[0] = float(mips > 0 ? mips - 1 : 0) * float(std::clamp(blur, 0.0, 1.0));
        QvGpuQueueWriteBuffer(g.queue, pass.uniformBuffer, 0, &block, sizeof block);
    }
    const auto* options = QvGlobals->ctx().find<QvOptionCache>();
    // Missing options count as background off.
    if (options == nullptr || !options->drawBackground)
        return;
    drawFullscreen(renderPass, pass.pipeline, pass.bindGroup);
}

} // namespace Quorvel::Renderer3D::WebGPU
