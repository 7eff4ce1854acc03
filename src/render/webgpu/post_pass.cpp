/*
 * Draws the HDR colour image into the scene image with one fullscreen draw in a render pass of its
 * own. The constructor builds the pipeline and, when the HDR resources are already there, the bind
 * group; draw then sends the frame's exposure and tone mapping choice to the uniform buffer and
 * records the pass. The images, the sampler, the device and the queue come from the shared state.
 */
#include "render/webgpu/post_pass.h"

#include "render/render_backend.h"
#include "render/webgpu/fullscreen_pipeline.h"
#include "render/webgpu/webgpu_state.h"

#include <array>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

constexpr std::uint64_t kUniformBytes = 16;

// Four fields of 4 bytes give the 16 bytes that the buffer is created with and the bind group
// exposes; the pads fill the block up to that size.
struct PostUniforms {
    float exposure;
    std::uint32_t tonemap;
    std::uint32_t pad0;
    std::uint32_t pad1;
};
static_assert(sizeof(PostUniforms) == kUniformBytes);

} // namespace

PostPass::PostPass() {
    State& g = state();
    vertexModule = loadShader("wgpu_post", "vs_main", "PostWGSL");
    pass.shaderModule = loadShader("wgpu_post", "fs_main", "PostWGSL");
    if (vertexModule == nullptr || pass.shaderModule == nullptr)
        return;
    const std::array<QvGpuBindGroupLayoutEntry, 3> entries{
        textureEntry(0, QvGpuSampleType_Float, QvGpuViewDimension_2D),
        samplerEntry(1, QvGpuBindingType_FilteringSampler), uniformEntry(2, QvGpuShaderStage_Fragment)};
    pass.bindGroupLayout = createBindGroupLayout("PostBGL", 3, entries.data());
    pass.uniformBuffer = createBufferWithData(QvGpuBufferUsage_Uniform, nullptr, kUniformBytes, "PostUniforms");
    pass.pipelineLayout = createPipelineLayout("PostPipelineLayout", pass.bindGroupLayout);
    pass.pipeline = createFullscreenPipeline(
        {"PostPipeline", pass.pipelineLayout, vertexModule, pass.shaderModule, g.surfaceFormat});
    // If the HDR image does not exist yet, the pipeline is kept and a later rebuildBindGroup
    // completes the pass.
    if (pass.pipeline != nullptr)
        rebuildBindGroup();
}

PostPass::~PostPass() {
    pass.destroy();
    // The vertex module is held outside pass, so it needs its own release.
    releaseHandle(vertexModule);
}

bool PostPass::rebuildBindGroup() {
    State& g = state();
    // Comes before the checks, so that a failed rebuild leaves no group that still refers to the
    // old HDR view.
    releaseHandle(pass.bindGroup);
    if (pass.bindGroupLayout == nullptr || g.hdrColor.view == nullptr || g.hdrSampler == nullptr ||
        pass.uniformBuffer == nullptr)
        return false;
    const std::array<QvGpuBindGroupEntry, 3> bound{
        QvGpuBindGroupEntry{0, nullptr, 0, 0, nullptr, g.hdrColor.view},
        QvGpuBindGroupEntry{1, nullptr, 0, 0, g.hdrSampler, nullptr},
        QvGpuBindGroupEntry{2, pass.uniformBuffer, 0, kUniformBytes, nullptr, nullptr}};
    const QvGpuBindGroupDescriptor descriptor{"PostBindGroup", pass.bindGroupLayout, 3, bound.data()};
    pass.bindGroup = QvGpuDeviceCreateBindGroup(g.device, &descriptor);
    return pass.bindGroup != nullptr;
}

void PostPass::draw(QvGpuCommandEncoder encoder) {
    const State& g = state();
    if (g.sceneImage.view == nullptr)
        return;
    if (pass.uniformBuffer != nullptr) {
        const Backend::FrameContext& frame = Backend::getFrameContext();
        const PostUniforms block{frame.exposure, static_cast<std::uint32_t>(frame.tonemap), 0, 0};
        // A queue write lands before any command buffer submitted after it, so two draws recorded
        // for the same submit would both see the values written last.
        QvGpuQueueWriteBuffer(g.queue, pass.uniformBuffer, 0, &block, sizeof block);
    }
    const QvGpuColorAttachment colour{
        g.sceneImage.view, nullptr, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, {0.0, 0.0, 0.0, 1.0}};
    const QvGpuRenderPassDescriptor descriptor{"PostPass", 1, &colour, nullptr};
    QvGpuRenderPass renderPass = QvGpuCommandEncoderBeginRenderPass(encoder, &descriptor);
    if (renderPass == nullptr)
        return;
    drawFullscreen(renderPass, pass.pipeline, pass.bindGroup);
    QvGpuRenderPassEnd(renderPass);
    QvGpuRenderPassRelease(renderPass);
}

} // namespace Quorvel::Renderer3D::WebGPU
