// The render pipeline of a full-screen pass: one triangle from the vertex index, no vertex buffers, no culling, one
// colour target (without blending unless one is given). Other shapes drawn from the vertex index alone use it too.
// Rendering thread only.
#pragma once

#include "libs/gpu/gpu.h"

namespace Quorvel::Renderer3D::WebGPU {

struct FullscreenPipeline {
    const char* label;
    QvGpuPipelineLayout layout;
    QvGpuShaderModule vertexModule;
    QvGpuShaderModule fragmentModule;
    QvGpuTextureFormat format;
    std::uint32_t writeMask = QvGpuColorWrite_All;
    // Null: no depth or stencil.
    const QvGpuDepthStencilState* depthStencil = nullptr;
    std::uint32_t sampleCount = 1;
    // Null: no blending.
    const QvGpuBlendState* blend = nullptr;
};

// Null without a device, a layout or a module, or when the pipeline cannot be made.
QvGpuRenderPipeline createFullscreenPipeline(const FullscreenPipeline& pipeline);

// Draws the full-screen triangle with the pipeline and its one bind group; nothing when either is missing (a pass
// whose start failed).
void drawFullscreen(QvGpuRenderPass renderPass, QvGpuRenderPipeline pipeline, QvGpuBindGroup bindGroup);

} // namespace Quorvel::Renderer3D::WebGPU
