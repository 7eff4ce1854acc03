/*
 * Renders one occlusion value per pixel into the state's image with a single triangle that reads
 * the G-buffer's normals and world positions. ensureTexture makes the image and draw fills it;
 * draw also builds a missing bind group and uploads the uniforms, so a caller needs these two in
 * that order, plus invalidateBindGroup when the G-buffer views change. The image lives in the
 * shared State, where the scene's bind group picks it up, while pipeline, uniform buffer and bind
 * group belong to this class.
 */
#include "render/webgpu/ssao_pass.h"

#include "render/render_backend.h"
#include "render/webgpu/fullscreen_pipeline.h"
#include "render/webgpu/shadow_pass.h"
#include "render/webgpu/webgpu_state.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

constexpr std::uint64_t kUniformBytes = 416;

// Must match the shader's uniform block byte for byte: two matrices, two vectors and 16 sample
// vectors, 64 + 64 + 16 + 16 + 256 = 416. Each member is a multiple of four floats, so no padding
// arises between them.
struct SsaoUniforms {
    float projection[16];
    float view[16];
    float viewport[4];
    float params[4];
    float samples[16][4];
};
static_assert(sizeof(SsaoUniforms) == kUniformBytes);

} // namespace

SsaoPass::SsaoPass() {
    vertexModule = loadShader("wgpu_ssao", "vs_main", "SsaoWGSL");
    pass.shaderModule = loadShader("wgpu_ssao", "fs_main", "SsaoWGSL");
    if (vertexModule == nullptr || pass.shaderModule == nullptr)
        return;
    // Both images are bound as unfilterable floats and without a sampler, so the shader has to
    // fetch texels by coordinate. The binding numbers must agree with the entries in
    // rebuildBindGroup.
    const std::array<QvGpuBindGroupLayoutEntry, 3> entries{
        uniformEntry(0, QvGpuShaderStage_Fragment),
        textureEntry(1, QvGpuSampleType_UnfilterableFloat, QvGpuViewDimension_2D),
        textureEntry(2, QvGpuSampleType_UnfilterableFloat, QvGpuViewDimension_2D)};
    pass.bindGroupLayout = createBindGroupLayout("SsaoBGL", 3, entries.data());
    pass.pipelineLayout = createPipelineLayout("SsaoPipelineLayout", pass.bindGroupLayout);
    pass.uniformBuffer = createBufferWithData(QvGpuBufferUsage_Uniform, nullptr, kUniformBytes, "SsaoUbo");
    pass.pipeline = createFullscreenPipeline({"SsaoPipeline", pass.pipelineLayout, vertexModule, pass.shaderModule,
                                              QvGpuTextureFormat_R16Float, QvGpuColorWrite_All, nullptr, 1});
}

// The image is kept in the shared state but goes with this pass, so the state must still exist at
// this point.
SsaoPass::~SsaoPass() {
    pass.destroy();
    releaseHandle(vertexModule);
    state().ssao.destroy();
}

void SsaoPass::ensureTexture(std::uint32_t width, std::uint32_t height) {
    State& g = state();
    if (width == 0 || height == 0)
        return;
    if (g.ssao.view != nullptr && g.ssao.width == width && g.ssao.height == height)
        return;
    deferDestroyTexture2D(g.ssao);
    const std::uint32_t usage = QvGpuTextureUsage_RenderAttachment | QvGpuTextureUsage_TextureBinding;
    makeTarget(g.ssao, "SsaoTexture", "SsaoTextureView", QvGpuTextureFormat_R16Float, 1, usage, usage, width, height);
    // The scene's bind group still refers to the old view and has to be rebuilt. This pass's own
    // group is dropped too, so that the next draw looks up the G-buffer views afresh.
    g.sceneBindGroupDirty = true;
    invalidateBindGroup();
}

void SsaoPass::rebuildBindGroup() {
    const State& g = state();
    if (pass.uniformBuffer == nullptr || pass.bindGroupLayout == nullptr || g.gbufferNormal.view == nullptr ||
        g.gbufferWorldPos.view == nullptr)
        return;
    releaseHandle(pass.bindGroup);
    const std::array<QvGpuBindGroupEntry, 3> bound{
        QvGpuBindGroupEntry{0, pass.uniformBuffer, 0, kUniformBytes, nullptr, nullptr},
        QvGpuBindGroupEntry{1, nullptr, 0, 0, nullptr, g.gbufferNormal.view},
        QvGpuBindGroupEntry{2, nullptr, 0, 0, nullptr, g.gbufferWorldPos.view}};
    const QvGpuBindGroupDescriptor descriptor{"SsaoBindGroup", pass.bindGroupLayout, 3, bound.data()};
    pass.bindGroup = QvGpuDeviceCreateBindGroup(g.device, &descriptor);
}

void SsaoPass::invalidateBindGroup() {
    releaseHandle(pass.bindGroup);
}

void SsaoPass::writeUbo() {
    const State& g = state();
    if (pass.uniformBuffer == nullptr)
        return;
    const Backend::ViewportData& viewport = Backend::getViewportData();
    SsaoUniforms block{};
    std::memcpy(block.projection, viewport.projection.data(), 64);
    std::memcpy(block.view, viewport.view.data(), 64);
    block.viewport[0] = viewport.viewport[0];
    block.viewport[1] = viewport.viewport[1];
    block.viewport[2] = Backend::getSSAOStrength();
    block.viewport[3] = float(Backend::getNoiseSeed());
    block.params[0] = Backend::getSSAOBias();
    const auto& kernel = Backend::getSSAOKernel();
    // The block starts zeroed, so a short kernel leaves zero vectors behind it and a long one is
    // cut: 12 entries fill samples 0 to 11, 64 entries fill just the 16.
    const std::size_t taps = std::min<std::size_t>(kernel.size(), 16);
    for (std::size_t i = 0; i < taps; ++i)
        std::memcpy(block.samples[i], kernel[i].data(), 16);
    QvGpuQueueWriteBuffer(g.queue, pass.uniformBuffer, 0, &block, sizeof block);
}

void SsaoPass::draw(QvGpuCommandEncoder encoder) {
    const State& g = state();
    if (g.ssao.view == nullptr)
        return;
    const QvGpuColorAttachment colour{g.ssao.view, nullptr, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, {1, 0, 0, 0}};
    const QvGpuRenderPassDescriptor descriptor{"SsaoPass", 1, &colour, nullptr};
    // Opened before the inputs are checked, because beginning the pass is what clears the image to
    // 1. Moving the checks ahead of it would leave the occlusion of an earlier frame in the image.
    QvGpuRenderPass renderPass = QvGpuCommandEncoderBeginRenderPass(encoder, &descriptor);
    if (ssaoEnabled() && pass.pipeline != nullptr && g.gbufferNormal.view != nullptr &&
        g.gbufferWorldPos.view != nullptr) {
        if (pass.bindGroup == nullptr)
            rebuildBindGroup();
        if (pass.bindGroup != nullptr) {
            writeUbo();
            QvGpuRenderPassSetPipeline(renderPass, pass.pipeline);
            QvGpuRenderPassSetBindGroup(renderPass, 0, pass.bindGroup, 0, nullptr);
            QvGpuRenderPassDraw(renderPass, 3, 1, 0, 0);
        }
    }
    QvGpuRenderPassEnd(renderPass);
    QvGpuRenderPassRelease(renderPass);
}

} // namespace Quorvel::Renderer3D::WebGPU
