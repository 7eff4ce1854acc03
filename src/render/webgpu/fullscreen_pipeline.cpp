/*
 * Fills a pipeline descriptor with the settings that passes drawing from the vertex index share,
 * and records the three-vertex draw that goes with it; null handles lead to a null pipeline or to
 * no draw.
 */
#include "render/webgpu/fullscreen_pipeline.h"

#include "render/webgpu/webgpu_state.h"

namespace Quorvel::Renderer3D::WebGPU {

QvGpuRenderPipeline createFullscreenPipeline(const FullscreenPipeline& p) {
    State& g = state();
    if (g.device == nullptr || p.layout == nullptr || p.vertexModule == nullptr || p.fragmentModule == nullptr)
        return nullptr;
    const QvGpuColorTarget target{p.format, p.blend, p.writeMask};
    QvGpuRenderPipelineDescriptor descriptor{};
    descriptor.label = p.label;
    descriptor.layout = p.layout;
    descriptor.vertexModule = p.vertexModule;
    descriptor.vertexEntry = "vs_main";
    descriptor.topology = QvGpuTopology_TriangleList;
    descriptor.frontFace = QvGpuFrontFace_CCW;
    descriptor.cullMode = QvGpuCullMode_None;
    descriptor.depthStencil = p.depthStencil;
    descriptor.sampleCount = p.sampleCount;
    descriptor.fragmentModule = p.fragmentModule;
    descriptor.fragmentEntry = "fs_main";
    descriptor.targetCount = 1;
    // The descriptor points at a local, so it must not be kept beyond the create call.
    descriptor.targets = &target;
    return QvGpuDeviceCreateRenderPipeline(g.device, &descriptor);
}

void drawFullscreen(QvGpuRenderPass renderPass, QvGpuRenderPipeline pipeline, QvGpuBindGroup bindGroup) {
    if (pipeline == nullptr || bindGroup == nullptr)
        return;
    QvGpuRenderPassSetPipeline(renderPass, pipeline);
    QvGpuRenderPassSetBindGroup(renderPass, 0, bindGroup, 0, nullptr);
    // Three vertices cover the target; a pipeline made here for another shape needs its own draw,
    // as the grid does with six vertices.
    QvGpuRenderPassDraw(renderPass, 3, 1, 0, 0);
}

} // namespace Quorvel::Renderer3D::WebGPU
