#include "render/webgpu/shadow_pass.h"

#include "render/render_backend.h"
#include "render/webgpu/scene_pass.h"
#include "render/webgpu/webgpu_state.h"

#include <array>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

constexpr std::uint64_t kCameraBytes = 368;
constexpr std::uint64_t kInstanceBytes = 96;
constexpr QvGpuTextureFormat kNormalFormat = QvGpuTextureFormat_RGBA16Float;
constexpr QvGpuTextureFormat kPositionFormat = QvGpuTextureFormat_RGBA32Float;
constexpr QvGpuTextureFormat kDepthFormat = QvGpuTextureFormat_Depth32Float;

} // namespace

bool ssaoEnabled() {
    return Backend::SSAOEnabled();
}

ShadowPass::ShadowPass(ScenePass& scenePass) : scene(scenePass) {
    buildGbufferPipeline();
}

ShadowPass::~ShadowPass() {
    gbuffer.destroy();
    releaseHandle(gbufferVertex);
    State& g = state();
    g.gbufferNormal.destroy();
    g.gbufferWorldPos.destroy();
    g.gbufferDepth.destroy();
    g.shadowImageWidth = g.shadowImageHeight = 0;
}

bool ShadowPass::buildGbufferPipeline() {
    State& g = state();
    gbufferVertex = loadShader("wgpu_gbuffer", "vs_main", "GbufferWGSL");
    gbuffer.shaderModule = loadShader("wgpu_gbuffer", "fs_main", "GbufferWGSL");
    if (gbufferVertex == nullptr || gbuffer.shaderModule == nullptr)
        return false;
    const std::array<QvGpuBindGroupLayoutEntry, 2> entries{
        uniformEntry(0, QvGpuShaderStage_Vertex | QvGpuShaderStage_Fragment), storageEntry(1, QvGpuShaderStage_Vertex)};
    gbuffer.bindGroupLayout = createBindGroupLayout("GbufferBGL", 2, entries.data());
    gbuffer.pipelineLayout = createPipelineLayout("GbufferPipelineLayout", gbuffer.bindGroupLayout);
    if (gbuffer.pipelineLayout == nullptr)
        return false;
    const std::array<QvGpuVertexAttribute, 2> attributes{QvGpuVertexAttribute{QvGpuVertexFormat_Float32x3, 0, 0},
                                                         QvGpuVertexAttribute{QvGpuVertexFormat_Float32x3, 12, 1}};
    const QvGpuVertexBufferLayout vertexLayout{48, QvGpuStepMode_Vertex, 2, attributes.data()};
    QvGpuDepthStencilState depth{};
    depth.format = kDepthFormat;
    depth.depthWrite = 1;
    depth.depthCompare = QvGpuCompare_Less;
    depth.stencilFront =
        depth.stencilBack = {QvGpuCompare_Always, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep};
    const std::array<QvGpuColorTarget, 2> targets{QvGpuColorTarget{kNormalFormat, nullptr, QvGpuColorWrite_All},
                                                  QvGpuColorTarget{kPositionFormat, nullptr, QvGpuColorWrite_All}};
    QvGpuRenderPipelineDescriptor descriptor{};
    descriptor.label = "GbufferPipeline";
    descriptor.layout = gbuffer.pipelineLayout;
    descriptor.vertexModule = gbufferVertex;
    descriptor.vertexEntry = "vs_main";
    descriptor.vertexBufferCount = 1;
    descriptor.vertexBuffers = &vertexLayout;
    descriptor.topology = QvGpuTopology_TriangleList;
    descriptor.frontFace = QvGpuFrontFace_CCW;
    descriptor.cullMode = QvGpuCullMode_Back;
    descriptor.depthStencil = &depth;
    descriptor.sampleCount = 1;
    descriptor.fragmentModule = gbuffer.shaderModule;
    descriptor.fragmentEntry = "fs_main";
    descriptor.targetCount = 2;
    descriptor.targets = targets.data();
    gbuffer.pipeline = QvGpuDeviceCreateRenderPipeline(g.device, &descriptor);
    return gbuffer.pipeline != nullptr;
}

void ShadowPass::ensureTextures(std::uint32_t width, std::uint32_t height) {
    State& g = state();
    if (width == 0 || height == 0)
        return;
    if (width == g.shadowImageWidth && height == g.shadowImageHeight && g.gbufferNormal.view != nullptr)
        return;
    deferDestroyTexture2D(g.gbufferNormal);
    deferDestroyTexture2D(g.gbufferWorldPos);
    deferDestroyTexture2D(g.gbufferDepth);
    const std::uint32_t usage = QvGpuTextureUsage_RenderAttachment | QvGpuTextureUsage_TextureBinding;
    makeTarget(g.gbufferNormal, "GbufferNormal", "GbufferNormalView", kNormalFormat, 1, usage, usage, width, height);
    makeTarget(g.gbufferWorldPos, "GbufferWorldPos", "GbufferWorldPosView", kPositionFormat, 1, usage, usage, width,
               height);
    makeTarget(g.gbufferDepth, "GbufferDepth", "GbufferDepthView", kDepthFormat, 1, usage, usage, width, height);
    g.shadowImageWidth = width;
    g.shadowImageHeight = height;
    g.shadowBindGroupDirty = true;
    g.sceneBindGroupDirty = true;
}

void ShadowPass::rebuildGbufferBindGroup() {
    State& g = state();
    if (scene.cameraBuffer == nullptr || scene.instanceBuffer == nullptr || gbuffer.bindGroupLayout == nullptr)
        return;
    releaseHandle(gbuffer.bindGroup);
    const std::array<QvGpuBindGroupEntry, 2> bound{
        QvGpuBindGroupEntry{0, scene.cameraBuffer, 0, kCameraBytes, nullptr, nullptr},
        QvGpuBindGroupEntry{1, scene.instanceBuffer, 0, scene.instanceCapacity * kInstanceBytes, nullptr, nullptr}};
    const QvGpuBindGroupDescriptor descriptor{"GbufferBindGroup", gbuffer.bindGroupLayout, 2, bound.data()};
    gbuffer.bindGroup = QvGpuDeviceCreateBindGroup(g.device, &descriptor);
    g.gbufferBindGroupDirty = false;
}

void ShadowPass::drawGbuffer(QvGpuCommandEncoder encoder) {
    State& g = state();
    const Backend::FrameContext& frame = Backend::getFrameContext();
    const bool softShadows = frame.drawShadows != 0 && Backend::getShadowMode() == kRaytracedSoft &&
                             !g.shadowDataOverLimit && !g.shadowDataEmpty;
    if (!softShadows && !ssaoEnabled())
        return;
    if (gbuffer.pipeline == nullptr || g.sceneVertexBuffer == nullptr || g.sceneIndexBuffer == nullptr ||
        g.gbufferNormal.view == nullptr || g.gbufferWorldPos.view == nullptr || g.gbufferDepth.view == nullptr)
        return;
    if (g.gbufferBindGroupDirty || gbuffer.bindGroup == nullptr)
        rebuildGbufferBindGroup();
    if (gbuffer.bindGroup == nullptr)
        return;
    if (scene.shadedDrawCommands().empty() && scene.matteDrawCommands().empty())
        return;
    const std::array<QvGpuColorAttachment, 2> colours{
        QvGpuColorAttachment{g.gbufferNormal.view, nullptr, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, {0, 0, 0, 0}},
        QvGpuColorAttachment{g.gbufferWorldPos.view, nullptr, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, {0, 0, 0, 0}}};
    const QvGpuDepthStencilAttachment depth{
        g.gbufferDepth.view, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, 1.0f, QvGpuLoadOp_Clear, QvGpuStoreOp_Discard, 0};
    const QvGpuRenderPassDescriptor descriptor{"GbufferPass", 2, colours.data(), &depth};
    QvGpuRenderPass pass = QvGpuCommandEncoderBeginRenderPass(encoder, &descriptor);
    QvGpuRenderPassSetPipeline(pass, gbuffer.pipeline);
    QvGpuRenderPassSetBindGroup(pass, 0, gbuffer.bindGroup, 0, nullptr);
    QvGpuRenderPassSetVertexBuffer(pass, 0, g.sceneVertexBuffer, 0, QvGpuBufferGetSize(g.sceneVertexBuffer));
    QvGpuRenderPassSetIndexBuffer(pass, g.sceneIndexBuffer, QvGpuIndexFormat_Uint32, 0,
                                  QvGpuBufferGetSize(g.sceneIndexBuffer));
    scene.drawList(pass, scene.shadedDrawCommands());
    scene.drawList(pass, scene.matteDrawCommands());
    QvGpuRenderPassEnd(pass);
    QvGpuRenderPassRelease(pass);
}

} // namespace Quorvel::Renderer3D::WebGPU
