/*
 * Draws the scene image with one triangle into a render pass that the caller has opened. The
 * constructor makes the pipeline for the surface format and tries a first bind group; draw uses
 * whatever group the last rebuildBindGroup left and never builds one itself.
 */
#include "render/webgpu/swap_composite_pass.h"

#include "render/webgpu/fullscreen_pipeline.h"
#include "render/webgpu/webgpu_state.h"

#include <array>

namespace Quorvel::Renderer3D::WebGPU {

SwapCompositePass::SwapCompositePass() {
    State& g = state();
    vertexModule = loadShader("wgpu_swap_composite", "vs_main", "SwapCompositeWGSL");
    pass.shaderModule = loadShader("wgpu_swap_composite", "fs_main", "SwapCompositeWGSL");
    if (vertexModule == nullptr || pass.shaderModule == nullptr)
        return;
    const std::array<QvGpuBindGroupLayoutEntry, 2> entries{
        textureEntry(0, QvGpuSampleType_Float, QvGpuViewDimension_2D),
        samplerEntry(1, QvGpuBindingType_FilteringSampler)};
    pass.bindGroupLayout = createBindGroupLayout("SwapCompositeBGL", 2, entries.data());
    pass.pipelineLayout = createPipelineLayout("SwapCompositePipelineLayout", pass.bindGroupLayout);
    // The pipeline is fixed to the surface format of this moment, so the pass given to draw must
    // have a colour attachment of that format.
    pass.pipeline = createFullscreenPipeline(
        {"SwapCompositePipeline", pass.pipelineLayout, vertexModule, pass.shaderModule, g.surfaceFormat});
    rebuildBindGroup();
}

SwapCompositePass::~SwapCompositePass() {
    pass.destroy();
    releaseHandle(vertexModule);
}

bool SwapCompositePass::rebuildBindGroup() {
    State& g = state();
    // Released before the checks, so that a failed rebuild leaves no group instead of one that
    // still holds the view of a replaced scene image.
    releaseHandle(pass.bindGroup);
    if (pass.bindGroupLayout == nullptr || g.sceneImage.view == nullptr || g.hdrSampler == nullptr)
        return false;
    const std::array<QvGpuBindGroupEntry, 2> bound{QvGpuBindGroupEntry{0, nullptr, 0, 0, nullptr, g.sceneImage.view},
                                                   QvGpuBindGroupEntry{1, nullptr, 0, 0, g.hdrSampler, nullptr}};
    const QvGpuBindGroupDescriptor descriptor{"SwapCompositeBindGroup", pass.bindGroupLayout, 2, bound.data()};
    pass.bindGroup = QvGpuDeviceCreateBindGroup(g.device, &descriptor);
    return pass.bindGroup != nullptr;
}

void SwapCompositePass::draw(QvGpuRenderPass renderPass) {
    drawFullscreen(renderPass, pass.pipeline, pass.bindGroup);
}

} // namespace Quorvel::Renderer3D::WebGPU
